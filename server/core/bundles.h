#pragma once
// The music bundles the service hosts: their list, the check of a requested file name, and
// registering a file (admin).
#include <optional>
#include <string>

#include "server/storage/database.h"

namespace service {

// A bare file name: not empty, at most 255 bytes, no '/', '\\', "..", NUL or control characters.
bool IsSafeBundleName(const std::string& name);
// The path of a registered bundle file in folder, or nullopt when the name is not registered.
std::optional<std::string> RegisteredBundlePath(Database& db, const std::string& folder, const std::string& name);

struct BundleEntry {
  std::string bundle, variant, clip, extension = "ogg", file;
};
// Copies entry.file into folder as bundle or bundle.variant and registers the entry (a known
// bundle/variant/clip is updated in place). Returns "" or an error text.
std::string AddBundle(Database& db, const std::string& folder, const BundleEntry& entry);

}  // namespace service
