#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <thread>

#include "sdk/engine/application.h"
#include "sdk/engine/core/engine.h"
#include "sdk/engine/prefs.h"
#include "tests/support/scene_fixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class ApplicationTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    Application::SetDataFolder(dataFolder().string());
    Application::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
  }
  void TearDown() override {
    Application::SetUrlOpener(nullptr);
    Application::SetDataFolder("");
    Application::SetAssetsFolder("");
    Application::ClearReachabilityOverride();
    Application::ResetQuit();
    SceneFixture::TearDown();
  }
  std::vector<std::string> opened;
};

bool IsUuidV4(const std::string& s) {
  static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  return std::regex_match(s, uuid);
}

}  // namespace

TEST_F(ApplicationTest, OpenURLOpensOnlyWebAndMarketAddresses) {
  const struct {
    std::string url;
    bool opens;
  } cases[] = {
      {"https://example.com/lumvero?ref=a&b=c", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"market://details?id=com.qelno.lumvero", true},
      {"bazaar://details?id=com.qelno.lumvero", true},
      {"myket://comment?id=com.qelno.lumvero", true},
      {"charkhoneh://comment?q=com.qelno.lumvero", true},
      {"iranapps://app/com.qelno.lumvero?a=comment&r=5", true},
      {"https://example.com:8080/path?q=1#top", true},
      {"https://xn--mgbh0fb.example/صفحه", true},  // Persian in the path, the host in its ASCII form
      {"https://example.com/a b; rm -rf ~", false},  // spaces make an address read otherwise
      {"tg://resolve?domain=lumvero", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"ftp://example.com/", false},
      {"--help", false},
      {"example.com", false},
      {"", false},
      {"http://", false},
      {"https:example.com", false},
      {"https://example.com/\nsecond line", false},
      {"http:///etc/passwd", false},                     // no host
      {"https://:443/", false},
      {"https://good.com@evil.com/", false},             // user-info: the host is evil.com
      {"https://user:pass@example.com/", false},
      {"https://good.com\\@evil.com/", false},
      {"https://exa mple.com/", false},
      {"https://example.com/\u00A0", false},             // a no-break space
      {"https://example.com/\u202Egpj.exe", false},      // right-to-left override
      {"https://example.com/\u2066x\u2069", false},      // isolates
      {"https://exam\u200Bple.com/", false},             // zero-width space
      {"https://example.com/\u200D", false},             // zero-width joiner
      {"https://example.com/\uFEFF", false},
      {"https://example.com/\xC3", false},               // invalid UTF-8
      {"https://example.com/\xED\xA0\x80", false},       // a surrogate
      {"https://example.com/\x7F", false},
      {"https://example.com/\xC2\x85", false},           // a C1 control
      {"https://exämple.com/", false},                   // a host not in its ASCII form
      {"https://-example.com/", false},
      {"https://example..com/", false},
      {"https://example.com:0/", false},
      {"https://example.com:99999/", false},
      {"https://example.com:/", false},
      {"market:", false},
      {"https://example.com/" + std::string(200 * 1024, 'a'), false},  // 200 KB
      {"https://example.com/" + std::string(2048 - 20, 'a'), true},    // 2048 bytes in all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    opened.clear();
    log.Clear();
    Application::OpenURL(c.url);
    if (c.opens) {
      EXPECT_EQ(opened, std::vector<std::string>{c.url});
      EXPECT_FALSE(log.Contains(LogType::Warning, "OpenURL"));
    } else {
      EXPECT_TRUE(opened.empty());
      EXPECT_TRUE(log.Contains(LogType::Warning, "OpenURL refused")) << "the refusal is logged";
      if (c.url.size() < 100 && c.url.find_first_of("\n\x7F\xC2\xC3\xE2\xED\xEF") == std::string::npos) {
        EXPECT_TRUE(log.Contains(LogType::Warning, "\"" + c.url + "\"")) << "the refusal names the address";
      }
      for (const engine::LogLine& line : log.lines()) {
        EXPECT_LT(line.text.size(), 1500u) << "a long address is cut in the log";
        EXPECT_EQ(line.text.find("\u202E"), std::string::npos) << "no direction control reaches the log";
        EXPECT_EQ(line.text.find('\n'), std::string::npos);
      }
    }
  }
}

// The desktop's opener that cannot start, or that ends in failure (no browser), is told once.
TEST_F(ApplicationTest, AnOpenerThatFailsIsToldOnce) {
  Application::SetUrlOpener(nullptr);  // the desktop's own
  Application::TakeOpenFailure();
  {
    ScopedEnv path("PATH", (dataFolder() / "nowhere").c_str());
    Application::OpenURL("https://qelno.com/contact-us/");
  }
  EXPECT_TRUE(Application::TakeOpenFailure()) << "no opener to start";
  EXPECT_FALSE(Application::TakeOpenFailure()) << "told once";

  const fs::path bin = dataFolder() / "bin";
  fs::create_directories(bin);
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit 3\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  ScopedEnv path("PATH", bin.c_str());
  Application::OpenURL("https://qelno.com/donate");
  bool told = false;
  for (int i = 0; i < 1000 && !told; ++i) {
    told = Application::TakeOpenFailure();
    if (!told) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(told) << "an opener that ends in failure";
}

TEST_F(ApplicationTest, ReachabilityFollowsTheOverride) {
  Application::SetReachabilityOverride(false);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
  Application::SetReachabilityOverride(true);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST_F(ApplicationTest, DeviceIdIsMadeOnceAndKept) {
  const std::string id = SystemInfo::deviceUniqueIdentifier();
  EXPECT_TRUE(IsUuidV4(id)) << id;
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
  PlayerPrefs::Close();
  Application::SetDataFolder(dataFolder().string());
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);

  Application::SetDataFolder((dataFolder() / "elsewhere").string());
  const std::string other = SystemInfo::deviceUniqueIdentifier();
  EXPECT_TRUE(IsUuidV4(other));
  EXPECT_NE(other, id);
}

TEST_F(ApplicationTest, AGarbledDeviceIdIsMadeAfresh) {
  const fs::path file = dataFolder() / "device-id";
  for (const std::string& garbage :
       {std::string("not an id"), std::string(), std::string("\xff\x00\x01", 3),
        std::string("1B4E28BA-2FA1-41D2-883F-0016D3CCA427"), std::string("1b4e28ba-2fa1-11d2-883f-0016d3cca427")}) {
    SCOPED_TRACE(garbage);
    { std::ofstream(file, std::ios::binary | std::ios::trunc) << garbage; }
    const std::string id = SystemInfo::deviceUniqueIdentifier();
    EXPECT_TRUE(IsUuidV4(id)) << id;
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
    std::ifstream in(file);
    std::string stored;
    std::getline(in, stored);
    EXPECT_EQ(stored, id);
  }
}

TEST_F(ApplicationTest, ADeviceIdThatCannotBeKeptStaysTheSameForTheRun) {
  { std::ofstream(dataFolder() / "plain-file") << "not a folder"; }
  Application::SetDataFolder((dataFolder() / "plain-file" / "lumvero").string());
  const std::string id = SystemInfo::deviceUniqueIdentifier();
  EXPECT_TRUE(IsUuidV4(id));
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
  EXPECT_TRUE(log.Contains(LogType::Error, "device id"));
}

TEST_F(ApplicationTest, DataFolderFollowsXdgThenHome) {
  Application::SetDataFolder("");
  const std::string root = dataFolder().string();
  const struct {
    std::optional<std::string> xdg;
    std::string expected;
  } cases[] = {
      {root + "/xdg", root + "/xdg/lumvero"},
      {std::nullopt, root + "/home/.local/share/lumvero"},
      {"", root + "/home/.local/share/lumvero"},
      {"relative/data", root + "/home/.local/share/lumvero"},
  };
  ScopedEnv home("HOME", (root + "/home").c_str());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xdg.value_or("(unset)"));
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg ? c.xdg->c_str() : nullptr);
    EXPECT_EQ(Application::dataFolder(), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected));
    EXPECT_EQ(PlayerPrefs::path(), c.expected + "/prefs.db");
  }
}

TEST_F(ApplicationTest, AssetsFolderPrefersTheSettingThenTheEnvironment) {
  ScopedEnv env("LUMVERO_ASSETS", "/from/env");
  EXPECT_EQ(Application::assetsFolder(), "/from/env");
  Application::SetAssetsFolder("/set/here");
  EXPECT_EQ(Application::assetsFolder(), "/set/here");
}

namespace {
struct PauseListener : Component {
  std::vector<bool> heard;
  void OnApplicationPause(bool paused) override { heard.push_back(paused); }
};
}  // namespace

TEST_F(ApplicationTest, PauseReachesComponentsAndQuitIsAFlag) {
  BootScene("S", [](Scene&) { GameObject::Create("p").AddComponent<PauseListener>(); });
  Step();
  Application::SetPaused(true);
  EXPECT_TRUE(Application::isPaused());
  Application::SetPaused(false);
  EXPECT_FALSE(Application::isPaused());
  EXPECT_EQ(Find("p").GetComponent<PauseListener>()->heard, (std::vector<bool>{true, false}));

  EXPECT_FALSE(Application::quitRequested());
  Application::Quit();
  EXPECT_TRUE(Application::quitRequested());
}

TEST_F(ApplicationTest, OperatingSystemReadsAsNameReleaseAndMachine) {
  EXPECT_TRUE(std::regex_match(SystemInfo::operatingSystem(), std::regex(R"(\S+ \d+\.\d+ \S+)")))
      << SystemInfo::operatingSystem();
  EXPECT_FALSE(SystemInfo::deviceModel().empty());
  EXPECT_FALSE(SystemInfo::processorType().empty());
}
