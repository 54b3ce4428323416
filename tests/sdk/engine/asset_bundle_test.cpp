#include "sdk/engine/asset_bundle.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sdk/engine/core/log.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::AssetBundle;
using engine::BundleClip;

struct Entry {
  std::string name;
  std::string bytes;
  // Stored entries have a packed size equal to their real size, so only a case that sets this can
  // trip the check on the packing ratio.
  bool deflate = false;
};

// An archive written with libzip directly, so that tests can make what the packer never would.
std::string RawZip(const std::vector<Entry>& entries) {
  // The error object is used by the two calls that have no archive yet, and it has to be released
  // with zip_error_fini at the end.
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  // zip_close drops the archive's own reference to the source. Without this extra one the buffer
  // would be gone before the finished bytes are read back, and the zip_source_free below releases
  // it.
  zip_source_keep(target);
  zip_t* za = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  for (const Entry& e : entries) {
    // The last argument 0 leaves ownership of the bytes with the entry. libzip reads them only in
    // zip_close, so the entries must stay unchanged until then.
    zip_source_t* s = zip_source_buffer(za, e.bytes.data(), e.bytes.size(), 0);
    zip_int64_t i = zip_file_add(za, e.name.c_str(), s, ZIP_FL_ENC_GUESS);  // takes any bytes
    zip_set_file_compression(za, static_cast<zip_uint64_t>(i), e.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
  }
  // The archive is written into the buffer here, so its size and bytes can be asked for only after
  // this call.
  zip_close(za);
  zip_stat_t st;
  zip_source_stat(target, &st);
  std::string out(static_cast<std::size_t>(st.size), '\0');
  zip_source_open(target);
  zip_source_read(target, out.data(), st.size);
  zip_source_close(target);
  zip_source_free(target);
  zip_error_fini(&error);
  return out;
}

// The two values are pasted in without JSON escaping, so a quote or backslash in either would make
// the manifest itself malformed. The clip length is fixed at 2.5.
std::string Manifest(const std::string& clipName, const std::string& file) {
  return R"({"format":"lumvero-bundle","version":1,"clips":[{"name":")" + clipName + R"(","file":")" + file +
         R"(","length":2.5}]})";
}

std::string Packed(const std::vector<BundleClip>& clips) {
  std::string archive, error;
  // An EXPECT is used because the fatal ASSERT macros only compile in functions returning void.
  // After a failed pack the caller still gets whatever the archive string holds.
  EXPECT_TRUE(engine::PackAssetBundle(clips, archive, &error)) << error;
  return archive;
}

class AssetBundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This is a copy by value, taken before a test body can change the limits through the
    // reference that limits() returns.
    saved_ = AssetBundle::limits();
  }
  void TearDown() override {
    // The registry outlives a single test. A bundle left in it would make later checks for an
    // empty registry fail and block another load under the same name.
    AssetBundle::UnloadAllAssetBundles(true);
    AssetBundle::limits() = saved_;
  }
  engine::AssetBundleLimits saved_;
  testing_support::TempFolder temp_{"lumvero-bundle"};
  // Initialised from temp_, so it must stay declared after it: members are initialised in
  // declaration order.
  fs::path folder_ = temp_.path();
  engine::LogCapture log;
};

TEST_F(AssetBundleTest, PackedClipsReadBackByNameWithTheirBytesAndLength) {
  const std::string archive = Packed({{"season_music_1", 40, "OggS-one"}, {"season_music_2", 32.5f, "OggS-two"}});
  AssetBundle* bundle = AssetBundle::LoadFromMemory("season_1", archive);
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->name(), "season_1");
  EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"season_music_1", "season_music_2"}));
  // The second clip is asked for, so a lookup that just returned the first one would be noticed.
  // Its bytes arrive in data while path stays empty, as the clip has no file of its own.
  engine::ClipRef clip = bundle->LoadAudioClip("season_music_2");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, "season_music_2");
  EXPECT_FLOAT_EQ(clip->length, 32.5f);
  ASSERT_NE(clip->data, nullptr);
  EXPECT_EQ(*clip->data, "OggS-two");
  EXPECT_TRUE(clip->path.empty());
  EXPECT_EQ(bundle->LoadAudioClip("season_music_2"), clip);  // the same object again
  EXPECT_EQ(bundle->LoadAudioClip("season_music_9"), nullptr);
}

TEST_F(AssetBundleTest, RegistryKeepsBundlesByFileNameUntilUnloaded) {
  const fs::path file = folder_ / "season_1.hq";
  ASSERT_TRUE(engine::BundleFiles::WriteWhole(file.string(), Packed({{"a", 1, "x"}})));
  AssetBundle* bundle = AssetBundle::LoadFromFile(file.string());
  ASSERT_NE(bundle, nullptr);
  // A bundle loaded from a file is named after the last part of the path, extension included,
  // while LoadFromMemory takes the name from its caller.
  EXPECT_EQ(bundle->name(), "season_1.hq");
  EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles(), std::vector<AssetBundle*>{bundle});
  // A second load of the same name is refused while the first is loaded.
  EXPECT_EQ(AssetBundle::LoadFromFile(file.string()), nullptr);
  EXPECT_TRUE(log.Contains("already loaded"));

  engine::ClipRef taken = bundle->LoadAudioClip("a");
  // Unload(false) takes the bundle off the registry but leaves the clip, which is held by a shared
  // reference. The name is free again afterwards, so the last load of the same file succeeds.
  bundle->Unload(false);
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(*taken->data, "x");  // clips taken before stay whole
  EXPECT_NE(AssetBundle::LoadFromFile(file.string()), nullptr);
}

TEST_F(AssetBundleTest, MissingFileIsNotLoaded) {
  EXPECT_EQ(AssetBundle::LoadFromFile((folder_ / "none").string()), nullptr);
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

// One archive that must be refused. The description also becomes the test's name, so it has to
// stay unique in the table after its punctuation and spaces are replaced.
struct HostileCase {
  const char* what;
  std::vector<Entry> entries;
  const char* reason;  // a part of the logged reason
};

std::string Zeros(std::size_t n) { return std::string(n, '\0'); }

class HostileArchiveTest : public AssetBundleTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileArchiveTest, IsRefusedWithTheReasonLogged) {
  // The size cases rely on these numbers. A 5 MiB entry breaks the first bound. Entries of 3 MiB,
  // 3 MiB and a byte, and 1 MiB add up to over 7 MiB and break the second, though none exceeds 4
  // MiB alone. Eight files plus the manifest make nine entries against the limit of 8.
  AssetBundle::limits().maxEntryBytes = 4u << 20;
  AssetBundle::limits().maxTotalBytes = 6u << 20;
  AssetBundle::limits().maxEntries = 8;
  const HostileCase& c = GetParam();
  const std::string archive = RawZip(c.entries);
  std::string why;
  // Inspect hands its reason to the caller, whereas the load below reports through the log, so
  // both routes are checked on the same bytes.
  EXPECT_FALSE(AssetBundle::Inspect(archive, &why)) << c.what;
  EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  EXPECT_EQ(AssetBundle::LoadFromMemory("hostile", archive), nullptr);
  EXPECT_TRUE(log.Contains("asset bundle hostile refused")) << c.what;
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
  // Nothing was unpacked next to the test or above it.
  EXPECT_FALSE(fs::exists("evil.ogg"));
  EXPECT_FALSE(fs::exists("../evil.ogg"));
}

std::vector<Entry> WithManifest(std::vector<Entry> more, const std::string& clip = "a", const std::string& file = "a.ogg") {
  // The manifest is valid by default and names a.ogg, so a case fails for its own defect and not
  // for a missing manifest. Leaving a.ogg out of the list, as the last case does, gives a clip
  // without its entry.
  more.insert(more.begin(), Entry{"manifest.json", Manifest(clip, file)});
  return more;
}

// Each reason is matched as a part of the message, so rewording a message in the bundle code can
// break these rows. The 3 MiB of zeros in the zip bomb stay under both size bounds, which leaves
// the packing ratio as the ground for refusal.
INSTANTIATE_TEST_SUITE_P(
    Archives, HostileArchiveTest,
    ::testing::Values(
        HostileCase{"parent path", WithManifest({{"a.ogg", "x"}, {"../evil.ogg", "x"}}), "outside"},
        HostileCase{"absolute path", WithManifest({{"a.ogg", "x"}, {"/tmp/evil.ogg", "x"}}), "outside"},
        HostileCase{"sub folder", WithManifest({{"a.ogg", "x"}, {"music/evil.ogg", "x"}}), "outside"},
        HostileCase{"backslash", WithManifest({{"a.ogg", "x"}, {"..\\evil.ogg", "x"}}), "outside"},
        HostileCase{"control character", WithManifest({{"a.ogg", "x"}, {"ev\x01il.ogg", "x"}}), "outside"},
        HostileCase{"manifest names a path", WithManifest({{"../a.ogg", "x"}}, "a", "../a.ogg"), "outside"},
        HostileCase{"entry over the bound", WithManifest({{"a.ogg", Zeros(5u << 20)}}), "larger than"},
        HostileCase{"entries over the total", WithManifest({{"a.ogg", Zeros(3u << 20)}, {"b.ogg", Zeros(3u << 20) + "y"},
                                                            {"c.ogg", Zeros(1u << 20)}}),
                    "together"},
        HostileCase{"zip bomb", WithManifest({{"a.ogg", Zeros(3u << 20), true}}), "times its packed size"},
        HostileCase{"too many entries",
                    WithManifest({{"a.ogg", "x"}, {"b", "x"}, {"c", "x"}, {"d", "x"}, {"e", "x"}, {"f", "x"},
                                  {"g", "x"}, {"h", "x"}}),
                    "too many entries"},
        HostileCase{"no manifest", {{"a.ogg", "x"}}, "no manifest"},
        HostileCase{"manifest of another kind", {{"manifest.json", R"({"clips":[]})"}}, "not a bundle manifest"},
        HostileCase{"clip without its entry", WithManifest({{"b.ogg", "x"}}), "names no entry"}),
    [](const ::testing::TestParamInfo<HostileCase>& info) {
      std::string n;
      // GoogleTest accepts only letters, digits and underscores in these names, so "parent path"
      // becomes "parent_path". The cast is needed because isalnum is undefined for negative char
      // values.
      for (char ch : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

TEST_F(AssetBundleTest, BytesThatAreNotAZipArchiveAreRefused) {
  // A zip archive keeps its directory at the end, so the half that is cut off below takes the
  // directory with it.
  const std::string archive = Packed({{"a", 1, std::string(2000, 'x')}});
  for (const std::string& bytes : {std::string("<html>not found</html>"), archive.substr(0, archive.size() / 2),
                                   std::string()}) {
    std::string why;
    EXPECT_FALSE(AssetBundle::Inspect(bytes, &why));
    EXPECT_FALSE(why.empty());
  }
}

TEST_F(AssetBundleTest, AFileOverTheBoundIsNotRead) {
  // Set before the load and far below the 5000 bytes of clip data packed into the file.
  AssetBundle::limits().maxFileBytes = 1000;
  const fs::path file = folder_ / "big";
  ASSERT_TRUE(engine::BundleFiles::WriteWhole(file.string(), Packed({{"a", 1, std::string(5000, 'x')}})));
  EXPECT_EQ(AssetBundle::LoadFromFile(file.string()), nullptr);
}

TEST_F(AssetBundleTest, PackerRefusesNamesThatAreNotPlain) {
  for (const char* name : {"", "../a", "a/b", "a\\b", "..", "manifest"}) {
    std::string archive, error;
    // With the extension json the clip would be stored as manifest.json, the name the bundle's own
    // manifest uses. The other names are bad whatever their extension.
    const std::string ext = std::string(name) == "manifest" ? "json" : "ogg";
    EXPECT_FALSE(engine::PackAssetBundle({{name, 1, "x", ext}}, archive, &error)) << name;
  }
  std::string archive, error;
  // Two clips may not share a name even when their lengths and bytes differ, because clips are
  // looked up by name.
  EXPECT_FALSE(engine::PackAssetBundle({{"a", 1, "x"}, {"a", 2, "y"}}, archive, &error));
  EXPECT_NE(error.find("twice"), std::string::npos);
}

TEST(PlainNameTest, RefusesSeparatorsParentsAndControlCharacters) {
  struct Case {
    // A std::string rather than a C string, because the case with an embedded zero byte would
    // otherwise shrink to the plain name "a". The table also fixes that letters outside ASCII,
    // spaces and # pass, while two dots in a row are refused even in the middle of a name.
    std::string name;
    bool plain;
  };
  for (const Case& c : std::vector<Case>{{"season_1", true},
                                         {"season_1.hq", true},
                                         {"موسیقی", true},
                                         {"song #1", true},
                                         {"", false},
                                         {".", false},
                                         {"..", false},
                                         {"a..b", false},
                                         {"a/b", false},
                                         {"a\\b", false},
                                         {std::string("a\0b", 3), false},
                                         {"a\nb", false},
                                         {"a\x7f", false}})
    EXPECT_EQ(engine::IsPlainName(c.name), c.plain) << c.name;
}

TEST(Sha256Test, KnownDigests) {
  // The comparison is exact, so it also requires the digest to be in lowercase hex.
  EXPECT_EQ(engine::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(engine::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(AssetBundleTest, WholeWritesLeaveNoTemporaryFileAndReplaceTheOld) {
  // The folder "sub" does not exist yet, so the first write has to create it.
  const fs::path file = folder_ / "sub" / "bundle";
  ASSERT_TRUE(engine::BundleFiles::WriteWhole(file.string(), "first"));
  ASSERT_TRUE(engine::BundleFiles::WriteWhole(file.string(), "second"));
  EXPECT_EQ(engine::BundleFiles::Read(file.string(), 100), "second");
  EXPECT_FALSE(fs::exists(file.string() + ".part"));
  // The file holds 6 bytes. A bound of 3 gives no value at all instead of the first three bytes.
  EXPECT_EQ(engine::BundleFiles::Read(file.string(), 3), std::nullopt);  // over the bound

  // The file is renamed with ".bad" added and its content is kept, which frees the original path.
  ASSERT_TRUE(engine::BundleFiles::MoveAside(file.string()));
  EXPECT_FALSE(engine::BundleFiles::Exists(file.string()));
  EXPECT_EQ(engine::BundleFiles::Read(file.string() + ".bad", 100), "second");
}

TEST_F(AssetBundleTest, AWriteThatCannotHappenIsReportedAndLeavesNothing) {
  const fs::path blocker = folder_ / "file";
  // The unnamed stream is closed at the end of this statement, so the file is on disk before the
  // write below tries to use it as a folder.
  std::ofstream(blocker) << "x";
  const fs::path file = blocker / "bundle";  // a folder that is a file
  EXPECT_FALSE(engine::BundleFiles::WriteWhole(file.string(), "bytes"));
  EXPECT_TRUE(log.Contains("cannot write"));
}

}  // namespace
