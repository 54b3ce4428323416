// The season music download as the program shows it: a fresh device lists the bundles at the
// real game service (127.0.0.1, TLS) and fetches the first season's from an asset host that
// sends half of it and then holds back, so the picture catches the progress card half full and
// the game quits mid-download; the next start fetches it whole, and the one after plays the
// music from the device without asking the host again.
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "sdk/engine/asset_bundle.h"
#include "tests/e2e/lumvero_program.h"
#include "tests/support/loopback_server.h"
#include "tests/support/service_process.h"

namespace {

using namespace e2e;

// Serves the build's bundles under /b/: while held, the first half of a bundle and then nothing
// more until released; once released, whole. Each time it has sent a half and holds back it
// writes the file holding(), which the game's script awaits.
class HesitantHost {
 public:
  HesitantHost(std::string folder, fs::path holding)
      : folder_(std::move(folder)), holding_(std::move(holding)), server_([this](httplib::Server& s) {
          s.Get(R"(/b/(.+))", [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
        }) {}
  ~HesitantHost() { held_ = false; }
  std::string url() const { return server_.Url("/b/"); }
  int requests() const { return requests_; }
  void Release() { held_ = false; }
  const fs::path& holding() const { return holding_; }
  // Ready for the next download that is to be held.
  void Rearm() { fs::remove(holding_); }

 private:
  void Serve(const httplib::Request& req, httplib::Response& res) {
    ++requests_;
    auto bytes = engine::BundleFiles::Read(folder_ + "/" + std::string(req.matches[1]), 64u << 20);
    if (!bytes) {
      res.status = 404;
      return;
    }
    auto body = std::make_shared<std::string>(std::move(*bytes));
    res.set_content_provider(body->size(), "application/octet-stream",
                             [this, body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               const std::size_t half = body->size() / 2;
                               if (offset >= half && held_) {
                                 std::ofstream(holding_) << offset;
                                 while (held_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                               }
                               const std::size_t end = offset < half ? half : body->size();
                               return sink.write(body->data() + offset, end - offset);  // false: the game left
                             });
  }

  std::string folder_;
  fs::path holding_;
  std::atomic<int> requests_{0};
  std::atomic<bool> held_{true};
  testing_support::LoopbackServer server_;  // last: it stops before the state its routes read goes
};

const std::string kBundles = std::string(LUMVERO_BUILD_DIR) + "/assets/bundles";

// Registers the build's first season bundle with the service.
::testing::AssertionResult HostSeasonOne(testing_support::ServiceProcess& service) {
  auto added =
      service.Admin("add-bundle", "--bundle", "season_1", "--clip", "season_music_1", "--file", kBundles + "/season_1");
  if (added.exitCode == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "add-bundle: " << added.out;
}

TEST(BundleDownloadLook, TheProgressCardWhileTheSeasonMusicArrivesThenTheCache) {
  if (!engine::BundleFiles::Exists(kBundles + "/season_1")) GTEST_SKIP() << "this build made no season bundles";
  testing_support::ServiceProcess service;
  ASSERT_TRUE(HostSeasonOne(service));
  TempFolder folder;
  HesitantHost host(kBundles, folder / "holding");
  const std::string shot = (folder / "downloading.png").string();
  const std::vector<std::string> online = {"--server",  service.host(), "--ca-file", service.caFile(),
                                           "--bundles", host.url(),     "--frames",  "1"};

  // The script waits until the host has sent half and holds back, gives the game frames to take
  // in what arrived, and shoots; the game quits with the rest still held back.
  std::vector<std::string> args = online;
  args.insert(args.end(), {"--screenshot", (folder / "quit.png").string(), "--script",
                           "await-file " + host.holding().string() + "; wait 30; shot " + shot});
  ProgramRun first = RunLumvero(LUMVERO_PROGRAM, folder / "device", args);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_TRUE(first.Says("season_1 downloading...")) << first.output;
  // A download cut off leaves nothing behind, not even a partial file.
  const fs::path cached = folder / "device" / "bundles" / "season_1";
  EXPECT_FALSE(fs::exists(cached));
  EXPECT_FALSE(fs::exists(cached.string() + ".part"));

  // The card in the picture, over the title: the bar's gold fill on its left, the teal well on
  // its right. The card is 760 x 150 at 825 above the canvas centre (540, 960); its bar is
  // 68 % of the card's width, 30 high, 28 below the card's centre.
  Picture picture = Picture::Load(shot);
  ASSERT_FALSE(picture.empty());
  const engine::Rect track{540 - 258, 960 + 825 - 28 - 15, 516, 30};
  const PixelRect bar = CanvasToPicture(track, picture.width, picture.height).Inset(0.15f);
  const PixelRect left{bar.x, bar.y, bar.width / 3, bar.height};
  const PixelRect right{bar.x + bar.width * 2 / 3, bar.y, bar.width / 3, bar.height};
  RegionLook gold = picture.Look(left), well = picture.Look(right);
  EXPECT_GT(gold.mean[0], 200) << "the left of the bar is not gold";
  EXPECT_GT(gold.mean[0], gold.mean[2] + 60);
  EXPECT_LT(well.mean[0], 120) << "the right of the bar is not the empty well";
  EXPECT_GT(well.mean[2], well.mean[0]);

  // The next start downloads it whole and keeps it.
  host.Release();
  args = online;
  args.insert(args.end(), {"--screenshot", (folder / "done.png").string(), "--script", "settle"});
  ProgramRun second = RunLumvero(LUMVERO_PROGRAM, folder / "device", args);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_TRUE(second.Says("season_1 saved to data folder.")) << second.output;
  EXPECT_TRUE(fs::exists(cached));

  // And the one after that takes it from the device.
  const int asked = host.requests();
  args = online;
  args.insert(args.end(), {"--screenshot", (folder / "again.png").string(), "--script", "settle"});
  ProgramRun third = RunLumvero(LUMVERO_PROGRAM, folder / "device", args);
  ASSERT_EQ(third.exitCode, 0) << third.output;
  EXPECT_EQ(host.requests(), asked);
  EXPECT_FALSE(third.Says("downloading...")) << third.output;
  EXPECT_TRUE(third.Says("bundles/season_1 found.")) << third.output;
}

// The card in the map and in the play scene, each in a place of its own, half full.
TEST(BundleDownloadLook, TheProgressCardInTheMapAndThePlayScene) {
  if (!engine::BundleFiles::Exists(kBundles + "/season_1")) GTEST_SKIP() << "this build made no season bundles";
  testing_support::ServiceProcess service;
  ASSERT_TRUE(HostSeasonOne(service));
  TempFolder folder;
  HesitantHost host(kBundles, folder / "holding");
  struct Case {
    const char* scene;
    engine::Rect card;  // canvas units, y up from the bottom left
  };
  for (const Case& c : {Case{"Choose Mission", {540 + 250 - 270, 960 + 640 - 75, 540, 150}},
                        Case{"Game Scene", {540 - 430, 960 - 870 - 75, 860, 150}}}) {
    const std::string shot = (folder / (std::string(c.scene) + ".png")).string();
    host.Rearm();
    ProgramRun run = RunLumvero(LUMVERO_PROGRAM, folder / c.scene,
                                {"--server", service.host(), "--ca-file", service.caFile(), "--bundles", host.url(),
                                 "--scene", c.scene, "--frames", "1", "--screenshot", (folder / "quit.png").string(),
                                 "--script", "await-file " + host.holding().string() + "; wait 30; shot " + shot});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Picture picture = Picture::Load(shot);
    ASSERT_FALSE(picture.empty()) << c.scene;
    // The bar: 68 % of the card's width, 30 high, 28 below the card's centre.
    const float w = c.card.width * 0.68f;
    const engine::Rect track{c.card.x + (c.card.width - w) / 2, c.card.y + c.card.height / 2 - 28 - 15, w, 30};
    const PixelRect bar = CanvasToPicture(track, picture.width, picture.height).Inset(0.15f);
    RegionLook gold = picture.Look({bar.x, bar.y, bar.width / 3, bar.height});
    RegionLook well = picture.Look({bar.x + bar.width * 2 / 3, bar.y, bar.width / 3, bar.height});
    EXPECT_GT(gold.mean[0], 200) << c.scene;
    EXPECT_GT(gold.mean[0], gold.mean[2] + 60) << c.scene;
    EXPECT_LT(well.mean[0], 120) << c.scene;
    EXPECT_GT(well.mean[2], well.mean[0]) << c.scene;
  }
}

}  // namespace
