#include "game/audio/data_downloader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "game/platform/android_helper.h"
#include "game/service/http_post.h"
#include "game/service/server.h"
#include "sdk/android/recording_backend.h"
#include "sdk/engine/application.h"
#include "sdk/engine/asset_bundle.h"
#include "sdk/engine/core/scene.h"
#include "sdk/engine/json.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/runtime.h"
#include "sdk/engine/web.h"
#include "tests/support/online/online_client.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/scripted_server.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Delivery;
using lumvero::DataDownloader;

// Packs an archive holding one clip of length 3.5. It uses EXPECT because the ASSERT macros need a
// function that returns void.
std::string BundleOf(const std::string& clip, const std::string& bytes = "OggS clip bytes") {
  std::string archive;
  EXPECT_TRUE(engine::PackAssetBundle({{clip, 3.5f, bytes}}, archive));
  return archive;
}

// One list entry as the service writes it.
std::string Entry(const std::string& clip, const std::string& bundle, const std::string& variant = "",
                  const std::string& type = "audio", const std::string& extra = "") {
  // The text is joined without escaping, so names with quotes, backslashes or control characters
  // have to go through engine::Json instead. The extra part lands right after the bundle's closing
  // quote and must therefore begin with a comma.
  return R"({"name":")" + clip + R"(","extension":"ogg","variant":")" + variant + R"(","type":")" + type +
         R"(","bundle":")" + bundle + "\"" + extra + "}";
}
std::string List(const std::vector<std::string>& entries) {
  std::string out = R"({"status":true,"message":"","musics":[)";
  for (std::size_t i = 0; i < entries.size(); ++i) out += (i ? "," : "") + entries[i];
  return out + "]}";
}

class DataDownloaderTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    engine::AssetBundle::UnloadAllAssetBundles(true);
    SetList(R"({"status":true,"message":"","musics":[]})");
    world_.Begin(dataFolder(), host.host(), 19);  // plain http for the local host
    Boot();
  }
  void TearDown() override {
    engine::Runtime::Reset();
    world_.End();
    SceneFixture::TearDown();
  }

  // A scene with the service's queue and client and, on an object of its own, the downloader
  // (which finds the client by itself).
  void Boot() {
    BootScene("Main Menu", [](engine::Scene&) {
      lumvero::Server& server = testing_support::CreateServiceObject();
      engine::GameObject::Create("Downloader").AddComponent<DataDownloader>().server = &server;
    });
  }
  DataDownloader& downloader() { return *Find("Downloader").GetComponent<DataDownloader>(); }

  bool StepUntil(const std::function<bool()>& done, double wallSeconds = 15) { return StepUntilReal(done, wallSeconds); }
  // Runs on without a condition to wait for, which suits checks that something does not happen.
  void Settle(int frames = 30) { SettleReal(frames, 4); }
  // Waits until the downloader has nothing left to do: no list request, no download.
  bool Idle() {
    auto* post = Find("Service").GetComponent<lumvero::HttpPost>();
    // Both parts are needed: while the list is still on its way no download is pending yet, so the
    // count alone would end the wait too early.
    return StepUntil([&] { return post->finished && downloader().pendingDownloads() == 0; });
  }

  // GetClip(index) until a clip arrives or everything has stayed quiet for some frames.
  engine::ClipRef Clip(int index) {
    engine::ClipRef got;
    bool called = false;
    downloader().GetClip(index, [&](const engine::ClipRef& c) {
      got = c;
      called = true;
    });
    auto* post = Find("Service").GetComponent<lumvero::HttpPost>();
    int quiet = 0;
    StepUntil([&] {
      // Counts quiet frames in a row and starts again at 0 on any activity. A single quiet frame
      // may just be the gap between the list's arrival and the start of a download, so more than
      // 10 are required.
      quiet = post->finished && downloader().pendingDownloads() == 0 ? quiet + 1 : 0;
      return called || quiet > 10;
    });
    // Null covers both a callback that never came and one that brought no clip; tests that care
    // about the reason read the log.
    return got;
  }

  static std::string Stored(const std::string& name) { return DataDownloader::PathOf(name); }
  std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    // With the error code, a missing folder gives an empty range instead of an exception, so an
    // empty result means either no folder or nothing in it.
    for (auto& e : fs::recursive_directory_iterator(folder, ec)) out.push_back(e.path());
    return out;
  }

  // The service's list and the bundles under the asset path, on one local server.
  void SetList(std::string json, int status = 200) { host.Script("GetBundleList", {status, std::move(json)}); }
  void Serve(const std::string& name, std::string bytes, Delivery delivery = Delivery::Whole) {
    host.ServeFile(DataDownloader::kAssetPath + name, std::move(bytes), delivery);
  }
  std::string AssetUrl() const { return "http://" + host.host() + DataDownloader::kAssetPath; }
  // The bundle names asked for, in order.
  std::vector<std::string> Gets() const {
    std::vector<std::string> names;
    // Keeps what follows the last slash, so an address path ending in "/season_2" becomes
    // "season_2".
    for (const std::string& path : host.downloads()) names.push_back(path.substr(path.rfind('/') + 1));
    return names;
  }
  int ListRequests() const { return host.Count("GetBundleList"); }

  // Declared before world_, so it is built first and destroyed last, and the client's surroundings
  // do not outlive the server.
  testing_support::ScriptedServer host;

 private:
  testing_support::ServiceClientWorld world_;
};

TEST(DataDownloaderNames, BundleNameCarriesTheVariantAfterADot) {
  DataDownloader::Asset plain{"m", "ogg", "", "audio", "season_1"};
  DataDownloader::Asset variant{"m", "ogg", "hq", "audio", "season_1"};
  // An empty variant must add no dot, otherwise a plain bundle would be looked for as "season_1.".
  EXPECT_EQ(plain.GetAssetBundleName(), "season_1");
  EXPECT_EQ(variant.GetAssetBundleName(), "season_1.hq");
}

TEST(DataDownloaderNames, ListReadsTheWireNamesAndRefusesANonObject) {
  // The first entry carries the optional size and checksum plus an unknown field, which is
  // ignored. The second leaves them out to show the defaults.
  auto list = DataDownloader::Assets::Parse(
      List({Entry("song", "b", "v", "audio", R"(,"size":12,"sha256":"ab","extra":1)"), Entry("x", "c")}));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->musics.size(), 2u);
  const auto& a = list->musics[0];
  EXPECT_EQ(a.name, "song");
  EXPECT_EQ(a.extension, "ogg");
  EXPECT_EQ(a.variant, "v");
  EXPECT_EQ(a.type, "audio");
  EXPECT_EQ(a.bundle, "b");
  EXPECT_EQ(a.size, 12);
  EXPECT_EQ(a.sha256, "ab");
  EXPECT_EQ(list->musics[1].size, -1);  // not given: not checked
  // An array is valid JSON but no list object, so it is refused like broken text, while an empty
  // object passes as a list without entries.
  EXPECT_FALSE(DataDownloader::Assets::Parse("[1,2]"));
  EXPECT_FALSE(DataDownloader::Assets::Parse("not json"));
  EXPECT_TRUE(DataDownloader::Assets::Parse("{}")->musics.empty());
}

TEST_F(DataDownloaderTest, AssetHostDefaultsToTheServiceHostWithTheBundlePath) {
  Step(1);
  // With baseUrl unset the address comes from the service host; once set, it is used exactly as
  // given.
  EXPECT_EQ(downloader().BaseUrl(), AssetUrl());
  downloader().baseUrl = "https://cdn.example/x/";
  EXPECT_EQ(downloader().BaseUrl(), "https://cdn.example/x/");
}

// The full path with nothing cached: one list request, one bundle request, a file in the bundles
// folder, then the clip from the loaded bundle. The "not found" line shows that the device was
// checked as well.
TEST_F(DataDownloaderTest, GetClipFetchesTheListThenTheBundleAndHandsOverTheClipFromMemory) {
  SetList(List({Entry("season_music_2", "season_2")}));
  Serve("season_2", BundleOf("season_music_2", "OggS two"));
  engine::ClipRef clip = Clip(0);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, "season_music_2");
  ASSERT_NE(clip->data, nullptr);
  EXPECT_EQ(*clip->data, "OggS two");
  EXPECT_FLOAT_EQ(clip->length, 3.5f);
  EXPECT_EQ(ListRequests(), 1);
  EXPECT_EQ(Gets(), std::vector<std::string>{"season_2"});
  EXPECT_TRUE(fs::exists(Stored("season_2")));
  EXPECT_EQ(fs::path(Stored("season_2")).parent_path(), dataFolder() / "bundles");
  ASSERT_TRUE(downloader().assets);
  EXPECT_EQ(downloader().loadedAssetBundle->name(), "season_2");
  EXPECT_TRUE(log.Contains("season_2 downloading..."));
  EXPECT_TRUE(log.Contains("season_2 download complete."));
  EXPECT_TRUE(log.Contains("season_2 saved to data folder."));
  EXPECT_TRUE(log.Contains("file " + Stored("season_2") + " not found."));
}

TEST_F(DataDownloaderTest, AVariantIsStoredAndFetchedUnderBundleDotVariant) {
  SetList(List({Entry("song", "season_1", "hq")}));
  Serve("season_1.hq", BundleOf("song"));
  ASSERT_NE(Clip(0), nullptr);
  EXPECT_EQ(Gets(), std::vector<std::string>{"season_1.hq"});
  EXPECT_TRUE(fs::exists(Stored("season_1.hq")));
}

TEST_F(DataDownloaderTest, ASecondLookupUsesTheLoadedBundleWithoutFileOrNetwork) {
  SetList(List({Entry("song", "season_1")}));
  Serve("season_1", BundleOf("song"));
  engine::ClipRef first = Clip(0);
  ASSERT_NE(first, nullptr);
  // With the stored file gone, the loaded bundle is the only source left that needs no request.
  fs::remove(Stored("season_1"));
  engine::ClipRef second;
  downloader().GetClip(0, [&](const engine::ClipRef& c) { second = c; });
  EXPECT_EQ(second, first);  // at once: list kept, bundle loaded
  // Gives a stray request time to reach the server before the counts are read.
  Settle();
  EXPECT_EQ(ListRequests(), 1);
  EXPECT_EQ(Gets().size(), 1u);
}

TEST_F(DataDownloaderTest, ABundleOnTheDeviceIsLoadedWithoutADownload) {
  SetList(List({Entry("song", "season_1")}));
  // Nothing is served and the stored clip has its own bytes, so "cached" can only have come from
  // this file.
  ASSERT_TRUE(engine::BundleFiles::WriteWhole(Stored("season_1"), BundleOf("song", "cached")));
  engine::ClipRef clip = Clip(0);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(*clip->data, "cached");
  EXPECT_TRUE(Gets().empty());
  EXPECT_TRUE(log.Contains("file " + Stored("season_1") + " found."));
}

TEST_F(DataDownloaderTest, DownloadAssetsFetchesOnlyMissingBundlesInOrderOneAtATime) {
  SetList(List({Entry("a", "one"), Entry("b", "two"), Entry("c", "three")}));
  Serve("one", BundleOf("a"));
  Serve("two", BundleOf("b"));
  Serve("three", BundleOf("c"));
  ASSERT_TRUE(engine::BundleFiles::WriteWhole(Stored("two"), BundleOf("b")));
  downloader().DownloadAssets();
  // Counting requests as well as pending downloads keeps the wait from ending at the start, when
  // nothing is queued yet. Bundle "two" is already stored, so three entries make two requests.
  ASSERT_TRUE(StepUntil([&] { return Gets().size() == 2 && downloader().pendingDownloads() == 0; }));
  Idle();
  EXPECT_EQ(Gets(), (std::vector<std::string>{"one", "three"}));
  // A peak of one transfer at a time proves that the downloads did not overlap.
  EXPECT_EQ(host.maxInFlight(), 1);
  EXPECT_TRUE(fs::exists(Stored("one")));
  EXPECT_TRUE(fs::exists(Stored("three")));
  EXPECT_TRUE(log.Contains("asset two is downloaded."));
  EXPECT_FALSE(downloader().assets);  // the list of DownloadAssets is not kept
}

TEST_F(DataDownloaderTest, AFailedDownloadLeavesNoFileAndTheNextRequestTriesAgain) {
  SetList(List({Entry("song", "season_1")}));
  Serve("season_1", BundleOf("song"), Delivery::Error);
  EXPECT_EQ(Clip(0), nullptr);
  EXPECT_TRUE(log.Contains("HTTP 500"));
  EXPECT_TRUE(FilesIn(dataFolder() / "bundles").empty());

  Serve("season_1", BundleOf("song"));
  EXPECT_NE(Clip(0), nullptr);
  // One request for each Clip call: the failed lookup did not retry by itself, and its failure did
  // not block the next one.
  EXPECT_EQ(Gets().size(), 2u);
}

TEST_F(DataDownloaderTest, ATruncatedDownloadIsNotSaved) {
  SetList(List({Entry("song", "season_1")}));
  Serve("season_1", BundleOf("song", std::string(40000, 'x')), Delivery::CutShort);
  EXPECT_EQ(Clip(0), nullptr);
  EXPECT_TRUE(FilesIn(dataFolder() / "bundles").empty());  // neither the bundle nor a partial file
  EXPECT_FALSE(fs::exists(Stored("season_1") + ".part"));
}

// One way for a download to disagree with its list entry. The extra text is added to the entry as
// it stands, served is the body the host sends, and logged is a piece of the message that tells
// which check refused it.
struct MismatchCase {
  const char* what;
  std::string extra;  // list fields
  std::string served;
  const char* logged;
};

class DownloadMismatchTest : public DataDownloaderTest, public ::testing::WithParamInterface<MismatchCase> {};

TEST_P(DownloadMismatchTest, IsNotSaved) {
  const MismatchCase& c = GetParam();
  SetList(List({Entry("song", "season_1", "", "audio", c.extra)}));
  Serve("season_1", c.served);
  EXPECT_EQ(Clip(0), nullptr) << c.what;
  EXPECT_FALSE(fs::exists(Stored("season_1"))) << c.what;
  EXPECT_TRUE(log.Contains(c.logged)) << c.what;
}

// Shared by the cases below, so the size and checksum in the list are computed from the very bytes
// that are served.
const std::string kGood = BundleOf("song");

// Each case spoils one thing only. The size case claims one byte more than kGood has, and the
// checksum case gives the hash of another text. The last two list neither, so the check of the
// archive itself has to refuse them.
INSTANTIATE_TEST_SUITE_P(
    Downloads, DownloadMismatchTest,
    ::testing::Values(
        MismatchCase{"size", R"(,"size":)" + std::to_string(kGood.size() + 1), kGood, "the list says"},
        MismatchCase{"checksum", R"(,"sha256":")" + engine::Sha256Hex("other") + "\"", kGood, "checksum"},
        MismatchCase{"not a bundle", "", "<html>maintenance</html>", "not a readable bundle"},
        MismatchCase{"hostile entry", "",
                     [] {
                       // A bundle whose clip file name climbs out of its folder.
                       std::string archive;
                       engine::PackAssetBundle({{"song", 1, "x"}}, archive);
                       const std::string from = "song.ogg", to = "../x.ogg";
                       // A zip holds an entry's name both in front of its data and in the
                       // directory at the end, so every occurrence is replaced. Both names are 8
                       // characters long, which keeps the stored lengths and offsets right, and
                       // the loop ends because the new name does not contain the old one.
                       for (std::size_t at; (at = archive.find(from)) != std::string::npos;)
                         archive.replace(at, from.size(), to);
                       return archive;
                     }(),
                     "not a readable bundle"}),
    [](const ::testing::TestParamInfo<MismatchCase>& info) {
      // GoogleTest accepts only letters, digits and underscores here, so "not a bundle" becomes
      // "not_a_bundle". The cast is needed because isalnum is undefined for negative char values.
      std::string n;
      for (char ch : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

// The counterpart to the mismatch cases: it shows that wrong values cause the refusal there, not
// the mere presence of the two fields.
TEST_F(DataDownloaderTest, AMatchingSizeAndChecksumAreAccepted) {
  SetList(List({Entry("song", "season_1", "", "audio",
                           R"(,"size":)" + std::to_string(kGood.size()) + R"(,"sha256":")" +
                               engine::Sha256Hex(kGood) + "\"")}));
  Serve("season_1", kGood);
  EXPECT_NE(Clip(0), nullptr);
}

struct BadName {
  std::string bundle, variant;
};

class BadNameTest : public DataDownloaderTest, public ::testing::WithParamInterface<BadName> {};

TEST_P(BadNameTest, IsRefusedWithoutARequestOrAFile) {
  const BadName& n = GetParam();
  // Built as a Json value because some names hold a backslash, a line break or a zero byte, which
  // dump() escapes.
  engine::Json list = {{"status", true}, {"message", ""},
                       {"musics", {{{"name", "song"}, {"extension", "ogg"}, {"variant", n.variant},
                                    {"type", "audio"}, {"bundle", n.bundle}}}}};
  SetList(list.dump());
  EXPECT_EQ(Clip(0), nullptr);
  // The same name is tried through the second entry point too, since DownloadAssets handles list
  // entries without a GetClip call.
  downloader().DownloadAssets();
  Settle();
  Idle();
  EXPECT_TRUE(Gets().empty());
  EXPECT_TRUE(log.Contains("refused asset bundle name"));
  EXPECT_FALSE(fs::exists(dataFolder() / "bundles"));
  // From inside the bundles folder, "../prefs" would land exactly here.
  EXPECT_FALSE(fs::exists(dataFolder() / "prefs"));
}

// Covers both parts of a name and their combination: "season." with variant ".x" joins to
// "season...x". The explicit length 3 keeps the zero byte and the letter after it, where a bare
// literal would end at "a".
INSTANTIATE_TEST_SUITE_P(Names, BadNameTest,
                         ::testing::Values(BadName{"../prefs", ""}, BadName{"a/b", ""}, BadName{"a\\b", ""},
                                           BadName{"..", ""}, BadName{std::string("a\0b", 3), ""},
                                           BadName{"a\nb", ""}, BadName{"season", "../../prefs"},
                                           BadName{"season", "x/y"}, BadName{"season.", ".x"},
                                           BadName{"", ""}));

TEST_F(DataDownloaderTest, NamesArePercentEncodedInTheAddress) {
  // '#' and a space would otherwise cut the address short; Persian letters pass as UTF-8.
  const std::string name = "موسیقی #1";
  // The entry has no extension and the list no status or message, and it is still accepted.
  engine::Json list = {{"musics", {{{"name", "song"}, {"variant", ""}, {"type", "audio"}, {"bundle", name}}}}};
  SetList(list.dump());
  Serve(name, BundleOf("song"));
  EXPECT_NE(Clip(0), nullptr);
  // The server sees the original name again after decoding, while %23 in the log is the encoded
  // '#'.
  EXPECT_EQ(Gets(), std::vector<std::string>{name});
  EXPECT_TRUE(log.Contains("%23"));
  EXPECT_TRUE(fs::exists(Stored(name)));
}

TEST_F(DataDownloaderTest, AnEntryThatIsNotAudioFailsAfterTheBundleIsLoaded) {
  ASSERT_TRUE(engine::BundleFiles::WriteWhole(Stored("pictures"), BundleOf("song")));
  DataDownloader::Asset asset{"song", "png", "", "texture", "pictures"};
  bool called = false;
  // Called directly because the exception is visible only here; a lookup through GetClip turns it
  // into a log line.
  EXPECT_THROW(downloader().OnAssetBundleLoaded(asset, [&](const engine::ClipRef&) { called = true; }),
               std::out_of_range);
  EXPECT_FALSE(called);
  // The entry's type is checked after loading, so the bundle stays loaded although no clip was
  // handed over.
  ASSERT_NE(downloader().loadedAssetBundle, nullptr);
  EXPECT_EQ(downloader().loadedAssetBundle->name(), "pictures");

  // Through GetClip the failure is logged and the game goes on.
  SetList(List({Entry("song", "pictures", "", "texture")}));
  EXPECT_EQ(Clip(0), nullptr);
  EXPECT_TRUE(log.Contains("not \"audio\""));
}

TEST_F(DataDownloaderTest, ABundleWithoutTheClipIsTriedOnceMoreAndGivenUp) {
  SetList(List({Entry("wanted", "season_1")}));
  Serve("season_1", BundleOf("other"));
  EXPECT_EQ(Clip(0), nullptr);
  // The archive is readable and gets stored, so the second try reads the file again instead of
  // downloading it again.
  EXPECT_EQ(Gets().size(), 1u);
  // Read after the download, then once more, and not for ever.
  EXPECT_EQ(log.Count("file " + Stored("season_1") + " found."), 2);
  EXPECT_TRUE(log.Contains("has no clip wanted"));
}

TEST_F(DataDownloaderTest, AnotherVariantLoadedByNameIsReplacedByTheEntrysOwnFile) {
  // Shares the base name "season_1" with the entry but has another variant and another clip. The
  // lookup must not settle for it and has to end with "season_1.hq" from the device.
  ASSERT_NE(engine::AssetBundle::LoadFromMemory("season_1.lq", BundleOf("other")), nullptr);
  ASSERT_TRUE(engine::BundleFiles::WriteWhole(Stored("season_1.hq"), BundleOf("song", "hq bytes")));
  SetList(List({Entry("song", "season_1", "hq")}));
  engine::ClipRef clip = Clip(0);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(*clip->data, "hq bytes");
  EXPECT_EQ(downloader().loadedAssetBundle->name(), "season_1.hq");
  EXPECT_TRUE(Gets().empty());
}

TEST_F(DataDownloaderTest, AStoredFileThatIsNotABundleIsMovedAsideAndFetchedOnce) {
  ASSERT_TRUE(engine::BundleFiles::WriteWhole(Stored("season_1"), "half a zip"));
  SetList(List({Entry("song", "season_1")}));
  Serve("season_1", BundleOf("song", "fresh"));
  engine::ClipRef clip = Clip(0);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(*clip->data, "fresh");
  EXPECT_EQ(Gets().size(), 1u);
  // The unreadable bytes are kept under a new name, which frees the bundle's own name for the
  // download.
  EXPECT_EQ(engine::BundleFiles::Read(Stored("season_1") + ".bad", 100), "half a zip");
  EXPECT_TRUE(log.Contains("moved aside"));
}

// A stored bundle is checked against the list when it is read, not only when it was saved: the
// same size with a byte changed is put aside and fetched again.
TEST_F(DataDownloaderTest, AStoredBundleWithAFlippedByteIsFetchedAgain) {
  const std::string good = BundleOf("song", "fresh");
  std::string flipped = good;
  const std::size_t at = flipped.find("fresh");
  ASSERT_NE(at, std::string::npos);
  flipped[at + 2] = 'E';  // the clip reads "frEsh": still a bundle, but not the one listed
  ASSERT_TRUE(engine::BundleFiles::WriteWhole(Stored("season_1"), flipped));
  SetList(
      List({Entry("song", "season_1", "", "audio",
                  R"(,"size":)" + std::to_string(good.size()) + R"(,"sha256":")" + engine::Sha256Hex(good) + "\"")}));
  Serve("season_1", good);
  engine::ClipRef clip = Clip(0);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(*clip->data, "fresh");
  EXPECT_EQ(Gets().size(), 1u);
  EXPECT_EQ(engine::BundleFiles::Read(Stored("season_1") + ".bad", good.size() + 1), flipped);
  EXPECT_EQ(engine::BundleFiles::Read(Stored("season_1"), good.size() + 1), good);
  EXPECT_TRUE(log.Contains("SHA-256"));
}

TEST_F(DataDownloaderTest, GivesUpWhenTheFetchedFileIsNoBetter) {
  ASSERT_TRUE(engine::BundleFiles::WriteWhole(Stored("season_1"), "half a zip"));
  SetList(List({Entry("song", "season_1")}));
  Serve("season_1", "still no zip");
  EXPECT_EQ(Clip(0), nullptr);
  EXPECT_EQ(Gets().size(), 1u);
  // The count is read again after a pause to catch a late retry: a bad file on the device earns
  // one download, and a bad download earns no other.
  Settle();
  EXPECT_EQ(Gets().size(), 1u);
}

TEST_F(DataDownloaderTest, NoListMeansNothingHappensAndANamedLookupHearsOfIt) {
  SetList("", 500);
  EXPECT_EQ(Clip(0), nullptr);
  EXPECT_FALSE(downloader().assets);

  bool failed = false, got = false;
  // GetClipNamed takes a second callback for failure, so the caller learns that the list could not
  // be had, where GetClip only leaves its caller without a clip.
  downloader().GetClipNamed("song", [&](const engine::ClipRef&) { got = true; }, [&] { failed = true; });
  EXPECT_TRUE(StepUntil([&] { return failed; }));
  EXPECT_FALSE(got);
  EXPECT_TRUE(Gets().empty());
}

TEST_F(DataDownloaderTest, NamedLookupFindsTheAudioEntryOfThatClip) {
  // The first entry has the right clip name but the wrong type. Matching by name alone would pick
  // "pictures", so the single request for "season_3" proves that the type counts too.
  SetList(List({Entry("song", "pictures", "", "texture"), Entry("song", "season_3"), Entry("x", "season_4")}));
  Serve("season_3", BundleOf("song"));
  engine::ClipRef clip;
  bool failed = false;
  downloader().GetClipNamed("song", [&](const engine::ClipRef& c) { clip = c; }, [&] { failed = true; });
  ASSERT_TRUE(StepUntil([&] { return clip != nullptr || failed; }));
  EXPECT_NE(clip, nullptr);
  EXPECT_EQ(Gets(), std::vector<std::string>{"season_3"});

  bool missing = false;
  // The success callback may be null here because no entry matches and only the failure callback
  // runs.
  downloader().GetClipNamed("absent", nullptr, [&] { missing = true; });
  EXPECT_TRUE(missing);  // the list is kept: at once
}

TEST_F(DataDownloaderTest, TwoLookupsOfOneBundleShareOneDownload) {
  SetList(List({Entry("song", "season_1")}));
  Serve("season_1", BundleOf("song"));
  int got = 0;
  downloader().GetClip(0, [&](const engine::ClipRef& c) { got += c != nullptr; });
  // Made before any frame has run, so both lookups are open at once. They must share the list
  // request and the download, yet each gets its own callback; adding the comparison counts only
  // clips that are not null.
  downloader().GetClip(0, [&](const engine::ClipRef& c) { got += c != nullptr; });
  ASSERT_TRUE(StepUntil([&] { return got == 2; }));
  EXPECT_EQ(ListRequests(), 1);
  EXPECT_EQ(Gets().size(), 1u);
}

TEST_F(DataDownloaderTest, ReportsProgressWhileABundleDownloads) {
  const std::string archive = BundleOf("song", std::string(200000, 'x'));
  SetList(List({Entry("song", "season_1")}));
  Serve("season_1", archive, Delivery::Slow);
  // The pause between pieces stretches the transfer over several frames, so progress can be
  // sampled on the way.
  host.SetSlowPause(40);
  downloader().GetClip(0, nullptr);
  std::vector<std::size_t> seen;
  // Starts at a value that cannot equal the archive's size, so the later check passes only if a
  // size was read during the download.
  long long expected = -2;
  ASSERT_TRUE(StepUntil([&] {
    if (!downloader().downloadingBundle().empty()) {
      EXPECT_EQ(downloader().downloadingBundle(), "season_1");
      if (downloader().downloadedBytes() > 0) {
        seen.push_back(downloader().downloadedBytes());
        expected = downloader().expectedBytes();
      }
    }
    return fs::exists(Stored("season_1"));
  }));
  ASSERT_GE(seen.size(), 2u);
  // Equal neighbours are allowed, since two frames may pass without new bytes; a falling count is
  // not.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // A first reading below the full size shows that progress was reported during the transfer and
  // not just at its end.
  EXPECT_LT(seen.front(), archive.size());
  EXPECT_EQ(expected, static_cast<long long>(archive.size()));
  EXPECT_TRUE(downloader().downloadingBundle().empty());
}

}  // namespace
