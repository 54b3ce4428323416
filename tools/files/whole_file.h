#pragma once
// Reading a whole file into memory, for the authoring tools' tables, cards and caches.
#include <filesystem>
#include <optional>
#include <string>

namespace lumvero::tools {

// The file's bytes; none when it cannot be opened or read to its end.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace lumvero::tools
