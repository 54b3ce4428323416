// The menu's outreach row and pages as the app builds them: the market beside the wallet, the
// badges and their keys, the back key closing the pages, the desktop share sheet with its copy,
// the social gift through the real button, the rate-us reminder and the donation badge.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/platform/native_share.h"
#include "game/platform/share_sheet.h"
#include "game/progress/store.h"
#include "game/screens/close_button.h"
#include "game/service/personal_information.h"
#include "sdk/android/desktop_backend.h"
#include "sdk/engine/input.h"
#include "sdk/l10n/localization_manager.h"
#include "tests/scenes/screens_fixture.h"

namespace lumvero::testing {
namespace {

// Runs the real menu with its links caught: each address that would be opened lands in `opened`,
// in order, so a test can compare the whole list. Preferences that shape the menu are stored
// before StartGame, and a change made later needs the scene to be loaded again.
class OutreachMenuTest : public ScreensRun {
 protected:
  void SetUp() override {
    ScreensRun::SetUp();
    AddLevels(6);
    // The callback holds this fixture, which is why TearDown takes it away before the fixture
    // goes.
    engine::Application::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
    // Marks the menu's tutorial as already played, so that it does not stand in the way of the
    // taps.
    engine::PlayerPrefs::SetInt(std::string("Tutorial") + scenes::kMenuTutorialGroup, 1);
    engine::PlayerPrefs::SetInt("dataGathered", 1);  // no question to a service in these runs
  }
  void TearDown() override {
    engine::Application::SetUrlOpener(nullptr);
    ScreensRun::TearDown();
  }
  // The desktop Android in place of the recording one, as the app plays it.
  android::DesktopBackend& UseDesktop() {
    auto desktop = std::make_unique<android::DesktopBackend>();
    // The plain pointer has to be taken before the move, which empties the unique_ptr. The
    // returned reference is good for as long as this backend stays set.
    android::DesktopBackend* raw = desktop.get();
    android::SetBackend(std::move(desktop));
    // The recording backend has just been replaced, so the base fixture's pointer to it must not
    // be used any more.
    android_ = nullptr;
    return *raw;
  }
  bool Open(const std::string& page) {
    // The search includes inactive objects, so a closed page can be asked about as well. The page
    // must have a CloseButton, as the result is used without a check.
    return !Find(page).GetComponentInChildren<CloseButton>(true)->closed;
  }
  // One frame runs with the key down and one after its release, so pressing the same key twice, as
  // with Tab below, counts as two presses.
  void PressKey(engine::KeyCode key) {
    engine::Input::PressKey(key);
    Step();
    engine::Input::ReleaseKey(key);
    Step();
  }
  std::vector<std::string> opened;
};

// Where order carries meaning the menu follows the reading direction, and turns with it when
// the language changes: the first badge, the leaderboard's rank column and the forms' captions
// stand where reading starts; a page's action stands on the other side of its "later".
TEST_F(OutreachMenuTest, OrderFollowsTheReadingDirection) {
  StoreProgress(0, 1, 100);
  StartGame();
  StepSeconds(0.5);
  const auto x = [this](const std::string& name) { return Find(name).transform().anchoredPosition.x; };
  struct Side {
    const char* object;
    bool rightInPersian;
  };
  const Side sides[] = {{"LeaderBoardButton", true},
                        {"AliasCaption", true},
                        {"AliasInput", false},
                        {"FormSendButton", false},
                        {"RateNowButton", false}};
  for (const Side& s : sides) EXPECT_EQ(x(s.object) > 0, s.rightInPersian) << s.object << " in Persian";
  ASSERT_TRUE(l10n::LocalizationManager::SetCurrentLanguage("English"));
  Step(2);
  for (const Side& s : sides) EXPECT_EQ(x(s.object) > 0, !s.rightInPersian) << s.object << " in English";
  // The leaderboard's lists are laid out as the page first opens.
  ASSERT_TRUE(Click("LeaderBoardButton"));
  Step(2);
  EXPECT_LT(x("RankHeader"), 0) << "the rank column first from the left";
  EXPECT_GT(x("LevelHeader"), 0);
  EXPECT_LT(x("DayListTab"), x("MonthListTab")) << "today first from the left";
  PressBack();
  Step(2);
  ASSERT_TRUE(l10n::LocalizationManager::SetCurrentLanguage("Persian"));
  Step(2);
  for (const Side& s : sides) EXPECT_EQ(x(s.object) > 0, s.rightInPersian) << s.object << " back in Persian";
}

TEST_F(OutreachMenuTest, TheWalletAnswersWithTheBuildsMarket) {
  StartGame();
  Store* found = engine::FindObjectOfType<Store>();
  ASSERT_NE(found, nullptr);
  // Finding the Store by type and asking for the instance must lead to the same object, or callers
  // could get different markets.
  EXPECT_EQ(found, Store::GetInstance()) << "the wallet keeps the role of the scene's Store";
  EXPECT_EQ(found->NameEn(), "CafeBazaar");
  EXPECT_EQ(found->DownloadLink(), "https://cafebazaar.ir/app/com.qelno.lumvero");
}

TEST_F(OutreachMenuTest, KeysOpenTheLeaderboardAndTheProfileAndTheBackKeyClosesThem) {
  StoreProgress(3, 4, 100);
  engine::PlayerPrefs::SetString("aliasName", "Kamran");
  engine::PlayerPrefs::SetInt("age", 41);
  // 0 is the male choice and 1 the female one, as the toggles here and the value stored in the
  // later profile test show.
  engine::PlayerPrefs::SetInt("GenderType", 0);
  StartGame();
  // Gives the menu a second to start before the first key.
  StepSeconds(1);
  EXPECT_FALSE(Open("LeaderBoardPage"));
  PressKey(engine::KeyCode::L);
  EXPECT_TRUE(Open("LeaderBoardPage"));
  EXPECT_TRUE(Find("Boards").activeSelf()) << "the lists are asked for when the page opens";
  PressBack();
  StepSeconds(0.5);
  EXPECT_FALSE(Open("LeaderBoardPage"));

  PressKey(engine::KeyCode::P);
  ASSERT_TRUE(Open("ProfilePage"));
  engine::GameObject& page = Find("ProfilePage");
  EXPECT_EQ(page.FindChild("AliasInput")->GetComponent<engine::InputField>()->text(), "Kamran");
  EXPECT_EQ(page.FindChild("AgeInput")->GetComponent<engine::InputField>()->text(), "41");
  EXPECT_TRUE(page.FindChild("MaleToggle")->GetComponent<engine::Toggle>()->isOn());
  EXPECT_FALSE(page.FindChild("FemaleToggle")->GetComponent<engine::Toggle>()->isOn());

  // Tab starts typing in the first field, then goes on to the next.
  auto* alias = page.FindChild("AliasInput")->GetComponent<engine::InputField>();
  auto* age = page.FindChild("AgeInput")->GetComponent<engine::InputField>();
  PressKey(engine::KeyCode::Tab);
  EXPECT_TRUE(alias->isFocused());
  PressKey(engine::KeyCode::Tab);
  EXPECT_TRUE(age->isFocused());
  EXPECT_FALSE(alias->isFocused());
  // A letter typed into a field opens nothing.
  PressKey(engine::KeyCode::L);
  // The same key opened the page at the start of this test, so it is the focus of the age field
  // that holds it back now.
  EXPECT_FALSE(Open("LeaderBoardPage"));
  // Ends the typing, so that the back key further down is meant for the page and not for a field.
  age->DeactivateInputField();

  // Choosing the other gender clears the first tick.
  Click(*page.FindChild("FemaleToggle")->GetComponent<engine::Toggle>());
  EXPECT_FALSE(page.FindChild("MaleToggle")->GetComponent<engine::Toggle>()->isOn());
  // The profile's own value must follow the toggles, not only their ticks.
  EXPECT_EQ(page.GetComponent<Profile>()->GenderType, PersonalInformation::Gender::Female);
  PressBack();
  StepSeconds(0.5);
  EXPECT_FALSE(Open("ProfilePage"));
}

TEST_F(OutreachMenuTest, InviteShowsTheDesktopShareSheetAndCopyPutsTheMessageOnTheClipboard) {
  // Set before the start, so that the menu meets the desktop backend from its first frame.
  android::DesktopBackend& desktop = UseDesktop();
  engine::Application::SetReachabilityOverride(true);
  engine::PlayerPrefs::SetInt("is_registered", 1);
  // The code is stored in advance, so the invitation can be composed without asking a service for
  // one.
  engine::PlayerPrefs::SetString("invitation_code_1", "QW7RTY");
  StartGame();
  StepSeconds(1);
  ASSERT_TRUE(Click("InviteButton"));
  Step(2);
  ASSERT_TRUE(Open("ShareSheet"));
  // Built from the stored code and the market's link, the same link the wallet's Store answers
  // with. The sheet and the clipboard must both hold exactly this text.
  const std::string message = NativeShare::InviteMessage("QW7RTY", "https://cafebazaar.ir/app/com.qelno.lumvero");
  EXPECT_EQ(Find("ShareSheet").GetComponent<ShareSheet>()->message(), message);
  ASSERT_TRUE(Click("CopyButton"));
  EXPECT_EQ(desktop.clipboardText(), message);
  // The copy must also be confirmed to the player by a toast.
  ASSERT_FALSE(desktop.visibleToasts().empty());
  PressBack();
  StepSeconds(0.5);
  EXPECT_FALSE(Open("ShareSheet"));
}

// Two taps open the page twice but pay once: 100 stored plus a single gift of 100 makes 200, where
// a second payment would show 300.
TEST_F(OutreachMenuTest, TheInstagramBadgePaysItsGiftOnceThroughTheButton) {
  StoreProgress(0, 1, 100);
  StartGame();
  engine::GameObject& badge = *Find("InstagramButton").FindChild("GiftBadge");
  EXPECT_TRUE(badge.activeSelf());
  ASSERT_TRUE(Click("InstagramButton"));
  ASSERT_TRUE(Click("InstagramButton"));
  // The money is checked only after this pause, which leaves time for a gift from either tap to
  // arrive.
  StepSeconds(2.1);
  EXPECT_EQ(State::CurrentMoney, 200);
  EXPECT_FALSE(badge.activeSelf());
  // The round brackets make a vector of two equal entries, one for each tap.
  EXPECT_EQ(opened, (std::vector<std::string>(2, outreachSettings().instagramPage)));
}

TEST_F(OutreachMenuTest, TheRateUsReminderOpensOnceAndItsButtonOpensTheMarketsPage) {
  android::DesktopBackend& desktop = UseDesktop();
  desktop.installedPackages.insert("com.farsitel.bazaar");
  StoreProgress(4, 5, 100);
  StartGame();
  // Brackets the delay: the reminder is still closed 4.5 s after the start and open at 5.5 s.
  StepSeconds(4.5);
  EXPECT_FALSE(Open("RateUsReminder"));
  StepSeconds(1);
  ASSERT_TRUE(Open("RateUsReminder"));
  ASSERT_TRUE(Click("RateNowButton"));
  EXPECT_EQ(opened, std::vector<std::string>{"bazaar://details?id=com.qelno.lumvero"});
  StepSeconds(0.5);
  EXPECT_FALSE(Open("RateUsReminder"));
}

TEST_F(OutreachMenuTest, TheGenderTheProfileStoresIsTheNarratorsFromTheNextStart) {
  engine::PlayerPrefs::SetString("aliasName", "Nilufar");
  engine::PlayerPrefs::SetInt("age", 30);
  engine::PlayerPrefs::SetString("phoneNumber", "09121234567");
  StartGame();
  // No gender is stored yet, and the music player then holds 2.
  EXPECT_EQ(MusicPlayer::GetInstance()->gender, 2);
  ASSERT_TRUE(Click("ProfileButton"));
  Click(*Find("ProfilePage").FindChild("FemaleToggle")->GetComponent<engine::Toggle>());
  ASSERT_TRUE(Click("ProfileSendButton"));
  // The default of 2 differs from the expected 1, so a key that was never written fails the check.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("GenderType", 2), 1);
  EXPECT_EQ(MusicPlayer::GetInstance()->gender, 2) << "the running music player keeps its voice";

  // The reset drops the running objects while the preferences stay, so the new music player reads
  // the stored gender.
  engine::Engine::Reset();  // the next start of the app
  StartGame();
  EXPECT_EQ(MusicPlayer::GetInstance()->gender, 1);
}

TEST_F(OutreachMenuTest, TheDonationBadgeShowsOnlyWhenSwitchedOn) {
  StartGame();
  EXPECT_FALSE(Find("DonateButton").activeSelf());
  engine::PlayerPrefs::SetInt("DonationActive", 1);
  engine::PlayerPrefs::SetString("DonationLink", "https://pay.example/lumvero");
  // The switch was stored while the menu was running, so the scene is loaded again for the button
  // to take it up.
  engine::SceneManager::LoadScene("Main Menu");
  Step(2);
  ASSERT_TRUE(Find("DonateButton").activeSelf());
  ASSERT_TRUE(Click("DonateButton"));
  EXPECT_EQ(opened, std::vector<std::string>{"https://pay.example/lumvero"});
  PressKey(engine::KeyCode::D);
  PressKey(engine::KeyCode::C);
  PressKey(engine::KeyCode::T);
  // One entry for the tap and one for each of the keys D, C and T, in that order; D opens the same
  // link as the tap.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://pay.example/lumvero", "https://pay.example/lumvero",
                                              outreachSettings().contactPage, outreachSettings().telegramPage}));
}

}  // namespace
}  // namespace lumvero::testing
