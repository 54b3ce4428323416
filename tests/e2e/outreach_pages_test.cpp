// The menu's outreach pages as the program draws them: the badge row, the leaderboard filled by
// a few devices' reports to the real service, the personal-information form the service asks
// for, the profile page, the desktop share sheet, and the rate-us reminder. Each picture is kept
// under the build folder (e2e-shots/) to be looked at.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/build_list.h"
#include "game/progress/state.h"
#include "game/service/http_post.h"
#include "game/service/server.h"
#include "scenes/main_menu.h"
#include "sdk/engine/web.h"
#include "tests/e2e/lumvero_program.h"
#include "tests/support/service_process.h"

namespace {

using namespace e2e;

// Preferences stored in a data folder before the program starts there.
struct Stored {
  int levelReached = 2;
  bool known = true;         // the player's answers are gathered: no form
  bool registered = false;
  bool donation = false;
  std::vector<std::pair<std::string, std::string>> strings;
  std::vector<std::pair<std::string, int>> ints;
  void WriteTo(const fs::path& data) const {
    fs::create_directories(data);
    engine::Application::SetDataFolder(data.string());
    engine::PlayerPrefs::SetInt("LevelFinished", levelReached - 1);
    engine::PlayerPrefs::SetInt("LevelReached", levelReached);
    engine::PlayerPrefs::SetInt("CurrentMoney", 250);
    engine::PlayerPrefs::SetInt("IsFirstTimeStartGame", 1);
    engine::PlayerPrefs::SetInt(std::string("Tutorial") + lumvero::scenes::kMenuTutorialGroup, 1);
    engine::PlayerPrefs::SetInt("RateUsShow", levelReached > 3 ? 0 : 1);
    if (known) engine::PlayerPrefs::SetInt("dataGathered", 1);
    if (registered) engine::PlayerPrefs::SetInt("is_registered", 1);
    if (donation) {
      engine::PlayerPrefs::SetInt("DonationActive", 1);
      engine::PlayerPrefs::SetString("DonationLink", "https://qelno.com/donate");
    }
    for (const auto& [k, v] : strings) engine::PlayerPrefs::SetString(k, v);
    for (const auto& [k, v] : ints) engine::PlayerPrefs::SetInt(k, v);
    engine::PlayerPrefs::Close();
  }
};

// A canvas box (y up, from the canvas's lower left) as the picture shows it.
PixelRect Region(const Picture& picture, float x, float y, float w, float h) {
  return CanvasToPicture(engine::Rect{x, y, w, h}, picture.width, picture.height);
}
// A page's frame of w x h at the middle of the canvas.
PixelRect Frame(const Picture& picture, float w, float h) {
  return Region(picture, (engine::kCanvasWidth - w) / 2, (engine::kCanvasHeight - h) / 2, w, h);
}

class OutreachPagesTest : public ::testing::Test {
 protected:
  // Where the program's service is: none (--offline), the real one, or an address where nothing
  // answers (the network is there, the service is not).
  enum class Net { Offline, Service, NoService };
  // `language` (when not empty) is the player's; `dataName` names another shot's data folder.
  Picture Shoot(const Stored& stored, const std::string& name, const std::string& script, Net net,
                std::vector<std::string> environment = {}, const std::string& language = "",
                const std::string& dataName = "") {
    const fs::path data = DataOf(dataName.empty() ? name : dataName);
    stored.WriteTo(data);
    const fs::path png = ShotsFolder() / (name + ".png");
    fs::remove(png);
    std::vector<std::string> args{"--screenshot", png.string(), "--frames", "1", "--script", script};
    if (net == Net::Service) args.insert(args.end(), {"--server", service().host(), "--ca-file", service().caFile()});
    if (net == Net::NoService) args.insert(args.end(), {"--server", "127.0.0.1:1"});
    if (net == Net::Offline) args.push_back("--offline");
    if (!language.empty()) args.insert(args.end(), {"--language", language});
    last = RunLumvero(LUMVERO_PROGRAM, data, args, std::move(environment));
    EXPECT_EQ(last.exitCode, 0) << last.output;
    return Picture::Load(png);
  }
  // The plain menu, for comparing a page's region with what lies under it.
  const Picture& Menu() {
    if (menu_.empty()) menu_ = Shoot(Stored{}, "outreach_menu_plain", "wait 40", Net::Offline);
    return menu_;
  }
  // The page shows where its frame is: the region looks unlike the menu under it and holds ink.
  void ExpectPage(const Picture& shot, float w, float h, const std::string& what) {
    ASSERT_FALSE(shot.empty()) << what << "\n" << last.output;
    const PixelRect frame = Frame(shot, w, h).Inset(0.1f);
    RegionLook page = shot.Look(frame);
    RegionLook under = Menu().Look(frame);
    EXPECT_GT(page.MeanDistance(under), 60) << what << ": the frame does not show";
    EXPECT_GT(page.inkFraction, 0.01) << what << ": nothing drawn on the page";
  }
  testing_support::ServiceProcess& service() {
    if (!service_) service_ = std::make_unique<testing_support::ServiceProcess>();
    return *service_;
  }

  // A device that registers (and claims the day's reward, so that the program's own start shows
  // no notice), gives its alias when it has one and reports its wins, through the game's own
  // client in this process (the game's menu, headless) on the data folder the program may use.
  struct Device {
    std::string alias;
    int wins = 0;
    fs::path data;
  };
  void PrepareDevices(const std::vector<Device>& devices) {
    engine::Debug::SetEcho(false);
    const engine::WebSettings saved = engine::WebRequest::settings();
    engine::WebRequest::settings().caFile = service().caFile();
    const std::string savedHost = lumvero::Server::ServiceHost();
    lumvero::Server::SetServiceHost(service().host());
    engine::Application::SetReachabilityOverride(true);
    for (const Device& d : devices) {
      engine::Engine::Reset();
      engine::PlayerPrefs::Close();
      engine::Application::SetDataFolder(d.data.string());
      lumvero::State::LevelFinished = lumvero::State::CurrentLevelReached = lumvero::State::CurrentMoney = 0;
      engine::SceneManager::SetBuildList(app::GameBuildList());
      engine::Engine::Get().Boot(0);
      auto settle = [] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int quiet = 0; quiet < 5 && std::chrono::steady_clock::now() < limit;) {
          engine::Engine::Get().Step(1.0 / 30);
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
          auto* post = engine::FindObjectOfType<lumvero::HttpPost>();
          quiet = post && post->finished && post->requests.empty() && engine::WebRequest::activeCount() == 0 ? quiet + 1 : 0;
        }
      };
      settle();
      auto* server = engine::FindObjectOfType<lumvero::Server>();
      ASSERT_NE(server, nullptr);
      const std::string id = engine::SystemInfo::deviceUniqueIdentifier();
      server->GetHttp()->Send(server->BaseUrl() + "DailyReward", std::vector<lumvero::Pair>{lumvero::Pair("unique_id", id)},
                              nullptr, "notImportant");
      if (!d.alias.empty()) {
        std::vector<lumvero::Pair> profile{lumvero::Pair("aliasName", d.alias), lumvero::Pair("age", "30"),
                                           lumvero::Pair("gender", "Female")};
        server->SendPersonalInformation(profile, nullptr);
      }
      for (int level = 1; level <= d.wins; ++level) {
        std::vector<lumvero::Pair> data{lumvero::Pair("level", std::to_string(level)), lumvero::Pair("levelTimeLength", "20.5"),
                                        lumvero::Pair("helpUseCount", "0"), lumvero::Pair("wrongAnswerCount", "0"),
                                        lumvero::Pair("startMoney", "100"), lumvero::Pair("endMoney", "110")};
        server->AddUserActivity(data, "level_" + std::to_string(level));
      }
      settle();
      EXPECT_EQ(engine::PlayerPrefs::GetInt("is_registered", 0), 1) << d.data;
    }
    engine::Engine::Reset();
    engine::PlayerPrefs::Close();
    engine::Application::ClearReachabilityOverride();
    lumvero::Server::SetServiceHost(savedHost);
    engine::WebRequest::settings() = saved;
  }
  fs::path DataOf(const std::string& name) const { return folder / ("data-" + name); }

  TempFolder folder;
  ProgramRun last;

 private:
  Picture menu_;
  std::unique_ptr<testing_support::ServiceProcess> service_;
};

TEST_F(OutreachPagesTest, TheMenusBadgeRowWithTheDonationBadge) {
  Stored stored;
  stored.donation = true;
  Shoot(stored, "outreach_menu_English", "wait 40", Net::Offline, {}, "English");  // the row from the left
  Picture shot = Shoot(stored, "outreach_menu", "wait 40", Net::Offline);
  ASSERT_FALSE(shot.empty()) << last.output;
  // The row at the menu's foot: eight badges.
  RegionLook row = shot.Look(Region(shot, 40, 960 - 655 - 56, 1000, 112));
  EXPECT_GT(row.inkFraction, 0.2);
  EXPECT_GT(row.MeanDistance(Menu().Look(Region(shot, 40, 960 - 655 - 56, 90, 112))), 0) << "the donation badge";
}

TEST_F(OutreachPagesTest, TheLeaderboardFilledByThreeDevices) {
  Stored stored;
  stored.WriteTo(DataOf("outreach_leaderboard"));
  PrepareDevices({{"Aynur", 3, folder / "device-a"}, {"Babak", 1, folder / "device-b"}, {"مریم", 2, folder / "device-c"},
                  {"", 0, DataOf("outreach_leaderboard")}});
  Picture shot = Shoot(stored, "outreach_leaderboard", "wait 30; tap LeaderBoardButton; wait 150", Net::Service);
  ExpectPage(shot, 980, 1560, "leaderboard");
  // Three rows under the header, and nothing below them.
  RegionLook rows = shot.Look(Region(shot, 150, 960 - 70 + 5.5f * 82 - 3 * 82, 780, 3 * 82));
  RegionLook empty = shot.Look(Region(shot, 150, 960 - 70 - 5.5f * 82, 780, 3 * 82));
  EXPECT_GT(rows.inkFraction, empty.inkFraction + 0.01) << "the rows of the three devices";
  // Left to right, the columns and tabs run the other way.
  Picture english = Shoot(stored, "outreach_leaderboard_English", "wait 30; tap LeaderBoardButton; wait 150",
                          Net::Service, {}, "English", "outreach_leaderboard");
  ExpectPage(english, 980, 1560, "leaderboard in English");
}

TEST_F(OutreachPagesTest, TheFormTheServiceAsksFor) {
  Stored stored;
  stored.known = false;
  stored.WriteTo(DataOf("outreach_form"));
  PrepareDevices({{"", 0, DataOf("outreach_form")}});
  // The service does not know the player: the form opens a few seconds in, and is filled in.
  Picture shot = Shoot(stored, "outreach_form",
                       "wait 30; settle; wait 120; shot " + (ShotsFolder() / "outreach_form_before.png").string() +
                           "; wait 150; tap 450 1200; type نیلوفر; tap 450 1050; type 27; tap 370 890; wait 20",
                       Net::Service);
  ExpectPage(shot, 960, 1300, "personal information form");
  Picture english =
      Shoot(stored, "outreach_form_English", "wait 30; settle; wait 270", Net::Service, {}, "English", "outreach_form");
  ExpectPage(english, 960, 1300, "personal information form in English");
}

TEST_F(OutreachPagesTest, TheProfilePage) {
  Stored stored;
  stored.strings = {{"aliasName", "کامران"}, {"phoneNumber", "09121234567"}};
  stored.ints = {{"age", 41}, {"GenderType", 0}};
  for (const char* language : {"", "English", "Turkish"}) {
    const std::string name = std::string("outreach_profile") + (*language ? "_" : "") + language;
    Picture shot = Shoot(stored, name, "wait 40; tap ProfileButton; wait 40", Net::Offline, {}, language);
    ExpectPage(shot, 960, 1240, name);
  }
}

TEST_F(OutreachPagesTest, TheShareSheetWithTheInvitationMessage) {
  if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable)
    GTEST_SKIP() << "this host reports no network, so the game offers no share sheet";
  Stored stored;
  stored.registered = true;
  stored.strings = {{"invitation_code_1", "K7QX2M"}};
  for (const char* language : {"", "English", "Azerbaijani"}) {
    const std::string name = std::string("outreach_share_sheet") + (*language ? "_" : "") + language;
    Picture shot = Shoot(stored, name, "wait 40; tap InviteButton; wait 30", Net::NoService, {}, language);
    ExpectPage(shot, 980, 1080, name);
  }
}

TEST_F(OutreachPagesTest, ASocialGiftIsPaidWithTheMenusCoins) {
  // The badge opens the makers' page (no program on the PATH opens it here) and pays 2 s later.
  Picture shot = Shoot(Stored{}, "outreach_social_gift", "wait 40; tap InstagramButton; wait 64", Net::Offline,
                       {"PATH=/nonexistent"});
  ASSERT_FALSE(shot.empty()) << last.output;
  EXPECT_TRUE(last.Says("social gift paid: Instagram")) << last.output;
  const PixelRect coins = Region(shot, (engine::kCanvasWidth - 420) / 2, (engine::kCanvasHeight - 420) / 2, 420, 420);
  RegionLook look = shot.Look(coins.Inset(0.2f));
  EXPECT_GT(look.MeanDistance(Menu().Look(coins.Inset(0.2f))), 20) << "the coins over the menu";
  EXPECT_GT(look.mean[0], look.mean[2] + 40) << "gold, not the menu's blues";
}

TEST_F(OutreachPagesTest, TheRateUsReminderFiveSecondsIn) {
  Stored stored;
  stored.levelReached = 5;
  for (const char* language : {"", "English"}) {
    const std::string name = std::string("outreach_rate_us") + (*language ? "_" : "") + language;
    Picture shot = Shoot(stored, name, "wait 200", Net::Offline, {}, language);
    ExpectPage(shot, 900, 1000, name);
  }
}

}  // namespace
