#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/mixer_audio.h"
#include "sdk/engine/asset_bundle.h"
#include "tests/app/mixer_fixture.h"

namespace {

// A mono 16-bit tone as WAV bytes.
std::string Wav(float seconds) {
  const std::uint32_t rate = 22050;
  const auto samples = static_cast<std::uint32_t>(seconds * rate);
  std::string out;
  // Appends the integer's own bytes, which matches WAV's little-endian layout only on a
  // little-endian machine.
  auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
  out += "RIFF";
  // 36 is the header after this field: 4 bytes for WAVE, 24 for the fmt chunk, 8 for the data
  // chunk's head. Wav(20) has 441000 samples, so 882000 data bytes and 882036 here.
  u32(36 + samples * 2);
  out += "WAVEfmt ";
  // In order: chunk size, PCM format, one channel, sample rate, bytes per second, bytes per sample
  // frame, bits per sample.
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  out += "data";
  u32(samples * 2);
  // A step of 0.1 radian at 22050 samples a second is a tone of about 351 Hz. The cast keeps the
  // two's complement bits of negative samples.
  for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>(std::lround(8000 * std::sin(i * 0.1))));
  return out;
}

// A season bundle as this build packs it (<build>/assets/bundles, two folders above this test).
std::string BuiltBundle() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without /proc the link cannot be read; the empty result makes the season test skip, not fail.
  if (ec) return "";
  const auto file = exe.parent_path().parent_path().parent_path() / "assets" / "bundles" / "season_1";
  auto bytes = engine::BundleFiles::Read(file.string(), 64u << 20);
  return bytes ? *bytes : "";
}

class BundleAudioTest : public app_testing::MixerFixture {
 protected:
  void SetUp() override {
    MixerFixture::SetUp();
    OpenMixer();
    BootScene("Sound", [this](engine::Scene&) {
      source = &engine::GameObject::Create("Speaker").AddComponent<engine::AudioSource>();
    });
  }
  engine::AudioSource* source = nullptr;
};

TEST_F(BundleAudioTest, AClipFromABundlePlaysFromMemoryWithoutAFile) {
  std::string archive;
  ASSERT_TRUE(engine::PackAssetBundle({{"tone", 20, Wav(20), "wav"}}, archive));
  engine::AssetBundle* bundle = engine::AssetBundle::LoadFromMemory("tones", archive);
  ASSERT_NE(bundle, nullptr);
  engine::ClipRef clip = bundle->LoadAudioClip("tone");
  ASSERT_NE(clip, nullptr);
  ASSERT_TRUE(clip->path.empty());
  bundle->Unload(true);  // the clip keeps its bytes

  source->clip = clip;
  // Looping keeps the main channel busy, so the counts do not depend on how fast the test runs.
  source->loop = true;
  source->Play();
  EXPECT_EQ(audio->SoundingChannels(*source), 1);
  EXPECT_EQ(audio->MainChannelVolume(*source), 128);
  source->PlayOneShot(clip, 0.5f);
  // The one-shot sounds beside the looping clip, giving 1 + 1 channels; Stop then silences both.
  EXPECT_EQ(audio->SoundingChannels(*source), 2);
  source->Stop();
  EXPECT_EQ(audio->SoundingChannels(*source), 0);
}

TEST_F(BundleAudioTest, ABuiltSeasonBundlePlaysItsOggMusic) {
  const std::string archive = BuiltBundle();
  if (archive.empty()) GTEST_SKIP() << "this build made no season bundles";
  engine::AssetBundle* bundle = engine::AssetBundle::LoadFromMemory("season_1", archive);
  ASSERT_NE(bundle, nullptr);
  engine::ClipRef clip = bundle->LoadAudioClip("season_music_1");
  ASSERT_NE(clip, nullptr);
  // Accepts 39.5 to 40.5 seconds.
  EXPECT_NEAR(clip->length, 40, 0.5);
  source->clip = clip;
  source->Play();
  EXPECT_EQ(audio->SoundingChannels(*source), 1);
}

// The clip is built by hand with a believable length, so the bad bytes are met when it is played.
// Play must then log the clip's name and take no channel.
TEST_F(BundleAudioTest, BytesThatAreNoSoundAreLoggedAndSilent) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = "noise";
  clip->length = 3;
  clip->data = std::make_shared<const std::string>("not a sound at all");
  source->clip = clip;
  source->Play();
  EXPECT_EQ(audio->SoundingChannels(*source), 0);
  EXPECT_TRUE(log.Contains("Sound noise could not be read"));
}

}  // namespace
