/*
 * Checks that asset names reach only files under the assets folder: a file inside is read back,
 * and names that lead outside give an empty string.
 */
#include "app/asset_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/scene_fixture.h"

namespace {

namespace fs = std::filesystem;

class AssetPathTest : public testing_support::SceneFixture {};

TEST_F(AssetPathTest, OnlyFilesUnderTheAssetsFolderAreRead) {
  const fs::path assets = dataFolder() / "assets";
  fs::create_directories(assets / "audio");
  std::ofstream(assets / "audio" / "click.ogg") << "sound";
  // This file does exist, so an empty result below cannot come from a missing file.
  std::ofstream(dataFolder() / "secret.txt") << "secret";
  EXPECT_EQ(app::ReadAsset(assets.string(), "audio/click.ogg"), "sound");
  // The three ways out are climbing directly, climbing from within a real subfolder, and an
  // absolute path.
  for (const std::string& outside :
       std::vector<std::string>{"../secret.txt", "audio/../../secret.txt", (dataFolder() / "secret.txt").string()}) {
    EXPECT_EQ(app::ResolveAsset(assets.string(), outside), "") << outside;
    EXPECT_EQ(app::ReadAsset(assets.string(), outside), "") << outside;
  }
}

}  // namespace
