#include "app/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/mixer_fixture.h"

namespace {

// A mono 16-bit tone of this many seconds.
void WriteWav(const std::filesystem::path& path, float seconds) {
  const std::uint32_t rate = 22050;
  // The sizes in the header come from this count, so it is fixed before anything is written: 30
  // seconds give 661500 samples.
  const auto samples = static_cast<std::uint32_t>(seconds * rate);
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out << "RIFF";
  // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
  // data header make 36, plus two bytes a sample.
  u32(36 + samples * 2);
  out << "WAVEfmt ";
  // In order: chunk length, PCM, one channel, sample rate, bytes per second, bytes per frame and
  // bits per sample.
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  out << "data";
  u32(samples * 2);
  // The cast keeps the two's complement bits of negative samples, which is how 16-bit WAV stores
  // them.
  for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>(std::lround(8000 * std::sin(i * 0.1))));
}

class MixerAudioTest : public app_testing::MixerFixture {
 protected:
  void SetUp() override {
    MixerFixture::SetUp();
    WriteWav(dataFolder() / "tone.wav", 30);
    WriteWav(dataFolder() / "blip.wav", 20);
    OpenMixer();
    tone = std::make_shared<engine::AudioClip>(engine::AudioClip{"tone", 30, "tone.wav"});
    blip = std::make_shared<engine::AudioClip>(engine::AudioClip{"blip", 20, "blip.wav"});
    BootScene("Sound", [this](engine::Scene&) {
      source = &engine::GameObject::Create("Speaker").AddComponent<engine::AudioSource>();
      source->clip = tone;
    });
  }
  engine::AudioSource* source = nullptr;
  engine::ClipRef tone, blip;
};

TEST_F(MixerAudioTest, PlaysStopsAndLayersOneShots) {
  EXPECT_EQ(audio->SoundingChannels(*source), 0);
  source->Play();
  EXPECT_EQ(audio->SoundingChannels(*source), 1);
  // 128 is SDL_mixer's full volume; the -1 further down means that the source has no main sound at
  // all.
  EXPECT_EQ(audio->MainChannelVolume(*source), 128);
  source->PlayOneShot(blip, 0.5f);
  EXPECT_EQ(audio->SoundingChannels(*source), 2);
  source->Play();  // starts the clip again, the one-shot goes on
  EXPECT_EQ(audio->SoundingChannels(*source), 2);
  source->Stop();
  EXPECT_EQ(audio->SoundingChannels(*source), 0);
  EXPECT_EQ(audio->MainChannelVolume(*source), -1);
}

TEST_F(MixerAudioTest, VolumeFollowsTheSourceTheMasterAndMute) {
  source->Play();
  struct Case {
    float volume;
    bool mute;
    float master;
    bool allMuted;
    int expected;
  };
  // The factors multiply: 128 x 0.5 x 0.5 = 32, and either mute gives 0. Each row sets all four
  // values, so rows do not depend on their order.
  const Case cases[] = {
      {1, false, 1, false, 128}, {0.5f, false, 1, false, 64}, {0.5f, true, 1, false, 0},
      {1, false, 0.25f, false, 32}, {1, false, 1, true, 0}, {0.5f, false, 0.5f, false, 32},
  };
  for (const Case& c : cases) {
    source->set_volume(c.volume);
    source->set_mute(c.mute);
    audio->SetMasterVolume(c.master);
    audio->SetMuted(c.allMuted);
    EXPECT_EQ(audio->MainChannelVolume(*source), c.expected)
        << c.volume << " " << c.mute << " " << c.master << " " << c.allMuted;
  }
}

TEST_F(MixerAudioTest, MixerSnapshotsRampTheVolume) {
  auto mixer = std::make_shared<engine::AudioMixer>();
  auto group = mixer->AddGroup("Voice");
  // -80 dB is a factor of 0.0001, which rounds to silence on the 128-step scale.
  mixer->AddSnapshot({"quiet", {{"Voice", -80}}});
  source->outputAudioMixerGroup = group;
  source->Play();
  EXPECT_EQ(audio->MainChannelVolume(*source), 128);
  mixer->TransitionTo("quiet", 1.0f);
  StepSeconds(0.2);
  audio->Update();
  int early = audio->MainChannelVolume(*source);
  StepSeconds(0.3);
  audio->Update();
  int later = audio->MainChannelVolume(*source);
  EXPECT_LT(early, 128);
  EXPECT_LT(later, early);
  EXPECT_GT(later, 0);
  // The steps now add up to 1.1 seconds, past the end of the one-second ramp.
  StepSeconds(0.6);
  audio->Update();
  EXPECT_EQ(audio->MainChannelVolume(*source), 0);
}

TEST_F(MixerAudioTest, ADestroyedSourceFallsSilent) {
  source->loop = true;
  source->Play();
  EXPECT_EQ(audio->SoundingChannels(*source), 1);
  engine::Destroy(source->gameObject());
  Step();
  audio->Update();
  // Another source now gets a channel of its own while the old one is gone.
  engine::AudioSource& other = engine::GameObject::Create("Other").AddComponent<engine::AudioSource>();
  other.clip = blip;
  other.Play();
  EXPECT_EQ(audio->SoundingChannels(other), 1);
  // Mix_Playing(-1) counts the busy channels of the whole mixer, so a sound left over from the
  // destroyed source would show here.
  EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(MixerAudioTest, ALongLoopStreamsAsTheMusicAndASecondOneTakesAChannel) {
  source->loop = true;  // the tone is 30 s long: music
  source->Play();
  EXPECT_EQ(audio->SoundingChannels(*source), 1);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  EXPECT_EQ(Mix_Playing(-1), 0) << "not decoded onto a channel";
  source->set_volume(0.5f);
  EXPECT_EQ(audio->MainChannelVolume(*source), 64);
  EXPECT_EQ(Mix_VolumeMusic(-1), 64);
  source->PlayOneShot(blip, 1);
  EXPECT_EQ(audio->SoundingChannels(*source), 2);

  // SDL_mixer has a single music stream, so a second long loop must be played from a channel and
  // may not take the stream over.
  engine::AudioSource& other = engine::GameObject::Create("Other").AddComponent<engine::AudioSource>();
  other.clip = tone;
  other.loop = true;
  other.Play();
  EXPECT_EQ(audio->SoundingChannels(other), 1);
  EXPECT_EQ(audio->SoundingChannels(*source), 2) << "the stream stays with the first";
  other.Stop();

  source->Stop();
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  EXPECT_EQ(audio->MainChannelVolume(*source), -1);
  // Looping is still on; the clip's stated length of 2 seconds is what differs for this source.
  source->clip = std::make_shared<engine::AudioClip>(engine::AudioClip{"short", 2, "blip.wav"});  // decoded
  source->Play();
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  EXPECT_EQ(audio->SoundingChannels(*source), 1);
  // One busy channel in all also shows that the one-shot and the other source let go of theirs.
  EXPECT_EQ(Mix_Playing(-1), 1);
  source->clip = tone;
  source->Play();
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  engine::Destroy(source->gameObject());
  Step();
  audio->Update();
  EXPECT_EQ(Mix_PlayingMusic(), 0) << "a destroyed source's music ends";
}

// The decoded samples of a kept clip, to compare a clip decoded again with the one let go.
std::vector<Uint8> Samples(const Mix_Chunk* chunk) {
  return chunk ? std::vector<Uint8>(chunk->abuf, chunk->abuf + chunk->alen) : std::vector<Uint8>{};
}

TEST_F(MixerAudioTest, ClipsBeyondTheBudgetGoWhenSilentAndComeBackTheSame) {
  audio->chunkBudgetBytes = 1;  // every clip is over it: only what sounds or was just played stays
  source->Play();
  const std::vector<Uint8> toneSamples = Samples(audio->KeptChunk("tone.wav"));
  ASSERT_FALSE(toneSamples.empty());
  EXPECT_EQ(audio->chunkBytes(), toneSamples.size());

  source->PlayOneShot(blip, 1);
  EXPECT_NE(audio->KeptChunk("tone.wav"), nullptr) << "a sounding clip is kept";
  EXPECT_EQ(audio->SoundingChannels(*source), 2);

  source->Stop();
  source->clip = blip;
  source->Play();
  audio->Update();
  EXPECT_EQ(audio->KeptChunk("tone.wav"), nullptr) << "a silent clip over the budget goes";
  EXPECT_EQ(audio->chunkBytes(), Samples(audio->KeptChunk("blip.wav")).size());

  source->Stop();
  source->clip = tone;
  source->Play();
  EXPECT_EQ(audio->SoundingChannels(*source), 1);
  EXPECT_EQ(Samples(audio->KeptChunk("tone.wav")), toneSamples) << "decoded again, the same";
  EXPECT_EQ(audio->KeptChunk("blip.wav"), nullptr);
}

TEST_F(MixerAudioTest, ClipsWithinTheBudgetAreKept) {
  audio->chunkBudgetBytes = std::size_t{64} << 20;  // both decoded clips (about 9 MB) fit
  source->Play();
  source->Stop();
  source->clip = blip;
  source->Play();
  source->Stop();
  EXPECT_NE(audio->KeptChunk("tone.wav"), nullptr);
  EXPECT_NE(audio->KeptChunk("blip.wav"), nullptr);
  EXPECT_EQ(audio->chunkBytes(),
            Samples(audio->KeptChunk("tone.wav")).size() + Samples(audio->KeptChunk("blip.wav")).size());
}

TEST_F(MixerAudioTest, AMissingFilePlaysNothingAndSaysSo) {
  source->clip = std::make_shared<engine::AudioClip>(engine::AudioClip{"gone", 2, "nowhere.ogg"});
  source->Play();
  EXPECT_EQ(audio->SoundingChannels(*source), 0);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "nowhere.ogg"));
  EXPECT_EQ(audio->driver(), "dummy");
}

// A clip file that comes after it was first asked for (as the browser fetches it) plays at the
// next play; the handler hears of each file as it is loaded, there or not, once while it is kept.
TEST_F(MixerAudioTest, AClipFileThatComesLaterPlaysAtTheNextPlay) {
  std::vector<std::string> told;
  app::MixerAudio::SetFileClipHandler([&told](const std::string& file) { told.push_back(file); });
  const std::string late = (dataFolder() / "late.wav").string();
  source->clip = std::make_shared<engine::AudioClip>(engine::AudioClip{"late", 2, "late.wav"});
  source->Play();
  EXPECT_EQ(audio->SoundingChannels(*source), 0);
  WriteWav(late, 2);
  source->Play();
  EXPECT_EQ(audio->SoundingChannels(*source), 1);
  source->Stop();
  source->Play();
  source->clip = tone;
  source->Play();
  app::MixerAudio::SetFileClipHandler(nullptr);
  EXPECT_EQ(told, (std::vector<std::string>{late, late, (dataFolder() / "tone.wav").string()}));
}

}  // namespace
