#pragma once
// Paths that data names (a card's clip, a sound manifest's entries) are kept inside their root:
// relative, "/" between parts, no "..", nothing that a file system or a log line reads oddly.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Why the path cannot name a file under its root ("it is absolute", "it leaves its folder",
// ...); empty when it can.
std::string DataPathProblem(std::string_view path);

// root/path when the path stays under root; nullopt otherwise.
std::optional<std::filesystem::path> ResolveDataPath(const std::filesystem::path& root, std::string_view path);

// The path as it may stand in a message: control characters become '?', at most 200 letters.
std::string PrintablePath(std::string_view path);

}  // namespace engine
