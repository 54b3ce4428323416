/*
 * Packs Ogg Vorbis files into an asset bundle and lists the clips of an existing one.
 * RunBundleTool reads the arguments and hands "pack" to PackBundle, which gathers the files, reads
 * each with its length from OggVorbisLength, packs them in memory and inspects the result before
 * writing it. "list" runs the same inspection on a file from disk. Failures travel back as text,
 * and RunBundleTool turns them into output and an exit code.
 */
#include "tools/bundle/bundle_tool.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "sdk/engine/asset_bundle.h"

namespace lumvero::tools {

namespace {

namespace fs = std::filesystem;

std::uint64_t LittleEndian(std::string_view b, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

// The fixed part of an Ogg page. Its last byte, at offset 26, gives the number of entries in the
// segment table that follows, and the page body comes after that table.
constexpr std::size_t kPageHeader = 27;

const char* Usage() {
  return "usage: lumvero-bundle pack OUT INPUT...   pack .ogg files (or folders of them) into a bundle\n"
         "       lumvero-bundle list FILE           check a bundle and print its clips (name, length)\n";
}

}  // namespace

// Finds the length from headers alone, without decoding audio. The first page must open with the
// Vorbis identification header, and each later page must start exactly where the one before it
// ends, so stray bytes between or after pages give nullopt.
std::optional<double> OggVorbisLength(std::string_view bytes) {
  if (bytes.size() < kPageHeader || bytes.substr(0, 4) != "OggS") return std::nullopt;
  const std::size_t segments = static_cast<unsigned char>(bytes[26]);
  const std::size_t packet = kPageHeader + segments;
  // The identification header: "\x01vorbis", version, channels, then the sample rate.
  if (bytes.size() < packet + 16 || bytes.substr(packet, 7) != std::string_view("\x01vorbis", 7))
    return std::nullopt;
  // The rate sits 12 bytes into the packet: 7 of signature, 4 of version and 1 of channel count
  // come first.
  const std::uint64_t rate = LittleEndian(bytes, packet + 12, 4);
  if (rate == 0) return std::nullopt;
  // Page by page to the last, whose granule position counts the samples of the whole stream.
  std::uint64_t granule = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    if (at + kPageHeader > bytes.size() || bytes.substr(at, 4) != "OggS") return std::nullopt;
    const std::size_t count = static_cast<unsigned char>(bytes[at + 26]);
    if (at + kPageHeader + count > bytes.size()) return std::nullopt;
    std::size_t body = 0;
    // Each table entry is the byte length of one segment, so their sum is the size of the body.
    for (std::size_t i = 0; i < count; ++i) body += static_cast<unsigned char>(bytes[at + kPageHeader + i]);
    const std::uint64_t position = LittleEndian(bytes, at + 6, 8);
    if (position != ~std::uint64_t{0}) granule = position;  // -1: no packet ends on this page
    at += kPageHeader + count + body;
  }
  // A last granule position of 96000 at 48000 samples per second gives 2.0 seconds.
  return static_cast<double>(granule) / static_cast<double>(rate);
}

bool PackBundle(const std::string& out, const std::vector<std::string>& inputs, std::string& error) {
  std::vector<fs::path> files;
  for (const std::string& input : inputs) {
    std::error_code ec;
    if (fs::is_directory(input, ec)) {
      std::vector<fs::path> found;
      for (const auto& entry : fs::directory_iterator(input, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".ogg") found.push_back(entry.path());
      // Directory iteration has no defined order; sorting makes the clip order repeatable. Only
      // the files of this folder are sorted, so the inputs keep their order on the command line.
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
    } else if (fs::is_regular_file(input, ec)) {
      files.emplace_back(input);
    } else {
      error = input + ": no such file or folder";
      return false;
    }
  }
  if (files.empty()) {
    error = "nothing to pack";
    return false;
  }
  std::vector<engine::BundleClip> clips;
  for (const fs::path& file : files) {
    auto bytes = engine::BundleFiles::Read(file.string(), engine::AssetBundle::limits().maxEntryBytes);
    if (!bytes) {
      error = file.string() + ": cannot be read (or larger than a bundle entry may be)";
      return false;
    }
    auto length = OggVorbisLength(*bytes);
    if (!length) {
      error = file.string() + ": not an Ogg Vorbis file";
      return false;
    }
    clips.push_back({file.stem().string(), static_cast<float>(*length), std::move(*bytes), "ogg"});
  }
  std::string archive;
  if (!engine::PackAssetBundle(clips, archive, &error)) return false;
  std::string why;
  // Checked before WriteWhole is called, so an archive that fails inspection never reaches the
  // output path.
  if (!engine::AssetBundle::Inspect(archive, &why)) {
    error = "the packed bundle does not read back: " + why;
    return false;
  }
  if (!engine::BundleFiles::WriteWhole(out, archive)) {
    error = out + ": cannot be written";
    return false;
  }
  return true;
}

// Returns 0 on success, 1 when packing or listing failed and 2 for arguments it doesn't
// understand. A successful pack leaves the output as it was.
int RunBundleTool(const std::vector<std::string>& args, std::string& output) {
  if (args.size() >= 3 && args[0] == "pack") {
    std::string error;
    if (!PackBundle(args[1], {args.begin() + 2, args.end()}, error)) {
      output = "lumvero-bundle: " + error + "\n";
      return 1;
    }
    return 0;
  }
  if (args.size() == 2 && args[0] == "list") {
    auto bytes = engine::BundleFiles::Read(args[1], engine::AssetBundle::limits().maxFileBytes);
    // This reason stands when the read fails, because Inspect is then not called and cannot
    // replace it.
    std::string why = "cannot be read";
    auto clips = bytes ? engine::AssetBundle::Inspect(*bytes, &why) : std::nullopt;
    if (!clips) {
      output = "lumvero-bundle: " + args[1] + ": " + why + "\n";
      return 1;
    }
    for (const auto& clip : *clips) output += clip.name + "\t" + std::to_string(clip.length) + "\n";
    return 0;
  }
  output = Usage();
  return args.size() == 1 && (args[0] == "--help" || args[0] == "-h") ? 0 : 2;
}

}  // namespace lumvero::tools
