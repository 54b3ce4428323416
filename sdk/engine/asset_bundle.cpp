#include "sdk/engine/asset_bundle.h"

#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "sdk/engine/asset_files.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/json.h"
#include "sdk/engine/sha256.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr const char* kManifest = "manifest.json";
constexpr const char* kFormat = "lumvero-bundle";
// The packing ratio is checked just for entries that unpack to more than this.
constexpr std::size_t kRatioFloor = 64u << 10;  // small entries may pack well without harm

// Owns the loaded bundles in load order. The vector holds pointers, so an AssetBundle* given to a
// caller stays valid while other bundles come and go, until its own Unload.
std::vector<std::unique_ptr<AssetBundle>>& Registry() {
  static std::vector<std::unique_ptr<AssetBundle>> loaded;
  return loaded;
}

// An archive opened read-only over bytes that outlive it.
class Archive {
 public:
  // The buffer source is created with a free flag of 0, so libzip neither copies nor frees the
  // bytes: they must stay in place and unchanged for the life of the Archive. After a failure
  // get() is null and why() holds the reason, so callers test get() before anything else.
  explicit Archive(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source) {
      // On success the archive takes over the source; on failure it still belongs to the caller,
      // hence the zip_source_free in that branch alone. ZIP_CHECKCONS makes libzip compare its
      // headers more strictly and refuse an archive that contradicts itself.
      zip_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
      if (!zip_) {
        why_ = zip_error_strerror(&error);
        zip_source_free(source);
      }
    } else {
      why_ = zip_error_strerror(&error);
    }
    zip_error_fini(&error);
  }
  ~Archive() {
    // zip_discard closes without writing and also releases the source the archive took over.
    if (zip_) zip_discard(zip_);
  }
  // A copy would share zip_ and discard the same archive twice.
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  zip_t* get() const { return zip_; }
  const std::string& why() const { return why_; }

  // An entry's bytes, read with a cap so that a lying header cannot make it grow past `size`.
  std::optional<std::string> ReadEntry(zip_uint64_t index, zip_uint64_t size, std::string* why) const {
    zip_file_t* file = zip_fopen_index(zip_, index, 0);
    if (!file) {
      if (why) *why = zip_strerror(zip_);
      return std::nullopt;
    }
    std::string out;
    // The whole buffer is allocated from the claimed size, so callers must have held `size`
    // against a limit first. CheckEntries does that for the manifest, and LoadAudioClip does it
    // for itself.
    out.resize(static_cast<std::size_t>(size));
    zip_uint64_t got = 0;
    bool ok = true;
    // zip_fread may return less than asked, so the loop goes on until the buffer is full, the
    // entry ends (0) or a read fails (negative).
    while (got < size) {
      zip_int64_t n = zip_fread(file, out.data() + got, size - got);
      if (n < 0) {
        if (why) *why = zip_file_strerror(file);
        ok = false;
        break;
      }
      if (n == 0) break;
      got += static_cast<zip_uint64_t>(n);
    }
    if (ok && got != size) {
      if (why) *why = "entry shorter than its header says";
      ok = false;
    }
    // A full buffer does not prove the entry ended there, so one more byte is asked for and just a
    // result of 0 is accepted. A negative result, a read error, refuses the entry too.
    char extra = 0;
    if (ok && zip_fread(file, &extra, 1) != 0) {
      if (why) *why = "entry longer than its header says";
      ok = false;
    }
    zip_fclose(file);
    if (!ok) return std::nullopt;
    return out;
  }

 private:
  zip_t* zip_ = nullptr;
  std::string why_;
};

// Returns false so that a bool function can record the reason and leave in one statement;
// functions that return an optional call it and then return nullopt. A null `why` is allowed.
bool Fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

// Checks every entry of an open archive against the limits; fills `entries` by name.
bool CheckEntries(const Archive& archive, std::vector<std::pair<std::string, zip_stat_t>>& entries,
                  std::string* why) {
  // Nothing has been unpacked at this point: the checks use the sizes in the headers, and
  // ReadEntry later holds the data to those sizes. The first bad entry refuses the whole archive,
  // and `entries` may then be partly filled.
  const AssetBundleLimits& limits = AssetBundle::limits();
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  if (count < 0) return Fail(why, "cannot count the entries");
  if (static_cast<std::size_t>(count) > limits.maxEntries)
    return Fail(why, "too many entries (" + std::to_string(count) + ")");
  std::set<std::string> seen;
  std::size_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    // ZIP_FL_ENC_RAW asks for the name as stored, without conversion, and LoadAudioClip looks
    // entries up with the same flag. The validity bits are tested because name and sizes mean
    // nothing unless libzip marks them as filled in.
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
        !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE))
      return Fail(why, "entry " + std::to_string(i) + " cannot be read");
    const std::string name = st.name ? st.name : "";
    if (!IsPlainName(name)) return Fail(why, "entry name \"" + name + "\" would unpack outside the bundle");
    // Files are looked up by name, so with a repeated name it would be unclear which entry was
    // meant.
    if (!seen.insert(name).second) return Fail(why, "entry \"" + name + "\" appears twice");
    if (st.size > limits.maxEntryBytes)
      return Fail(why, "entry \"" + name + "\" is larger than " + std::to_string(limits.maxEntryBytes) + " bytes");
    // Added after the single-entry check and compared before the next entry, so with the default
    // limits the sum cannot pass 160 MiB and cannot wrap.
    total += static_cast<std::size_t>(st.size);
    if (total > limits.maxTotalBytes)
      return Fail(why, "entries larger than " + std::to_string(limits.maxTotalBytes) + " bytes together");
    // With the default ratio of 50, a 1 MiB entry (1048576 bytes) packed into 20000 bytes is
    // refused, since 50 * 20000 is 1000000. Packed into 21000 bytes it passes, since the bound is
    // then 1050000. The product is used rather than a quotient, so no division by the packed size
    // is needed.
    if (st.size > kRatioFloor &&
        static_cast<double>(st.size) > limits.maxRatio * static_cast<double>(std::max<zip_uint64_t>(st.comp_size, 1)))
      return Fail(why, "entry \"" + name + "\" unpacks more than " + std::to_string(limits.maxRatio) +
                           " times its packed size");
    entries.emplace_back(name, st);
  }
  return true;
}

// Runs CheckEntries first, so the manifest is not unpacked until each entry has passed the limits.
// One bad clip refuses the whole manifest, so a caller never gets a partial list.
std::optional<std::vector<AssetBundle::ClipInfo>> ReadManifest(const Archive& archive, std::string* why) {
  std::vector<std::pair<std::string, zip_stat_t>> entries;
  if (!CheckEntries(archive, entries, why)) return std::nullopt;
  auto manifestEntry = std::find_if(entries.begin(), entries.end(), [](auto& e) { return e.first == kManifest; });
  if (manifestEntry == entries.end()) {
    Fail(why, "no manifest.json");
    return std::nullopt;
  }
  // Tighter than the general entry limit, because this text is also parsed into a JSON tree in
  // memory.
  if (manifestEntry->second.size > (1u << 20)) {
    Fail(why, "manifest.json larger than 1 MiB");
    return std::nullopt;
  }
  auto text = archive.ReadEntry(manifestEntry->second.index, manifestEntry->second.size, why);
  if (!text) return std::nullopt;
  auto json = ParseJson(*text);
  std::string format;
  if (!json || !json->is_object() || !ReadField(*json, "format", format) || format != kFormat) {
    Fail(why, "manifest.json is not a bundle manifest");
    return std::nullopt;
  }
  auto list = json->find("clips");
  if (list == json->end() || !list->is_array()) {
    Fail(why, "manifest.json has no clip list");
    return std::nullopt;
  }
  std::vector<AssetBundle::ClipInfo> clips;
  // Clip names must be unique because Contains and LoadAudioClip find a clip by its name alone.
  std::set<std::string> names;
  for (const Json& item : *list) {
    AssetBundle::ClipInfo clip;
    if (!item.is_object() || !ReadField(item, "name", clip.name) || !ReadField(item, "file", clip.file)) {
      Fail(why, "a clip of manifest.json has no name or file");
      return std::nullopt;
    }
    // The result is ignored on purpose: unlike name and file, the length is not required.
    ReadField(item, "length", clip.length);
    if (clip.name.empty() || !names.insert(clip.name).second) {
      Fail(why, "clip name \"" + clip.name + "\" is empty or repeated");
      return std::nullopt;
    }
    // The file must be an entry that passed CheckEntries, and the manifest cannot serve as a
    // sound. A clip naming a file that is absent is therefore found at load time, not when it is
    // first played.
    if (clip.file == kManifest ||
        std::none_of(entries.begin(), entries.end(), [&](auto& e) { return e.first == clip.file; })) {
      Fail(why, "clip \"" + clip.name + "\" names no entry of the bundle");
      return std::nullopt;
    }
    // Written as !(x >= 0) so that NaN is caught along with negative values. A length over 86400
    // seconds is also set to 0 instead of refusing the bundle; AudioSource::Play does not start a
    // clip of length 0.
    if (!(clip.length >= 0) || clip.length > 24 * 3600) clip.length = 0;
    clips.push_back(std::move(clip));
  }
  return clips;
}

}  // namespace

// One set of limits for the process, returned by reference so that it can be changed. A change
// applies to later checks; bundles already loaded are not checked again.
AssetBundleLimits& AssetBundle::limits() {
  static AssetBundleLimits l;
  return l;
}

// Both the archive and its view of `bytes` are gone on return. The clip list holds its own
// strings, so it can outlive the bytes.
std::optional<std::vector<AssetBundle::ClipInfo>> AssetBundle::Inspect(std::string_view bytes, std::string* why) {
  if (bytes.size() > limits().maxFileBytes) {
    Fail(why, "larger than " + std::to_string(limits().maxFileBytes) + " bytes");
    return std::nullopt;
  }
  Archive archive(bytes);
  if (!archive.get()) {
    Fail(why, "not a zip archive (" + archive.why() + ")");
    return std::nullopt;
  }
  return ReadManifest(archive, why);
}

// The name is compared before the archive is opened, so a repeated load costs no parsing and
// leaves the first bundle as it was.
AssetBundle* AssetBundle::LoadFromMemory(const std::string& name, std::string bytes) {
  for (const auto& b : Registry()) {
    if (b->name_ == name) {
      Debug::LogError("asset bundle " + name + " is already loaded");
      return nullptr;
    }
  }
  std::string why;
  auto clips = Inspect(bytes, &why);
  if (!clips) {
    Debug::LogError("asset bundle " + name + " refused: " + why);
    return nullptr;
  }
  std::unique_ptr<AssetBundle> bundle(new AssetBundle());
  bundle->name_ = name;
  // Moved in just after Inspect has finished with the bytes. LoadAudioClip reads from this member,
  // so it must not be altered while the bundle is loaded.
  bundle->bytes_ = std::move(bytes);
  bundle->clips_ = std::move(*clips);
  // One empty slot for each clip, at the same index as in clips_; null means not read yet. The two
  // vectors must keep the same length and order.
  bundle->loaded_.resize(bundle->clips_.size());
  Registry().push_back(std::move(bundle));
  return Registry().back().get();
}

AssetBundle* AssetBundle::LoadFromFile(const std::string& path) {
  auto bytes = BundleFiles::Read(path, limits().maxFileBytes);
  if (!bytes) {
    Debug::LogError("asset bundle file " + path + " cannot be read");
    return nullptr;
  }
  // Just the last part of the path is the name, so "a/music.zip" and "b/music.zip" both load as
  // "music.zip" and the second is refused while the first is loaded.
  return LoadFromMemory(fs::path(path).filename().string(), std::move(*bytes));
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() {
  std::vector<AssetBundle*> out;
  for (const auto& b : Registry()) out.push_back(b.get());
  return out;
}

// The loop ends because each Unload takes its bundle out of the registry. Going from the back
// means no other elements have to be moved up.
void AssetBundle::UnloadAllAssetBundles(bool unloadAllLoadedObjects) {
  while (!Registry().empty()) Registry().back()->Unload(unloadAllLoadedObjects);
}

AssetBundle::~AssetBundle() = default;

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> out;
  for (const ClipInfo& c : clips_) out.push_back(c.name);
  return out;
}

bool AssetBundle::Contains(const std::string& clipName) const {
  return std::any_of(clips_.begin(), clips_.end(), [&](const ClipInfo& c) { return c.name == clipName; });
}

// The first request reopens the archive, reads one entry and fills the slot; later requests return
// that same object. A failed read leaves the slot null, so the next call tries again.
ClipRef AssetBundle::LoadAudioClip(const std::string& clipName) {
  auto it = std::find_if(clips_.begin(), clips_.end(), [&](const ClipInfo& c) { return c.name == clipName; });
  if (it == clips_.end()) return nullptr;
  const std::size_t index = static_cast<std::size_t>(it - clips_.begin());
  if (loaded_[index]) return loaded_[index];
  Archive archive(bytes_);
  std::string why = archive.why();
  std::optional<std::string> data;
  if (archive.get()) {
    zip_stat_t st;
    zip_stat_init(&st);
    // The size is compared with the limit again because limits() may have changed since the load,
    // and ReadEntry allocates whatever size it is given.
    if (zip_stat(archive.get(), it->file.c_str(), ZIP_FL_ENC_RAW, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        st.size <= limits().maxEntryBytes)
      data = archive.ReadEntry(st.index, st.size, &why);
    else
      why = "entry missing or too large";
  }
  if (!data) {
    Debug::LogError("clip " + clipName + " of asset bundle " + name_ + " cannot be read: " + why);
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = it->name;
  clip->length = it->length;
  // The sound is held in shared, constant bytes of its own, not as a view into bytes_, which is
  // why a clip can outlive its bundle.
  clip->data = std::make_shared<const std::string>(std::move(*data));
  loaded_[index] = clip;
  return clip;
}

// Treat the call as the last use of the pointer: this object is destroyed when the function
// returns.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (unloadAllLoadedObjects) std::fill(loaded_.begin(), loaded_.end(), nullptr);
  auto& reg = Registry();
  auto it = std::find_if(reg.begin(), reg.end(), [this](auto& b) { return b.get() == this; });
  if (it == reg.end()) return;
  // Ownership moves to a local before the erase, so the object survives until the closing brace
  // and the registry no longer lists it when its destructor runs.
  std::unique_ptr<AssetBundle> self = std::move(*it);
  reg.erase(it);
}  // `self` deletes this bundle here

// The names are all checked and the manifest text is built before libzip is involved, so a bad
// name returns with nothing to release and `archive` untouched.
bool PackAssetBundle(const std::vector<BundleClip>& clips, std::string& archive, std::string* error) {
  Json manifest = Json::object();
  manifest["format"] = kFormat;
  manifest["version"] = 1;
  manifest["clips"] = Json::array();
  std::set<std::string> files;
  for (const BundleClip& c : clips) {
    const std::string file = c.name + "." + c.extension;
    // The extension is checked as well as the name because both go into the entry name. The
    // comparison with kManifest stops a clip called "manifest" with extension "json" from taking
    // the manifest's place.
    if (!IsPlainName(c.name) || !IsPlainName(c.extension) || file == kManifest)
      return Fail(error, "clip name \"" + c.name + "\" is not a plain name");
    if (!files.insert(file).second) return Fail(error, "clip \"" + c.name + "\" appears twice");
    manifest["clips"].push_back({{"name", c.name}, {"file", file}, {"length", c.length}});
  }
  const std::string manifestText = manifest.dump(2) + "\n";

  zip_error_t zerror;
  zip_error_init(&zerror);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zerror);
  if (!target) return Fail(error, zip_error_strerror(&zerror));
  // An extra reference. zip_close and zip_discard drop the one the archive holds, and `target`
  // must still exist afterwards so that the result can be read from it.
  zip_source_keep(target);
  zip_t* za = zip_open_from_source(target, ZIP_TRUNCATE, &zerror);
  if (!za) {
    zip_source_free(target);
    std::string why = zip_error_strerror(&zerror);
    zip_error_fini(&zerror);
    return Fail(error, why);
  }
  zip_error_fini(&zerror);
  bool ok = true;
  // The source points at `bytes` without copying, and libzip reads it no earlier than zip_close.
  // manifestText and the clips must therefore stay unchanged until then; a temporary string passed
  // here would be gone too soon.
  auto add = [&](const std::string& name, const std::string& bytes, bool compress) {
    zip_source_t* s = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
    if (!s) return false;
    // zip_file_add takes over the source when it succeeds, so it is freed here just when adding
    // fails.
    zip_int64_t index = zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(s);
      return false;
    }
    zip_set_file_compression(za, static_cast<zip_uint64_t>(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    zip_file_set_mtime(za, static_cast<zip_uint64_t>(index), 0, 0);  // the same clips pack the same
    return true;
  };
  ok = add(kManifest, manifestText, true);
  for (const BundleClip& c : clips) ok = ok && add(c.name + "." + c.extension, c.bytes, false);
  // A failed zip_close leaves the archive open, so both failures end in zip_discard. The error
  // text is copied first because discarding destroys the archive that holds it.
  if (!ok || zip_close(za) != 0) {
    std::string why = zip_strerror(za);
    zip_discard(za);
    zip_source_free(target);
    return Fail(error, "cannot pack: " + why);
  }
  // zip_close wrote the archive into `target`; read it back out.
  bool read = false;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(target, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(target) == 0) {
    archive.assign(static_cast<std::size_t>(st.size), '\0');
    read = zip_source_read(target, archive.data(), st.size) == static_cast<zip_int64_t>(st.size);
    zip_source_close(target);
  }
  // Drops the reference taken by zip_source_keep, and with it the packed buffer; `archive` has its
  // own copy by now.
  zip_source_free(target);
  return read || Fail(error, "cannot read the packed archive back");
}

// ".." is refused anywhere in the name, so "a..b" fails too, while "a.b" passes.
bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  // Read as unsigned so that bytes from 0x80 up, as in UTF-8 names, are not taken for negative
  // numbers and refused as control characters.
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  return true;
}

std::string Sha256Hex(std::string_view bytes) {
  Sha256 sha;
  sha.Update(bytes);
  return Sha256::Hex(sha.Finish());
}

// The error_code form does not throw; a path that cannot be examined counts as not existing.
bool BundleFiles::Exists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::optional<std::string> BundleFiles::Read(const std::string& path, std::size_t maxBytes) {
  return ReadAssetFile(path, maxBytes);
}

bool BundleFiles::WriteWhole(const std::string& path, std::string_view bytes) {
  const std::string temp = path + ".part";
  std::error_code ec;
  // The error is not examined here: if the folder is still missing, fopen fails and that is
  // reported.
  fs::create_directories(fs::path(path).parent_path(), ec);
  FILE* out = std::fopen(temp.c_str(), "wb");
  bool ok = out != nullptr;
  if (ok) {
    // `ok` stands last in the steps below so that each call is made even after an earlier failure;
    // with `ok` first, a failed write would skip fclose and leak the file.
    ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    ok = std::fflush(out) == 0 && ok;
    // fflush passes the data to the system and fsync to the disk. Both come before the rename, or
    // a crash could leave the final name on a file whose contents never arrived.
    ok = fsync(fileno(out)) == 0 && ok;
    ok = std::fclose(out) == 0 && ok;
  }
  if (ok) {
    // The temporary file is in the same folder, so the rename stays within one file system and
    // replaces the old file in one step.
    fs::rename(temp, path, ec);
    ok = !ec;
  }
  if (!ok) {
    fs::remove(temp, ec);
    Debug::LogError("cannot write " + path);
  }
  return ok;
}

bool BundleFiles::MoveAside(const std::string& path) {
  std::error_code ec;
  fs::rename(path, path + ".bad", ec);
  if (ec) {
    Debug::LogError("cannot move " + path + " aside: " + ec.message());
    return false;
  }
  return true;
}

}  // namespace engine
