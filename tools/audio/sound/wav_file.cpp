/*
 * Converts between WAVE files and the one-channel float Sound. ReadWav loads the whole file, walks
 * its chunks to find the format and the sample data, checks that the combination is supported, and
 * only then decodes and averages the channels. WriteWav builds a complete file with a 44-byte
 * header in memory and writes it in one go. Both handle the little-endian fields byte by byte
 * through small helpers, so the byte order of the machine doesn't matter.
 */
#include "tools/audio/sound/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace lumvero::audio {
namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

// Reads from the last byte down, so the first one ends up lowest; the result holds at most 4
// bytes.
std::uint32_t Le(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

float Sample(const unsigned char* p, std::uint16_t format, int bits) {
  if (format == kFloat) {
    float f;
    std::uint32_t raw = Le(p, 4);
    std::memcpy(&f, &raw, 4);
    return f;
  }
  // 8-bit WAVE samples are unsigned with silence at 128, unlike the wider signed ones.
  if (bits == 8) return (static_cast<int>(p[0]) - 128) / 128.0f;
  const std::uint32_t raw = Le(p, bits / 8);
  const std::uint32_t sign = 1u << (bits - 1);
  // For 16 bits, raw 0xFFFF ^ 0x8000 is 0x7FFF, and 32767 - 32768 gives -1. The 64-bit type keeps
  // the subtraction from wrapping for 32-bit samples.
  const std::int64_t value = static_cast<std::int64_t>(raw ^ sign) - sign;  // sign-extended
  return static_cast<float>(static_cast<double>(value) / sign);
}

void Put(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

Sound ReadWav(const std::filesystem::path& file) {
  const std::string name = file.string();
  auto fail = [&](const std::string& what) { return std::runtime_error(name + ": " + what); };
  std::ifstream in(file, std::ios::binary);
  if (!in) throw fail("cannot be read");
  const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0)
    throw fail("not a WAVE file");

  std::uint16_t format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0;
  const unsigned char* samples = nullptr;
  std::size_t sampleBytes = 0;
  for (std::size_t at = 12; at + 8 <= data.size();) {
    const unsigned char* chunk = data.data() + at;
    const std::size_t size = Le(chunk + 4, 4);
    const std::size_t body = std::min(size, data.size() - at - 8);  // a streamed file may claim more
    if (std::memcmp(chunk, "fmt ", 4) == 0 && body >= 16) {
      format = static_cast<std::uint16_t>(Le(chunk + 8, 2));
      channels = static_cast<std::uint16_t>(Le(chunk + 10, 2));
      rate = Le(chunk + 12, 4);
      bits = static_cast<std::uint16_t>(Le(chunk + 22, 2));
      // An extensible header keeps the actual format code in the first two bytes of its subformat
      // field, 24 bytes into the chunk body.
      if (format == kExtensible && body >= 26) format = static_cast<std::uint16_t>(Le(chunk + 32, 2));
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      samples = chunk + 8;
      sampleBytes = body;
    }
    // Chunks are padded to an even length, and the pad byte is not counted in the size field.
    at += 8 + body + (body & 1);
  }
  if (!channels || !rate) throw fail("has no format chunk");
  if (!samples) throw fail("has no data chunk");
  // This check also keeps frameBytes below from being zero: the channel count is known to be
  // nonzero and bits is at least 8 from here on.
  const bool pcm = format == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  if (!pcm && !(format == kFloat && bits == 32))
    throw fail("holds samples of format " + std::to_string(format) + " with " + std::to_string(bits) + " bits");

  Sound sound;
  sound.rate = static_cast<int>(rate);
  const std::size_t frameBytes = static_cast<std::size_t>(channels) * (bits / 8);
  // Rounds down, so an incomplete frame at the end is dropped.
  const std::size_t frames = sampleBytes / frameBytes;
  sound.samples.resize(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    float sum = 0;
    for (int c = 0; c < channels; ++c) sum += Sample(samples + f * frameBytes + c * (bits / 8), format, bits);
    sound.samples[f] = sum / channels;
  }
  return sound;
}

void WriteWav(const std::filesystem::path& file, const Sound& sound) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
  std::string out = "RIFF";
  // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
  // data chunk's header make 36.
  Put(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  Put(out, 16, 4);
  Put(out, kPcm, 2);
  Put(out, 1, 2);
  Put(out, static_cast<std::uint32_t>(sound.rate), 4);
  Put(out, static_cast<std::uint32_t>(sound.rate) * 2, 4);
  Put(out, 2, 2);
  Put(out, 16, 2);
  out += "data";
  Put(out, dataBytes, 4);
  for (float s : sound.samples) {
    // A full-scale 1.0 becomes 32768, one more than 16 bits can hold, and is clamped to 32767;
    // -1.0 fits exactly.
    const long v = std::clamp(std::lround(s * 32768.0), -32768L, 32767L);
    Put(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(v)) & 0xFFFF, 2);
  }
  std::ofstream stream(file, std::ios::binary);
  stream.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!stream) throw std::runtime_error(file.string() + ": cannot be written");
}

}  // namespace lumvero::audio
