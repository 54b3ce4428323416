#include "sdk/engine/asset_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "sdk/engine/threads.h"

namespace engine {

namespace fs = std::filesystem;

std::optional<std::string> ReadAssetFile(const fs::path& path, std::uintmax_t maxBytes) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > maxBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // One read of the file's size (a stream copied through rdbuf goes a character at a time in
  // the browser's C++ library), then whatever a file that grew meanwhile has more.
  std::string text(ec ? 0 : static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  char more[1 << 14];
  while (in && !in.eof()) {
    in.read(more, sizeof more);
    text.append(more, static_cast<std::size_t>(in.gcount()));
    if (text.size() > maxBytes) return std::nullopt;
  }
  if (in.bad()) return std::nullopt;
  return text;
}

bool IsAssetFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool AssetExists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

std::vector<std::string> AssetFileNames(const fs::path& folder, const std::string& extension) {
  std::vector<std::string> names;
  std::error_code ec;
  // If the folder cannot be opened, the iterator equals the end and the loop does not run.
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == extension) names.push_back(entry.path().filename().string());
  return names;
}

std::vector<std::optional<std::uintmax_t>> AssetFileSizes(const fs::path& folder, const std::vector<std::string>& names) {
  const std::size_t count = names.size();
  std::vector<std::optional<std::uintmax_t>> sizes(count);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return sizes;
  auto look = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      struct stat info {};
      if (::fstatat(dir, names[i].c_str(), &info, 0) == 0 && S_ISREG(info.st_mode))
        sizes[i] = static_cast<std::uintmax_t>(info.st_size);
    }
  };
  const std::size_t parts = ThreadsAvailable() ? std::clamp<std::size_t>(count / 2000, 1, 4) : 1;
  std::vector<std::thread> helpers;
  for (std::size_t p = 1; p < parts; ++p) helpers.emplace_back(look, count * p / parts, count * (p + 1) / parts);
  look(0, count / parts);
  for (std::thread& t : helpers) t.join();
  ::close(dir);
  return sizes;
}

}  // namespace engine
