// Season music from the real lumvero-service over TLS, played headless as the app starts: the
// bundles an admin registered are listed, downloaded on first need with the progress card up,
// played from memory, and taken from the device's cache on the next start.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "game/audio/data_downloader.h"
#include "scenes/season_downloads.h"
#include "sdk/engine/asset_bundle.h"
#include "sdk/engine/web.h"
#include "tests/integration/service_run.h"

namespace lumvero::testing {
namespace {

namespace fs = std::filesystem;

class BundleDownloadTest : public ServiceRun {
 protected:
  BundleDownloadTest() : ServiceRun(3) {}
  void SetUp() override {
    ServiceRun::SetUp();
    content_.seasonDownloads = scenes::DownloadedSeasonMusic(content_.sounds);
  }
  void TearDown() override {
    engine::AssetBundle::UnloadAllAssetBundles(true);
    ServiceRun::TearDown();
  }

  // Packs a bundle holding these clips and registers it with the service under `clip`.
  void Host(const std::string& bundle, const std::string& clip, const std::vector<engine::BundleClip>& clips) {
    std::string archive;
    ASSERT_TRUE(engine::PackAssetBundle(clips, archive));
    HostBytes(bundle, clip, archive);
  }
  void HostBytes(const std::string& bundle, const std::string& clip, const std::string& bytes) {
    const fs::path file = dataFolder() / ("packed-" + bundle);
    ASSERT_TRUE(engine::BundleFiles::WriteWhole(file.string(), bytes));
    auto r = service.Admin("add-bundle", "--bundle", bundle, "--clip", clip, "--file", file.string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
  }

  bool WaitFor(const std::function<bool()>& done, double wallSeconds = 20) {
    return StepUntilReal(done, wallSeconds, [this] {
      if (engine::GameObject* card = ProgressCard()) progressShown_ |= card->activeInHierarchy();
    });
  }
  // The scene's progress card, shown or not.
  static engine::GameObject* ProgressCard() {
    engine::GameObject* found = nullptr;
    engine::WalkLoaded(
        [&](engine::GameObject& g) {
          if (!found && g.name() == "DownloadProgress") found = &g;
        },
        true);
    return found;
  }
  // The music source plays a clip of that name read from a bundle (bytes in memory, no file).
  static bool PlaysFromBundle(const std::string& name) {
    auto clip = MusicSource().clip;
    return Playing() == name && clip->data != nullptr && clip->path.empty();
  }
  static bool PlaysShipped(const std::string& name) {
    auto clip = MusicSource().clip;
    return Playing() == name && clip->data == nullptr && !clip->path.empty();
  }
  // A later start of the app on the same device.
  void Restart() {
    engine::Engine::Reset();
    engine::AssetBundle::UnloadAllAssetBundles(true);
    progressShown_ = false;
    StartGame();
  }
  fs::path Cached(const std::string& name) const { return dataFolder() / "bundles" / name; }

  bool progressShown_ = false;
};

TEST_F(BundleDownloadTest, FirstNeedDownloadsWithProgressAndTheNextStartPlaysFromTheCache) {
  Host("season_1", "season_music_1", {{"season_music_1", 40, std::string(300000, 'a')}});
  Host("season_2", "season_music_2", {{"season_music_2", 32, std::string(300000, 'b')}});
  StartGame();
  // The downloader talks through the menu's own service client, not one more of its own.
  EXPECT_EQ(engine::FindObjectsOfType<Server>(true).size(), 1u);
  ASSERT_TRUE(WaitFor([] { return PlaysFromBundle("season_music_1"); }));
  EXPECT_TRUE(progressShown_);
  EXPECT_EQ(*MusicSource().clip->data, std::string(300000, 'a'));
  EXPECT_TRUE(fs::exists(Cached("season_1")));
  EXPECT_FALSE(fs::exists(Cached("season_2")));  // not needed yet
  ASSERT_NE(ProgressCard(), nullptr);
  ASSERT_TRUE(WaitFor([] { return !ProgressCard()->activeSelf(); }));

  // The map keeps the music playing: the same clip from the same loaded bundle.
  const engine::ClipRef menuClip = MusicSource().clip;
  engine::SceneManager::LoadScene("Choose Mission");
  Step(2);
  ASSERT_TRUE(WaitFor([] { return engine::WebRequest::activeCount() == 0; }));
  Step(5);
  EXPECT_EQ(MusicSource().clip, menuClip);
  EXPECT_TRUE(MusicSource().isPlaying());
  EXPECT_EQ(engine::FindObjectsOfType<Server>(true).size(), 1u);  // the map has none but the downloader's

  // Next start: the host no longer has the file, yet the music plays from the device.
  fs::remove(fs::path(service.bundlesFolder()) / "season_1");
  Restart();
  ASSERT_TRUE(WaitFor([] { return PlaysFromBundle("season_music_1"); }));
  EXPECT_FALSE(progressShown_);
}

TEST_F(BundleDownloadTest, WithoutTheServiceTheShippedMusicPlays) {
  Host("season_1", "season_music_1", {{"season_music_1", 40, "x"}});
  SetReachable(false);
  StartGame();
  ASSERT_TRUE(WaitFor([] { return PlaysShipped("season_music_1"); }));
  EXPECT_FALSE(fs::exists(Cached("season_1")));
}

TEST_F(BundleDownloadTest, AHostileBundleIsRefusedAndTheShippedMusicPlays) {
  // An archive whose clip entry climbs out of its folder.
  std::string archive;
  ASSERT_TRUE(engine::PackAssetBundle({{"season_music_1", 40, "x"}}, archive));
  const std::string from = "season_music_1.ogg", to = "../../../evil1.ogg";
  ASSERT_EQ(from.size(), to.size());
  for (std::size_t at; (at = archive.find(from)) != std::string::npos;) archive.replace(at, from.size(), to);
  HostBytes("season_1", "season_music_1", archive);
  StartGame();
  ASSERT_TRUE(WaitFor([] { return PlaysShipped("season_music_1"); }));
  EXPECT_TRUE(log.Contains("not a readable bundle"));
  EXPECT_FALSE(fs::exists(Cached("season_1")));
  EXPECT_FALSE(fs::exists(dataFolder() / "evil1.ogg"));
}

TEST_F(BundleDownloadTest, ABundleWithoutTheListedClipEndsInTheShippedMusic) {
  Host("season_1", "season_music_1", {{"another_song", 40, "x"}});
  StartGame();
  ASSERT_TRUE(WaitFor([] { return PlaysShipped("season_music_1"); }));
  EXPECT_TRUE(log.Contains("has no clip season_music_1"));
  EXPECT_TRUE(fs::exists(Cached("season_1")));  // a whole bundle, kept; only the clip is missing
}

}  // namespace
}  // namespace lumvero::testing
