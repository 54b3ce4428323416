// The advertising screens as the program draws them, each kept under the build folder
// (e2e-shots/ads_*.png) to be looked at: the menu's icon banner, the exit dialog with its banner
// and shrunk without one, the win page's "x5" button, the rewarded video over the game
// before and after its reward, which pays into the saves, and the store's help window offering
// a video when a hint costs more coins than the player has.
#include <array>
#include <cmath>
#include <string>

#include "game/content/card_loader.h"
#include "game/content/utf16.h"
#include "sdk/engine/prefs.h"
#include "tests/e2e/lumvero_program.h"
#include "tests/support/service_process.h"

namespace {

using namespace e2e;

fs::path Shot(const std::string& name) {
  fs::path folder = fs::path(LUMVERO_BUILD_DIR) / "e2e-shots";
  fs::create_directories(folder);
  return folder / ("ads_" + name + ".png");
}

// The middle of a canvas rectangle (y up) is drawn in a colour near this one.
double ColourDistance(const Picture& p, const engine::Rect& canvas, std::array<double, 3> rgb) {
  RegionLook look = p.Look(CanvasToPicture(canvas, p.width, p.height).Inset(0.3f));
  return std::fabs(look.mean[0] - rgb[0]) + std::fabs(look.mean[1] - rgb[1]) + std::fabs(look.mean[2] - rgb[2]);
}

double Ink(const Picture& p, const engine::Rect& canvas) {
  return p.Look(CanvasToPicture(canvas, p.width, p.height).Inset(0.05f)).inkFraction;
}

class AdsScreensTest : public ::testing::Test {
 protected:
  // A player who has played before, registered and told the game about themselves, so that
  // the menu opens no first-run popups over the banners.
  void SetUp() override {
    fs::create_directories(folder / "data");
    engine::Application::SetDataFolder((folder / "data").string());
    engine::PlayerPrefs::SetInt("IsFirstTimeStartGame", 1);
    engine::PlayerPrefs::SetInt("is_registered", 1);
    engine::PlayerPrefs::SetInt("dataGathered", 1);
    engine::PlayerPrefs::Close();
  }
  // The game online against the real service (the ad network needs a network too).
  ProgramRun Online(const testing_support::ServiceProcess& service, std::vector<std::string> args) {
    args.insert(args.begin(), {"--server", service.host(), "--ca-file", service.caFile()});
    return RunLumvero(LUMVERO_PROGRAM, folder / "data", args);
  }
  TempFolder folder;
};

// The exit dialog's frame, turquoise-edged: 960 wide, 1300 tall with a banner, 620 without,
// in the middle of the canvas.
constexpr std::array<double, 3> kTurquoise{31, 138, 158};
constexpr engine::Rect kTallFrameEdge{66, 1400, 22, 100};     // the left edge, where only the tall frame reaches
constexpr engine::Rect kShortFrameEdge{66, 900, 22, 100};     // the left edge, which both frames cover
constexpr engine::Rect kExitBanner{160, 700, 760, 600};      // where the banner card sits
constexpr engine::Rect kShortQuestion{160, 1030, 760, 120};  // the question in the short frame

TEST_F(AdsScreensTest, TheMenuShowsItsIconBannerAndTheExitDialogItsBanner) {
  // Online, with no service answering (a closed port on this machine): the menu opens no service
  // windows that the back key would close first, and the ad network is there.
  const fs::path menu = Shot("menu_icon_banner"), exit = Shot("exit_dialog_banner");
  ProgramRun run = RunLumvero(LUMVERO_PROGRAM, folder / "data",
                              {"--server", "127.0.0.1:1", "--screenshot", exit.string(), "--script",
                               "wait 90; shot " + menu.string() + "; key Escape; wait 30"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Says("Request Filled")) << run.output;
  EXPECT_TRUE(run.Says("not find closable")) << run.output;
  Picture shownMenu = Picture::Load(menu), shownExit = Picture::Load(exit);
  ASSERT_FALSE(shownMenu.empty());
  ASSERT_FALSE(shownExit.empty());
  // The icon banner of the season: its card at the upper left, (-400, 620) from the middle, 170 wide.
  EXPECT_GT(Ink(shownMenu, {55, 1495, 170, 170}), 0.2) << "the icon banner is drawn";
  EXPECT_GT(Ink(shownExit, kExitBanner), 0.2) << "the banner fills the dialog";
  EXPECT_LT(ColourDistance(shownExit, kTallFrameEdge, kTurquoise), 100) << "the tall frame";

  // In English the banner speaks English too.
  const fs::path english = Shot("exit_dialog_banner_English");
  ProgramRun inEnglish = RunLumvero(LUMVERO_PROGRAM, folder / "data",
                                    {"--server", "127.0.0.1:1", "--language", "English", "--screenshot",
                                     english.string(), "--script", "wait 90; key Escape; wait 30"});
  ASSERT_EQ(inEnglish.exitCode, 0) << inEnglish.output;
  EXPECT_GT(Ink(Picture::Load(english), kExitBanner), 0.2) << "the banner in English";
}

TEST_F(AdsScreensTest, WithoutAnAdTheExitDialogShrinksToItsButtons) {
  const fs::path exit = Shot("exit_dialog_shrunk");
  ProgramRun run = RunLumvero(LUMVERO_PROGRAM, folder / "data",
                              {"--offline", "--screenshot", exit.string(), "--script", "wait 60; key Escape; wait 30"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  Picture shown = Picture::Load(exit);
  ASSERT_FALSE(shown.empty());
  EXPECT_LT(ColourDistance(shown, kShortFrameEdge, kTurquoise), 100) << "the short frame";
  EXPECT_GT(ColourDistance(shown, kTallFrameEdge, kTurquoise), 140) << "no tall frame: the dimmed menu";
  EXPECT_GT(Ink(shown, kShortQuestion), 0.01) << "the question inside the short frame";
}

TEST_F(AdsScreensTest, TheX5ButtonPlaysTheHouseVideoAndPaysOnce) {
  lumvero::CardSet cards = lumvero::LoadCardFolder(fs::path(engine::Application::assetsFolder()) / "cards");
  ASSERT_FALSE(cards.cards.empty());
  std::string typing;
  for (char16_t letter : cards.cards.front()->GetAnswer())
    if (letter != u' ') typing += "; type " + lumvero::ToUtf8(letter) + "; wait 3";

  testing_support::ServiceProcess service;
  const fs::path win = Shot("win_x5_button"), video = Shot("video_playing"), earned = Shot("video_reward_earned"),
                 after = Shot("after_video");
  {
    // The video's own words in English, on a device of its own.
    const fs::path data = folder / "data-english";
    fs::copy(folder / "data", data, fs::copy_options::recursive);
    const std::string english = "wait 30; tap Level_1; wait 75" + typing +
                                "; wait 120; settle; tap MultiplyAdsButton; " + "settle; wait 60; shot " +
                                Shot("video_playing_English").string() + "; wait 330";
    ProgramRun run = RunLumvero(
        LUMVERO_PROGRAM, data,
        {"--server", service.host(), "--ca-file", service.caFile(), "--language", "English", "--scene",
         "Choose Mission", "--screenshot", Shot("video_reward_earned_English").string(), "--script", english});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(Picture::Load(Shot("video_playing_English")).empty());
  }
  // From the level map (the menu's own exchanges with the service would race the taps) to the
  // first level, the answer typed, the win page (once the service has allowed a video); "x5";
  // two seconds of the video; its end; the close button.
  const std::string script = "wait 30; tap Level_1; wait 75" + typing + "; wait 120; settle; shot " + win.string() +
                             "; tap MultiplyAdsButton; settle; wait 60; shot " + video.string() + "; wait 330; shot " +
                             earned.string() + "; tap 960 1800; wait 60";
  ProgramRun run = Online(service, {"--scene", "Choose Mission", "--screenshot", after.string(), "--script", script});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(run.Says("win new level")) << run.output;
  EXPECT_TRUE(run.Says("has video")) << run.output;

  Picture shownWin = Picture::Load(win), shownVideo = Picture::Load(video), shownEarned = Picture::Load(earned);
  ASSERT_FALSE(shownWin.empty());
  ASSERT_FALSE(shownVideo.empty());
  ASSERT_FALSE(shownEarned.empty());
  // The x5 button on the prize page: 620 x 150 at (0, -290) from the middle.
  EXPECT_GT(Ink(shownWin, {230, 595, 620, 150}), 0.05) << "the video icon and the caption";
  // The video: its picture in the middle, the countdown in gold at the upper right.
  EXPECT_GT(Ink(shownVideo, {40, 860, 1000, 625}), 0.2);
  EXPECT_LT(ColourDistance(shownVideo, {898, 1788, 20, 24}, {242, 179, 61}), 60) << "the countdown";
  EXPECT_GT(Ink(shownVideo, {890, 1730, 140, 140}), 0.05) << "the seconds on it";
  // Once earned the countdown gives way to the close button, of paper colour.
  EXPECT_LT(ColourDistance(shownEarned, {916, 1792, 16, 16}, {252, 245, 224}), 60) << "the close button";

  engine::Application::SetDataFolder((folder / "data").string());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelFinished", -1), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentMoney", -1), 100 + 10 + 40) << run.output;
  engine::PlayerPrefs::Close();
}

// The store's help window, 900 x 1000 in the middle of the canvas: its video button, 640 x 120
// at (0, -170) from the middle, and the paper to the left of it.
constexpr std::array<double, 3> kGold{245, 180, 50}, kPaper{252, 245, 224};
constexpr engine::Rect kStoreVideoButtonEnd{230, 760, 30, 60};
constexpr engine::Rect kStoreVideoCaptionLine{330, 787, 420, 6};  // a line through the caption's letters
constexpr engine::Rect kPaperBesideTheButton{170, 740, 40, 100};

TEST_F(AdsScreensTest, TheStoreHelpOffersAVideoWhenAHintCostsMoreThanTheCoins) {
  testing_support::ServiceProcess service;
  for (const std::string language : {"Persian", "English"}) {
    SCOPED_TRACE(language);
    const fs::path data = folder / ("data-" + language);
    fs::copy(folder / "data", data, fs::copy_options::recursive);
    // A new player's 100 coins do not cover the whole answer (200): the store's help opens, and
    // offers the video once the network has filled one.
    const fs::path shot = Shot("store_help_video_" + language);
    ProgramRun run = RunLumvero(LUMVERO_PROGRAM, data,
                                {"--server", service.host(), "--ca-file", service.caFile(), "--language", language,
                                 "--scene", "Choose Mission", "--screenshot", shot.string(), "--script",
                                 "wait 30; tap Level_1; wait 75; settle; tap RevealAnswerButton; wait 60; settle"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Says("Request Filled")) << run.output;
    Picture shown = Picture::Load(shot);
    ASSERT_FALSE(shown.empty());
    EXPECT_LT(ColourDistance(shown, kStoreVideoButtonEnd, kGold), 120) << "the button's gold at its left end";
    EXPECT_GT(Ink(shown, kStoreVideoCaptionLine), 0.05) << "its caption";
    EXPECT_LT(ColourDistance(shown, kPaperBesideTheButton, kPaper), 60) << "the button stays on the paper";
  }
}

}  // namespace
