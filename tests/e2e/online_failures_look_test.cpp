// What the player sees when the game service cannot be reached, as the program draws it in
// Persian and in English: the menu's offline mark, the leaderboard's "could not load — try
// again" with its retry button, and the profile page's message after a send that failed. Each
// picture is kept under the build folder (e2e-shots/failure_*.png) to be looked at.
#include <algorithm>
#include <string>
#include <vector>

#include "scenes/main_menu.h"
#include "sdk/engine/prefs.h"
#include "tests/e2e/lumvero_program.h"
#include "tests/e2e/returning_player.h"
#include "tests/support/service_process.h"

namespace {

using namespace e2e;

// A registered player past the tutorial, with a profile filled in.
void StoreProgress(const fs::path& data) {
  StoreReturningPlayer(data, 3, 250);
  engine::PlayerPrefs::SetInt("is_registered", 1);
  engine::PlayerPrefs::SetString("aliasName", "Kamran");
  engine::PlayerPrefs::SetString("phoneNumber", "09121234567");
  engine::PlayerPrefs::SetInt("age", 41);
  engine::PlayerPrefs::SetInt("GenderType", 0);
  engine::PlayerPrefs::Close();
}

// The offline mark's box on the canvas (y up, from the lower left).
constexpr float kMarkX = 540 + 390 - 110, kMarkY = 960 + 690 - 32, kMarkW = 220, kMarkH = 64;

class OnlineFailuresLookTest : public ::testing::TestWithParam<const char*> {
 protected:
  // Runs the program in this language against `server` (a host, or "" for the real service).
  Picture Shoot(const std::string& name, const std::string& script, bool reachable) {
    const fs::path data = folder_.path() / name;
    StoreProgress(data);
    const fs::path png = ShotsFolder() / (name + ".png");
    fs::remove(png);
    std::vector<std::string> args{"--language", GetParam(), "--screenshot", png.string(),
                                  "--frames",   "1",        "--script",     script};
    if (reachable)
      args.insert(args.end(), {"--server", service().host(), "--ca-file", service().caFile()});
    else
      args.insert(args.end(), {"--server", "127.0.0.1:1"});  // the network is there, the service is not
    last = RunLumvero(LUMVERO_PROGRAM, data, args);
    EXPECT_EQ(last.exitCode, 0) << last.output;
    return Picture::Load(png);
  }
  std::string Name(const std::string& what) const { return "failure_" + what + "_" + GetParam(); }
  testing_support::ServiceProcess& service() {
    if (!service_) service_ = std::make_unique<testing_support::ServiceProcess>();
    return *service_;
  }
  RegionLook MarkOf(const Picture& p) const {
    return p.Look(CanvasToPicture(engine::Rect{kMarkX, kMarkY, kMarkW, kMarkH}, p.width, p.height).Inset(0.15f));
  }

  ProgramRun last;

 private:
  TempFolder folder_;
  std::unique_ptr<testing_support::ServiceProcess> service_;
};

TEST_P(OnlineFailuresLookTest, TheMenuMarksTheServiceAsOutOfReach) {
  const Picture online = Shoot(Name("menu_online"), "wait 90", true);
  const Picture offline = Shoot(Name("menu_offline"), "wait 90", false);
  ASSERT_FALSE(online.empty() || offline.empty()) << last.output;
  EXPECT_GT(MarkOf(offline).MeanDistance(MarkOf(online)), 40) << "no offline mark where it belongs";
  EXPECT_GT(MarkOf(offline).inkFraction, 0.02) << "the mark has no text";
}

TEST_P(OnlineFailuresLookTest, TheLeaderboardSaysItCouldNotLoadAndOffersARetry) {
  const Picture shot = Shoot(Name("leaderboard"), "wait 40; tap LeaderBoardButton; wait 90", false);
  ASSERT_FALSE(shot.empty()) << last.output;
  // The note's retry button, below its text, in the middle of the page.
  const PixelRect retry = CanvasToPicture(engine::Rect{540 - 160, 960 + 80 - 55, 320, 110}, shot.width, shot.height);
  const Picture working = Shoot(Name("leaderboard_loaded"), "wait 40; tap LeaderBoardButton; wait 90", true);
  ASSERT_FALSE(working.empty()) << last.output;
  EXPECT_GT(shot.Look(retry.Inset(0.1f)).MeanDistance(working.Look(retry.Inset(0.1f))), 30)
      << "no retry button where a loaded board has none";
}

TEST_P(OnlineFailuresLookTest, AProfileSendThatFailsIsToldInThePlayersLanguage) {
  const Picture before = Shoot(Name("profile_before"), "wait 40; tap ProfileButton; wait 40", false);
  const Picture shot =
      Shoot(Name("profile"), "wait 40; tap ProfileButton; wait 40; tap ProfileSendButton; wait 30", false);
  ASSERT_FALSE(before.empty() || shot.empty()) << last.output;
  // The toast sits wherever it covers no control: some band across the screen changes.
  double most = 0;
  for (float y = 0; y + 200 <= 1920; y += 100) {
    const PixelRect band = CanvasToPicture(engine::Rect{140, y, 800, 200}, shot.width, shot.height);
    most = std::max(most, static_cast<double>(shot.Look(band).MeanDistance(before.Look(band))));
  }
  EXPECT_GT(most, 15) << "no message after the failed send";
}

INSTANTIATE_TEST_SUITE_P(Languages, OnlineFailuresLookTest, ::testing::Values("Persian", "English"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
