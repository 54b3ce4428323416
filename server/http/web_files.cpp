#include "server/http/web_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace service {
namespace {

bool Accepts(const std::string& acceptEncoding, const std::string& coding) {
  std::string header = acceptEncoding;
  std::transform(header.begin(), header.end(), header.begin(), [](unsigned char c) { return std::tolower(c); });
  std::size_t at = 0;
  while ((at = header.find(coding, at)) != std::string::npos) {
    const bool starts = at == 0 || header[at - 1] == ' ' || header[at - 1] == ',';
    const std::size_t end = at + coding.size();
    const bool ends = end == header.size() || header[end] == ',' || header[end] == ';' || header[end] == ' ';
    if (starts && ends) {
      if (header.compare(end, 3, ";q=") != 0) return true;
      return std::strtod(header.c_str() + end + 3, nullptr) > 0;  // "q=0" refuses the coding
    }
    at = end;
  }
  return false;
}

struct FileInfo {
  std::uint64_t size = 0;
  std::int64_t mtime = 0;
};

std::optional<FileInfo> Stat(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileInfo{static_cast<std::uint64_t>(st.st_size),
                  static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000};
}

}  // namespace

std::string ContentTypeOf(const std::string& name) {
  static const std::map<std::string, std::string> types = {{".html", "text/html; charset=utf-8"},
                                                           {".js", "text/javascript; charset=utf-8"},
                                                           {".cjs", "text/javascript; charset=utf-8"},
                                                           {".wasm", "application/wasm"},
                                                           {".json", "application/json"},
                                                           {".webmanifest", "application/manifest+json"},
                                                           {".css", "text/css; charset=utf-8"},
                                                           {".svg", "image/svg+xml"},
                                                           {".png", "image/png"},
                                                           {".ico", "image/x-icon"},
                                                           {".ogg", "audio/ogg"},
                                                           {".ttf", "font/ttf"},
                                                           {".woff2", "font/woff2"},
                                                           {".txt", "text/plain; charset=utf-8"},
                                                           {".data", "application/octet-stream"}};
  const auto dot = name.rfind('.');
  const auto slash = name.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "application/octet-stream";
  auto it = types.find(name.substr(dot));
  return it == types.end() ? "application/octet-stream" : it->second;
}

// A file of the site: every segment a plain name (no "..", no hidden files, no NUL or backslash).
std::optional<std::string> WebFiles::FileOf(const std::string& path) const {
  std::string rest = path.substr(std::string("/play/").size());
  if (rest.empty() || rest.back() == '/') rest += "index.html";
  std::size_t start = 0;
  while (start <= rest.size()) {
    const auto end = std::min(rest.find('/', start), rest.size());
    const std::string segment = rest.substr(start, end - start);
    if (segment.empty() || segment[0] == '.' || segment.find('\\') != std::string::npos ||
        segment.find('\0') != std::string::npos)
      return std::nullopt;
    start = end + 1;
  }
  return folder_ + "/" + rest;
}

HttpReply WebFiles::Get(const std::string& path, const std::string& acceptEncoding,
                        const std::string& ifNoneMatch) const {
  HttpReply r;
  r.endpoint = "web";
  if (path == "/play") {
    r.status = 301;
    r.headers.emplace_back("Location", "/play/");
    return r;
  }
  const auto file = FileOf(path);
  const auto info = file ? Stat(*file) : std::nullopt;
  if (!info) {
    r.status = 404;
    r.contentType = "text/plain; charset=utf-8";
    r.body = "not found\n";
    return r;
  }
  r.contentType = ContentTypeOf(*file);
  r.file = *file;
  r.fileSize = info->size;
  std::string coding;
  for (const auto& [name, suffix] : {std::pair<std::string, std::string>{"br", ".br"}, {"gzip", ".gz"}}) {
    if (!Accepts(acceptEncoding, name)) continue;
    if (auto packed = Stat(*file + suffix)) {
      r.file = *file + suffix;
      r.fileSize = packed->size;
      coding = name;
      break;
    }
  }
  const std::string etag = "\"" + std::to_string(info->size) + "-" + std::to_string(info->mtime) +
                           (coding.empty() ? "" : "-" + coding) + "\"";
  r.headers.emplace_back("ETag", etag);
  r.headers.emplace_back("Cache-Control", "no-cache");
  r.headers.emplace_back("Vary", "Accept-Encoding");
  r.headers.emplace_back("X-Content-Type-Options", "nosniff");
  if (!coding.empty()) r.headers.emplace_back("Content-Encoding", coding);
  if (ifNoneMatch == etag) {
    r.status = 304;
    r.file.clear();
    r.fileSize = 0;
  }
  return r;
}

}  // namespace service
