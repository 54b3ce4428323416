// The desktop Android's outreach hooks: the installed-apps setting, market pages opened with
// the URL opener when their app counts as installed, and the share sheet with its clipboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/android/desktop_backend.h"
#include "sdk/engine/application.h"

namespace {

using android::DesktopBackend;
using android::Intent;

class DesktopOutreachTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = android::settings();
    engine::Application::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
  }
  void TearDown() override {
    engine::Application::SetUrlOpener(nullptr);
    android::settings() = saved_;
  }
  static Intent Market(const std::string& uri, const std::string& package) {
    Intent intent;
    intent.action = android::kActionView;
    intent.data = uri;
    intent.package = package;
    return intent;
  }
  DesktopBackend desktop;
  std::vector<std::string> opened;

 private:
  android::Settings saved_;
};

TEST_F(DesktopOutreachTest, AnAppInTheSettingCountsAsInstalled) {
  android::settings().installedApps = android::ParsePackageList("com.farsitel.bazaar, ir.mservices.market");
  auto pm = desktop.GetPackageManager(desktop.currentActivity());
  EXPECT_TRUE(desktop.GetLaunchIntentForPackage(pm, "com.farsitel.bazaar"));
  EXPECT_TRUE(desktop.GetLaunchIntentForPackage(pm, "ir.mservices.market"));
  EXPECT_FALSE(desktop.GetLaunchIntentForPackage(pm, "com.android.vending"));
}

TEST_F(DesktopOutreachTest, PackageListsSplitAtCommasAndSpaces) {
  EXPECT_EQ(android::ParsePackageList(" a.b,,c.d  e.f\t"), (std::set<std::string>{"a.b", "c.d", "e.f"}));
  EXPECT_TRUE(android::ParsePackageList("").empty());
}

TEST_F(DesktopOutreachTest, AMarketPageOpensWithTheUrlOpenerOnlyWhenItsAppIsInstalled) {
  desktop.StartActivity(desktop.currentActivity(), Market("myket://comment?id=com.qelno.lumvero", "ir.mservices.market"));
  EXPECT_TRUE(opened.empty());
  desktop.installedPackages.insert("ir.mservices.market");
  desktop.StartActivity(desktop.currentActivity(), Market("myket://comment?id=com.qelno.lumvero", "ir.mservices.market"));
  EXPECT_EQ(opened, std::vector<std::string>{"myket://comment?id=com.qelno.lumvero"});
  EXPECT_EQ(desktop.startedIntents().size(), 2u);
}

TEST_F(DesktopOutreachTest, AShareIntentWaitsAsAShareSheetAndCopyReachesTheClipboard) {
  std::vector<std::string> clipboard;
  android::settings().clipboardWriter = [&clipboard](const std::string& text) { clipboard.push_back(text); };
  Intent share;
  share.action = android::kActionSend;
  share.type = "text/plain";
  share.extras = {{android::kExtraSubject, "هدیه"}, {android::kExtraText, "line one\nline two"}};
  share.chooserTitle = "هدیه";
  desktop.StartActivity(desktop.currentActivity(), share);
  EXPECT_TRUE(opened.empty());
  auto sheet = desktop.TakeShareSheet();
  ASSERT_TRUE(sheet.has_value());
  EXPECT_EQ(sheet->title, "هدیه");
  EXPECT_EQ(sheet->subject, "هدیه");
  EXPECT_EQ(sheet->text, "line one\nline two");
  EXPECT_FALSE(desktop.TakeShareSheet().has_value());

  desktop.SetClipboardText(sheet->text);
  EXPECT_EQ(desktop.clipboardText(), "line one\nline two");
  EXPECT_EQ(clipboard, std::vector<std::string>{"line one\nline two"});
}

}  // namespace
