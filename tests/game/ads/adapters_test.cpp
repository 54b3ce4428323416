// Both ad network adapters against the local ad network and a service stand-in: the scene
// schedules, the service's allowance, pre-load and direct paths, the reward arithmetic of each
// generation, failures, banners and the account check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/l10n/localization_manager.h"
#include "tests/game/ads/ad_fixture.h"

namespace lumvero::testing {
namespace {

// What sets the two generations apart.
struct Gen1 {
  using Adapter = TapsellAdvertise;
  static constexpr bool kRefreshesWallet = true;   // the wallet labels count up
  // Whether the "purchase" clip plays on top of "coin rain", which both generations play.
  static constexpr bool kSuccessSound = true;
  static constexpr bool kNoFillToast = true;       // no ad: a Persian toast
  static constexpr bool kPreloadPaysFive = false;  // the pre-loaded video pays the caller's multiplier
  static constexpr bool kPaysLeftEarly = true;     // a video left before its end still pays
  // Whether a tap without a pre-loaded video also sends the "rewarded" activity to the service.
  static constexpr bool kRewardedOnDirectPath = true;
};
struct Gen2 {
  using Adapter = TapsellPlusAdvertise;
  static constexpr bool kRefreshesWallet = false;
  static constexpr bool kSuccessSound = false;
  static constexpr bool kNoFillToast = false;
  static constexpr bool kPreloadPaysFive = true;
  static constexpr bool kPaysLeftEarly = false;
  static constexpr bool kRewardedOnDirectPath = false;
};

// The base class depends on G, so the typed tests must reach members through this->. The service
// is a member and so is still running during TearDown, when the engine is reset.
template <class G>
class AdapterTest : public AdFixture {
 protected:
  using A = typename G::Adapter;
  // Counts whole lines, repeats included, so a test can tell two failures from one and "No
  // Network" from "No network".
  int LinesEqualTo(const std::string& text) const {
    int n = 0;
    for (const auto& line : this->log.lines()) n += line.text == text;
    return n;
  }
  // Hides the base's template of the same name; the qualified call is what keeps it from calling
  // itself.
  A& Boot(int index) { return AdFixture::Boot<A>(index, service.host()); }
  // The play scene, with the service's answer in and the pre-load done.
  A& BootPlay() {
    A& ads = Boot(2);
    // Two waits in order: the service's allowance arrives on another thread and needs wall time,
    // then the pre-load it permits needs the network's latency in game time, 0.3 + 0.1 = 0.4
    // seconds.
    EXPECT_TRUE(StepUntil([&] { return ads.hasVideo; }));
    StepSeconds(network.latency + 0.1);
    return ads;
  }
  AdService service;
};

using Generations = ::testing::Types<Gen1, Gen2>;
// Puts a readable name into the test names where gtest would otherwise use the type's index.
class GenerationNames {
 public:
  template <class G>
  static std::string GetName(int) {
    return std::is_same_v<G, Gen1> ? "Tapsell" : "TapsellPlus";
  }
};
TYPED_TEST_SUITE(AdapterTest, Generations, GenerationNames);

TYPED_TEST(AdapterTest, EachSceneAsksForItsBannersOnItsSchedule) {
  const AdsConfig& z = this->account;
  struct ScheduleCase {
    int scene;
    double at;
    int icon, exit;
  };
  // The pairs of times bracket the requests: on the menu the icon banner is asked for between 0.45
  // and 0.6 seconds and the exit banner between 1.15 and 1.3; in the play scene the exit banner
  // comes between 0.45 and 0.6 and no icon banner follows; the map asks for neither in 3 seconds.
  const ScheduleCase cases[] = {{0, 0.45, 0, 0}, {0, 0.6, 1, 0}, {0, 1.15, 1, 0}, {0, 1.3, 1, 1},
                                {2, 0.45, 0, 0}, {2, 0.6, 0, 1}, {2, 3.0, 0, 1},  {1, 3.0, 0, 0}};
  for (const ScheduleCase& c : cases) {
    ads::LocalAdNetwork::Reset();
    // Boot already steps a frame, so its game time is taken off the wait; otherwise the checks at
    // 0.45 and 1.15 would come later than their rows say.
    const double booted = engine::Time::time;
    this->Boot(c.scene);
    this->StepSeconds(c.at - (engine::Time::time - booted));
    EXPECT_EQ(this->RequestsFor(z.nativeBannerIconicZoneId), c.icon) << "scene " << c.scene << " at " << c.at;
    EXPECT_EQ(this->RequestsFor(z.nativeBannerZoneId), c.exit) << "scene " << c.scene << " at " << c.at;
  }
  // Only the play scene asks the service for a video: once for each of its three boots.
  EXPECT_TRUE(this->Heard(this->service, "HasVideoAdvertise", 3));
  EXPECT_EQ(this->service.Count("HasVideoAdvertise"), 3);
}

TYPED_TEST(AdapterTest, ARefusedOrMissingAllowanceShowsAToastAndNothingElse) {
  struct RefusalCase {
    const char* name;
    std::string reply;
    std::string toast;
  };
  // The text used when the service sends no message of its own. It must not be empty, or the
  // comparisons below would say nothing about the toast.
  const std::string term = l10n::LocalizationManager::GetTranslation("rewarded_advertise_finished");
  ASSERT_FALSE(term.empty());
  const RefusalCase cases[] = {
      {"refused with a message", R"({"status":false,"message":"No videos left today","remained":0})",
       "No videos left today"},
      {"refused without one", R"({"status":false,"message":""})", term},
      {"no answer (HTTP 500)", "", term},
      {"not an object", "[1,2]", term},
  };
  for (const RefusalCase& c : cases) {
    // Without this the toasts of earlier cases would still be in the record and the exact
    // comparison would fail from the second case on.
    this->android_->ClearCalls();
    this->service.SetHasVideoReply(c.reply);
    // The service lives through all the cases and its counts keep growing, hence the wait for one
    // more than before.
    const int heard = this->service.Count("HasVideoAdvertise");
    auto& ads = this->Boot(2);
    ASSERT_TRUE(this->Heard(this->service, "HasVideoAdvertise", heard + 1)) << c.name;
    // Well past the latency of 0.3 seconds, so a video requested in spite of the refusal would
    // have had time to arrive.
    this->StepSeconds(1);
    EXPECT_FALSE(ads.hasVideo) << c.name;
    ads.Multiply(5);
    this->Step(3);
    EXPECT_EQ(this->Toasts(), std::vector<std::string>{c.toast}) << c.name;
    EXPECT_FALSE(ads::LocalAdNetwork::Get().video()) << c.name;
    EXPECT_EQ(this->RequestsFor(this->account.rewardBasedZoneId), 0) << c.name << ": nothing pre-loaded";
  }
  EXPECT_EQ(this->service.Count("UseAdvertise"), 0);
  EXPECT_EQ(this->service.Count("AddUserAdvertiseActivity"), 0);
  EXPECT_EQ(State::CurrentMoney, 100);
}

TYPED_TEST(AdapterTest, ATapBeforeTheServiceAnswersShowsTheNoVideoText) {
  auto& ads = this->Boot(2);
  ads.Multiply(5);  // in the first frame: no reply can be in
  // The service has sent no message yet, so the toast is the same translated text as for a refusal
  // without one.
  EXPECT_EQ(this->Toasts(),
            std::vector<std::string>{l10n::LocalizationManager::GetTranslation("rewarded_advertise_finished")});
  EXPECT_EQ(this->service.Count("UseAdvertise"), 0);
}

TYPED_TEST(AdapterTest, ThePreloadedVideoPaysOnceWithEachGenerationsArithmetic) {
  using G = TypeParam;
  struct PayCase {
    int multiplier;
    // The first generation pays (multiplier - 1) x 10: 5 gives 40, 3 gives 20 and 1 gives nothing.
    int coins;
  };
  // The pre-loaded path: the second generation pays (5 - 1) x 10 whatever the caller asks.
  const PayCase cases[] = {{5, 40}, {3, G::kPreloadPaysFive ? 40 : 20}, {1, G::kPreloadPaysFive ? 40 : 0}};
  this->network.duplicateReports = true;  // a faulty network reports every finish twice
  for (const PayCase& c : cases) {
    State::CurrentMoney = 100;
    const int used = this->service.Count("UseAdvertise");
    const int rewarded = this->service.Count("AddUserAdvertiseActivity", "rewarded");
    // No player may exist before the first boot. Later passes find a history with earlier sounds
    // in it, so the checks compare with these counts and not with zero.
    const int rains = MusicPlayer::GetInstance() ? this->Sounds("coin rain") : 0;
    const int purchases = MusicPlayer::GetInstance() ? this->Sounds("purchase") : 0;
    auto& ads = this->BootPlay();
    ads.Multiply(c.multiplier);
    // "UseAdvertise" and "rewarded" go out at once, before the video is watched.
    EXPECT_TRUE(this->Heard(this->service, "UseAdvertise", used + 1));
    EXPECT_TRUE(this->Heard(this->service, "AddUserAdvertiseActivity", rewarded + 1, "rewarded"));
    ASSERT_TRUE(ads::LocalAdNetwork::Get().video()) << "shown at once";
    EXPECT_EQ(State::CurrentMoney, 100) << "nothing before the video ends";
    this->WatchVideo();
    this->Step(5);
    // Since finishes are reported twice, a reward paid for both reports would show here as 180
    // instead of 140 for a multiplier of 5.
    EXPECT_EQ(State::CurrentMoney, 100 + c.coins) << "multiplier " << c.multiplier;
    // The stored wallet must agree with the one in memory; the default of -1 tells a value that
    // was never saved from a real one.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentMoney", -1), 100 + c.coins);
    EXPECT_EQ(this->Sounds("coin rain"), rains + 1) << "the feedback once";
    EXPECT_EQ(this->Sounds("purchase"), purchases + (G::kSuccessSound ? 1 : 0));
    auto& coins = *this->Find("Coins").template GetComponent<engine::Animator>();
    EXPECT_EQ(coins.GetInteger("scene"), 3);
    EXPECT_EQ(coins.TriggerCount("action"), 1);
    this->StepSeconds(2);  // the wallet label counts up
    // The second generation leaves the label at 100 even though the wallet itself has grown.
    EXPECT_EQ(this->Label("Wallet"), std::to_string(G::kRefreshesWallet ? 100 + c.coins : 100));
  }
}

TYPED_TEST(AdapterTest, WithoutAPreloadTheTapRequestsAVideoAndShowsItWhenItComes) {
  using G = TypeParam;
  this->network.fillRate = 0;  // the pre-load at scene start gets no ad
  auto& ads = this->BootPlay();
  EXPECT_EQ(this->RequestsFor(this->account.rewardBasedZoneId), 1);
  EXPECT_EQ(this->Toasts(), G::kNoFillToast
                                ? std::vector<std::string>{l10n::LocalizationManager::GetTranslation("ad_none")}
                                : std::vector<std::string>{})
      << "no fill on the pre-load";
  if (G::kNoFillToast) {
    EXPECT_TRUE(this->log.Contains("no Ad Available"));
  }

  ads::NetworkSettings filled = this->network;
  filled.fillRate = 1;
  ads::LocalAdNetwork::Get().Configure(filled);
  ads.Multiply(3);
  EXPECT_TRUE(this->Heard(this->service, "UseAdvertise", 1));
  EXPECT_EQ(this->RequestsFor(this->account.rewardBasedZoneId), 2);
  EXPECT_FALSE(ads::LocalAdNetwork::Get().video()) << "not before the network answers";
  this->WatchVideo();
  this->Step(3);
  EXPECT_EQ(State::CurrentMoney, 120);
  if (G::kRewardedOnDirectPath) {
    EXPECT_TRUE(this->Heard(this->service, "AddUserAdvertiseActivity", 1, "rewarded"));
  } else {
    // Whatever the tap sent has arrived by the time the service has heard "UseAdvertise" and a while more.
    this->StepUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(this->service.Count("AddUserAdvertiseActivity", "rewarded"), 0);
  }
}

TYPED_TEST(AdapterTest, AVideoThatStopsBeforeItsEndPaysOnlyOnTheFirstGeneration) {
  using G = TypeParam;
  auto& ads = this->BootPlay();
  ads.Multiply(5);
  ASSERT_TRUE(this->StepUntil([] { return ads::LocalAdNetwork::Get().video().has_value(); }));
  // Far enough in for the video to be running, but short of its reward.
  this->StepSeconds(2);
  ads::LocalAdNetwork::Get().PressBack();
  this->Step(2);
  // The first generation's video has the back key disabled; the second's leaves with it.
  EXPECT_EQ(ads::LocalAdNetwork::Get().video().has_value(), (std::is_same_v<TypeParam, Gen1>));
  // This matters to the first generation only, whose video is still on screen; the second's has
  // already closed.
  ads::LocalAdNetwork::Get().Abort();  // the stream breaks
  this->Step(4);
  EXPECT_FALSE(ads::LocalAdNetwork::Get().video());
  // 140 is 100 + (5 - 1) x 10: the first generation pays in full for a video that never reached
  // its reward.
  EXPECT_EQ(State::CurrentMoney, G::kPaysLeftEarly ? 140 : 100);
}

TYPED_TEST(AdapterTest, SdkFailuresAreOnlyLogged) {
  const bool gen1 = std::is_same_v<TypeParam, Gen1>;
  // A server error on the pre-load and on the exit banner.
  this->network.errorRate = 1;
  auto& ads = this->Boot(2);
  ASSERT_TRUE(this->StepUntil([&] { return ads.hasVideo; }));
  // The exit banner is asked for by 0.6 seconds and answered 0.3 later, so both errors are in the
  // log by now.
  this->StepSeconds(1.5);
  EXPECT_EQ(this->LinesEqualTo("the ad server did not answer (error 503)"), 2);
  EXPECT_TRUE(this->Toasts().empty());
  EXPECT_FALSE(this->Visible("ExitBanner"));

  // No network: the service cannot be asked either, so only the banners try.
  this->log.Clear();
  // Starts from a clean network; the Boot below then applies the error rate of 0, so that the
  // unreachable network is the only cause of failure.
  ads::LocalAdNetwork::Reset();
  this->network.errorRate = 0;
  this->SetReachable(false);
  this->Boot(0);
  this->StepSeconds(2);
  // One line for each of the menu's two banners. The generations spell the message differently,
  // and the comparison is exact.
  EXPECT_EQ(this->LinesEqualTo(gen1 ? "No Network" : "No network"), 2);
  EXPECT_TRUE(this->Toasts().empty());
  EXPECT_FALSE(this->Visible("ExitBanner"));
  EXPECT_FALSE(this->Visible("IconBanner"));
  EXPECT_EQ(State::CurrentMoney, 100);
}

TYPED_TEST(AdapterTest, AnExpiredPreloadShowsNothingAndPaysNothing) {
  // BootPlay returns soon after the pre-load arrives, and the 1.5 seconds that follow outlast this
  // lifetime of 1.
  this->network.lifetime = 1;
  auto& ads = this->BootPlay();
  this->StepSeconds(1.5);
  if (std::is_same_v<TypeParam, Gen1>) {
    EXPECT_TRUE(this->log.Contains("expiring"));
  }
  ads.Multiply(5);
  // Ten times the latency, so a replacement video requested by the tap would be on screen by now.
  this->StepSeconds(3);
  EXPECT_FALSE(ads::LocalAdNetwork::Get().video());
  EXPECT_TRUE(this->Toasts().empty());
  EXPECT_EQ(State::CurrentMoney, 100);
}

TYPED_TEST(AdapterTest, FilledBannersShowAndReportTheirClicks) {
  this->Boot(0);
  // The later of the two banners is requested by 1.3 seconds and answered 0.3 after that, which
  // leaves time for both to show.
  this->StepSeconds(2.5);
  ASSERT_TRUE(this->Visible("IconBanner"));
  ASSERT_TRUE(this->Visible("ExitBanner"));
  EXPECT_TRUE(this->log.Contains("Request Filled"));
  BannerViewer& exit = this->Banner("ExitBanner");
  EXPECT_FALSE(exit.title->sourceText().empty());
  EXPECT_FALSE(exit.bannerImage->sprite.empty());
  EXPECT_EQ(exit.bannerImage->color, engine::Color::white());
  BannerViewer& icon = this->Banner("IconBanner");
  EXPECT_TRUE(icon.title->sourceText().empty()) << "the icon banner's texts are left as they are";
  EXPECT_FALSE(icon.bannerIcon->sprite.empty());

  ASSERT_TRUE(this->Click("ExitBannerClick"));
  ASSERT_TRUE(this->Click("IconBannerClick"));
  EXPECT_TRUE(this->Heard(this->service, "AddUserAdvertiseActivity", 1, "BannerClick"));
  EXPECT_TRUE(this->Heard(this->service, "AddUserAdvertiseActivity", 1, "IconClick"));
  // A click has two listeners: the game's service gets a form named after the banner, and the ad
  // network counts it as well.
  EXPECT_EQ(ads::LocalAdNetwork::Get().clicks(), 2) << "the SDK heard both clicks";
}

TYPED_TEST(AdapterTest, BannersThatCannotBeHadStayInvisible) {
  struct BannerCase {
    const char* name;
    double fillRate;
    bool missingArt;
    bool viewsSet;
  };
  const BannerCase cases[] = {{"no fill", 0, false, true}, {"missing picture", 1, true, true}, {"no views", 1, false, false}};
  for (const BannerCase& c : cases) {
    // Also drops the inventory that the missing-picture case installs, so the next case starts
    // with the usual one.
    ads::LocalAdNetwork::Reset();
    this->network.fillRate = c.fillRate;
    if (c.missingArt) {
      ads::Inventory inventory;
      // The network fills this request, but neither picture name leads to an image, so the failure
      // comes after a successful answer.
      inventory.natives.push_back({"broken", "Broken", "", "", "ads/none", "ads/none_icon", ""});
      ads::LocalAdNetwork::Get().SetInventory(inventory);
    }
    auto& ads = this->Boot(0);
    if (!c.viewsSet) {
      // The views are removed after the first frame but before the first banner request, which is
      // due only after 0.45 seconds.
      ads.exitBanner.reset();
      ads.iconBanner.reset();
    }
    this->StepSeconds(2);
    EXPECT_FALSE(this->Visible("IconBanner")) << c.name;
    EXPECT_FALSE(this->Visible("ExitBanner")) << c.name;
    EXPECT_FALSE(this->Banner("ExitBanner").shown()) << c.name;
    if (!c.viewsSet) {
      EXPECT_EQ(ads::LocalAdNetwork::Get().requests().size(), 0u) << "a banner without a view is not asked for";
    }
  }
}

TYPED_TEST(AdapterTest, AnAccountOfTheWrongFormTurnsAdsOff) {
  struct AccountCase {
    const char* name;
    // A pointer to the member lets one table spoil a single field at a time in an account that is
    // otherwise good.
    std::string AdsConfig::*field;
    std::string value;
    const char* logged;
  };
  // Each value breaks one rule of form: 69 letters and a capital K have the right length but the
  // wrong case, and the zone ending in g has 24 characters of which one is not a hex digit.
  const AccountCase cases[] = {
      {"short key", &AdsConfig::tapsellKey, "abc", "tapsellKey is not 70 lower-case letters"},
      {"upper-case key", &AdsConfig::tapsellKey, std::string(69, 'k') + "K", "tapsellKey is not 70 lower-case letters"},
      {"zone not hex", &AdsConfig::rewardBasedZoneId, "0123456789abcdef0123456g", "rewardBasedZoneId is not 24"},
      {"empty zone", &AdsConfig::nativeBannerIconicZoneId, "", "nativeBannerIconicZoneId is not 24"},
  };
  for (const AccountCase& c : cases) {
    this->log.Clear();
    this->android_->ClearCalls();
    ads::LocalAdNetwork::Reset();
    this->account = GoodAccount();
    this->account.*(c.field) = c.value;
    const int asked = this->service.Count("HasVideoAdvertise");
    auto& ads = this->Boot(2);
    this->StepSeconds(2);
    // One malformed field turns off everything: with only the icon zone empty, no other zone is
    // requested and the service is not asked for a video either.
    EXPECT_FALSE(ads.adsOn()) << c.name;
    EXPECT_TRUE(this->log.Contains(engine::LogType::Error, c.logged)) << c.name;
    EXPECT_TRUE(this->log.Contains("Ads off")) << c.name;
    EXPECT_TRUE(ads::LocalAdNetwork::Get().requests().empty()) << c.name;
    EXPECT_EQ(this->service.Count("HasVideoAdvertise"), asked) << c.name;
    ads.Multiply(5);
    // A tap still gets an answer with ads off; only the number of toasts is checked here, not the
    // text.
    EXPECT_EQ(this->Toasts().size(), 1u) << c.name;
  }
}

TEST(AdsConfigTest, IdentifiersAreCheckedForTheirForm) {
  EXPECT_TRUE(GoodAccount().Problems().empty());
  // Both cases of hex digit are accepted, even mixed; the next two lines miss the length by one,
  // with 23 digits and 71 letters.
  EXPECT_TRUE(AdsConfig::IsZoneId("0123456789ABCDEFabcdef01"));
  EXPECT_FALSE(AdsConfig::IsZoneId("0123456789abcdef0123456"));
  EXPECT_FALSE(AdsConfig::IsAppKey(std::string(71, 'a')));
  // A field of the wrong type does not stop the parse: the number given as the key is reported as
  // a problem while the valid zone is still read.
  AdsConfig parsed = AdsConfig::Parse(R"({"tapsellKey": 5, "rewardBasedZoneId": "0123456789abcdef01234567"})");
  EXPECT_EQ(parsed.rewardBasedZoneId, "0123456789abcdef01234567");
  EXPECT_EQ(parsed.Problems().size(), 3u) << "the key of the wrong type and the two missing zones";
  EXPECT_TRUE(AdsConfig::Build().Problems().empty()) << "the build's own account is usable";
}

}  // namespace
}  // namespace lumvero::testing
