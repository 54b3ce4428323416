#include "game/ads/advertise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/ads/banner_viewer.h"
#include "game/audio/music_player.h"
#include "game/progress/state.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/audio.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/core/scene.h"
#include "tests/support/scene_fixture.h"

namespace lumvero {
namespace {

// An adapter whose rewarded video always pays.
class PayingAdvertise : public Advertise {
 public:
  // Goes straight to the credit step, so the whole reward lands inside the call and a test can
  // check it without stepping frames.
  void Multiply(int multiplier) override { RewardCredit(multiplier); }
};

class AdvertiseTest : public testing_support::SceneFixture {
 protected:
  // State is static and outlives a scene, so each test starts from set values. The balances
  // expected below count from these 100 coins.
  void SetUp() override {
    SceneFixture::SetUp();
    State::CurrentLevelReached = 1;
    State::LevelFinished = 0;
    State::CurrentMoney = 100;
  }
  void TearDown() override {
    SceneFixture::TearDown();
    State::CurrentLevelReached = 0;
    State::CurrentMoney = 0;
  }

  // Adds and looks up the adapter by the same type A, so one scene serves the base class and its
  // subclasses. The scene keeps ownership of the returned component.
  template <class A>
  A& Boot() {
    BootScene("Game Scene", [](engine::Scene&) {
      engine::GameObject& music = engine::GameObject::Create("Music Player");
      auto& sfx = music.AddComponent<engine::AudioSource>();
      auto& player = music.AddComponent<MusicPlayer>();
      player.sfxAudioPlayer = &sfx;
      player.coinRainClip = std::make_shared<engine::AudioClip>(engine::AudioClip{"coin rain", 1.5f, ""});
      engine::GameObject& coins = engine::GameObject::Create("Coins");
      auto& animator = coins.AddComponent<engine::Animator>();
      engine::GameObject::Create("Advertise").AddComponent<A>().coinCollectAnimator = &animator;
    });
    Step();
    return *Find("Advertise").GetComponent<A>();
  }
  engine::Animator& Coins() { return *Find("Coins").GetComponent<engine::Animator>(); }
  // Counts over the entire one-shot history, so the result is a running total and not the plays
  // since the last call.
  static int CoinRains() {
    const auto& history = MusicPlayer::GetInstance()->sfxAudioPlayer->oneShotHistory();
    return static_cast<int>(std::count(history.begin(), history.end(), "coin rain"));
  }
};

TEST_F(AdvertiseTest, TheBaseOffersNoVideoAndChangesNothing) {
  Advertise& ads = Boot<Advertise>();
  ads.Multiply(5);
  ads.GetExitNativeBanner();
  ads.GetIconNativeBanner();
  // Thirty frames give a delayed effect time to appear before its absence is checked.
  Step(30);
  EXPECT_EQ(State::CurrentMoney, 100);
  EXPECT_EQ(Coins().TriggerCount("action"), 0);
  EXPECT_EQ(CoinRains(), 0);
  // An unchanged balance could still have been saved; the missing key shows that no save took
  // place.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("CurrentMoney"));
}

// Here coins is the amount added to the balance, not the balance afterwards.
struct RewardCase {
  int multiplier;
  int coins;
};

TEST_F(AdvertiseTest, APayingVideoCreditsTheMultipliedPrizeSavesAndPlaysTheFeedback) {
  // Each step above 1 is worth 10 coins, so the balance runs 100, 140, 140, 160. A multiplier of 1
  // adds nothing but still saves and plays the feedback.
  const RewardCase cases[] = {{5, 40}, {1, 0}, {3, 20}};
  PayingAdvertise& ads = Boot<PayingAdvertise>();
  int money = State::CurrentMoney;
  int feedback = 0;
  for (const RewardCase& c : cases) {
    ads.Multiply(c.multiplier);
    money += c.coins;
    ++feedback;
    EXPECT_EQ(State::CurrentMoney, money) << "multiplier " << c.multiplier;
    // The default of -1 matches no expected balance, so a missing key fails the check.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentMoney", -1), money);
    EXPECT_EQ(Coins().GetInteger("scene"), 3);
    EXPECT_EQ(Coins().TriggerCount("action"), feedback);
    EXPECT_EQ(CoinRains(), feedback);
  }
}

TEST_F(AdvertiseTest, OnFinishedSavesTheProgress) {
  Advertise& ads = Boot<Advertise>();
  State::CurrentMoney = 135;
  ads.OnFinished();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentMoney", -1), 135);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelReached", -1), 1);
}

TEST_F(AdvertiseTest, OnRewardSetsSceneThreeWhateverTheScene) {
  Advertise& ads = Boot<Advertise>();
  ads.OnReward();
  // The active scene has index 0, so the 3 read next cannot be a copy of the scene's index.
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), 0);
  EXPECT_EQ(Coins().GetInteger("scene"), 3);
  EXPECT_EQ(State::CurrentMoney, 100) << "the feedback pays nothing";
}

// ---- banner views ----

class BannerViewerTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    BootScene("Main Menu", [](engine::Scene&) {
      engine::GameObject& card = engine::GameObject::Create("Exit Banner");
      auto& view = card.AddComponent<BannerViewer>();
      view.title = &engine::GameObject::Create("Title", &card).AddComponent<rtl::RtlTextMesh>();
      view.description = &engine::GameObject::Create("Description", &card).AddComponent<rtl::RtlTextMesh>();
      view.callToAction = &engine::GameObject::Create("Call", &card).AddComponent<rtl::RtlTextMesh>();
      view.bannerImage = &engine::GameObject::Create("Picture", &card).AddComponent<engine::Image>();
      view.bannerIcon = &engine::GameObject::Create("Icon", &card).AddComponent<engine::Image>();
      view.click = &engine::GameObject::Create("Click", &card).AddComponent<engine::Button>();
      // Both pictures start fully transparent, so finding them white later proves that the setters
      // changed the colour.
      view.bannerImage->color = engine::Color::clear();
      view.bannerIcon->color = engine::Color::clear();
      for (engine::Color colour : {engine::Color{0.2f, 0.4f, 0.6f, 0}, engine::Color{1, 0.5f, 0, 0.25f}}) {
        auto& background = engine::GameObject::Create("Background", &card).AddComponent<engine::Image>();
        background.color = colour;
        view.backgrounds.emplace_back(&background);
      }
    });
  }
  BannerViewer& View() { return *Find("Exit Banner").GetComponent<BannerViewer>(); }
};

TEST_F(BannerViewerTest, FillsTheCardInOneChain) {
  BannerViewer& view = View();
  BannerViewer& chained =
      view.SetTitle("Lumvero").SetDescription("Riddles").SetCallToAction("Play").SetBannerImage("ad_wide").SetBannerIcon("ad_icon");
  // Comparing addresses shows that the chain returns the card itself and not a copy.
  EXPECT_EQ(&chained, &view);
  EXPECT_EQ(view.title->sourceText(), "Lumvero");
  EXPECT_EQ(view.description->sourceText(), "Riddles");
  EXPECT_EQ(view.callToAction->sourceText(), "Play");
  EXPECT_EQ(view.bannerImage->sprite, "ad_wide");
  EXPECT_EQ(view.bannerImage->color, engine::Color::white());
  EXPECT_EQ(view.bannerIcon->sprite, "ad_icon");
  EXPECT_EQ(view.bannerIcon->color, engine::Color::white());
}

// A banner's Latin text runs left to right (its wrapped lines in reading order), a Persian one
// right to left.
TEST_F(BannerViewerTest, EachTextRunsInItsOwnDirection) {
  BannerViewer& view = View();
  view.SetTitle("Tell friends about Lumvero").SetDescription("لومورو را معرفی کن");
  EXPECT_FALSE(view.title->rightToLeft);
  EXPECT_TRUE(view.description->rightToLeft);
}

// Only alpha may change: the backgrounds start at 0 and 0.25 and both must end at 1.
TEST_F(BannerViewerTest, ShowMakesTheBackgroundsOpaqueAndKeepsTheirColour) {
  View().Show();
  EXPECT_EQ(View().backgrounds[0]->color, (engine::Color{0.2f, 0.4f, 0.6f, 1}));
  EXPECT_EQ(View().backgrounds[1]->color, (engine::Color{1, 0.5f, 0, 1}));
  View().backgrounds.clear();
  EXPECT_NO_THROW(View().Show());
}

// SetAction appends to the button's actions, so one click runs both, in the order they were added.
TEST_F(BannerViewerTest, EveryFillAddsOneMoreClickAction) {
  std::vector<std::string> reports;
  View().SetAction([&] { reports.push_back("first ad"); });
  View().SetAction([&] { reports.push_back("second ad"); });
  ASSERT_TRUE(Click("Click"));
  EXPECT_EQ(reports, (std::vector<std::string>{"first ad", "second ad"}));
}

TEST_F(BannerViewerTest, TheMainMenuCanPointTheIconBannerAtItsView) {
  auto& ads = engine::GameObject::Create("Advertise").AddComponent<Advertise>();
  ads.SetIconBanner(&View());
  EXPECT_EQ(ads.iconBanner.get(), &View());
}

}  // namespace
}  // namespace lumvero
