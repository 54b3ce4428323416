#include "sdk/engine/audio.h"

#include <algorithm>
#include <cmath>

#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/log.h"

namespace engine {

namespace {

// Headless playback: the sources keep time themselves, so there is nothing to do.
class SimulatedBackend final : public AudioBackend {
 public:
  constexpr SimulatedBackend() = default;
  void Play(AudioSource&) override {}
  void Stop(AudioSource&) override {}
  void PlayOneShot(AudioSource&, const AudioClip&, float) override {}
  void SetVolume(AudioSource&, float) override {}
  void Forget(AudioSource&) override {}
};

// Both are constant-initialised, so they outlive the engine's objects at exit.
SimulatedBackend g_simulated;
std::unique_ptr<AudioBackend> g_installed;

constexpr float kSilentDb = -80;
constexpr double kEpsilon = 1e-6;  // as the engine's timers: a clip ends in the frame that reaches its end

bool Playable(const ClipRef& clip) { return clip && clip->length > 0; }

}  // namespace

void SetAudioBackend(std::unique_ptr<AudioBackend> backend) { g_installed = std::move(backend); }

// With no backend installed, or after SetAudioBackend(nullptr), calls go to the silent one, so
// callers need no null check.
AudioBackend& GetAudioBackend() { return g_installed ? *g_installed : static_cast<AudioBackend&>(g_simulated); }

// ---- AudioSource ----

AudioSource::~AudioSource() {
  // known_ means the backend may hold something for this source. OnDestroy clears it after its own
  // Forget, so the destructor does not send a second one.
  if (known_) GetAudioBackend().Forget(*this);
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::OnDestroy() {
  if (known_) GetAudioBackend().Forget(*this);
  known_ = false;
}

void AudioSource::set_mute(bool m) {
  mute_ = m;
  known_ = true;
  GetAudioBackend().SetVolume(*this, effectiveVolume());
}

void AudioSource::set_volume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  known_ = true;
  GetAudioBackend().SetVolume(*this, effectiveVolume());
}

float AudioSource::effectiveVolume() const {
  if (mute_) return 0;
  // The factors multiply: volume 0.5 in a group at -20 dB (0.1) gives 0.05.
  return volume_ * (outputAudioMixerGroup ? outputAudioMixerGroup->linearVolume() : 1.0f);
}

void AudioSource::Play() {
  if (!Playable(clip)) {
    // Playing a missing or zero-length clip silences what was playing, and Stop also ends the
    // one-shots.
    if (playing_) Stop();
    return;
  }
  playing_ = true;
  startedAt_ = Time::time;
  // Copied, so that assigning another clip during playback does not move the end of this one.
  playingLength_ = clip->length;
  known_ = true;
  GetAudioBackend().Play(*this);
}

void AudioSource::Stop() {
  // Worked out before the state is cleared. playing_ stays true after a clip runs out, so the
  // backend is told to stop in that case too.
  bool wasSounding = playing_ || activeOneShots() > 0;
  playing_ = false;
  startedAt_ = -1;
  oneShots_.clear();
  if (wasSounding) GetAudioBackend().Stop(*this);
}

void AudioSource::PlayOneShot(const ClipRef& shot, float volumeScale) {
  if (!shot) return;
  oneShotHistory_.push_back(shot->name);
  double now = Time::time;
  // Finished shots are removed at each new one, which keeps the list from growing. The history
  // above keeps each name, even for a shot without length.
  std::erase_if(oneShots_, [now](const auto& s) { return s.second <= now + kEpsilon; });
  if (shot->length <= 0) return;
  oneShots_.emplace_back(now, now + shot->length);
  known_ = true;
  GetAudioBackend().PlayOneShot(*this, *shot, volumeScale);
}

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  // A 2 second clip started at 10.0 plays at 11.9 and has ended at 12.0. A looping one plays until
  // Stop.
  return loop || Time::time + kEpsilon < startedAt_ + playingLength_;
}

float AudioSource::time() const {
  if (!isPlaying()) return 0;
  double elapsed = Time::time - startedAt_;
  // A 40 second loop is at 15 after 95 seconds. The divisor is above zero because Play refuses
  // clips without length.
  return static_cast<float>(loop ? std::fmod(elapsed, static_cast<double>(playingLength_)) : elapsed);
}

int AudioSource::activeOneShots() const {
  return static_cast<int>(
      std::count_if(oneShots_.begin(), oneShots_.end(), [](const auto& s) { return Time::time + kEpsilon < s.second; }));
}

// ---- AudioMixerGroup ----

float AudioMixerGroup::linearVolume() const {
  // Fades are brought up to date first, or volumeDb would be out of date.
  if (audioMixer) audioMixer->Advance();
  if (volumeDb <= kSilentDb) return 0;
  // 0 dB gives 1 and -20 dB gives 0.1; at -80 or below the result is exactly 0.
  return std::pow(10.0f, volumeDb / 20.0f);
}

// ---- AudioMixer ----

AudioMixer::~AudioMixer() {
  // Groups are shared and may outlive the mixer. Clearing the pointer keeps linearVolume from
  // reaching a destroyed one; the group stays at its last volume.
  for (auto& g : groups_) g->audioMixer = nullptr;
}

AudioMixer::AudioMixer(AudioMixer&& o) noexcept { *this = std::move(o); }

AudioMixer& AudioMixer::operator=(AudioMixer&& o) noexcept {
  if (this == &o) return *this;
  // The old groups are released before they are replaced, and the new ones must then point to this
  // object instead of the one they came from.
  for (auto& g : groups_) g->audioMixer = nullptr;
  groups_ = std::move(o.groups_);
  snapshots_ = std::move(o.snapshots_);
  current_ = std::move(o.current_);
  moves_ = std::move(o.moves_);
  for (auto& g : groups_) g->audioMixer = this;
  return *this;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& name) {
  // Adding a name twice returns the first group, so sources already using it stay connected.
  if (auto existing = FindGroup(name)) return existing;
  auto group = std::make_shared<AudioMixerGroup>(name);
  group->audioMixer = this;
  groups_.push_back(group);
  return group;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(const std::string& name) const {
  for (auto& g : groups_)
    if (g->name == name) return g;
  return nullptr;
}

void AudioMixer::AddSnapshot(AudioMixerSnapshot snapshot) {
  for (auto& s : snapshots_)
    if (s.name == snapshot.name) {
      s = std::move(snapshot);
      return;
    }
  snapshots_.push_back(std::move(snapshot));
}

// The pointer leads into snapshots_, so do not keep it across AddSnapshot.
const AudioMixerSnapshot* AudioMixer::FindSnapshot(const std::string& name) const {
  for (auto& s : snapshots_)
    if (s.name == name) return &s;
  return nullptr;
}

void AudioMixer::TransitionTo(const std::string& snapshot, float seconds) {
  const AudioMixerSnapshot* target = FindSnapshot(snapshot);
  if (!target) {
    Debug::LogWarning("Audio mixer has no snapshot '" + snapshot + "'");
    return;
  }
  // Running fades are advanced first so that the new ones start from the present volume, without a
  // jump.
  Advance();
  current_ = target->name;
  for (const auto& [groupName, db] : target->groupVolumesDb) {
    auto group = FindGroup(groupName);
    if (!group) continue;
    // A group has one move at a time. Groups the snapshot does not mention keep theirs.
    std::erase_if(moves_, [&name = groupName](const Move& m) { return m.group == name; });
    // Setting the volume directly also keeps zero-length moves, which Advance would divide by, out
    // of the list.
    if (seconds <= 0)
      group->volumeDb = db;
    else
      moves_.push_back(Move{groupName, group->volumeDb, db, Time::time, Time::time + seconds});
  }
}

void AudioMixer::Advance() const {
  for (const Move& m : moves_) {
    auto group = FindGroup(m.group);
    if (!group) continue;
    // The fade is linear in decibels: from 0 to -20 over 2 seconds, t is 0.25 after half a second
    // and the volume is -5 dB.
    double t = std::clamp((Time::time - m.start) / (m.end - m.start), 0.0, 1.0);
    group->volumeDb = static_cast<float>(m.from + (m.to - m.from) * t);
  }
  // Removed after the loop above, so that a finished move has first set its exact target.
  std::erase_if(moves_, [](const Move& m) { return Time::time >= m.end; });
}

bool AudioMixer::SetFloat(const std::string& group, float db) {
  auto g = FindGroup(group);
  if (!g) return false;
  // A fade left running would overwrite the new value at the next Advance.
  std::erase_if(moves_, [&](const Move& m) { return m.group == group; });
  g->volumeDb = db;
  return true;
}

bool AudioMixer::GetFloat(const std::string& group, float& db) const {
  auto g = FindGroup(group);
  if (!g) return false;
  Advance();
  db = g->volumeDb;
  return true;
}

}  // namespace engine
