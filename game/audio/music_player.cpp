#include "game/audio/music_player.h"

#include <algorithm>
#include <utility>

#include "game/content/scene_names.h"
#include "game/progress/utility.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/core/scene.h"

namespace lumvero {
namespace {

constexpr int kRemarkWindow = 4;   // congratulations and wrong answers: positions 0 to 4
constexpr int kTeasingWindow = 10;  // teasing clips: positions 0 to 10

// A missing source or clip is ignored here, so callers pass both on unchecked.
void OneShot(engine::AudioSource* source, const engine::ClipRef& clip) {
  if (source && clip) source->PlayOneShot(clip);
}

}  // namespace

engine::Ref<MusicPlayer> MusicPlayer::instance_;

MusicPlayer* MusicPlayer::GetInstance() { return instance_.get(); }

void MusicPlayer::Awake() {
  Singleton();
  // Has to come before the shuffle: gender decides which speaker's set the getter returns and the
  // setter replaces. Only that set is shuffled.
  gender = engine::PlayerPrefs::GetInt("GenderType", 2);
  SetTikeAudioClips(Shuffle(GetTikeAudioClips()));
}

void MusicPlayer::Singleton() {
  // The count includes this component itself, so above 1 means there is another. This copy then
  // goes, and instance_ stays as it is.
  if (engine::FindObjectsOfType<MusicPlayer>().size() > 1) {
    engine::Destroy(gameObject());
    return;
  }
  engine::DontDestroyOnLoad(gameObject());
  instance_ = this;
}

void MusicPlayer::PlayClickAudio() { OneShot(sfxAudioPlayer.get(), buttonClickAudio); }

void MusicPlayer::PlayKeypadAudio() {
  engine::Debug::Log("keypad click called.");
  OneShot(sfxAudioPlayer.get(), keypadClickAudio);
}

void MusicPlayer::PlayWinCoinAudio() { OneShot(sfxAudioPlayer.get(), winCoinClickAudio); }
void MusicPlayer::PlaySuccessfulPurchaseAudio() { OneShot(sfxAudioPlayer.get(), successfulPurchaseAudio); }
void MusicPlayer::PlaySpendCoinAudio() { OneShot(sfxAudioPlayer.get(), spendCoinAudio); }
void MusicPlayer::PlayError() { OneShot(sfxAudioPlayer.get(), errorClip); }
void MusicPlayer::PlayExitAudio() { OneShot(sfxAudioPlayer.get(), exitClip); }

void MusicPlayer::PlayCoinRainSong() {
  engine::Debug::Log("rain coin called.");
  OneShot(sfxAudioPlayer.get(), coinRainClip);
}

// nullptr when the voice source is unset or has no mixer group; playback then goes on without
// snapshot changes.
engine::AudioMixer* MusicPlayer::VocalMixer() const {
  auto* vocal = vocalSoundAudioPlayer.get();
  if (!vocal || !vocal->outputAudioMixerGroup) return nullptr;
  return vocal->outputAudioMixerGroup->audioMixer;
}

void MusicPlayer::PlayVocalAudio(const engine::ClipRef& clip) {
  auto* vocal = vocalSoundAudioPlayer.get();
  if (!vocal || vocal->isPlaying()) return;
  if (auto* mixer = VocalMixer(); mixer && mixer->FindSnapshot(kVocalSnapshot)) mixer->TransitionTo(kVocalSnapshot, 1);
  vocal->clip = clip;
  vocal->Play();
  Invoke("ChangeSnapshot", clip ? clip->length : 0, [this] { ChangeSnapshot(); });
}

void MusicPlayer::ChangeSnapshot() {
  if (auto* mixer = VocalMixer()) mixer->TransitionTo(kDefaultSnapshot, 0.5f);
}

bool MusicPlayer::IsVocalPlaying() const {
  auto* vocal = vocalSoundAudioPlayer.get();
  return vocal && vocal->isPlaying();
}

void MusicPlayer::StopNarration() {
  if (auto* vocal = vocalSoundAudioPlayer.get()) vocal->Stop();
  engine::Debug::Log("stop narration");
}

// Does not check IsVocalPlaying and leaves the mixer snapshot alone.
void MusicPlayer::PlayCongratulationsAudio(const engine::ClipRef& clip) {
  OneShot(vocalSoundAudioPlayer.get(), clip);
}

// Only chooses the clip; playing it is up to the caller. The draw counts all the same, since Draw
// stores the set again.
engine::ClipRef MusicPlayer::GetRandomCongratulationClip() {
  return Draw(&MusicPlayer::GetCongratulationClips, &MusicPlayer::SetCongratulationClips, kRemarkWindow);
}

void MusicPlayer::PlayRandomWrongAnswerAudio() {
  // Checked before drawing, so a remark that cannot be played does not change the order of the
  // set.
  if (GetWrongAnswerAudioClips().empty() || IsVocalPlaying()) return;
  OneShot(vocalSoundAudioPlayer.get(),
          Draw(&MusicPlayer::GetWrongAnswerAudioClips, &MusicPlayer::SetWrongAnswerAudioClips, kRemarkWindow));
}

void MusicPlayer::MuteVocalAudio() {
  if (auto* vocal = vocalSoundAudioPlayer.get()) vocal->set_mute(true);
}
void MusicPlayer::UnMuteVocalAudio() {
  if (auto* vocal = vocalSoundAudioPlayer.get()) vocal->set_mute(false);
}
// Acts on the voice source, not on the effects source; that one is muted by MuteSfx.
void MusicPlayer::MuteVfx() { MuteVocalAudio(); }
void MusicPlayer::UnMuteVfx() { UnMuteVocalAudio(); }

void MusicPlayer::TikeAt() {
  const auto size = static_cast<int>(GetTikeAudioClips().size());
  if (IsVocalPlaying() || size == 0) return;
  // Keeps the last position inside the set: 11 clips or more give 10, while 6 clips give 5.
  const int bound = size > kTeasingWindow ? kTeasingWindow : size - 1;
  OneShot(sfxAudioPlayer.get(), Draw(&MusicPlayer::GetTikeAudioClips, &MusicPlayer::SetTikeAudioClips, bound));
}

void MusicPlayer::StopTikaAtmax() {
  if (auto* sfx = sfxAudioPlayer.get()) sfx->Stop();
}

void MusicPlayer::PlayNoise() {
  auto* sfx = sfxAudioPlayer.get();
  if (!sfx) return;
  // Looping is a setting of the source that the one-shot effects also use, so each PlayNoise needs
  // a StopNoise to clear it.
  sfx->loop = true;
  sfx->clip = noiseClip;
  sfx->Play();
}

void MusicPlayer::StopNoise() {
  auto* sfx = sfxAudioPlayer.get();
  if (!sfx) return;
  sfx->loop = false;
  sfx->Stop();
}

void MusicPlayer::SetMainSoundClip(const engine::ClipRef& clip) {
  if (auto* main = mainSoundAudioPlayer.get()) main->clip = clip;
}

engine::ClipRef MusicPlayer::GetCurrentClip() const {
  auto* main = mainSoundAudioPlayer.get();
  return main ? main->clip : nullptr;
}

void MusicPlayer::PlayMainSound() {
  if (auto* main = mainSoundAudioPlayer.get()) main->Play();
}
void MusicPlayer::StopMainSound() {
  if (auto* main = mainSoundAudioPlayer.get()) main->Stop();
}
void MusicPlayer::MuteMainSound() {
  if (auto* main = mainSoundAudioPlayer.get()) main->set_mute(true);
}
void MusicPlayer::UnMuteMainSound() {
  if (auto* main = mainSoundAudioPlayer.get()) main->set_mute(false);
}
void MusicPlayer::MuteSfx() {
  if (auto* sfx = sfxAudioPlayer.get()) sfx->set_mute(true);
}
void MusicPlayer::UnMuteSfx() {
  if (auto* sfx = sfxAudioPlayer.get()) sfx->set_mute(false);
}

engine::AudioSource* MusicPlayer::Source(int audioSourceCode) const {
  switch (audioSourceCode) {
    case kMusicSource: return mainSoundAudioPlayer.get();
    case kVoiceSource: return vocalSoundAudioPlayer.get();
    case kEffectsSource: return sfxAudioPlayer.get();
    default: return nullptr;
  }
}

void MusicPlayer::PlayClip(int audioSourceCode, const engine::ClipRef& clip) { OneShot(Source(audioSourceCode), clip); }

MusicPlayer::Clips MusicPlayer::Shuffle(const Clips& clips) {
  std::vector<std::pair<int, engine::ClipRef>> keyed;
  keyed.reserve(clips.size());
  for (const auto& clip : clips) keyed.emplace_back(random_.Range(0, 1 << 30), clip);
  // Sorts by the random key alone, and equal keys keep their input order, so the same seed and
  // input give the same result: A, B, C with keys 7, 2, 7 become B, A, C.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Clips shuffled;
  shuffled.reserve(keyed.size());
  for (auto& [key, clip] : keyed) shuffled.push_back(std::move(clip));
  return shuffled;
}

// Returns a copy, so a changed order has to be handed to the setter to last. Gender is looked at
// on each call, and any value but kFemale means the male set.
MusicPlayer::Clips MusicPlayer::GetTikeAudioClips() const { return IsFemale() ? femaleTikeAudioClips : maleTikeAudioClips; }
void MusicPlayer::SetTikeAudioClips(Clips set) { (IsFemale() ? femaleTikeAudioClips : maleTikeAudioClips) = std::move(set); }

MusicPlayer::Clips MusicPlayer::GetWrongAnswerAudioClips() const {
  return IsFemale() ? femaleWrongAnswerAudioClips : maleWrongAnswerAudioClips;
}
void MusicPlayer::SetWrongAnswerAudioClips(Clips set) {
  (IsFemale() ? femaleWrongAnswerAudioClips : maleWrongAnswerAudioClips) = std::move(set);
}

MusicPlayer::Clips MusicPlayer::GetCongratulationClips() const {
  return IsFemale() ? femaleCongratulationClips : maleCongratulationClips;
}
void MusicPlayer::SetCongratulationClips(Clips set) {
  (IsFemale() ? femaleCongratulationClips : maleCongratulationClips) = std::move(set);
}

// Sets smaller than the window draw from every position they have.
engine::ClipRef MusicPlayer::Draw(Clips (MusicPlayer::*get)() const, void (MusicPlayer::*set)(Clips), int bound) {
  // Works on a copy of the set, which is written back below so that the new order holds for the
  // next draw.
  Clips clips = (this->*get)();
  if (clips.empty()) return nullptr;
  // Three clips and a bound of 4 give 2, the last valid position. The empty set has returned
  // already, so this cannot go below 0.
  bound = std::min(bound, static_cast<int>(clips.size()) - 1);
  engine::ClipRef chosen;
  Utility(random_).RandomIndex(clips, bound, chosen);
  (this->*set)(std::move(clips));
  return chosen;
}

}  // namespace lumvero
