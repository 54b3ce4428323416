#pragma once
// Audio: clips, sources and a mixer with named snapshots. Playback goes through an AudioBackend;
// the default one simulates playback on the game clock from each clip's length, the desktop
// front end installs a real one.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sdk/engine/core/game_object.h"

namespace engine {

struct AudioClip {
  std::string name;
  float length = 0;  // seconds
  std::string path;  // the sound file under the assets folder, if any
  std::shared_ptr<const std::string> data = nullptr;  // the encoded sound in memory (a bundle clip)
};
using ClipRef = std::shared_ptr<const AudioClip>;

class AudioMixer;
class AudioMixerGroup;
class AudioSource;

// What plays the sound; the engine's own backend only keeps time.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Play(AudioSource& source) = 0;
  virtual void Stop(AudioSource& source) = 0;
  virtual void PlayOneShot(AudioSource& source, const AudioClip& clip, float volumeScale) = 0;
  virtual void SetVolume(AudioSource& source, float effectiveVolume) = 0;
  virtual void Forget(AudioSource& source) = 0;  // the source is going away
};
void SetAudioBackend(std::unique_ptr<AudioBackend> backend);  // nullptr: the simulated one
AudioBackend& GetAudioBackend();

class AudioSource : public Component {
 public:
  ~AudioSource() override;
  ClipRef clip;
  bool loop = false;
  bool playOnAwake = false;
  std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

  bool mute() const { return mute_; }
  void set_mute(bool m);
  float volume() const { return volume_; }
  void set_volume(float v);  // kept within 0..1
  // Volume after mute and the mixer group's level.
  float effectiveVolume() const;

  // Plays clip from the start; without a clip of some length nothing plays.
  void Play();
  // Stops the clip and the one-shots.
  void Stop();
  // Plays a clip over whatever plays, without changing `clip`.
  void PlayOneShot(const ClipRef& clip, float volumeScale = 1);
  // True while the clip plays (looping clips until stopped).
  bool isPlaying() const;
  // Seconds into the current clip.
  float time() const;
  // One-shots started and not yet over (tests read them).
  int activeOneShots() const;
  const std::vector<std::string>& oneShotHistory() const { return oneShotHistory_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  bool mute_ = false;
  float volume_ = 1;
  double startedAt_ = -1;
  float playingLength_ = 0;  // the length of the clip Play started
  bool playing_ = false;
  bool known_ = false;  // the backend has heard of this source
  std::vector<std::pair<double, double>> oneShots_;  // start, end in game time
  std::vector<std::string> oneShotHistory_;
};

// A named output with a level in decibels, as mixers expose parameters.
class AudioMixerGroup {
 public:
  explicit AudioMixerGroup(std::string n) : name(std::move(n)) {}
  std::string name;
  float volumeDb = 0;
  AudioMixer* audioMixer = nullptr;  // the mixer that made it; null once that mixer is gone
  // 10^(dB/20), and 0 at -80 dB or below, after the mixer's transitions have advanced.
  float linearVolume() const;
};

struct AudioMixerSnapshot {
  std::string name;
  std::map<std::string, float> groupVolumesDb;  // group name to level
};

class AudioMixer {
 public:
  AudioMixer() = default;
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;
  AudioMixer(AudioMixer&& o) noexcept;
  AudioMixer& operator=(AudioMixer&& o) noexcept;

  // A group of this name, made if there is none yet.
  std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& name);
  std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& name) const;
  void AddSnapshot(AudioMixerSnapshot snapshot);
  const AudioMixerSnapshot* FindSnapshot(const std::string& name) const;
  // Moves every group the snapshot names from its current level to the snapshot's, linearly in dB
  // over `seconds` of game time (at once when seconds <= 0). An unknown snapshot is logged.
  void TransitionTo(const std::string& snapshot, float seconds);
  // Advances transitions to the current game time (sources read levels through it).
  void Advance() const;
  // A group's level by name; setting one ends its transition. False for an unknown group.
  bool SetFloat(const std::string& group, float db);
  bool GetFloat(const std::string& group, float& db) const;
  const std::string& currentSnapshot() const { return current_; }

 private:
  std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
  std::vector<AudioMixerSnapshot> snapshots_;
  std::string current_;
  struct Move { std::string group; float from, to; double start, end; };
  mutable std::vector<Move> moves_;
};

}  // namespace engine
