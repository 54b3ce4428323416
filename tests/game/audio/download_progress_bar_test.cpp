#include "game/audio/download_progress_bar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "sdk/engine/application.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/web.h"
#include "sdk/l10n/localization_manager.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/scripted_server.h"

namespace {

using lumvero::DownloadProgressBar;

class DownloadProgressBarTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    engine::Application::SetDataFolder(dataFolder().string());
    engine::Application::SetReachabilityOverride(true);
  }
};

// The caption speaks the player's language, with the digits of its script.
TEST_F(DownloadProgressBarTest, FractionAndCaptionFollowTheBytes) {
  ASSERT_TRUE(l10n::LocalizationManager::SetCurrentLanguage("Persian"));
  struct Case {
    std::size_t received;
    long long total;
    float fraction;
    std::string caption;
  };
  for (const Case& c : std::vector<Case>{{0, 200, 0.0f, "دریافت موسیقی فصل ۰٪"},
                                         {99, 200, 0.495f, "دریافت موسیقی فصل ۴۹٪"},
                                         {200, 200, 1.0f, "دریافت موسیقی فصل ۱۰۰٪"},
                                         {300, 200, 1.0f, "دریافت موسیقی فصل ۱۰۰٪"},
                                         {50, -1, -1.0f, "دریافت موسیقی فصل…"},
                                         {50, 0, -1.0f, "دریافت موسیقی فصل…"}}) {
    EXPECT_FLOAT_EQ(DownloadProgressBar::Fraction(c.received, c.total), c.fraction) << c.received << "/" << c.total;
    EXPECT_EQ(DownloadProgressBar::Caption(c.received, c.total), c.caption) << c.received << "/" << c.total;
  }
}

TEST_F(DownloadProgressBarTest, CaptionFollowsTheLanguage) {
  ASSERT_TRUE(l10n::LocalizationManager::SetCurrentLanguage("English"));
  EXPECT_EQ(DownloadProgressBar::Caption(99, 200), "Downloading the season's music 49%");
  EXPECT_EQ(DownloadProgressBar::Caption(1, -1), "Downloading the season's music…");
  ASSERT_TRUE(l10n::LocalizationManager::SetCurrentLanguage("Turkish"));
  EXPECT_EQ(DownloadProgressBar::Caption(200, 200), "Sezon müziği indiriliyor 100%");
  ASSERT_TRUE(l10n::LocalizationManager::SetCurrentLanguage("Persian"));
  EXPECT_EQ(DownloadProgressBar::Caption(0, 200), "دریافت موسیقی فصل ۰٪");
}

TEST_F(DownloadProgressBarTest, ShowsOnlyWhileABundleDownloadsAndFillsAsItArrives) {
  testing_support::ScriptedServer host;
  std::string archive;
  ASSERT_TRUE(engine::PackAssetBundle({{"song", 2, std::string(120000, 'x')}}, archive));
  host.ServeFile(std::string(lumvero::DataDownloader::kAssetPath) + "season_1", archive,
                 testing_support::Delivery::Slow);
  // The pauses spread the 120000 byte asset over several frames; arriving at once, it would give
  // no growing fill to sample.
  host.SetSlowPause(15);
  BootScene("Main Menu", [&](engine::Scene&) {
    auto& holder = engine::GameObject::Create("Downloads");
    auto& downloader = holder.AddComponent<lumvero::DataDownloader>();
    downloader.baseUrl = "http://" + host.host() + lumvero::DataDownloader::kAssetPath;
    auto& card = engine::GameObject::Create("Card");
    auto& fill = engine::GameObject::Create("Fill", &card).AddComponent<engine::Image>();
    auto& label = engine::GameObject::Create("Caption", &card).AddComponent<rtl::RtlTextMesh>();
    auto& bar = holder.AddComponent<DownloadProgressBar>();
    bar.downloader = &downloader;
    bar.panel = &card;
    bar.fill = &fill;
    bar.label = &label;
  });
  Step();
  engine::GameObject& card = *engine::FindGameObject("Downloads")->GetComponent<DownloadProgressBar>()->panel;
  auto& fill = *card.GetComponentInChildren<engine::Image>(true);
  EXPECT_FALSE(card.activeSelf());

  auto& downloader = *engine::FindGameObject("Downloads")->GetComponent<lumvero::DataDownloader>();
  // The null bundle sends the downloader to fetch season_1, so pendingDownloads is above 0 before
  // the loop tests it.
  downloader.OnAssetBundleLoaded({"song", "ogg", "", "audio", "season_1"}, nullptr);
  std::vector<float> fills;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  // The 15 second limit ends a stuck download as a failed check instead of a hang.
  while (downloader.pendingDownloads() > 0 && std::chrono::steady_clock::now() < limit) {
    Step();
    if (card.activeSelf()) fills.push_back(fill.fillAmount);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  // One more frame lets the bar see that nothing is pending and hide its panel.
  Step();
  ASSERT_FALSE(fills.empty());
  // Equal neighbours pass here, since several frames may see the same byte count; the next check
  // demands real growth.
  EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
  EXPECT_GT(fills.back(), fills.front());
  EXPECT_LT(fills.front(), 1.0f);
  EXPECT_FALSE(card.activeSelf());  // gone once the bundle is in
}

}  // namespace
