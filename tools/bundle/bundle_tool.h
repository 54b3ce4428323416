#pragma once
// The bundle packer: clips from Ogg Vorbis files (or folders of them) into one asset bundle.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumvero::tools {

// The length in seconds of an Ogg Vorbis stream (last granule position / sample rate), or
// nullopt when the bytes are not one.
std::optional<double> OggVorbisLength(std::string_view bytes);

// Packs every input (an .ogg file, or a folder whose .ogg files are taken in name order) into
// the bundle file `out`; each clip is named after its file without the extension. False with
// the reason in `error`.
bool PackBundle(const std::string& out, const std::vector<std::string>& inputs, std::string& error);

// The command line: "pack OUT INPUT..." or "list FILE"; returns the exit code.
int RunBundleTool(const std::vector<std::string>& args, std::string& output);

}  // namespace lumvero::tools
