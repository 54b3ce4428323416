#pragma once
// Asset bundles: zip archives of sound clips by name with a small manifest, loaded from files
// into a registry by name. Clips are read into memory from the archive on request; nothing is
// ever unpacked to the disk. Every archive is checked before use: flat entry names only, a
// bound on each entry, on the whole and on the packing ratio (zip bombs).
//
// Layout of a bundle: "manifest.json" = {"format":"lumvero-bundle","version":1,
// "clips":[{"name":"season_music_1","file":"season_music_1.ogg","length":40.0}]} and one entry
// per clip file beside it.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/engine/audio.h"

namespace engine {

struct AssetBundleLimits {
  std::size_t maxFileBytes = 64u << 20;    // a bundle file larger than this is not read
  std::size_t maxEntries = 256;
  std::size_t maxEntryBytes = 32u << 20;   // unpacked size of one entry
  std::size_t maxTotalBytes = 128u << 20;  // unpacked size of all entries together
  double maxRatio = 50;                    // unpacked / packed size of an entry above 64 KiB
};

class AssetBundle {
 public:
  struct ClipInfo {
    std::string name;
    std::string file;  // the archive entry
    float length = 0;  // seconds
  };

  // Reads and checks a bundle file and keeps it loaded under the file's name. Null, logged, when
  // the file is missing, is not a readable bundle, or a bundle of that name is already loaded.
  static AssetBundle* LoadFromFile(const std::string& path);
  // The same from bytes in memory, loaded under `name`.
  static AssetBundle* LoadFromMemory(const std::string& name, std::string bytes);
  // Every loaded bundle, in load order.
  static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
  static void UnloadAllAssetBundles(bool unloadAllLoadedObjects);

  // Checks an archive without loading it: its clips, or nullopt with the reason in `why`.
  static std::optional<std::vector<ClipInfo>> Inspect(std::string_view bytes, std::string* why = nullptr);

  static AssetBundleLimits& limits();

  const std::string& name() const { return name_; }
  const std::vector<ClipInfo>& clips() const { return clips_; }
  std::vector<std::string> GetAllAssetNames() const;
  bool Contains(const std::string& clipName) const;
  // The clip of that name with its encoded sound in memory; the same object on every call. Null
  // when the bundle has no such clip or its entry cannot be read (logged).
  ClipRef LoadAudioClip(const std::string& clipName);
  // Leaves the registry and deletes this bundle. Clips already taken from it stay usable (they
  // own their bytes); `unloadAllLoadedObjects` only drops the bundle's own cache of them.
  void Unload(bool unloadAllLoadedObjects);

  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;
  ~AssetBundle();

 private:
  AssetBundle() = default;
  std::string name_;
  std::string bytes_;  // the archive
  std::vector<ClipInfo> clips_;
  std::vector<ClipRef> loaded_;  // by index of clips_
};

// A clip to pack: its name, length in seconds, and the encoded sound (Ogg Vorbis).
struct BundleClip {
  std::string name;
  float length = 0;
  std::string bytes;
  std::string extension = "ogg";
};
// Packs clips into a bundle archive in memory (entries stored, not compressed: the clips already
// are). False with the reason in `error` for a bad or repeated clip name.
bool PackAssetBundle(const std::vector<BundleClip>& clips, std::string& archive, std::string* error = nullptr);

// A name that can be a file name in one folder and a part of an address: not empty, no '/',
// '\\', "..", NUL or other control characters.
bool IsPlainName(std::string_view name);

// The SHA-256 of some bytes as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

// The few file operations the bundle cache needs, kept in the engine so the game never touches
// the file system itself.
class BundleFiles {
 public:
  static bool Exists(const std::string& path);
  // The whole file, or nullopt when it is missing, unreadable or larger than `maxBytes`.
  static std::optional<std::string> Read(const std::string& path, std::size_t maxBytes);
  // Writes to `path` + ".part", flushes it to the disk and renames it over `path`, so a crash
  // leaves either the old file or the whole new one. False (logged, temporary file removed) on
  // failure.
  static bool WriteWhole(const std::string& path, std::string_view bytes);
  // Renames `path` to `path` + ".bad" (replacing an older one); false when that fails.
  static bool MoveAside(const std::string& path);
};

}  // namespace engine
