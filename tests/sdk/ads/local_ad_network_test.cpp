#include "sdk/ads/local_ad_network.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/ads/tapsell.h"
#include "sdk/ads/tapsell_plus.h"
#include "sdk/engine/application.h"
#include "sdk/engine/audio.h"
#include "sdk/engine/core/engine.h"
#include "sdk/l10n/localization_manager.h"
#include "tests/support/scene_fixture.h"

namespace {

using ads::LocalAdNetwork;
using ads::Outcome;

ads::Inventory TestInventory() {
  ads::Inventory inventory;
  inventory.videos.push_back({"house_video", "A video", "About it", "Play", "ui/coin", 4, 3, ""});
  inventory.natives.push_back({"house_native", "A banner", "About it", "Look", "ui/banner", "ui/coin", ""});
  return inventory;
}

class AdNetworkTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    LocalAdNetwork::Reset();
    settings.latency = 0.5;
    settings.seed = 7;
    LocalAdNetwork::Get().Configure(settings);
    LocalAdNetwork::Get().SetInventory(TestInventory());
    BootScene("Main Menu", [](engine::Scene&) { engine::GameObject::Create("Requester").AddComponent<engine::Component>(); });
    LocalAdNetwork::Get().Initialize("key");
  }
  void TearDown() override {
    LocalAdNetwork::Reset();
    SceneFixture::TearDown();
  }
  LocalAdNetwork& Net() { return LocalAdNetwork::Get(); }

  // Requests a video and steps until its answer; returns the ad id.
  std::string ReadyVideo() {
    std::string id = Net().Request("zone", ads::AdKind::RewardedVideo, true, nullptr);
    StepSeconds(settings.latency + 0.1);
    EXPECT_EQ(Net().Find(id)->state, ads::AdState::Ready);
    return id;
  }

  struct Heard {
    int opened = 0, rewarded = 0, closed = 0;
    bool closedRewarded = false;
    std::vector<std::string> errors;
  };
  LocalAdNetwork::ShowHandlers Record(Heard& h) {
    return {[&h] { ++h.opened; }, [&h] { ++h.rewarded; },
            [&h](bool rewarded) {
              ++h.closed;
              h.closedRewarded = rewarded;
            },
            [&h](const std::string& e) { h.errors.push_back(e); }};
  }

  ads::NetworkSettings settings;
};

TEST_F(AdNetworkTest, AnAnswerComesAsAMessageAfterTheLatencyNeverAtOnce) {
  int answers = 0;
  Net().Request("zone", ads::AdKind::RewardedVideo, true, [&](Outcome o, const ads::AdUnit&, const std::string&) {
    EXPECT_EQ(o, Outcome::Filled);
    ++answers;
  });
  EXPECT_EQ(answers, 0);
  StepSeconds(0.4);
  EXPECT_EQ(answers, 0) << "still requesting";
  StepSeconds(0.2);
  EXPECT_EQ(answers, 1);
  StepSeconds(2);
  EXPECT_EQ(answers, 1);
}

struct OutcomeCase {
  const char* name;
  double fillRate, errorRate;
  bool reachable, initialised, emptyInventory;
  Outcome expected;
};

TEST_F(AdNetworkTest, FillFailuresAndReachabilityDecideTheAnswer) {
  const OutcomeCase cases[] = {
      {"filled", 1, 0, true, true, false, Outcome::Filled},
      {"no fill", 0, 0, true, true, false, Outcome::NoFill},
      {"nothing in stock", 1, 0, true, true, true, Outcome::NoFill},
      {"no network", 1, 0, false, true, false, Outcome::NoNetwork},
      {"server error", 1, 1, true, true, false, Outcome::Error},
      {"not initialised", 1, 0, true, false, false, Outcome::Error},
  };
  for (const OutcomeCase& c : cases) {
    LocalAdNetwork::Reset();
    ads::NetworkSettings s = settings;
    s.fillRate = c.fillRate;
    s.errorRate = c.errorRate;
    Net().Configure(s);
    Net().SetInventory(c.emptyInventory ? ads::Inventory{} : TestInventory());
    if (c.initialised) Net().Initialize("key");
    SetReachable(c.reachable);
    std::vector<Outcome> heard;
    std::string error;
    for (ads::AdKind kind : {ads::AdKind::RewardedVideo, ads::AdKind::NativeBanner})
      Net().Request("zone", kind, true, [&](Outcome o, const ads::AdUnit&, const std::string& e) {
        heard.push_back(o);
        error = e;
      });
    StepSeconds(0.6);
    EXPECT_EQ(heard, (std::vector<Outcome>{c.expected, c.expected})) << c.name;
    if (c.expected == Outcome::Error) {
      EXPECT_FALSE(error.empty()) << c.name;
    }
  }
}

TEST_F(AdNetworkTest, AReadyAdExpiresAndThenCannotBeShown) {
  settings.lifetime = 2;
  Net().Configure(settings);
  int expired = 0;
  std::string id = Net().Request("zone", ads::AdKind::RewardedVideo, true, nullptr,
                                 [&](const ads::AdUnit& unit) {
                                   EXPECT_EQ(unit.state, ads::AdState::Expired);
                                   ++expired;
                                 });
  StepSeconds(1.5);
  EXPECT_EQ(Net().Find(id)->state, ads::AdState::Ready);
  StepSeconds(1.2);
  EXPECT_EQ(expired, 1);
  Heard h;
  Net().Show(id, {}, Record(h));
  Step(2);
  EXPECT_EQ(h.errors, (std::vector<std::string>{"the ad has expired"}));
  EXPECT_EQ(h.opened, 0);
  EXPECT_FALSE(Net().video());
}

TEST_F(AdNetworkTest, AVideoCountsDownPaysOnceAndShowsItsCloseButtonOnlyWhenEarned) {
  std::string id = ReadyVideo();
  Heard h;
  Net().Show(id, {}, Record(h));
  EXPECT_EQ(Net().Find(id)->state, ads::AdState::Showing);
  Step();
  EXPECT_EQ(h.opened, 1);
  auto& sound = *Find("LocalAdNetwork").GetComponent<engine::AudioSource>();
  EXPECT_TRUE(sound.isPlaying());
  EXPECT_EQ(sound.clip->path, "ads/video_theme.ogg");
  ASSERT_TRUE(Net().video());
  EXPECT_EQ(Net().video()->secondsToReward, 3);
  EXPECT_FALSE(Net().video()->rewarded);

  Net().TapClose();  // there is no close button yet
  StepSeconds(1.5);
  EXPECT_EQ(h.closed, 0);
  EXPECT_EQ(Net().video()->secondsToReward, 2);
  StepSeconds(2);
  EXPECT_EQ(h.rewarded, 1);
  EXPECT_TRUE(Net().video()->rewarded);
  StepSeconds(3);
  EXPECT_EQ(h.rewarded, 1) << "the reward is earned once";
  Net().TapClose();
  Step();
  EXPECT_EQ(h.closed, 1);
  EXPECT_TRUE(h.closedRewarded);
  EXPECT_FALSE(Net().video());
  EXPECT_FALSE(sound.isPlaying());
  EXPECT_EQ(Net().Find(id), nullptr) << "a finished ad is gone";
}

// A house ad may name terms of the game's table: its texts come in the player's language; a
// name the table lacks, and plain text, are shown as they are.
TEST_F(AdNetworkTest, HouseAdsNamingTermsSpeakThePlayersLanguage) {
  l10n::LocalizationManager::LoadTableText("Term\tPersian\tEnglish\nad_title\tتبلیغ\tAn ad\nad_go\tبرو\tGo\n");
  ASSERT_TRUE(l10n::LocalizationManager::SetCurrentLanguage("English"));
  ads::Inventory inventory;
  inventory.videos.push_back({"v", "@ad_title", "@no_such_term", "@ad_go", "ui/coin", 4, 3, ""});
  inventory.natives.push_back({"n", "@ad_title", "plain words", "@ad_go", "ui/banner", "ui/coin", ""});
  Net().SetInventory(inventory);
  int filled = 0;
  auto& requester = *Find("Requester").GetComponent<engine::Component>();
  tapsell::Tapsell::RequestNativeBannerAd(requester, "zone",
                                          {[&](const tapsell::TapsellNativeBannerAd& ad) {
                                             EXPECT_EQ(ad.title, "An ad");
                                             EXPECT_EQ(ad.description, "plain words");
                                             EXPECT_EQ(ad.callToActionText, "Go");
                                             ++filled;
                                           },
                                           nullptr, nullptr, nullptr});
  StepSeconds(1);
  EXPECT_EQ(filled, 1);
  Heard h;
  Net().Show(ReadyVideo(), {}, Record(h));
  ASSERT_TRUE(Net().video());
  EXPECT_EQ(Net().video()->title, "An ad");
  EXPECT_EQ(Net().video()->description, "@no_such_term");
  EXPECT_EQ(Net().video()->callToAction, "Go");
  l10n::LocalizationManager::Unload();
}

TEST_F(AdNetworkTest, TheBackKeyFollowsTheShowOptions) {
  struct BackCase {
    const char* name;
    ads::ShowOptions options;
    bool leaveInDialog;
    int closed;
  };
  const BackCase cases[] = {{"back disabled", {true, false}, false, 0},
                            {"plain back leaves", {false, false}, false, 1},
                            {"dialog, stay", {false, true}, false, 0},
                            {"dialog, leave", {false, true}, true, 1}};
  for (const BackCase& c : cases) {
    std::string id = ReadyVideo();
    Heard h;
    Net().Show(id, c.options, Record(h));
    StepSeconds(1);
    Net().PressBack();
    if (c.options.closingDialog) {
      ASSERT_TRUE(Net().video()) << c.name;
      EXPECT_TRUE(Net().video()->confirmingClose) << c.name;
      const int before = Net().video()->secondsToReward;
      StepSeconds(1);
      EXPECT_EQ(Net().video()->secondsToReward, before) << c.name << ": the video waits for the answer";
      Net().AnswerClosingDialog(c.leaveInDialog);
    }
    Step(2);
    EXPECT_EQ(h.closed, c.closed) << c.name;
    EXPECT_FALSE(h.closedRewarded) << c.name;
    if (Net().video()) {
      StepSeconds(4);
      Net().TapClose();
      Step(2);
      EXPECT_TRUE(h.closedRewarded) << c.name;
    }
    EXPECT_FALSE(Net().video()) << c.name;
  }
}

TEST_F(AdNetworkTest, OnlyAReadyVideoCanBeShown) {
  Heard h;
  Net().Show("no-such-ad", {}, Record(h));
  std::string requesting = Net().Request("zone", ads::AdKind::RewardedVideo, true, nullptr);
  Net().Show(requesting, {}, Record(h));
  std::string banner = Net().Request("zone", ads::AdKind::NativeBanner, true, nullptr);
  StepSeconds(0.6);
  Net().Show(banner, {}, Record(h));
  std::string video = ReadyVideo();
  std::string second = ReadyVideo();
  Net().Show(video, {}, Record(h));
  Net().Show(second, {}, Record(h));
  Step(2);
  ASSERT_EQ(h.errors.size(), 4u);
  EXPECT_EQ(h.errors[0], "no such ad: no-such-ad");
  EXPECT_EQ(h.errors[1], "the ad is not ready (requesting)");
  EXPECT_EQ(h.errors[2], "the ad is not a video");
  EXPECT_EQ(h.errors[3], "another ad is showing");
  EXPECT_EQ(h.opened, 1);
}

TEST_F(AdNetworkTest, NativePicturesLoadOnTheRequesterAndAreDroppedWithIt) {
  int filled = 0;
  std::vector<std::string> errors;
  auto& requester = *Find("Requester").GetComponent<engine::Component>();
  tapsell::Tapsell::RequestNativeBannerAd(requester, "zone",
                                          {[&](const tapsell::TapsellNativeBannerAd& ad) {
                                             EXPECT_EQ(ad.title, "A banner");
                                             EXPECT_EQ(ad.landscapeBannerImage, "ui/banner");
                                             EXPECT_EQ(ad.iconImage, "ui/coin");
                                             ++filled;
                                           },
                                           nullptr, [&](const std::string& e) { errors.push_back(e); }, nullptr});
  StepSeconds(1);
  EXPECT_EQ(filled, 1);

  // Art that is not there: the banner cannot be had.
  ads::Inventory missing = TestInventory();
  missing.natives[0].picture = "ui/no_such_picture";
  Net().SetInventory(missing);
  tapsell::Tapsell::RequestNativeBannerAd(requester, "zone",
                                          {[&](const tapsell::TapsellNativeBannerAd&) { ++filled; }, nullptr,
                                           [&](const std::string& e) { errors.push_back(e); }, nullptr});
  StepSeconds(1);
  EXPECT_EQ(filled, 1);
  EXPECT_EQ(errors, (std::vector<std::string>{"the picture ui/no_such_picture could not be loaded"}));

  Net().SetInventory(TestInventory());
  tapsell_plus::TapsellPlus::RequestNativeBanner(requester, "zone", [&](const tapsell_plus::NativeAd&) { ++filled; },
                                                 nullptr);
  engine::Destroy(requester.gameObject());
  StepSeconds(1);
  EXPECT_EQ(filled, 1) << "the requester went: nothing arrives";
}

TEST_F(AdNetworkTest, TheFirstGenerationKeepsOneFinishHandlerAndReportsEveryClose) {
  std::vector<std::string> heard;
  tapsell::Tapsell::SetRewardListener([&](const tapsell::TapsellAdFinishedResult&) { heard.push_back("first"); });
  tapsell::Tapsell::SetRewardListener([&](const tapsell::TapsellAdFinishedResult& r) {
    heard.push_back(std::string("second ") + (r.completed ? "completed" : "left early"));
  });
  std::vector<tapsell::TapsellAd> available;
  int opened = 0, closed = 0;
  tapsell::RequestHandlers h;
  h.onAdAvailable = [&](const tapsell::TapsellAd& ad) { available.push_back(ad); };
  h.onOpen = [&](const tapsell::TapsellAd&) { ++opened; };
  h.onClose = [&](const tapsell::TapsellAd&) { ++closed; };
  tapsell::Tapsell::RequestAd("zone-1", true, h);
  tapsell::Tapsell::RequestAd("zone-1", false, h);
  StepSeconds(0.6);
  ASSERT_EQ(available.size(), 2u);
  EXPECT_EQ(available[0].zoneId, "zone-1");
  EXPECT_NE(available[0].adId, available[1].adId);

  tapsell::Tapsell::ShowAd(available[0], {false, false});
  StepSeconds(1);
  LocalAdNetwork::Get().PressBack();  // left early
  Step(2);
  tapsell::Tapsell::ShowAd(available[1], {true, true});
  StepSeconds(3.5);
  LocalAdNetwork::Get().TapClose();
  Step(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"second left early", "second completed"}));
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(closed, 2);
}

TEST_F(AdNetworkTest, TheSecondGenerationShowsByZoneAndPaysThroughTheShowsRewardHandler) {
  std::vector<std::string> heard;
  tapsell_plus::TapsellPlus::ShowAd("zone-2", nullptr, nullptr, nullptr,
                                    [&](const std::string& zone, const std::string& m) { heard.push_back(zone + ": " + m); });
  tapsell_plus::TapsellPlus::RequestRewardedVideo("zone-2", [&](const std::string& zone) { heard.push_back("loaded " + zone); },
                                                  nullptr);
  StepSeconds(0.6);
  EXPECT_TRUE(tapsell_plus::TapsellPlus::IsReady("zone-2"));
  tapsell_plus::TapsellPlus::ShowAd(
      "zone-2", [&](const std::string&) { heard.push_back("opened"); }, [&](const std::string&) { heard.push_back("closed"); },
      [&](const std::string&) { heard.push_back("reward"); }, nullptr);
  EXPECT_FALSE(tapsell_plus::TapsellPlus::IsReady("zone-2")) << "shown: the zone waits for a new load";
  StepSeconds(4);
  LocalAdNetwork::Get().TapClose();
  Step(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"zone-2: no ad is loaded for the zone", "loaded zone-2", "opened", "reward",
                                             "closed"}));
}

TEST_F(AdNetworkTest, SettingsAndHouseAdsAreReadLeniently) {
  std::vector<std::string> problems;
  ads::NetworkSettings s = ads::NetworkSettings::Parse(R"({"fillRate": 3, "latency": -1, "errorRate": 0.25})", &problems);
  EXPECT_EQ(s.fillRate, 1);
  EXPECT_EQ(s.latency, 0);
  EXPECT_EQ(s.errorRate, 0.25);
  EXPECT_TRUE(problems.empty());
  ads::Inventory inventory = ads::Inventory::Parse(
      R"({"videos": [{"id": "a", "title": "A", "art": "x", "length": 10, "rewardAt": 20}, {"id": "b", "length": 5}],
          "natives": [{"id": "n", "title": "N", "picture": "p"}]})",
      &problems);
  ASSERT_EQ(inventory.videos.size(), 1u);
  EXPECT_EQ(inventory.videos[0].rewardAt, 10) << "a reward after the end is earned at the end";
  EXPECT_TRUE(inventory.natives.empty());
  EXPECT_EQ(problems.size(), 3u);  // b: no title, no art; n: no icon
}

TEST_F(AdNetworkTest, TheHouseAdsOfTheAssetsAreUsable) {
  std::vector<std::string> problems;
  auto text = ads::ReadAssetText("ads/house_ads.json");
  ASSERT_TRUE(text);
  ads::Inventory inventory = ads::Inventory::Parse(*text, &problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_GE(inventory.videos.size(), 2u);
  EXPECT_GE(inventory.natives.size(), 2u);
  for (const auto& v : inventory.videos) EXPECT_TRUE(ads::ArtExists(v.art)) << v.art;
  for (const auto& n : inventory.natives) {
    EXPECT_TRUE(ads::ArtExists(n.picture)) << n.picture;
    EXPECT_TRUE(ads::ArtExists(n.icon)) << n.icon;
  }
  EXPECT_TRUE(ads::ReadAssetText(ads::NetworkSettings{}.videoSound)) << "the video's sound is in the assets";
}

}  // namespace
