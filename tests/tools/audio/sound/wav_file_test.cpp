/*
 * Exercises WriteWav and ReadWav in two ways: sounds are written and read back, and byte strings
 * built by hand are saved to a file and read. The byte helpers stack up: Le lays out integers,
 * Float goes through Le, and Wave and ExtensibleFloat assemble whole files from them. The fixture
 * puts those files in a temporary folder. Accepted files are judged by rate and sample values,
 * refused ones by the text of the exception.
 */
#include "tests/support/temp_folder.h"
#include "tools/audio/sound/wav_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/tools/audio/sound/sound_test_support.h"

namespace lumvero::audio {
namespace {

namespace fs = std::filesystem;

class WavFileTest : public ::testing::Test {
 protected:
  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path file = folder_ / name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed to a reader.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

  testing_support::TempFolder temp_{"lumvero-wav"};
  // Initialised from temp_, so it must stay declared after it.
  fs::path folder_ = temp_.path();
};

// Lays out the low `bytes` bytes of v, least significant first, and drops the higher ones:
// Le(0x4000, 2) gives 00 40. The shift limits `bytes` to 4.
std::string Le(std::uint32_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out;
}

// A WAVE file of this format with the given raw sample bytes; `extra` chunks go before "fmt ".
std::string Wave(std::uint16_t format, std::uint16_t channels, std::uint16_t bits, const std::string& data,
                 const std::string& extra = "") {
  // The rate is fixed at 8000, which the reading test expects back. Byte rate and block size
  // follow from the layout: 24-bit stereo gives 48000 bytes a second in blocks of 6.
  std::string fmt = Le(format, 2) + Le(channels, 2) + Le(8000, 4) + Le(8000u * channels * bits / 8, 4) +
                    Le(channels * bits / 8, 2) + Le(bits, 2);
  std::string body = "WAVE" + extra + "fmt " + Le(static_cast<std::uint32_t>(fmt.size()), 4) + fmt + "data" +
                     Le(static_cast<std::uint32_t>(data.size()), 4) + data;
  // The RIFF size counts from "WAVE" on, so it leaves out the 8 bytes of the tag and of the size
  // itself.
  return "RIFF" + Le(static_cast<std::uint32_t>(body.size()), 4) + body;
}

// Copies the bit pattern instead of converting the value, then lets Le fix the byte order whatever
// the host uses.
std::string Float(float f) {
  std::uint32_t raw;
  std::memcpy(&raw, &f, 4);
  return Le(raw, 4);
}

// WAVE_FORMAT_EXTENSIBLE: a 40-byte format chunk whose sub-format GUID begins with 3 (float).
std::string ExtensibleFloat(float sample) {
  // The 22 announces the bytes that follow it: 2 for the valid bits, 4 for the channel mask and 16
  // for the GUID, whose first two bytes hold the 3.
  const std::string fmt = Le(0xFFFE, 2) + Le(1, 2) + Le(8000, 4) + Le(32000, 4) + Le(4, 2) + Le(32, 2) + Le(22, 2) +
                          Le(32, 2) + Le(4, 4) + Le(3, 2) + std::string(14, '\0');
  const std::string body = "WAVEfmt " + Le(static_cast<std::uint32_t>(fmt.size()), 4) + fmt + "data" + Le(4, 4) + Float(sample);
  return "RIFF" + Le(static_cast<std::uint32_t>(body.size()), 4) + body;
}

// At 16000 samples a second the parts give 800, 320 and 800 samples. Each may be off by one step
// of a 16-bit scale, since storing rounds it.
TEST_F(WavFileTest, WrittenSoundsReadBackTheSame) {
  const Sound sound = testing::Tones({{0.05, 0.8f}, {0.02, 0}, {0.05, -0.3f}}, 16000);
  const fs::path file = folder_ / "round.wav";
  WriteWav(file, sound);
  const Sound back = ReadWav(file);
  EXPECT_EQ(back.rate, 16000);
  ASSERT_EQ(back.samples.size(), sound.samples.size());
  for (std::size_t i = 0; i < sound.samples.size(); ++i) ASSERT_NEAR(back.samples[i], sound.samples[i], 1.0 / 32767);
}

TEST_F(WavFileTest, LoudSamplesAreClippedWhenWritten) {
  Sound sound;
  sound.rate = 8000;
  sound.samples = {1.5f, -2.0f, 0.25f};
  // The first two samples lie outside -1 to 1 and must come back as full scale, not wrapped round
  // to the other sign. The tolerance of 1e-4 is wider than a 16-bit step (about 3e-5), so a
  // positive peak stored as 32767 passes.
  WriteWav(folder_ / "loud.wav", sound);
  const Sound back = ReadWav(folder_ / "loud.wav");
  ASSERT_EQ(back.samples.size(), 3u);
  EXPECT_NEAR(back.samples[0], 1.0, 1e-4);
  EXPECT_NEAR(back.samples[1], -1.0, 1e-4);
  EXPECT_NEAR(back.samples[2], 0.25, 1e-4);
}

TEST_F(WavFileTest, ReadsEverySampleFormatAndAveragesChannels) {
  struct Case {
    std::string name;
    std::string file;
    std::vector<float> expected;
  };
  // Expected values are the raw integers over full scale. 8-bit samples are unsigned around 0x80,
  // so 0xC0 is 64 / 128 = 0.5; the explicit length 4 keeps the final zero byte. The first stereo
  // frame averages 0.5 and 0 to 0.25. The "LIST" chunk has an odd size of 3, so a pad byte follows
  // that the reader must step over to find "fmt ".
  const std::vector<Case> cases = {
      {"8-bit", Wave(1, 1, 8, std::string("\x80\xC0\x40\x00", 4)), {0, 0.5f, -0.5f, -1}},
      {"16-bit", Wave(1, 1, 16, Le(0x4000, 2) + Le(0xC000, 2) + Le(0x7FFF, 2)), {0.5f, -0.5f, 32767 / 32768.0f}},
      {"24-bit stereo", Wave(1, 2, 24, Le(0x400000, 3) + Le(0x000000, 3) + Le(0xC00000, 3) + Le(0xC00000, 3)),
       {0.25f, -0.5f}},
      {"32-bit", Wave(1, 1, 32, Le(0x80000000u, 4) + Le(0x20000000, 4)), {-1, 0.25f}},
      {"float", Wave(3, 1, 32, Float(0.75f) + Float(-0.125f)), {0.75f, -0.125f}},
      {"extensible float", ExtensibleFloat(0.5f), {0.5f}},
      {"a chunk before the format", Wave(1, 1, 16, Le(0x2000, 2), "LIST" + Le(3, 4) + "abc" + std::string(1, 0)),
       {0.25f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Sound sound = ReadWav(Write("case.wav", c.file));
    EXPECT_EQ(sound.rate, 8000);
    ASSERT_EQ(sound.samples.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(sound.samples[i], c.expected[i], 1e-6) << i;
  }
}

TEST_F(WavFileTest, RefusesWhatItCannotRead) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string says;
  };
  // Cutting at 36 keeps the 12-byte RIFF header and the 24-byte format chunk and drops the "data"
  // header, which would come next.
  const std::vector<Case> cases = {
      {"not a WAVE file", "OggS and something else", "not a WAVE file"},
      {"no format chunk", "RIFF" + Le(12, 4) + "WAVEdata" + Le(0, 4), "no format chunk"},
      {"no data chunk", Wave(1, 1, 16, "").substr(0, 36), "no data chunk"},
      {"compressed samples", Wave(2, 1, 4, "ab"), "format 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = Write("bad.wav", c.bytes);
    try {
      ReadWav(file);
      // Reached when ReadWav returns normally. It records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << "read a file it should refuse";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(ReadWav(folder_ / "missing.wav"), std::runtime_error);
}

}  // namespace
}  // namespace lumvero::audio
