#pragma once
// Reading a whole file into memory, for the service's card, bundle and pool files.
#include <optional>
#include <string>

namespace service {

// The file's bytes; none when it cannot be opened or read to its end.
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace service
