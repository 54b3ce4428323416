// <cstddef> first: emscripten's <sys/random.h> uses size_t without declaring it.
#include <cstddef>

#include <sys/random.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "sdk/engine/application.h"
#include "sdk/engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Trim(const std::string& s) {
  const auto begin = s.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return "";
  return s.substr(begin, s.find_last_not_of(" \t\r\n") - begin + 1);
}

std::string ReadFile(const fs::path& file, std::size_t limit = 4096) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "";
  std::string text(limit, '\0');
  in.read(text.data(), static_cast<std::streamsize>(limit));
  // A file shorter than the limit ends the read early; gcount cuts the buffer to what arrived.
  // Longer files are cut at the limit.
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

// "xxxxxxxx-xxxx-4xxx-[89ab]xxx-xxxxxxxxxxxx", lower-case hex.
bool IsUuidV4(const std::string& s) {
  // The fixed length also keeps the indexes 14 and 19 below in range.
  if (s.size() != 36) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return s[14] == '4' && std::string("89ab").find(s[19]) != std::string::npos;
}

std::string NewUuidV4() {
  std::array<unsigned char, 16> bytes{};
  // A failed or short read is replaced as a whole from random_device.
  if (getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    std::random_device rd;
    for (auto& b : bytes) b = static_cast<unsigned char>(rd());
  }
  // The top bits carry version and variant, which IsUuidV4 checks when the file is read back: 0xff
  // becomes 0x4f here and 0xbf on the next line.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 0x0f];
  }
  return out;
}

// Writes through a temporary file so a crash never leaves half an identifier behind.
bool WriteAtomically(const fs::path& file, const std::string& text) {
  const fs::path temp = file.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!(out << text) || !out.flush()) return false;
  }
  // The stream has been closed by the end of its block. The temporary file lies beside the target,
  // so the rename stays within one folder and replaces an old file in one step.
  std::error_code ec;
  fs::rename(temp, file, ec);
  return !ec;
}

}  // namespace

std::string SystemInfo::deviceUniqueIdentifier() {
  // Identifiers that could not be written, so they stay the same for the rest of the run.
  static std::map<std::string, std::string> unsaved;
  const fs::path file = fs::path(Application::dataFolder()) / "device-id";
  std::error_code ec;
  const bool present = fs::exists(file, ec);
  const std::string kept = Trim(ReadFile(file));
  if (IsUuidV4(kept)) return kept;
  // Looked up before the warning, so an unusable file that cannot be replaced is not reported
  // again at each call.
  if (auto it = unsaved.find(file.string()); it != unsaved.end()) return it->second;
  if (present) Debug::LogWarning("device id file " + file.string() + " holds no identifier; making a new one");
  std::string id = NewUuidV4();
  if (!WriteAtomically(file, id)) {
    Debug::LogError("cannot keep the device id in " + file.string());
    unsaved[file.string()] = id;
  }
  return id;
}

std::string SystemInfo::deviceModel() {
  const std::string model = Trim(ReadFile("/sys/devices/virtual/dmi/id/product_name"));
  return model.empty() ? "Desktop" : model;
}

std::string SystemInfo::deviceName() {
  char name[HOST_NAME_MAX + 1] = {};
  // One byte less than the buffer is offered, so the last zero still ends a name that was cut.
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}

std::string SystemInfo::operatingSystem() {
  utsname u{};
  if (uname(&u) != 0) return "Linux";
  // "6.1.0-18-amd64" reads as "6.1".
  std::string release = u.release;
  const auto firstDot = release.find('.');
  if (firstDot != std::string::npos) {
    // For "6.1.0-18-amd64" the search starts at index 2 and stops at the second dot, index 3. With
    // "6.1" it finds nothing and the whole text stays.
    const auto end = release.find_first_not_of("0123456789", firstDot + 1);
    release = release.substr(0, end);
  }
  return std::string(u.sysname) + " " + release + " " + u.machine;
}

std::string SystemInfo::processorType() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("model name", 0) != 0) continue;
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    if (std::string name = Trim(line.substr(colon + 1)); !name.empty()) return name;
  }
  utsname u{};
  return uname(&u) == 0 ? u.machine : "unknown";
}

}  // namespace engine
