// The main menu's online pages as the program draws them, against the real game service on
// 127.0.0.1 over TLS: the friend's-code page of a new device, then, after a friend joined and the
// service's admin queued a prize, a penalty, a progress offer and a newer version, every page in
// turn (each closed by a tap to show the one below), the transfer page with its code, and a
// forced update that the back key cannot close.
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/lumvero_program.h"
#include "tests/support/service_process.h"

namespace {

using namespace e2e;

constexpr const char* kSettle = "wait 3000";  // frames for the exchanges with the service to end
// Where the profile form that the menu may also open has its "later" button: tapped first, so
// the pictures show this menu's own pages (a tap there is on no button of theirs otherwise).
constexpr const char* kProfileLater = "tap 730 450; wait 30";

class OnlinePagesTest : public ::testing::Test {
 protected:
  ProgramRun Play(const std::string& device, const std::string& script) {
    fs::create_directories(folder / device);
    return RunLumvero(LUMVERO_PROGRAM, folder / device,
                      {"--server", service.host(), "--ca-file", service.caFile(), "--screenshot",
                       (folder / (device + "-last.png")).string(), "--frames", "1", "--script", script});
  }
  std::string Shot(const std::string& name) const { return (folder / (name + ".png")).string(); }

  struct Device {
    std::string id, code, invitedBy;
  };
  // The devices the service knows, by the second they registered (within one second, in any order).
  std::vector<Device> Devices() const {
    std::vector<Device> out;
    std::istringstream in(service.Admin("devices").out);
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
      std::istringstream row(line);
      Device d;
      std::getline(row, d.id, '\t');
      std::getline(row, d.code, '\t');
      std::getline(row, d.invitedBy, '\t');
      out.push_back(d);
    }
    return out;
  }

  // A picture of the whole canvas, not blank, and unlike the others taken.
  void ExpectPicture(const std::string& name) {
    Picture picture = Picture::Load(Shot(name));
    ASSERT_FALSE(picture.empty()) << name;
    EXPECT_EQ(picture.width, static_cast<int>(engine::kCanvasWidth)) << name;
    EXPECT_LT(picture.LargestColourShare(), 0.9) << name;
    EXPECT_GT(picture.DistinctColours(), 64u) << name;
    std::vector<Uint32> sample;
    for (int y = 0; y < picture.height; y += 37)
      for (int x = 0; x < picture.width; x += 29) sample.push_back(picture.At(x, y));
    EXPECT_TRUE(seen_.insert(sample).second) << name << " looks the same as an earlier picture";
  }

  TempFolder folder;
  testing_support::ServiceProcess service;

 private:
  std::set<std::vector<Uint32>> seen_;
};

TEST_F(OnlinePagesTest, EveryOnlinePageOfTheMenu) {
  // A new device registers and offers the friend's code.
  ProgramRun first = Play("first", std::string(kSettle) + "; " + kProfileLater + "; shot " + Shot("friend_code"));
  ASSERT_EQ(first.exitCode, 0) << first.output;
  auto devices = Devices();
  ASSERT_EQ(devices.size(), 1u) << service.Log();
  const std::string firstId = devices[0].id, firstCode = devices[0].code;
  ExpectPicture("friend_code");

  // A friend types that code.
  ProgramRun second = Play("second", std::string(kSettle) + "; " + kProfileLater + "; tap FriendCodeInput; type " + firstCode +
                                         "; tap FriendCodeConfirm; " + kSettle + "; " + kProfileLater + "; shot " + Shot("friend_joined"));
  ASSERT_EQ(second.exitCode, 0) << second.output;
  devices = Devices();
  ASSERT_EQ(devices.size(), 2u);
  // Two devices made in the same second come back in either order.
  const Device& friendDevice = devices[0].id == firstId ? devices[1] : devices[0];
  EXPECT_EQ(friendDevice.invitedBy, firstId) << second.output;

  // The service queues a prize, a penalty, a progress offer and a newer version for the first one.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"prize", "--device", firstId, "--coins", "50", "--message", "یک هدیه از ما: ۵۰ سکه"},
        std::vector<std::string>{"penalty", "--device", firstId, "--coins", "30", "--message", "۳۰ سکه جریمه"},
        std::vector<std::string>{"offer", "--device", firstId, "--level", "9", "--money", "900"},
        std::vector<std::string>{"version", "--newest", "99.0", "--no-force"}}) {
    auto result = service.Admin(command);
    ASSERT_EQ(result.exitCode, 0) << command[0] << ": " << result.out;
  }
  // Every page opens at once; each is closed by a tap on its own button to show the next.
  ProgramRun pages = Play("first", std::string(kSettle) + "; " + kProfileLater + "; shot " + Shot("update") + "; tap UpdateLater; wait 30; shot " +
                                       Shot("payout") + "; tap 540 640; wait 30; shot " + Shot("sync_offer") +
                                       "; tap 540 640; wait 30; shot " + Shot("daily_reward") +
                                       "; tap 720 640; wait 30; shot " + Shot("penalty") + "; tap 720 640; wait 30; shot " +
                                       Shot("prize"));
  ASSERT_EQ(pages.exitCode, 0) << pages.output;
  for (const char* name : {"update", "payout", "sync_offer", "daily_reward", "penalty", "prize"}) ExpectPicture(name);

  // The transfer page from the settings, with a fresh code.
  // (The device has never played a level, so the menu's first-run tour is walked through first.)
  std::string tour;
  for (int i = 0; i < 4; ++i) tour += "tap TutorialNext; wait 10; ";
  ProgramRun transfer = Play("first", std::string(kSettle) + "; key Escape; wait 60; " + kProfileLater + "; " + tour +
                                          "tap SettingsButton; wait 30; tap TransferButton; wait 30; tap TransferAsk; " +
                                          kSettle + "; shot " + Shot("transfer"));
  ASSERT_EQ(transfer.exitCode, 0) << transfer.output;
  ExpectPicture("transfer");

  // A forced update stays over the menu when the back key closes everything else.
  ASSERT_EQ(service.Admin("version", "--newest", "99.0", "--force", "--message", "این نسخه دیگر کار نمی‌کند").exitCode, 0);
  ProgramRun forced = Play("first", std::string(kSettle) + "; key Escape; wait 30; shot " + Shot("update_forced"));
  ASSERT_EQ(forced.exitCode, 0) << forced.output;
  ExpectPicture("update_forced");

  if (const char* keep = std::getenv("LUMVERO_KEEP_SHOTS"))
    for (const char* name : {"friend_code", "friend_joined", "update", "payout", "sync_offer", "daily_reward", "penalty",
                             "prize", "transfer", "update_forced"})
      fs::copy_file(Shot(name), fs::path(keep) / (std::string(name) + ".png"), fs::copy_options::overwrite_existing);
}

}  // namespace
