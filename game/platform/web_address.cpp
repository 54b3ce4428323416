#include "game/platform/web_address.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "sdk/engine/application.h"
#include "sdk/engine/core/log.h"

namespace lumvero {

namespace {
constexpr std::size_t kLongestAddress = 2048;

std::string Lower(std::string s) {
  // The cast matters: std::tolower is undefined for a negative char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool IsHostChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'; }

// "host" or "host:port" up to the first '/', '?' or '#'.
bool HasPlainHost(const std::string& rest) {
  const std::size_t end = rest.find_first_of("/?#");
  const std::string authority = rest.substr(0, end);
  std::string host = authority, port;
  // The first colon starts the port, so "user:pw@host" fails with "pw@host" as its port; a bare
  // "user@host" fails later, as '@' is no host character.
  if (auto colon = authority.find(':'); colon != std::string::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    // Five digits at most keep stoi from overflowing: "99999" still converts and is then refused
    // by the 65535 limit.
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    if (std::stoi(port) > 65535) return false;
  }
  if (host.empty() || host.front() == '.' || host.front() == '-' || host.back() == '-') return false;
  if (host.find("..") != std::string::npos) return false;
  return std::all_of(host.begin(), host.end(), IsHostChar);
}
}  // namespace

bool IsMarketScheme(const std::string& scheme) {
  static const std::array<const char*, 5> kSchemes = {"bazaar", "charkhoneh", "iranapps", "myket", "market"};
  return std::find(kSchemes.begin(), kSchemes.end(), Lower(scheme)) != kSchemes.end();
}

bool IsOpenableAddress(const std::string& url) {
  if (url.empty() || url.size() > kLongestAddress) return false;
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F || c >= 0x80; }))
    return false;
  const std::size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  const std::string scheme = Lower(url.substr(0, colon));
  if (scheme == "http" || scheme == "https") {
    if (url.compare(colon, 3, "://") != 0) return false;
    return HasPlainHost(url.substr(colon + 3));
  }
  return IsMarketScheme(scheme) && url.size() > colon + 1;
}

bool OpenAddress(const std::string& url) {
  if (!IsOpenableAddress(url)) {
    std::string shown;
    // Cut to 200 bytes with control characters replaced, so a refused address stays on one log
    // line.
    for (unsigned char c : url.substr(0, 200)) shown += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
    engine::Debug::LogWarning("not opening \"" + shown + "\": only http(s) addresses with a host and market pages open");
    return false;
  }
  engine::Application::OpenURL(url);
  return true;
}

}  // namespace lumvero
