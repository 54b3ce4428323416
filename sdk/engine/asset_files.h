#pragma once
// Asset files as the game reads them: a whole file, the names in a folder, the sizes of many files
// in one folder. The game's content code reads its files only through these.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The file's bytes; nullopt when it is not a plain file, cannot be read or holds more than maxBytes.
std::optional<std::string> ReadAssetFile(const std::filesystem::path& path,
                                         std::uintmax_t maxBytes = static_cast<std::uintmax_t>(-1));
bool IsAssetFolder(const std::filesystem::path& path);
bool AssetExists(const std::filesystem::path& path);
// The names of the folder's entries whose extension is extension (".json"), in no set order;
// empty when it is not a folder.
std::vector<std::string> AssetFileNames(const std::filesystem::path& folder, const std::string& extension);
// The sizes of the named files of one folder, nullopt for one that is not a plain file. At
// thousands of files the look-ups are shared among a few threads.
std::vector<std::optional<std::uintmax_t>> AssetFileSizes(const std::filesystem::path& folder,
                                                          const std::vector<std::string>& names);

}  // namespace engine
