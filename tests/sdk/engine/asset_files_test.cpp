#include "sdk/engine/asset_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class AssetFilesTest : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& bytes) {
    // Binary mode stops Windows from changing line ends. The unnamed stream closes with the
    // statement, so the bytes can be read at once.
    std::ofstream(folder / name, std::ios::binary) << bytes;
  }
  testing_support::TempFolder temp{"lumvero-asset-files"};
  fs::path folder = temp.path();
};

TEST_F(AssetFilesTest, AFileIsReadWholeWithItsBytes) {
  // The length 9 is given because the literal contains a zero byte, at which a plain conversion
  // would stop after "one".
  const std::string bytes("one\0two\r\n", 9);
  Write("a.bin", bytes);
  Write("empty.json", "");
  EXPECT_EQ(engine::ReadAssetFile(folder / "a.bin"), bytes);
  EXPECT_EQ(engine::ReadAssetFile(folder / "empty.json"), std::string());
}

// A bound refuses a file larger than it, never a part of one.
TEST_F(AssetFilesTest, ABoundRefusesALargerFileWhole) {
  Write("ten.bin", "0123456789");
  const struct {
    std::uintmax_t bound;
    std::optional<std::string> read;
  } cases[] = {{9, std::nullopt}, {10, "0123456789"}, {11, "0123456789"}, {0, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bound);
    EXPECT_EQ(engine::ReadAssetFile(folder / "ten.bin", c.bound), c.read);
  }
  Write("empty.json", "");
  EXPECT_EQ(engine::ReadAssetFile(folder / "empty.json", 0), std::string());
}

TEST_F(AssetFilesTest, WhatIsNoPlainFileReadsAsNothing) {
  fs::create_directory(folder / "sub.json");
  EXPECT_EQ(engine::ReadAssetFile(folder / "missing.json"), std::nullopt);
  EXPECT_EQ(engine::ReadAssetFile(folder / "sub.json"), std::nullopt);
  EXPECT_EQ(engine::ReadAssetFile(folder), std::nullopt);
  EXPECT_TRUE(engine::IsAssetFolder(folder / "sub.json"));
  EXPECT_FALSE(engine::IsAssetFolder(folder / "missing"));
  EXPECT_TRUE(engine::AssetExists(folder / "sub.json"));
  EXPECT_FALSE(engine::AssetExists(folder / "missing"));
}

TEST_F(AssetFilesTest, NamesAreThoseOfTheExtension) {
  Write("level_2.json", "{}");
  Write("level_10.json", "{}");
  Write("notes.txt", "");
  Write("json", "");
  fs::create_directory(folder / "folder.json");
  std::vector<std::string> names = engine::AssetFileNames(folder, ".json");
  // Sorted here so that the check does not depend on the order of the listing. The sort is by
  // text, which puts level_10 before level_2. The file called just "json" lacks the dot and is
  // left out, while a folder with the right ending counts.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"folder.json", "level_10.json", "level_2.json"}));
  EXPECT_TRUE(engine::AssetFileNames(folder / "missing", ".json").empty());
}

TEST_F(AssetFilesTest, SizesOfManyFilesComeInTheirOrder) {
  std::vector<std::string> names;
  for (int i = 0; i < 4500; ++i) {  // enough for the look-ups to be shared among threads
    names.push_back("f" + std::to_string(i));
    // Sizes run from 0 to 6, so f10 has 3 bytes and f7 is present but empty.
    Write(names.back(), std::string(static_cast<std::size_t>(i % 7), 'x'));
  }
  names.push_back("missing");
  fs::create_directory(folder / "sub");
  names.push_back("sub");
  const auto sizes = engine::AssetFileSizes(folder, names);
  ASSERT_EQ(sizes.size(), names.size());
  for (int i = 0; i < 4500; ++i) ASSERT_EQ(sizes[static_cast<std::size_t>(i)], std::uintmax_t(i % 7)) << i;
  // The missing file and the folder keep their places with no value, so later results never shift.
  EXPECT_EQ(sizes[4500], std::nullopt);
  EXPECT_EQ(sizes[4501], std::nullopt);
  const auto none = engine::AssetFileSizes(folder / "missing", {"f1"});
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0], std::nullopt);
}

}  // namespace
