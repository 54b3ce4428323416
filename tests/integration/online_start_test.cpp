// The online start of the game against the real lumvero-service over TLS, played headless as
// players on three devices would: registration, a friend's code, the inviter's payout, an
// admin's prize, and progress moved to a new device by a transfer code.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "game/screens/close_button.h"
#include "game/service/http_post.h"
#include "sdk/engine/ui.h"
#include "sdk/engine/web.h"
#include "tests/integration/service_run.h"

namespace lumvero::testing {
namespace {

class OnlineStartTest : public ServiceRun {
 protected:
  void ReloadMenu() {
    engine::SceneManager::LoadScene(0);
    Step(2);
    WaitQuiet();
  }
  bool Open(const std::string& page) {
    auto* close = Find(page).GetComponentInChildren<CloseButton>();
    return close && !close->closed;
  }
  void TypeInto(const std::string& fieldName, const std::string& text) {
    auto& field = *Find(fieldName).GetComponent<engine::InputField>();
    field.ActivateInputField();
    field.TypeText(text);
    field.DeactivateInputField();
  }
};

TEST_F(OnlineStartTest, FriendsPrizesAndAMovedProgress) {
  // A fresh device registers and is offered the friend's-code page.
  UseDevice("first");
  StartMenu();
  const std::string firstId = engine::SystemInfo::deviceUniqueIdentifier();
  const std::string firstCode = engine::PlayerPrefs::GetString("invitation_code_1", "");
  ASSERT_FALSE(firstCode.empty());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("is_registered", 0), 1);
  EXPECT_TRUE(Open("FriendCodePage"));
  PressBack();
  const int firstCoins = State::CurrentMoney;

  // A second device types the first one's code and gets the gift.
  UseDevice("second");
  StartMenu();
  ASSERT_NE(engine::SystemInfo::deviceUniqueIdentifier(), firstId);
  ASSERT_TRUE(Open("FriendCodePage"));
  TypeInto("FriendCodeInput", firstCode);
  ASSERT_TRUE(Click("FriendCodeConfirm"));
  ASSERT_TRUE(WaitFor([] { return State::CurrentMoney > 100; }));
  WaitQuiet();
  EXPECT_FALSE(Open("FriendCodePage"));

  // The first device is paid on its next synchronisation, and once.
  UseDevice("first");
  StartMenu();
  EXPECT_TRUE(Open("PayoutPage"));
  const int paid = State::CurrentMoney;
  EXPECT_GT(paid, firstCoins);
  ReloadMenu();
  EXPECT_FALSE(Open("PayoutPage"));
  EXPECT_EQ(State::CurrentMoney, paid);

  // A prize granted with the admin command appears at the next start and is applied once.
  auto granted = service.Admin("prize", "--device", firstId, "--coins", "50", "--message", "هدیه‌ی سرور");
  ASSERT_EQ(granted.exitCode, 0) << granted.out;
  ReloadMenu();
  ASSERT_TRUE(Open("PrizePage"));
  ASSERT_TRUE(Click("PrizePageAction"));
  ASSERT_TRUE(WaitFor([&] { return State::CurrentMoney == paid + 50; }));
  WaitQuiet();
  ReloadMenu();
  EXPECT_FALSE(Open("PrizePage"));
  EXPECT_EQ(State::CurrentMoney, paid + 50);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentMoney", 0), paid + 50);

  // The first device has played to level 7; it asks for a transfer code.
  State::LevelFinished = 6;
  State::CurrentLevelReached = 7;
  State::SavePlayerPreferences();
  ReloadMenu();  // its synchronisation tells the service
  const int movedCoins = State::CurrentMoney;
  ASSERT_TRUE(Click("SettingsButton"));
  ASSERT_TRUE(Click("TransferButton"));
  ASSERT_TRUE(Click("TransferAsk"));
  ASSERT_TRUE(WaitFor([&] { return !Label("TransferCode").empty(); }));
  const std::string transferCode = Label("TransferCode");
  EXPECT_NE(transferCode, firstCode) << "never the public invitation code";

  // A new device types it and accepts the offer: the menu starts again with the moved progress.
  UseDevice("third");
  StartMenu();
  PressBack();  // the friend's-code page
  ASSERT_TRUE(Click("SettingsButton"));
  ASSERT_TRUE(Click("TransferButton"));
  TypeInto("TransferInput", transferCode);
  ASSERT_TRUE(Click("TransferUse"));
  ASSERT_TRUE(WaitFor([&] { return Open("SyncPage"); }));
  ASSERT_TRUE(Click("SyncAccept"));
  ASSERT_TRUE(WaitFor([] { return State::CurrentLevelReached == 7; }));
  WaitQuiet();
  EXPECT_EQ(State::LevelFinished, 6);
  EXPECT_EQ(State::CurrentMoney, movedCoins);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelReached", 0), 7);
  EXPECT_FALSE(Open("SyncPage")) << "the offer is settled";

  // The code was for one use: typed again it is refused.
  ASSERT_TRUE(Click("SettingsButton"));
  ASSERT_TRUE(Click("TransferButton"));
  TypeInto("TransferInput", transferCode);
  ASSERT_TRUE(Click("TransferUse"));
  ASSERT_TRUE(WaitFor([&] { return android_->CallsTo("Toast.makeText").size() >= 2; }));
  PressBack();

  // The level map opens at the restored level.
  ASSERT_TRUE(Click("PlayButton"));
  AfterFade();
  ASSERT_EQ(Active(), "Choose Mission");
  Step(2);
  EXPECT_EQ(Find("Level_7").GetComponent<engine::Image>()->sprite, "map/level_current");
}

}  // namespace
}  // namespace lumvero::testing
