#pragma once
// MixerAudio: the engine's audio backend on SDL2_mixer. Each source plays its clip on a channel
// of its own (looping when the source loops) and its one-shots on free channels; clips are read
// from the assets folder by their path (ogg or wav), or from their bytes in memory (clips of asset
// bundles), and kept. A long looping clip (the music) is streamed instead, as SDL_mixer's one
// music stream, so it starts without being decoded whole. Volumes follow each source's
// effective volume, which includes its mixer group, so snapshot transitions ramp the sound;
// Update() carries those ramps to the channels once a frame.
#include <functional>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sdk/engine/audio.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace app {

class MixerAudio final : public engine::AudioBackend {
 public:
  // Opens the audio device, or SDL's dummy driver when there is none; null (logged) when even
  // that fails. The audio subsystem is initialised here and closed by the destructor.
  static std::unique_ptr<MixerAudio> Open(std::string assetsFolder);
  // Told of each clip file as it is loaded, there or not (the browser fetches one that is not
  // for its next play, and the ones likely asked for next); none by default.
  static void SetFileClipHandler(std::function<void(const std::string& file)> handler);
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  void Play(engine::AudioSource& source) override;
  void Stop(engine::AudioSource& source) override;
  void PlayOneShot(engine::AudioSource& source, const engine::AudioClip& clip, float volumeScale) override;
  void SetVolume(engine::AudioSource& source, float effectiveVolume) override;
  void Forget(engine::AudioSource& source) override;

  // Follows mixer ramps, drops what has ended and lets go of decoded clips beyond the budget;
  // once a frame.
  void Update();

  void SetMasterVolume(float volume);  // 0..1
  void SetMuted(bool muted);
  float masterVolume() const { return master_; }
  bool muted() const { return muted_; }

  // What plays now, for tests: the channels of a source, and a channel's volume (0..128).
  int SoundingChannels(const engine::AudioSource& source) const;
  int MainChannelVolume(const engine::AudioSource& source) const;  // -1: no clip playing
  const std::string& driver() const { return driver_; }

  // Decoded clips are kept within this many bytes: beyond it the least lately played ones that
  // are not sounding are let go, and decoded again when they are next played.
  std::size_t chunkBudgetBytes = std::size_t{8} << 20;
  std::size_t chunkBytes() const { return chunkBytes_; }
  // The decoded clip of a path as kept now, for tests; null when it is not kept.
  const Mix_Chunk* KeptChunk(const std::string& path) const;

 private:
  MixerAudio(std::string assetsFolder, std::string driver);
  static constexpr int kMusicChannel = -2;  // the voice is the music stream
  static constexpr float kStreamSeconds = 10;  // a looping clip this long or longer is streamed
  struct Voice {
    int channel;
    Mix_Chunk* chunk;
    float volumeScale;
    bool main;  // the source's clip, not a one-shot
    unsigned musicStart = 0;  // of the music stream: which start of it this voice is
  };
  struct SourceState {
    engine::Ref<engine::AudioSource> source;
    std::vector<Voice> voices;
    float volume = 1;
  };
  Mix_Chunk* Chunk(const std::string& path);
  Mix_Chunk* Chunk(const engine::AudioClip& clip);  // from its bytes in memory, else its path
  _Mix_Music* Music(const engine::AudioClip& clip);  // a stream of it; null when it cannot be read
  void StartMusic(SourceState& state, _Mix_Music* music);
  void Halt(const Voice& voice);
  SourceState& StateOf(engine::AudioSource& source);
  void Start(SourceState& state, Mix_Chunk* chunk, bool loop, float volumeScale, bool main);
  void Apply(const SourceState& state, const Voice& voice) const;
  void Prune();
  bool Owns(const Voice& voice) const;
  // Lets go of the least lately played chunks that are not sounding until the rest fit the budget.
  void DropUnplayedChunks();
  struct KeptClip {
    Mix_Chunk* chunk = nullptr;  // null: could not be read
    std::uint64_t lastUsed = 0;
  };
  Mix_Chunk* Use(KeptClip& kept);

  std::string assetsFolder_;
  std::string driver_;
  std::map<const engine::AudioSource*, SourceState> sources_;
  std::map<std::string, KeptClip> chunks_;  // by path, or "memory:" and the address of its bytes
  std::size_t chunkBytes_ = 0;
  std::uint64_t uses_ = 0;
  std::map<std::string, _Mix_Music*> musics_;  // by path; null: could not be read
  const engine::AudioSource* musicOwner_ = nullptr;  // whose clip the music stream plays
  unsigned musicStarts_ = 0;
  std::vector<std::shared_ptr<const std::string>> heldClipData_;  // bytes of the clips read from memory
  std::map<int, const engine::AudioSource*> channelOwner_;
  float master_ = 1;
  bool muted_ = false;
};

}  // namespace app
