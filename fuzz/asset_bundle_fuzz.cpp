// Fuzzes the asset bundle reader: any bytes, read as a bundle, must be refused with a reason or
// give clips whose names are plain and whose bytes stay within the bounds, never a crash, a
// read past an entry, or an unpacking that outgrows the limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sdk/engine/asset_bundle.h"
#include "sdk/engine/core/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Debug::SetEcho(false);
  // Small bounds, so that a bomb meets them at once.
  engine::AssetBundleLimits& limits = engine::AssetBundle::limits();
  limits.maxFileBytes = 1u << 20;
  limits.maxEntries = 32;
  limits.maxEntryBytes = 256u << 10;
  limits.maxTotalBytes = 512u << 10;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string why;
  auto clips = engine::AssetBundle::Inspect(bytes, &why);
  if (!clips) {
    if (why.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  engine::AssetBundle* bundle = engine::AssetBundle::LoadFromMemory("fuzzed", bytes);
  if (!bundle) std::abort();  // what Inspect accepts loads
  std::size_t total = 0;
  for (const auto& clip : *clips) {
    if (clip.name.empty() || !engine::IsPlainName(clip.file)) std::abort();
    engine::ClipRef loaded = bundle->LoadAudioClip(clip.name);
    if (!loaded) continue;  // an entry that cannot be read (a bad checksum) is logged, not played
    if (!loaded->data || loaded->data->size() > engine::AssetBundle::limits().maxEntryBytes) std::abort();
    total += loaded->data->size();
  }
  if (total > engine::AssetBundle::limits().maxTotalBytes) std::abort();
  bundle->Unload(true);
  if (!engine::AssetBundle::GetAllLoadedAssetBundles().empty()) std::abort();
  return 0;
}
