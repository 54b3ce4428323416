#include "app/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/asset_path.h"
#include "sdk/engine/data_path.h"
#include "sdk/engine/core/log.h"

namespace app {

namespace {

constexpr int kChannels = 48;

bool OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
  // Undoes the successful init above, so that another attempt starts the subsystem again and picks
  // its driver anew.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

// No sound server to talk to and no ALSA playback device: asking SDL's drivers would only fail,
// slowly, before the silent driver takes over.
bool NothingToPlayOn() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A driver or server named in the environment is an explicit choice, so no probing overrules it.
  if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return false;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
    for (const char* socket : {"pulse/native", "pipewire-0"})
      if (fs::exists(fs::path(runtime) / socket, ec)) return false;
  // With the error code passed in, a missing /dev/snd yields an empty range instead of an
  // exception, and the function goes on to return true.
  for (const auto& entry : fs::directory_iterator("/dev/snd", ec))
    if (entry.path().filename().string().rfind("pcm", 0) == 0) return false;
  return true;
}

std::function<void(const std::string&)>& FileClipHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

// A clip whose file is not there yet (in the browser: fetched when first asked for) is looked
// for again when it is next played; one that is there but cannot be read is not.
template <class Map>
void ForgetIfMissing(Map& loaded, typename Map::iterator entry, const std::string& file) {
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) return;
  loaded.erase(entry);
}

void TellFileClip(const std::string& file) {
  if (FileClipHandler() && !file.empty()) FileClipHandler()(file);
}

}  // namespace

void MixerAudio::SetFileClipHandler(std::function<void(const std::string& file)> handler) {
  FileClipHandler() = std::move(handler);
}

std::unique_ptr<MixerAudio> MixerAudio::Open(std::string assetsFolder) {
  if (NothingToPlayOn()) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  if (!OpenDevice()) {
    engine::Debug::Log(std::string("No sound device (") + SDL_GetError() + "): playing silently");
    // The override priority makes this hint win even over SDL_AUDIODRIVER in the environment,
    // which a plain SDL_SetHint would not.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (!OpenDevice()) {
      engine::Debug::LogWarning(std::string("Audio could not be opened: ") + Mix_GetError());
      return nullptr;
    }
  }
  Mix_Init(MIX_INIT_OGG);
  Mix_AllocateChannels(kChannels);
  const char* driver = SDL_GetCurrentAudioDriver();
  return std::unique_ptr<MixerAudio>(new MixerAudio(std::move(assetsFolder), driver ? driver : ""));
}

MixerAudio::MixerAudio(std::string assetsFolder, std::string driver)
    : assetsFolder_(std::move(assetsFolder)), driver_(std::move(driver)) {}

MixerAudio::~MixerAudio() {
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [path, kept] : chunks_)
    if (kept.chunk) Mix_FreeChunk(kept.chunk);
  for (auto& [path, music] : musics_)
    if (music) Mix_FreeMusic(music);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::Chunk(const std::string& path) {
  if (path.empty()) return nullptr;
  auto [it, fresh] = chunks_.try_emplace(path);
  if (fresh) {
    // Clips the game makes itself (downloaded music) may be absolute; data paths stay in the assets.
    std::string file = path.front() == '/' ? path : ResolveAsset(assetsFolder_, path);
    if (file.empty()) {
      engine::Debug::LogWarning("Sound " + engine::PrintablePath(path) + " is not played: it is no file of the assets");
      return nullptr;
    }
    TellFileClip(file);
    it->second.chunk = Mix_LoadWAV(file.c_str());
    if (!it->second.chunk) {
      engine::Debug::LogWarning("Sound " + file + " could not be read: " + Mix_GetError());
      ForgetIfMissing(chunks_, it, file);
      return nullptr;
    }
  }
  return Use(it->second);
}

Mix_Chunk* MixerAudio::Chunk(const engine::AudioClip& clip) {
  if (!clip.data) return Chunk(clip.path);
  // A clip from an asset bundle: decoded from its bytes in memory. The bytes are held, so the
  // address that keys the chunk stays this clip's.
  const std::string key = "memory:" + std::to_string(reinterpret_cast<std::uintptr_t>(clip.data.get()));
  auto [it, fresh] = chunks_.try_emplace(key);
  if (fresh) {
    if (std::find(heldClipData_.begin(), heldClipData_.end(), clip.data) == heldClipData_.end())
      heldClipData_.push_back(clip.data);  // once, though a chunk let go is decoded again
    SDL_RWops* bytes = SDL_RWFromConstMem(clip.data->data(), static_cast<int>(clip.data->size()));
    it->second.chunk = bytes ? Mix_LoadWAV_RW(bytes, 1) : nullptr;
    if (!it->second.chunk) engine::Debug::LogWarning("Sound " + clip.name + " could not be read: " + Mix_GetError());
  }
  return Use(it->second);
}

Mix_Chunk* MixerAudio::Use(KeptClip& kept) {
  const bool fresh = kept.lastUsed == 0;
  kept.lastUsed = ++uses_;
  if (fresh && kept.chunk) {
    chunkBytes_ += kept.chunk->alen;
    DropUnplayedChunks();
  }
  return kept.chunk;
}

void MixerAudio::DropUnplayedChunks() {
  if (chunkBytes_ <= chunkBudgetBytes) return;
  std::vector<const Mix_Chunk*> sounding;
  for (int channel = 0; channel < kChannels; ++channel)
    if (Mix_Playing(channel)) sounding.push_back(Mix_GetChunk(channel));
  std::vector<std::map<std::string, KeptClip>::iterator> order;
  for (auto it = chunks_.begin(); it != chunks_.end(); ++it)
    if (it->second.chunk && it->second.lastUsed < uses_ &&
        std::find(sounding.begin(), sounding.end(), it->second.chunk) == sounding.end())
      order.push_back(it);
  std::sort(order.begin(), order.end(), [](auto a, auto b) { return a->second.lastUsed < b->second.lastUsed; });
  for (auto it : order) {
    if (chunkBytes_ <= chunkBudgetBytes) break;
    chunkBytes_ -= std::min<std::size_t>(chunkBytes_, it->second.chunk->alen);
    Mix_FreeChunk(it->second.chunk);
    chunks_.erase(it);
  }
}

const Mix_Chunk* MixerAudio::KeptChunk(const std::string& path) const {
  auto it = chunks_.find(path);
  return it == chunks_.end() ? nullptr : it->second.chunk;
}

Mix_Music* MixerAudio::Music(const engine::AudioClip& clip) {
  const std::string key =
      clip.data ? "memory:" + std::to_string(reinterpret_cast<std::uintptr_t>(clip.data.get())) : clip.path;
  if (key.empty()) return nullptr;
  auto [it, fresh] = musics_.try_emplace(key, nullptr);
  if (!fresh) return it->second;
  if (clip.data) {
    heldClipData_.push_back(clip.data);
    SDL_RWops* bytes = SDL_RWFromConstMem(clip.data->data(), static_cast<int>(clip.data->size()));
    it->second = bytes ? Mix_LoadMUS_RW(bytes, 1) : nullptr;
  } else {
    const std::string file = clip.path.front() == '/' ? clip.path : ResolveAsset(assetsFolder_, clip.path);
    TellFileClip(file);
    it->second = file.empty() ? nullptr : Mix_LoadMUS(file.c_str());
    if (!it->second && !file.empty()) {
      ForgetIfMissing(musics_, it, file);
      return nullptr;
    }
  }
  return it->second;
}

MixerAudio::SourceState& MixerAudio::StateOf(engine::AudioSource& source) {
  auto [it, fresh] = sources_.try_emplace(&source);
  // States are keyed by address, and a new source can be created where a destroyed one was. An
  // empty Ref reveals the old entry, which is reset so that the newcomer does not inherit its
  // voices.
  if (fresh || !it->second.source) {
    it->second = SourceState{};
    it->second.source = engine::Ref<engine::AudioSource>(&source);
    it->second.volume = source.effectiveVolume();
  }
  return it->second;
}

bool MixerAudio::Owns(const Voice& v) const {
  // The start number tells a restarted stream from the earlier one: after start 4, a voice that
  // recorded start 3 no longer owns the music.
  if (v.channel == kMusicChannel) return musicOwner_ && v.musicStart == musicStarts_ && Mix_PlayingMusic();
  auto it = channelOwner_.find(v.channel);
  // The owner itself is not compared, because Start removes a channel from the other voice lists
  // before handing it out, leaving one voice at most that names it.
  return Mix_Playing(v.channel) && Mix_GetChunk(v.channel) == v.chunk && it != channelOwner_.end();
}

void MixerAudio::Prune() {
  for (auto& [key, state] : sources_) {
    const engine::AudioSource* owner = key;
    std::erase_if(state.voices, [&](const Voice& v) {
      if (v.channel == kMusicChannel) {
        const bool current = v.musicStart == musicStarts_ && owner == musicOwner_;
        const bool over = !current || !Mix_PlayingMusic();
        // Only the current voice may clear the owner; a stale one would otherwise release a stream
        // that has since been started again.
        if (over && current) musicOwner_ = nullptr;
        return over;
      }
      auto it = channelOwner_.find(v.channel);
      bool mine = it != channelOwner_.end() && it->second == owner;
      bool over = !mine || !Mix_Playing(v.channel) || Mix_GetChunk(v.channel) != v.chunk;
      // The record is erased only if it is this source's, since the channel may already belong to
      // another one.
      if (over && mine) channelOwner_.erase(it);
      return over;
    });
  }
}

void MixerAudio::Apply(const SourceState& state, const Voice& voice) const {
  // The product is clamped after multiplying: volume 0.5, scale 0.5 and master 1 give 0.25, which
  // is 32 of SDL_mixer's 128. Muting leaves the stored volumes alone, so they return when it ends.
  float v = muted_ ? 0 : std::clamp(state.volume * voice.volumeScale * master_, 0.0f, 1.0f);
  const int volume = static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
  if (voice.channel == kMusicChannel)
    Mix_VolumeMusic(volume);
  else
    Mix_Volume(voice.channel, volume);
}

// The voice stays in its list, which callers are looping over; the next Prune or the removal of
// the whole state takes it out.
void MixerAudio::Halt(const Voice& voice) {
  if (voice.channel == kMusicChannel) {
    Mix_HaltMusic();
    musicOwner_ = nullptr;
  } else {
    Mix_HaltChannel(voice.channel);
  }
}

void MixerAudio::StartMusic(SourceState& state, Mix_Music* music) {
  Prune();
  Mix_VolumeMusic(0);  // no loud first buffer before the source's volume is applied
  if (Mix_PlayMusic(music, -1) != 0) {
    engine::Debug::LogWarning(std::string("The music could not be played: ") + Mix_GetError());
    return;
  }
  musicOwner_ = state.source.get();
  state.voices.push_back({kMusicChannel, nullptr, 1, true, ++musicStarts_});
  Apply(state, state.voices.back());
}

void MixerAudio::Start(SourceState& state, Mix_Chunk* chunk, bool loop, float volumeScale, bool main) {
  Prune();
  // The mixer picks a free channel and returns -1 when none is left. A loop count of -1 repeats
  // without end, 0 plays once.
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0) {
    engine::Debug::LogWarning(std::string("No free sound channel: ") + Mix_GetError());
    return;
  }
  // The channel may have ended for someone else after the pruning above.
  for (auto& [key, other] : sources_)
    std::erase_if(other.voices, [channel](const Voice& v) { return v.channel == channel; });
  const engine::AudioSource* owner = state.source.get();
  channelOwner_[channel] = owner;
  state.voices.push_back({channel, chunk, volumeScale, main});
  // A channel keeps the volume set for its previous sound, so the new voice's volume must be
  // applied each time.
  Apply(state, state.voices.back());
}

void MixerAudio::Play(engine::AudioSource& source) {
  SourceState& state = StateOf(source);
  // Only the main voice is restarted; one-shots of the same source keep sounding.
  for (const Voice& v : state.voices)
    if (v.main && Owns(v)) Halt(v);
  // Clears the halted voice from the books before the new one starts. A source without a clip ends
  // here, with its main voice stopped.
  Prune();
  state.volume = source.effectiveVolume();
  if (!source.clip) return;
  // The music streams; while another source holds the stream, a second long loop is decoded.
  const bool stream = source.loop && source.clip->length >= kStreamSeconds &&
                      (musicOwner_ == nullptr || musicOwner_ == &source || !Mix_PlayingMusic());
  // There is a single music stream, so short loops are left to the channels. If the music cannot
  // be loaded, the clip is played as a looping chunk below.
  if (stream) {
    if (Mix_Music* music = Music(*source.clip)) {
      StartMusic(state, music);
      return;
    }
  }
  if (Mix_Chunk* chunk = Chunk(*source.clip)) Start(state, chunk, source.loop, 1, true);
}

void MixerAudio::Stop(engine::AudioSource& source) {
  auto it = sources_.find(&source);
  if (it == sources_.end()) return;
  // One-shots are stopped as well as the main voice. The Owns check keeps a stale voice from
  // cutting off a sound that now uses its channel.
  for (const Voice& v : it->second.voices)
    if (Owns(v)) Halt(v);
  Prune();
}

void MixerAudio::PlayOneShot(engine::AudioSource& source, const engine::AudioClip& clip, float volumeScale) {
  SourceState& state = StateOf(source);
  state.volume = source.effectiveVolume();
  // Marked as not main, so a later Play does not halt it. A negative scale becomes 0; one above 1
  // is kept and may lift a quiet source, as 2 x 0.4 = 0.8.
  if (Mix_Chunk* chunk = Chunk(clip)) Start(state, chunk, false, std::max(volumeScale, 0.0f), false);
}

void MixerAudio::SetVolume(engine::AudioSource& source, float effectiveVolume) {
  SourceState& state = StateOf(source);
  state.volume = effectiveVolume;
  for (const Voice& v : state.voices)
    if (Owns(v)) Apply(state, v);
}

void MixerAudio::Forget(engine::AudioSource& source) {
  // Stop finds the voices through the entry, so it has to run before the entry is erased.
  Stop(source);
  sources_.erase(&source);
}

void MixerAudio::Update() {
  DropUnplayedChunks();
  for (auto it = sources_.begin(); it != sources_.end();) {
    engine::AudioSource* source = it->second.source.get();
    if (!source) {
      for (const Voice& v : it->second.voices)
        if (Owns(v)) Halt(v);
      it = sources_.erase(it);
      continue;
    }
    float volume = source->effectiveVolume();
    if (volume != it->second.volume) {
      it->second.volume = volume;
      for (const Voice& v : it->second.voices)
        if (Owns(v)) Apply(it->second, v);
    }
    ++it;
  }
  Prune();
}

void MixerAudio::SetMasterVolume(float volume) {
  master_ = std::clamp(volume, 0.0f, 1.0f);
  for (const auto& [key, state] : sources_)
    for (const Voice& v : state.voices)
      if (Owns(v)) Apply(state, v);
}

void MixerAudio::SetMuted(bool muted) {
  muted_ = muted;
  // Passing the unchanged master volume reapplies the volume of every owned voice, now with the
  // new mute state.
  SetMasterVolume(master_);
}

int MixerAudio::SoundingChannels(const engine::AudioSource& source) const {
  auto it = sources_.find(&source);
  if (it == sources_.end()) return 0;
  // Being const, this cannot prune, so ended voices still in the list are filtered out by Owns.
  return static_cast<int>(std::count_if(it->second.voices.begin(), it->second.voices.end(),
                                        [this](const Voice& v) { return Owns(v); }));
}

int MixerAudio::MainChannelVolume(const engine::AudioSource& source) const {
  auto it = sources_.find(&source);
  if (it == sources_.end()) return -1;
  for (const Voice& v : it->second.voices)
    if (v.main && Owns(v)) return v.channel == kMusicChannel ? Mix_VolumeMusic(-1) : Mix_Volume(v.channel, -1);
  return -1;
}

}  // namespace app
