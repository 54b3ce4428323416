#pragma once
// The browser build's site, served under "/play/" from one folder: the right content types
// (application/wasm among them), a precompressed ".br" or ".gz" copy when the browser takes it,
// and revalidation by ETag, so that a new site is picked up at the next start.
#include <optional>
#include <string>

#include "server/http/routes.h"

namespace service {

class WebFiles {
 public:
  explicit WebFiles(std::string folder) : folder_(std::move(folder)) {}

  // The answer to a GET of path (already decoded, starting with "/play"); acceptEncoding and
  // ifNoneMatch are the request's headers.
  HttpReply Get(const std::string& path, const std::string& acceptEncoding, const std::string& ifNoneMatch) const;

  static bool IsSitePath(const std::string& path) { return path == "/play" || path.rfind("/play/", 0) == 0; }

 private:
  std::optional<std::string> FileOf(const std::string& path) const;

  std::string folder_;
};

// The content type for a file name, by its extension.
std::string ContentTypeOf(const std::string& name);

}  // namespace service
