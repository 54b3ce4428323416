// The plug-in's prompt, toast and alert, the answer routing, and the system services, against a
// recording Android.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <ostream>
#include <string>
#include <vector>

#include "game/platform/android_helper.h"
#include "game/platform/android_receiver.h"
#include "game/platform/android_utility.h"
#include "sdk/android/recording_backend.h"
#include "sdk/engine/application.h"
#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/scene.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/runtime.h"
#include "sdk/engine/text_bounds.h"
#include "sdk/l10n/localization_manager.h"
#include "tests/support/scene_fixture.h"

namespace {

using lumvero::AndroidHelper;
using lumvero::AndroidReceiver;
using lumvero::AndroidUtility;
using lumvero::ToastLength;
using Args = std::vector<std::string>;

class AndroidBridgeTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    engine::Application::SetDataFolder(dataFolder().string());
    savedSettings_ = android::settings();
    auto recording = std::make_unique<android::RecordingBackend>();
    android_ = recording.get();
    android::SetBackend(std::move(recording));
    AndroidHelper::DestroyInstance();
  }
  void TearDown() override {
    engine::Runtime::Reset();
    AndroidHelper::DestroyInstance();
    android::SetBackend(nullptr);
    android::settings() = savedSettings_;
    SceneFixture::TearDown();
  }
  void BootEmpty() {
    BootScene("Main Menu", [](engine::Scene&) { engine::GameObject::Create("Canvas"); });
    Step(1);
  }
  static std::vector<AndroidReceiver*> Receivers() { return engine::FindObjectsOfType<AndroidReceiver>(true); }

  android::RecordingBackend* android_ = nullptr;

 private:
  android::Settings savedSettings_;
};

struct AnswerCase {
  const char* name;
  std::vector<int> registered;  // one callback per entry, under this code
  std::vector<std::string> answers;
  std::vector<std::pair<int, std::string>> heard;  // which callback, with what text
  friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }
};

// Combines the Android fixture with one AnswerCase per run; the case supplies registrations,
// incoming messages and the expected calls.
class AnswerDispatchTest : public AndroidBridgeTest, public ::testing::WithParamInterface<AnswerCase> {};

// Answers travel as the plug-in sends them: engine messages to the receiver object.
TEST_P(AnswerDispatchTest, RoutesEachAnswerToTheFirstCallbackOfItsCode) {
  BootEmpty();
  auto& helper = AndroidHelper::Instance();
  std::vector<std::pair<int, std::string>> heard;
  // Each callback captures its index by value and records it with the text, so the test sees which
  // registration was called even when two share a code.
  for (std::size_t i = 0; i < GetParam().registered.size(); ++i)
    helper.ShowPromptBox("t", "m", [&heard, i](const std::string& text) { heard.emplace_back(int(i), text); },
                         GetParam().registered[i]);
  for (const std::string& answer : GetParam().answers)
    engine::Engine::Get().SendMessage(helper.gameObjectName, "OnMessageReceived", answer);
  Step(1);
  EXPECT_EQ(heard, GetParam().heard);
  // An answer does not use up its callback: the number of registered actions is unchanged
  // afterwards. That is why two answers for code 5 both reach the first of two registrations.
  EXPECT_EQ(Receivers().at(0)->actions.size(), GetParam().registered.size());
}

// An answer is a code, the separator >|< and the text, split at the first separator, so
// "2>|<a>|<b>|<" gives code 2 and text "a>|<b>|<". The code must be a whole int with nothing
// around it: spaces, a decimal point, a hex prefix, an empty code or a number beyond int are
// dropped. The cases with bad messages end in a good one, to show that the receiver still works
// after them.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerDispatchTest,
    ::testing::Values(
        AnswerCase{"Plain", {2}, {"2>|<abc"}, {{0, "abc"}}},
        AnswerCase{"EmptyText", {2}, {"2>|<"}, {{0, ""}}},
        AnswerCase{"SeparatorInsideTheText", {2}, {"2>|<a>|<b>|<"}, {{0, "a>|<b>|<"}}},
        AnswerCase{"PersianText", {2}, {"2>|<گزارش من"}, {{0, "گزارش من"}}},
        AnswerCase{"SameCodeTwiceGoesToTheFirst", {5, 5}, {"5>|<x", "5>|<y"}, {{0, "x"}, {0, "y"}}},
        AnswerCase{"CodesKeptApart", {1, 2}, {"2>|<b", "1>|<a"}, {{1, "b"}, {0, "a"}}},
        AnswerCase{"NegativeCode", {-3}, {"-3>|<n"}, {{0, "n"}}},
        AnswerCase{"UnknownCodeThenAGoodOne", {2}, {"7>|<x", "2>|<ok"}, {{0, "ok"}}},
        AnswerCase{"NoSeparatorThenAGoodOne", {2}, {"2abc", "", "2>|<ok"}, {{0, "ok"}}},
        AnswerCase{"CodesThatAreNotNumbers",
                   {2},
                   {"two>|<x", " 2>|<x", "2 >|<x", "2.0>|<x", ">|<x", "99999999999>|<x", "0x2>|<x", "2>|<ok"},
                   {{0, "ok"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AndroidBridgeTest, AFailingCallbackLeavesTheReceiverWorking) {
  BootEmpty();
  std::vector<std::string> heard;
  // The exception has to be caught around the single callback and logged as an error. If it
  // escaped, the answer for code 2 might not be handled and the test itself would fail.
  AndroidHelper::Instance().ShowPromptBox("t", "m", [](const std::string&) { throw std::runtime_error("boom"); }, 1);
  AndroidHelper::Instance().ShowPromptBox("t", "m", [&](const std::string& s) { heard.push_back(s); }, 2);
  android::SendAnswer(1, "x");
  android::SendAnswer(2, "y");
  Step(1);
  EXPECT_EQ(heard, std::vector<std::string>{"y"});
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "boom"));
}

// Instance makes the receiver on demand, names its object from the settings and keeps it across
// scene loads. Otherwise answers that come after a load would find no object to go to.
TEST_F(AndroidBridgeTest, InstanceMakesOneSurvivingReceiverWhenNoneIsLoaded) {
  engine::SceneManager::SetBuildList({{"Main Menu", [](engine::Scene&) { engine::GameObject::Create("Canvas"); }},
                                      {"Choose Mission", [](engine::Scene&) { engine::GameObject::Create("Map"); }}});
  engine::Engine::Get().Boot(0);
  Step(1);
  AndroidHelper& helper = AndroidHelper::Instance();
  // A second call must hand back the same helper, not build another one with another receiver.
  EXPECT_EQ(&AndroidHelper::Instance(), &helper);
  EXPECT_EQ(helper.pluginName, android::settings().pluginName);
  ASSERT_EQ(Receivers().size(), 1u);
  EXPECT_EQ(Receivers()[0]->gameObject().name(), android::settings().receiverObjectName);

  engine::SceneManager::LoadScene("Choose Mission");
  Step(2);
  // Makes sure the old scene was really replaced; without that, the surviving receiver would prove
  // nothing.
  ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), "Choose Mission");
  ASSERT_EQ(Receivers().size(), 1u);
  std::string heard;
  // Registers after the load through the old helper reference, so both the helper and its link to
  // the receiver must still hold.
  helper.ShowPromptBox("t", "m", [&](const std::string& s) { heard = s; }, 2);
  android::SendAnswer(2, "after the load");
  Step(1);
  EXPECT_EQ(heard, "after the load");
  EXPECT_EQ(Receivers().size(), 1u);
}

TEST_F(AndroidBridgeTest, InstanceUsesAReceiverAlreadyInTheScene) {
  // Set before the first Instance() call, so the configured name and the object placed in the
  // scene agree.
  android::settings().receiverObjectName = "Bridge";
  BootScene("Main Menu", [](engine::Scene&) { engine::GameObject::Create("Bridge").AddComponent<AndroidReceiver>(); });
  Step(1);
  AndroidHelper::Instance().ShowPromptBox("t", "m", [](const std::string&) {}, 2);
  ASSERT_EQ(Receivers().size(), 1u);
  EXPECT_EQ(Receivers()[0]->actions.size(), 1u);
  // A receiver found in the scene is used where it is: it stays in the active scene and no second
  // one is made beside it.
  EXPECT_EQ(&Receivers()[0]->gameObject().scene(), &engine::SceneManager::GetActiveScene());
}

TEST_F(AndroidBridgeTest, PluginCallsCarryTheActivityAndTheirArgumentsInOrder) {
  BootEmpty();
  auto& helper = AndroidHelper::Instance();
  // A null callback is accepted, and the prompt still goes out to the plug-in.
  helper.ShowPromptBox("گزارش", "متن را بنویسید", nullptr, 2, "ارسال", "انصراف");
  helper.ShowPromptBox("title", "message", nullptr, 3);
  helper.ShowToast("short", ToastLength::LengthShort);
  helper.ShowToast("long", ToastLength::LengthLong);
  helper.ShowAlert("پیام", "ممنون");

  // The recorded result of getInstance is the handle of the plug-in object. It comes first in the
  // arguments of the later calls, which shows that they run on that very instance.
  const std::string plugin = android_->CallsTo("plugin.getInstance").at(0).result;
  ASSERT_NE(plugin, "null");
  auto prompts = android_->CallsTo("plugin.ShowPromptBox");
  ASSERT_EQ(prompts.size(), 2u);
  // After the handle and the activity come title, message, code and the two button texts. The code
  // travels as text, and the second prompt shows the defaults "ok" and "cancel".
  EXPECT_EQ(prompts[0].args, (Args{plugin, "activity", "گزارش", "متن را بنویسید", "2", "ارسال", "انصراف"}));
  EXPECT_EQ(prompts[1].args, (Args{plugin, "activity", "title", "message", "3", "ok", "cancel"}));
  auto toasts = android_->CallsTo("plugin.ShowToast");
  ASSERT_EQ(toasts.size(), 2u);
  // The short length goes out as 0 and the long one as 1, so the enum values are part of what the
  // plug-in receives.
  EXPECT_EQ(toasts[0].args, (Args{plugin, "activity", "short", "0"}));
  EXPECT_EQ(toasts[1].args, (Args{plugin, "activity", "long", "1"}));
  EXPECT_EQ(android_->CallsTo("plugin.ShowAlert").at(0).args, (Args{plugin, "activity", "پیام", "ممنون"}));
  // The class and its instance are looked up once.
  ASSERT_EQ(android_->CallsTo("Class.forName").size(), 1u);
  EXPECT_EQ(android_->CallsTo("Class.forName")[0].args, Args{android::settings().pluginName});
  EXPECT_EQ(android_->CallsTo("plugin.getInstance").size(), 1u);
}

TEST_F(AndroidBridgeTest, MissingPluginIsLoggedNotFatal) {
  // Set before the first use of the helper, because the class is looked up once and then kept.
  android_->pluginMissing = true;
  BootEmpty();
  AndroidHelper::Instance().ShowToast("x", ToastLength::LengthLong);
  AndroidHelper::Instance().ShowAlert("t", "m");
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "ClassNotFoundException"));
  // With no plug-in object the calls stop before the platform; the failed class lookup is all that
  // the log has to show, and nothing is thrown to the caller.
  EXPECT_TRUE(android_->CallsTo("plugin.ShowToast").empty());
}

TEST_F(AndroidBridgeTest, WindowsHostLogsPromptsAndSystemToastsInstead) {
  // On this host the prompt text goes to the log and the callback is not registered, so the answer
  // sent below has nobody to reach. The receiver itself still exists, with an empty action list.
  android::settings().windowsFamily = true;
  BootEmpty();
  bool answered = false;
  AndroidHelper::Instance().ShowPromptBox("t", "prompt text", [&](const std::string&) { answered = true; }, 2);
  AndroidUtility::ShowToast("toast text");
  android::SendAnswer(2, "x");
  Step(1);
  EXPECT_TRUE(log.Contains("prompt text"));
  EXPECT_TRUE(log.Contains("toast text"));
  EXPECT_FALSE(answered);
  EXPECT_TRUE(Receivers().at(0)->actions.empty());
  EXPECT_TRUE(android_->CallsTo("plugin.ShowPromptBox").empty());
  EXPECT_TRUE(android_->CallsTo("Toast.makeText").empty());
}

TEST_F(AndroidBridgeTest, SystemToastIsTheLongOneAndShowsTheToastItMade) {
  AndroidUtility::ShowToast("سلام");
  auto made = android_->CallsTo("Toast.makeText");
  ASSERT_EQ(made.size(), 1u);
  // The length argument must equal the platform's long constant, and the last check of this test
  // shows it was read once from the Toast class.
  EXPECT_EQ(made[0].args, (Args{"activity", "سلام", std::to_string(android::kLengthLong)}));
  ASSERT_EQ(android_->CallsTo("toast.show").size(), 1u);
  // show has to be called on the handle that makeText returned, not on some other toast.
  EXPECT_EQ(android_->CallsTo("toast.show")[0].args, Args{made[0].result});
  EXPECT_NE(made[0].result, "null");
  EXPECT_EQ(android_->CallsTo("Toast.LENGTH_LONG").size(), 1u);
}

TEST_F(AndroidBridgeTest, NoToastObjectShowsAndReportsNothing) {
  // makeText then yields no object. The call ends quietly, with neither a show nor a log line. No
  // scene is started, so the system toast does not depend on one.
  android_->noToastObject = true;
  AndroidUtility::ShowToast("x");
  EXPECT_EQ(android_->CallsTo("Toast.makeText").size(), 1u);
  EXPECT_TRUE(android_->CallsTo("toast.show").empty());
  EXPECT_TRUE(log.lines().empty());
}

class NoInternetToastTest : public AndroidBridgeTest, public ::testing::WithParamInterface<const char*> {};

// The toast speaks the player's language, whatever the card language preference holds.
TEST_P(NoInternetToastTest, TextFollowsThePlayersLanguage) {
  engine::PlayerPrefs::SetString("language", "az");
  ASSERT_TRUE(l10n::LocalizationManager::SetCurrentLanguage(GetParam()));
  AndroidUtility::ShowNoInternetToast();
  auto made = android_->CallsTo("Toast.makeText");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].args.at(1), l10n::LocalizationManager::GetTermText("no_internet", GetParam()));
  EXPECT_FALSE(made[0].args.at(1).empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, NoInternetToastTest,
                         ::testing::Values("Persian", "Fazari", "Azerbaijani", "Turkish", "English"));

// Two separate steps can fail: getting the package manager, and asking it for the launch intent.
struct InstallCase {
  const char* name;
  bool installed, packageManagerFails, lookupFails;
  bool expected;
  friend void PrintTo(const InstallCase& c, std::ostream* os) { *os << c.name; }
};

class AppInstallationTest : public AndroidBridgeTest, public ::testing::WithParamInterface<InstallCase> {};

TEST_P(AppInstallationTest, TrueOnlyWhenALaunchIntentComesBack) {
  // Both failure cases have the package installed, so their false result comes from the failed
  // step and not from a missing package.
  if (GetParam().installed) android_->installedPackages.insert("com.farsitel.bazaar");
  android_->packageManagerFails = GetParam().packageManagerFails;
  android_->launchIntentLookupFails = GetParam().lookupFails;
  EXPECT_EQ(AndroidUtility::CheckAppInstallation("com.farsitel.bazaar"), GetParam().expected);
  // When the package manager itself cannot be had, there may be no lookup recorded, and at(0) on
  // an empty list would throw.
  if (!GetParam().packageManagerFails) {
    EXPECT_EQ(android_->CallsTo("packageManager.getLaunchIntentForPackage").at(0).args.at(1), "com.farsitel.bazaar");
  }
}

INSTANTIATE_TEST_SUITE_P(Lookups, AppInstallationTest,
                         ::testing::Values(InstallCase{"Installed", true, false, false, true},
                                           InstallCase{"NotInstalled", false, false, false, false},
                                           InstallCase{"LookupFails", true, false, true, false},
                                           InstallCase{"PackageManagerFails", true, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AndroidBridgeTest, StartIntentStartsItOrWarnsWithTheReason) {
  android::Intent intent;
  intent.action = android::kActionView;
  intent.data = "market://details?id=x";
  EXPECT_TRUE(AndroidUtility::StartIntent(intent, "Opening failed"));
  ASSERT_EQ(android_->startedIntents().size(), 1u);
  EXPECT_EQ(android_->startedIntents()[0].data, intent.data);
  EXPECT_FALSE(log.Contains(engine::LogType::Warning, "Opening failed"));

  android_->startActivityFails = true;
  EXPECT_FALSE(AndroidUtility::StartIntent(intent, "Opening failed"));
  EXPECT_EQ(android_->startedIntents().size(), 1u);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Opening failed: ActivityNotFoundException: " + intent.action));
}

TEST_F(AndroidBridgeTest, SdkIntIsReadOrTwentyWhenUnreadable) {
  // 20 is also the fallback, so the other levels are the ones that prove the value is really read.
  for (int level : {16, 19, 20, 34}) {
    android_->sdkInt = level;
    EXPECT_EQ(AndroidUtility::GetSdkInt(), level);
  }
  // The recorded level is still 34 from the loop, so a result of 20 can come only from the
  // fallback.
  android_->sdkIntUnreadable = true;
  EXPECT_EQ(AndroidUtility::GetSdkInt(), 20);
}

}  // namespace

namespace {

// Counts UTF-8 characters by skipping continuation bytes, those whose top two bits are 10. "آب"
// takes four bytes, two of them continuations, and counts as 2. The limits are in characters, so
// size() would overstate Persian text.
std::size_t CodePointsOf(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Checks that overlong text is cut before it reaches a platform call, for prompts, both kinds of
// toast and alerts, with limits set by where the text is shown.
TEST_F(AndroidBridgeTest, TextsFromOutsideReachThePlatformBounded) {
  BootEmpty();
  // Grows to just over 7 MiB. Each repeat mixes Persian and Latin letters and has a line break, so
  // the character limit and the line limit are both put to work, and cuts can fall among
  // multi-byte characters.
  std::string huge;
  while (huge.size() < 7 * 1024 * 1024) huge += "پیام سرویس\nservice message ";
  auto& helper = AndroidHelper::Instance();
  helper.ShowPromptBox(huge, huge, nullptr, 2, huge, huge);
  helper.ShowToast(huge, ToastLength::LengthLong);
  helper.ShowAlert(huge, huge);
  AndroidUtility::ShowToast(huge);

  // The character count covers the whole shown string, so the closing ellipsis must fit inside the
  // limit too. Lines are line breaks plus one: three lines hold two breaks.
  auto expectBounded = [](const std::string& shown, std::size_t chars, std::size_t lines) {
    EXPECT_LE(CodePointsOf(shown), chars);
    EXPECT_LE(static_cast<std::size_t>(std::count(shown.begin(), shown.end(), '\n')) + 1, lines);
    EXPECT_TRUE(shown.ends_with(engine::kEllipsis));
  };
  // Positions 0 and 1 hold the plug-in handle and the activity, and 4 holds the numeric code, so
  // the texts to check are at 2, 3, 5 and 6.
  auto prompt = android_->CallsTo("plugin.ShowPromptBox").at(0).args;
  expectBounded(prompt.at(2), engine::kTitleChars, engine::kTitleLines);
  expectBounded(prompt.at(3), engine::kMessageChars, engine::kMessageLines);
  expectBounded(prompt.at(5), engine::kButtonChars, engine::kButtonLines);
  expectBounded(prompt.at(6), engine::kButtonChars, engine::kButtonLines);
  expectBounded(android_->CallsTo("plugin.ShowToast").at(0).args.at(2), engine::kToastChars, engine::kToastLines);
  auto alert = android_->CallsTo("plugin.ShowAlert").at(0).args;
  expectBounded(alert.at(2), engine::kTitleChars, engine::kTitleLines);
  expectBounded(alert.at(3), engine::kMessageChars, engine::kMessageLines);
  // The system toast has no plug-in handle in front, so its text is at position 1, where the
  // plug-in's toast has it at 2. Both share the same limits.
  expectBounded(android_->CallsTo("Toast.makeText").at(0).args.at(1), engine::kToastChars, engine::kToastLines);
}

}  // namespace
