// Advertising in the real scenes: a level won, "x5" tapped and the house video watched to its
// end against the real game service, with each adapter; the menu's icon banner; the exit dialog
// with its banner, and shrunk to its buttons without one.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "game/ads/advertise.h"
#include "game/ads/banner_viewer.h"
#include "game/service/server.h"
#include "game/service/server_response.h"
#include "scenes/ads_parts.h"
#include "sdk/ads/local_ad_network.h"
#include "sdk/engine/application.h"
#include "sdk/engine/json.h"
#include "sdk/engine/web.h"
#include "tests/scenes/screens_fixture.h"
#include "tests/support/online/online_client.h"
#include "tests/support/scripted_server.h"
#include "tests/support/service_process.h"

namespace lumvero::testing {
namespace {

using scenes::AdsAdapter;

// Runs the real scenes against the local ad network. A test picks its adapter, changes network if
// it needs to, and calls Online before it starts a scene, so that the settings and the service
// host are in place when the first ad is asked for.
class AdsScenes : public ScreensRun {
 protected:
  void SetUp() override {
    ScreensRun::SetUp();
    // The adapter is set for the whole process, so TearDown sets this one again and a test's own
    // choice does not reach the next test.
    chosen_ = scenes::BuildAdsAdapter();
    ads::LocalAdNetwork::Reset();
    // A short, known delay: the video test steps network.latency + 0.2, here 0.5 seconds, to let a
    // requested ad arrive.
    network.latency = 0.3;
    network.seed = 5;
  }
  void TearDown() override {
    scenes::SetAdsAdapter(chosen_);
    ads::LocalAdNetwork::Reset();
    // The certificate file belongs to one test's service. These settings are shared, so the path
    // must not stay behind for the next test.
    engine::WebRequest::settings().caFile.clear();
    ScreensRun::TearDown();
  }
  // Takes the host as "address:port", without a scheme. Set the fields of network first, as the
  // fill-rate cases do, because this call is what hands them to the ad network.
  void Online(const std::string& host) {
    ads::LocalAdNetwork::Get().Configure(network);
    Server::SetServiceHost(host);
    engine::Application::SetReachabilityOverride(true);
  }
  // Steps frames with a little wall time for the service's answers, until done() holds.
  bool WaitFor(const std::function<bool()>& done, double maxSeconds = 10) {
    // The limit is wall time, since the service answers in its own time and not in game time. The
    // condition is tested before the first step, so one that already holds costs no frame; the
    // number of frames stepped otherwise varies from run to run.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  scenes::ExitDialogLayout& ExitLayout() { return *Find("ExitDialog").GetComponent<scenes::ExitDialogLayout>(); }
  // The height tells the two layouts apart: 620 with the buttons alone, 1300 with the banner.
  float ExitFrameHeight() { return Find("ExitDialog").FindChild("Frame")->transform().sizeDelta.y; }
  // The icon banners the player can see: those of the shown season.
  int VisibleIconBanners() {
    int n = 0;
    for (BannerViewer* view : engine::FindObjectsOfType<BannerViewer>())
      if (view->gameObject().name() == "IconBanner" && view->shown()) ++n;
    return n;
  }

  ads::NetworkSettings network;
  AdsAdapter chosen_ = AdsAdapter::None;
};

// Both adapters run the same body. They differ in one expectation, the balance between the reward
// and the close of the video.
class RewardedVideoRun : public AdsScenes, public ::testing::WithParamInterface<AdsAdapter> {};

// Follows the coins: 100 stored, 110 after the win, 150 once the video has paid its 40. The
// balance is read before and after the close because the adapters pay at different moments.
TEST_P(RewardedVideoRun, ALevelWonX5TappedTheVideoWatchedPaysOnceAndSpendsTheAllowance) {
  testing_support::ServiceProcess::Options options;
  // Three, so that one watched video leaves 2, a count that neither an unused nor a used-up
  // allowance would give.
  options.videoAllowance = 3;
  testing_support::ServiceProcess service(options);
  engine::WebRequest::settings().caFile = service.caFile();
  android_->sdkInt = 28;  // https to the real service
  scenes::SetAdsAdapter(GetParam());
  Online(service.host());

  AddCard("abc");
  AddCard("def");
  StoreProgress(0, 1, 100);
  Play();
  auto* advertise = engine::FindObjectOfType<Advertise>();
  ASSERT_NE(advertise, nullptr);
  // The service allows a video and the adapter pre-loads one.
  ASSERT_TRUE(WaitFor([] {
    for (const auto& r : ads::LocalAdNetwork::Get().requests())
      if (r.kind == ads::AdKind::RewardedVideo) return true;
    return false;
  }));
  // The wait above ends when the video is requested, not when it has arrived. These 0.5 seconds
  // cover the 0.3 of latency, so the video is ready before the level is won.
  StepSeconds(network.latency + 0.2);

  TypeLetters("abc");
  StepSeconds(1.5);
  ASSERT_EQ(State::CurrentMoney, 110) << "the win prize";
  ASSERT_TRUE(Find("WinPage").GetComponent<engine::Animator>()->GetBool("open"));
  ASSERT_TRUE(Click("MultiplyAdsButton"));
  EXPECT_FALSE(Find("MultiplyAdsButton").GetComponent<engine::Button>()->interactable) << "one video per level";

  ASSERT_TRUE(WaitFor([] { return ads::LocalAdNetwork::Get().video().has_value(); }));
  // A copy, because video() is empty after TapClose. Its rewarded flag stays as it was at this
  // moment, so the check after the reward reads the network's view again.
  const ads::VideoView shown = *ads::LocalAdNetwork::Get().video();
  EXPECT_FALSE(shown.title.empty());
  EXPECT_FALSE(shown.rewarded);
  EXPECT_TRUE(Find("LocalAdNetwork").GetComponent<engine::AudioSource>()->isPlaying()) << "the video's sound";
  StepSeconds(shown.rewardAt + 0.2);
  ASSERT_TRUE(ads::LocalAdNetwork::Get().video()->rewarded) << "played to its end";
  EXPECT_EQ(State::CurrentMoney, GetParam() == AdsAdapter::TapsellPlus ? 150 : 110)
      << "the second generation pays when the reward is earned, the first when the video closes";
  ads::LocalAdNetwork::Get().TapClose();
  StepSeconds(3);
  EXPECT_FALSE(ads::LocalAdNetwork::Get().video());
  // Both adapters must stand at 150 here. TapsellPlus had already paid before the close, so a
  // second payment would show as 190.
  EXPECT_EQ(State::CurrentMoney, 150) << "110 multiplied: (5 - 1) x 10 more";
  EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentMoney", -1), 150);
  EXPECT_EQ(Label("Wallet"), "150");

  // The service counted the video: one of three is spent today.
  ASSERT_TRUE(WaitFor([] { return testing_support::ServiceQuiet(); })) << "the game's reports answered";
  // Asks the service itself and not the game for what is left. This has to follow the wait for
  // quiet, or the answer could come before the report of the video has been counted.
  std::unique_ptr<engine::WebRequest> ask = engine::WebRequest::Post(
      "https://" + service.host() + Server::kServicePath + "HasVideoAdvertise",
      {{"unique_id", engine::SystemInfo::deviceUniqueIdentifier()}});
  ask->SendWebRequest();
  ASSERT_TRUE(WaitFor([&] { return ask->isDone(); }));
  auto reply = engine::ReadRecord<ServerResponse::VideoAds>(ask->text());
  ASSERT_TRUE(reply) << ask->text() << ask->error();
  EXPECT_TRUE(reply->status);
  EXPECT_EQ(reply->remained, 2);
}

INSTANTIATE_TEST_SUITE_P(Adapters, RewardedVideoRun, ::testing::Values(AdsAdapter::Tapsell, AdsAdapter::TapsellPlus),
                         [](const auto& info) { return std::string(scenes::AdsAdapterName(info.param)); });

TEST_F(AdsScenes, TheMenuShowsItsSeasonsIconBannerAndTheExitDialogMakesRoomForItsBanner) {
  testing_support::ScriptedServer service;
  scenes::SetAdsAdapter(AdsAdapter::TapsellPlus);
  Online(service.host());
  AddLevels(3);
  StartGame();
  EXPECT_FALSE(ExitLayout().withBanner()) << "no banner yet";
  // Read before any time passes, so the 1300 below shows that the frame grew when the banner came
  // and was not tall from the start.
  EXPECT_EQ(ExitFrameHeight(), 620);
  StepSeconds(2.5);
  EXPECT_EQ(VisibleIconBanners(), 1);
  EXPECT_TRUE(ExitLayout().withBanner());
  EXPECT_EQ(ExitFrameHeight(), 1300);
  EXPECT_TRUE(Find("ExitBanner").activeSelf());
  EXPECT_FALSE(Find("ExitBanner").FindChild("Title")->GetComponent<engine::Text>()->text.empty());
}

TEST_F(AdsScenes, WithoutABannerTheExitDialogShrinksToItsButtons) {
  // Each case removes the banner by one cause: no adapter although the fill rate is 1, or an
  // adapter whose network fills nothing.
  struct ShrinkCase {
    const char* name;
    AdsAdapter adapter;
    double fillRate;
  };
  const ShrinkCase cases[] = {{"ads off", AdsAdapter::None, 1}, {"no fill", AdsAdapter::TapsellPlus, 0},
                              {"no fill, first generation", AdsAdapter::Tapsell, 0}};
  testing_support::ScriptedServer service;
  AddLevels(3);
  for (const ShrinkCase& c : cases) {
    // Every case starts from a reset network and a new StartGame, so nothing loaded in the case
    // before can show up. The fill rate is set before Online, which passes it on.
    ads::LocalAdNetwork::Reset();
    network.fillRate = c.fillRate;
    scenes::SetAdsAdapter(c.adapter);
    Online(service.host());
    StartGame();
    // Longer than the 2.5 seconds after which the test above sees its banners, so a missing banner
    // here is not merely a late one.
    StepSeconds(3);
    EXPECT_EQ(VisibleIconBanners(), 0) << c.name;
    EXPECT_FALSE(ExitLayout().withBanner()) << c.name;
    EXPECT_EQ(ExitFrameHeight(), 620) << c.name;
    EXPECT_FALSE(Find("ExitBanner").activeSelf()) << c.name;
    // The dialog still works: the back key opens it and its buttons are there.
    PressBack();
    Step(15);
    EXPECT_TRUE(Find("ExitYes").activeInHierarchy()) << c.name;
    EXPECT_TRUE(Find("ExitNo").activeInHierarchy()) << c.name;
    EXPECT_LT(Find("ExitYes").transform().anchoredPosition.y, 0) << c.name;
  }
}

}  // namespace
}  // namespace lumvero::testing
