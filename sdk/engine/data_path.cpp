/*
 * Vets path text from data: DataPathProblem returns the first reason against a path, and
 * ResolveDataPath joins a path to its root only when that reason is empty.
 */
#include "sdk/engine/data_path.h"

#include <algorithm>
#include <cctype>

#include "sdk/engine/text_bounds.h"

namespace engine {

std::string DataPathProblem(std::string_view path) {
  if (path.empty()) return "it is empty";
  if (!IsValidUtf8(path)) return "it is not UTF-8";
  if (std::any_of(path.begin(), path.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
    return "it holds control characters";
  if (path.find('\\') != std::string_view::npos) return "it holds a backslash (parts are separated by /)";
  if (path.front() == '/' || path.front() == '~' ||
      (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))))
    return "it is absolute";
  std::size_t start = 0;
  // Whole parts are compared, so "a/../b" is refused while "a..b" passes. After the last part
  // start becomes size + 1, which ends the loop.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return "it leaves its folder (..)";
    start = end + 1;
  }
  return "";
}

std::optional<std::filesystem::path> ResolveDataPath(const std::filesystem::path& root, std::string_view path) {
  if (!DataPathProblem(path).empty()) return std::nullopt;
  // Normalising works on the text alone, without looking at the disk: "a/./b" becomes "a/b".
  return (root / std::filesystem::path(std::string(path))).lexically_normal();
}

std::string PrintablePath(std::string_view path) {
  std::string out = BoundText(path, 200, 1);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return out;
}

}  // namespace engine
