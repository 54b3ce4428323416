// The desktop Android: the overlays it keeps for the front end and the answers it sends back.
#include "sdk/android/desktop_backend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sdk/android/recording_backend.h"
#include "sdk/engine/core/engine.h"
#include "tests/support/scene_fixture.h"

namespace {

using android::DesktopBackend;

// Stands where the game's receiver stands: an object named by the receiver setting.
class Listener : public engine::Component {
 public:
  std::vector<std::pair<std::string, std::string>> heard;
  void OnMessage(const std::string& method, const std::string& argument) override { heard.emplace_back(method, argument); }
};

class DesktopBackendTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    BootScene("Main Menu", [](engine::Scene&) {
      engine::GameObject::Create(android::settings().receiverObjectName).AddComponent<Listener>();
    });
    Step(1);
    plugin = desktop.GetPluginInstance(desktop.FindClass(android::settings().pluginName));
  }
  std::vector<std::pair<std::string, std::string>>& Heard() {
    return Find(android::settings().receiverObjectName).GetComponent<Listener>()->heard;
  }
  std::vector<std::string> VisibleTexts() const {
    std::vector<std::string> out;
    for (auto& t : desktop.visibleToasts()) out.push_back(t.text);
    return out;
  }

  DesktopBackend desktop;
  android::JavaObject plugin;
};

TEST_F(DesktopBackendTest, PromptStaysOpenUntilAnsweredAndSendsTheAnswerMessage) {
  desktop.ShowPromptBox(plugin, desktop.currentActivity(), "گزارش", "بنویسید", 2, "ok", "cancel");
  ASSERT_NE(desktop.prompt(), nullptr);
  EXPECT_EQ(desktop.prompt()->title, "گزارش");
  EXPECT_EQ(desktop.prompt()->message, "بنویسید");
  EXPECT_EQ(desktop.prompt()->positiveButtonText, "ok");
  EXPECT_EQ(desktop.prompt()->negativeButtonText, "cancel");
  EXPECT_TRUE(log.Contains("گزارش"));
  StepSeconds(5);
  ASSERT_NE(desktop.prompt(), nullptr);

  desktop.AcceptPrompt("a>|<b");
  EXPECT_EQ(desktop.prompt(), nullptr);
  Step(1);
  EXPECT_EQ(Heard(), (std::vector<std::pair<std::string, std::string>>{{"OnMessageReceived", "2>|<a>|<b"}}));
}

TEST_F(DesktopBackendTest, CancelledPromptAnswersNothingAndTheNewestIsOnTop) {
  desktop.ShowPromptBox(plugin, desktop.currentActivity(), "first", "", 1, "ok", "cancel");
  desktop.ShowPromptBox(plugin, desktop.currentActivity(), "second", "", 2, "ok", "cancel");
  EXPECT_EQ(desktop.prompt()->title, "second");
  desktop.CancelPrompt();
  EXPECT_EQ(desktop.prompt()->title, "first");
  desktop.AcceptPrompt("");
  Step(1);
  EXPECT_EQ(Heard(), (std::vector<std::pair<std::string, std::string>>{{"OnMessageReceived", "1>|<"}}));
}

TEST_F(DesktopBackendTest, AlertShowsUntilDismissed) {
  desktop.ShowAlert(plugin, desktop.currentActivity(), "پیام", "ممنون");
  ASSERT_NE(desktop.alert(), nullptr);
  EXPECT_EQ(desktop.alert()->message, "ممنون");
  desktop.DismissAlert();
  EXPECT_EQ(desktop.alert(), nullptr);
}

// Toasts show one at a time for their length of game time, in the order asked.
TEST_F(DesktopBackendTest, ToastsQueueAndExpireOnGameTime) {
  desktop.Show(desktop.MakeText(desktop.currentActivity(), "system", desktop.ToastLengthLong()));
  desktop.ShowToast(plugin, desktop.currentActivity(), "plugin", android::kLengthShort);
  EXPECT_EQ(VisibleTexts(), std::vector<std::string>{"system"});
  StepSeconds(DesktopBackend::kLongSeconds - 0.2);
  EXPECT_EQ(VisibleTexts(), std::vector<std::string>{"system"});
  StepSeconds(0.4);
  EXPECT_EQ(VisibleTexts(), std::vector<std::string>{"plugin"});
  StepSeconds(DesktopBackend::kShortSeconds);
  EXPECT_TRUE(VisibleTexts().empty());
  EXPECT_TRUE(log.Contains("Toast: system"));
}

TEST_F(DesktopBackendTest, ReportsItsHostSettings) {
  desktop.sdkInt = 19;
  desktop.installedPackages.insert("ir.mservices.market");
  auto pm = desktop.GetPackageManager(desktop.currentActivity());
  EXPECT_EQ(desktop.SdkInt(), 19);
  EXPECT_TRUE(desktop.GetLaunchIntentForPackage(pm, "ir.mservices.market"));
  EXPECT_FALSE(desktop.GetLaunchIntentForPackage(pm, "com.farsitel.bazaar"));
  EXPECT_THROW(desktop.FindClass("com.other.Plugin"), android::JavaException);

  desktop.StartActivity(desktop.currentActivity(), {"android.intent.action.VIEW", "myket://comment?id=x", "", "", {}, ""});
  ASSERT_EQ(desktop.startedIntents().size(), 1u);
  EXPECT_EQ(desktop.startedIntents()[0].data, "myket://comment?id=x");
}

TEST_F(DesktopBackendTest, IsTheBackendUntilAnotherIsSet) {
  android::SetBackend(nullptr);
  EXPECT_NE(dynamic_cast<DesktopBackend*>(&android::backend()), nullptr);
  android::SetBackend(std::make_unique<android::RecordingBackend>());
  EXPECT_NE(dynamic_cast<android::RecordingBackend*>(&android::backend()), nullptr);
  android::SetBackend(nullptr);
  EXPECT_NE(dynamic_cast<DesktopBackend*>(&android::backend()), nullptr);
  EXPECT_EQ(android::AnswerMessage(12, "x"), "12>|<x");
}

}  // namespace
