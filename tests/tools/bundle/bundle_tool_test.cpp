/*
 * Tests the bundle tool in-process: OggVorbisLength on small synthetic streams, and RunBundleTool
 * through its argument list, exit code and output string. Page and Vorbis build just enough of an
 * Ogg stream for a length to be read from it. The fixture gives each test a fresh folder with a
 * "music" folder inside, and the clips packed there are such synthetic streams.
 */
#include "tools/bundle/bundle_tool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "sdk/engine/asset_bundle.h"

namespace {

namespace fs = std::filesystem;

// An Ogg page header with one segment, then its packet.
std::string Page(std::uint64_t granule, const std::string& packet) {
  std::string p = "OggS";
  // Added as a char, because the string literal "\0" would append nothing.
  p += '\0';  // version
  p += '\0';  // header type
  for (int i = 0; i < 8; ++i) p += static_cast<char>((granule >> (8 * i)) & 0xff);
  p += std::string(4, '\1');  // serial
  p += std::string(4, '\0');  // sequence
  p += std::string(4, '\0');  // checksum (not checked here)
  p += '\1';
  // The single segment-table entry holds the packet's length, so a packet must stay below 255
  // bytes; in Ogg, 255 would mean that the packet continues.
  p += static_cast<char>(packet.size());
  return p + packet;
}
// A Vorbis stream of this many samples at this rate, as far as its length goes.
std::string Vorbis(std::uint32_t rate, std::uint64_t samples) {
  // The lengths are given explicitly because the packet holds zero bytes. The rate follows 7 + 4 +
  // 1 bytes, at offset 12, least significant byte first.
  std::string id = std::string("\x01vorbis", 7) + std::string(4, '\0') + '\2';
  for (int i = 0; i < 4; ++i) id += static_cast<char>((rate >> (8 * i)) & 0xff);
  id += std::string(16, '\0');
  // The middle page carries half the samples, so a reader that stopped at the first audio page
  // would report half the length.
  return Page(0, id) + Page(samples / 2, "audio") + Page(samples, "audio");
}

class BundleToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // Two random numbers in the name keep test processes that run at the same time out of each
    // other's folders.
    folder_ = fs::temp_directory_path() / ("lumvero-bundle-tool-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(folder_ / "music");
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

// 132300 samples at 44100 make 3 seconds. A rate of zero must give no length instead of a division
// by zero, as must text that is not Ogg and empty input.
TEST(OggLength, IsTheLastGranuleOverTheRate) {
  EXPECT_DOUBLE_EQ(*lumvero::tools::OggVorbisLength(Vorbis(44100, 44100 * 3)), 3.0);
  EXPECT_DOUBLE_EQ(*lumvero::tools::OggVorbisLength(Vorbis(22050, 11025)), 0.5);
  EXPECT_FALSE(lumvero::tools::OggVorbisLength("RIFF....WAVEfmt "));
  EXPECT_FALSE(lumvero::tools::OggVorbisLength(Vorbis(0, 100)));
  EXPECT_FALSE(lumvero::tools::OggVorbisLength(""));
}

TEST_F(BundleToolTest, PacksAFolderAndListsItsClips) {
  // The later name is written first, and a text file is added that pack must leave out.
  ASSERT_TRUE(engine::BundleFiles::WriteWhole((folder_ / "music" / "b_song.ogg").string(), Vorbis(44100, 88200)));
  ASSERT_TRUE(engine::BundleFiles::WriteWhole((folder_ / "music" / "a_song.ogg").string(), Vorbis(44100, 44100)));
  ASSERT_TRUE(engine::BundleFiles::WriteWhole((folder_ / "music" / "notes.txt").string(), "not a clip"));
  const std::string out = (folder_ / "season_1").string();
  std::string output;
  ASSERT_EQ(lumvero::tools::RunBundleTool({"pack", out, (folder_ / "music").string()}, output), 0) << output;
  ASSERT_EQ(lumvero::tools::RunBundleTool({"list", out}, output), 0) << output;
  // The same string served for pack, so this exact match also requires that nothing from that run
  // remains in it. 88200 samples at 44100 give the 2.000000.
  EXPECT_EQ(output, "a_song\t1.000000\nb_song\t2.000000\n");
}

// Exit code 1 stands for work that failed, 2 for a command the tool does not know, and 0 for help.
// A refused pack must leave no bundle behind.
TEST_F(BundleToolTest, RefusesWhatIsNoClipAndBadCommands) {
  ASSERT_TRUE(engine::BundleFiles::WriteWhole((folder_ / "fake.ogg").string(), "not ogg"));
  std::string output;
  EXPECT_EQ(lumvero::tools::RunBundleTool({"pack", (folder_ / "x").string(), (folder_ / "fake.ogg").string()}, output), 1);
  EXPECT_NE(output.find("not an Ogg Vorbis file"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder_ / "x"));
  EXPECT_EQ(lumvero::tools::RunBundleTool({"pack", (folder_ / "x").string(), (folder_ / "none").string()}, output), 1);
  EXPECT_EQ(lumvero::tools::RunBundleTool({"list", (folder_ / "fake.ogg").string()}, output), 1);
  EXPECT_EQ(lumvero::tools::RunBundleTool({"unpack"}, output), 2);
  EXPECT_EQ(lumvero::tools::RunBundleTool({"--help"}, output), 0);
}

}  // namespace
