// The operators' console in a real browser against the real service, and the real game on the
// other side: a prize granted in the console reaches the player's game at its next start.
// tests/browser/console.mjs drives headless Chromium (playwright-core) and leaves a screenshot
// of every page in the build's screenshots/console/.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game/screens/close_button.h"
#include "sdk/engine/ui.h"
#include "tests/integration/service_run.h"
#include "tests/support/temp_folder.h"

namespace lumvero::testing {
namespace {

const char* kPasswords =
    R"({"boss":"boss-password-1","helper":"helper-password-2","watcher":"watcher-password-3","victim":"victim-password-4"})";

testing_support::ServiceProcess::Options ConsoleOptions(const testing_support::TempFolder& folder) {
  testing_support::ServiceProcess::Options o;
  o.extraArgs = {"--console-listen", "127.0.0.1:0", "--console-port-file", (folder / "console-port").string()};
  return o;
}

// Made before the service, which writes its console's port there.
struct ConsolePortFolder {
  testing_support::TempFolder ports_{"lumvero-console"};
};

class ConsoleBrowserTest : protected ConsolePortFolder, public ServiceRun {
 protected:
  ConsoleBrowserTest() : ServiceRun(12, ConsoleOptions(ports_)) {}

  bool AddOperator(const std::string& name, const std::string& role, const std::string& password) {
    return service.Admin("operator", "add", name, "--role", role).exitCode == 0 &&
           service.AdminWithInput(password + "\n", {"operator", "password", name}).exitCode == 0;
  }

  // A form to the players' endpoint, as the game would send it.
  int PostToService(const std::string& endpoint, const httplib::Params& form) {
    httplib::SSLClient client("127.0.0.1", service.port());
    client.set_ca_cert_path(service.caFile().c_str());
    client.enable_server_certificate_verification(true);
    auto r = client.Post(("/apps/Lumvero.php/Service/" + endpoint).c_str(), form);
    return r ? r->status : 0;
  }

  bool Open(const std::string& page) {
    auto* close = Find(page).GetComponentInChildren<CloseButton>();
    return close && !close->closed;
  }
};

TEST_F(ConsoleBrowserTest, APrizeGrantedInTheConsoleReachesTheGame) {
  ASSERT_TRUE(AddOperator("boss", "admin", "boss-password-1"));
  ASSERT_TRUE(AddOperator("helper", "support", "helper-password-2"));
  ASSERT_TRUE(AddOperator("watcher", "viewer", "watcher-password-3"));
  ASSERT_TRUE(AddOperator("victim", "support", "victim-password-4"));
  int consolePort = 0;
  std::ifstream((ports_ / "console-port").string()) >> consolePort;
  ASSERT_GT(consolePort, 0);

  // The player starts the game once (it registers), fills in a profile and wins a level.
  UseDevice("player");
  StartMenu();
  const std::string id = engine::SystemInfo::deviceUniqueIdentifier();
  ASSERT_EQ(engine::PlayerPrefs::GetInt("is_registered", 0), 1);
  const int coins = State::CurrentMoney;
  ASSERT_EQ(PostToService("AddPersonalInformation", {{"unique_id", id},
                                                     {"aliasName", "پریسا <b>سلام</b>"},
                                                     {"age", "27"},
                                                     {"gender", "Female"},
                                                     {"phoneNumber", "09120001122"}}),
            200);
  ASSERT_EQ(PostToService("AddUserActivity", {{"unique_id", id},
                                              {"level", "1"},
                                              {"levelTimeLength", "12.5"},
                                              {"helpUseCount", "0"},
                                              {"wrongAnswerCount", "1"},
                                              {"startMoney", "100"},
                                              {"endMoney", "110"}}),
            200);

  // A music bundle for the bundles page.
  const std::string clip = (ports_ / "theme.ogg").string();
  std::ofstream(clip) << "not really a clip";
  ASSERT_EQ(service.Admin("add-bundle", "--bundle", "spring", "--clip", "theme", "--file", clip).exitCode, 0);

  // The browser's part: its checks and screenshots.
  const std::string source = std::getenv("LUMVERO_SOURCE_DIR") ? std::getenv("LUMVERO_SOURCE_DIR") : LUMVERO_SOURCE;
  const std::string shots = std::string(LUMVERO_BINARY_DIR) + "/screenshots/console";
  setenv("CONSOLE_URL", ("https://127.0.0.1:" + std::to_string(consolePort)).c_str(), 1);
  setenv("CONSOLE_SHOTS", shots.c_str(), 1);
  setenv("PLAYER_ID", id.c_str(), 1);
  setenv("CONSOLE_PASSWORDS", kPasswords, 1);
  std::string out;
  const int code = testing_support::RunProgram(
      {"/usr/bin/env", "timeout", "300", "node", source + "/tests/browser/console.mjs"}, &out);
  std::cout << out;
  ASSERT_EQ(code, 0) << out;
  for (const char* page : {"signin", "signin-wrong-password", "signin-locked", "dashboard", "players", "player",
                           "player-as-viewer", "player-prize-granted", "refused-without-token", "leaderboards",
                           "settings", "bundles", "operators", "audit", "daily", "daily-scheduled", "daily-as-viewer"})
    EXPECT_TRUE(std::filesystem::exists(shots + "/" + page + ".png")) << page;

  // At its next start the game shows the prize; taking it adds the coins once.
  engine::SceneManager::LoadScene(0);
  Step(2);
  WaitQuiet();
  ASSERT_TRUE(Open("PrizePage"));
  ASSERT_TRUE(Click("PrizePageAction"));
  ASSERT_TRUE(WaitFor([&] { return State::CurrentMoney == coins + 77; }));
  WaitQuiet();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentMoney", 0), coins + 77);
}

}  // namespace
}  // namespace lumvero::testing
