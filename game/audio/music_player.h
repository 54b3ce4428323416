#pragma once
// MusicPlayer: every sound of the game. One survives the whole run with three sources (music,
// effects, voice), the fixed clips, and the voice remarks of a male and a female speaker.
#include <cstdint>
#include <vector>

#include "game/progress/i_music_player.h"
#include "game/progress/random.h"
#include "sdk/engine/audio.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"

namespace lumvero {

class MusicPlayer : public engine::Component, public IMusicPlayer {
 public:
  using Clips = std::vector<engine::ClipRef>;

  // Channel codes of PlayClip.
  static constexpr int kMusicSource = 1;
  static constexpr int kVoiceSource = 2;
  static constexpr int kEffectsSource = 3;
  // Values of "GenderType": Male 0, Female 1, Unknown 2.
  static constexpr int kFemale = 1;

  engine::Ref<engine::AudioSource> mainSoundAudioPlayer;
  engine::Ref<engine::AudioSource> sfxAudioPlayer;
  engine::Ref<engine::AudioSource> vocalSoundAudioPlayer;

  engine::ClipRef buttonClickAudio;
  engine::ClipRef keypadClickAudio;
  engine::ClipRef winCoinClickAudio;
  engine::ClipRef successfulPurchaseAudio;
  engine::ClipRef spendCoinAudio;
  engine::ClipRef errorClip;
  engine::ClipRef exitClip;
  engine::ClipRef noiseClip;
  engine::ClipRef coinRainClip;

  Clips maleCongratulationClips, femaleCongratulationClips;
  Clips maleWrongAnswerAudioClips, femaleWrongAnswerAudioClips;
  Clips maleTikeAudioClips, femaleTikeAudioClips;

  int gender = 2;  // from "GenderType" when created; Female uses the female sets, else male

  // The surviving player; nullptr once it has been destroyed.
  static MusicPlayer* GetInstance();
  // Keeps the first music player alive across scenes; later copies destroy themselves.
  void Singleton();

  // Fixed effects: one-shots on the effects source.
  void PlayClickAudio();
  void PlayKeypadAudio();
  void PlayWinCoinAudio();
  void PlaySuccessfulPurchaseAudio() override;
  void PlaySpendCoinAudio() override;
  void PlayError();
  void PlayExitAudio();
  void PlayCoinRainSong();

  // Voice channel. Its output goes through a mixer with the snapshots "vocal" and "default".
  void PlayVocalAudio(const engine::ClipRef& clip);  // ignored while the voice source plays
  void ChangeSnapshot();
  bool IsVocalPlaying() const;
  void StopNarration();
  void PlayCongratulationsAudio(const engine::ClipRef& clip);
  engine::ClipRef GetRandomCongratulationClip();  // nullptr when the set is empty
  void PlayRandomWrongAnswerAudio();
  void MuteVocalAudio();
  void UnMuteVocalAudio();
  void MuteVfx() override;
  void UnMuteVfx() override;

  // Teasing clips, on the effects source.
  void TikeAt();
  void StopTikaAtmax();

  // The looped noise over the hidden word of a blank-word question.
  void PlayNoise();
  void StopNoise();

  // Music channel.
  void SetMainSoundClip(const engine::ClipRef& clip);
  engine::ClipRef GetCurrentClip() const;
  void PlayMainSound();
  void StopMainSound();
  void MuteMainSound() override;
  void UnMuteMainSound() override;

  void MuteSfx() override;
  void UnMuteSfx() override;

  // A one-shot on the source with this code (1 music, 2 voice, 3 effects); other codes do nothing.
  void PlayClip(int audioSourceCode, const engine::ClipRef& clip);
  // A new array in an order drawn at random.
  Clips Shuffle(const Clips& clips);

  // The current gender's sets.
  Clips GetTikeAudioClips() const;
  void SetTikeAudioClips(Clips set);
  Clips GetWrongAnswerAudioClips() const;
  void SetWrongAnswerAudioClips(Clips set);
  Clips GetCongratulationClips() const;
  void SetCongratulationClips(Clips set);

  // The draws' generator; seed it before the object wakes to repeat a run.
  void SetRandomSeed(std::uint32_t seed) { random_.Seed(seed); }
  Random& random() { return random_; }

  void Awake() override;

 private:
  bool IsFemale() const { return gender == kFemale; }
  // Draws from positions 0 to bound (clamped to the set), moves the clip last and stores the set.
  engine::ClipRef Draw(Clips (MusicPlayer::*get)() const, void (MusicPlayer::*set)(Clips), int bound);
  engine::AudioSource* Source(int audioSourceCode) const;
  engine::AudioMixer* VocalMixer() const;

  Random random_;
  static engine::Ref<MusicPlayer> instance_;
};

}  // namespace lumvero
