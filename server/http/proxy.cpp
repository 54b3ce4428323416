#include "server/http/proxy.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace service {
namespace {

using Bytes = std::array<std::uint8_t, 16>;

std::optional<Bytes> ToBytes(const std::string& text) {
  Bytes b{};
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    b[10] = b[11] = 0xff;
    std::memcpy(b.data() + 12, &v4, 4);
    return b;
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
    std::memcpy(b.data(), &v6, 16);
    return b;
  }
  return std::nullopt;
}

bool IsMapped(const Bytes& b) {
  return std::all_of(b.begin(), b.begin() + 10, [](std::uint8_t x) { return x == 0; }) && b[10] == 0xff &&
         b[11] == 0xff;
}

std::string Trim(std::string s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> Split(const std::string& s, char by) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const auto at = s.find(by, start);
    parts.push_back(Trim(s.substr(start, at - start)));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// One hop's node as the headers write it: "1.2.3.4", "1.2.3.4:80", "[::1]", "[::1]:80", "::1",
// optionally in double quotes.
std::optional<std::string> NodeAddress(std::string node) {
  if (node.size() >= 2 && node.front() == '"' && node.back() == '"') node = node.substr(1, node.size() - 2);
  if (!node.empty() && node.front() == '[') {
    const auto close = node.find(']');
    if (close == std::string::npos) return std::nullopt;
    return CanonicalAddress(node.substr(1, close - 1));
  }
  if (auto a = CanonicalAddress(node)) return a;
  const auto colon = node.find(':');
  if (colon != std::string::npos && node.find(':', colon + 1) == std::string::npos)
    return CanonicalAddress(node.substr(0, colon));
  return std::nullopt;
}

// The "for=" nodes of a Forwarded header, in order; an element without one counts as unknown.
std::vector<std::string> ForwardedNodes(const std::string& header) {
  std::vector<std::string> nodes;
  for (const std::string& element : Split(header, ',')) {
    std::string node;
    for (const std::string& pair : Split(element, ';')) {
      const auto eq = pair.find('=');
      if (eq == std::string::npos) continue;
      std::string name = Trim(pair.substr(0, eq));
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      if (name == "for") node = Trim(pair.substr(eq + 1));
    }
    nodes.push_back(node);
  }
  return nodes;
}

}  // namespace

std::optional<std::string> CanonicalAddress(const std::string& text) {
  auto b = ToBytes(text);
  if (!b) return std::nullopt;
  char out[INET6_ADDRSTRLEN] = {};
  if (IsMapped(*b))
    inet_ntop(AF_INET, b->data() + 12, out, sizeof out);
  else
    inet_ntop(AF_INET6, b->data(), out, sizeof out);
  return std::string(out);
}

std::optional<Network> Network::Parse(const std::string& cidr) {
  const auto slash = cidr.find('/');
  const std::string address = cidr.substr(0, slash);
  auto bytes = ToBytes(address);
  if (!bytes) return std::nullopt;
  const bool v4 = address.find(':') == std::string::npos;
  int prefix = v4 ? 32 : 128;
  if (slash != std::string::npos) {
    const std::string p = cidr.substr(slash + 1);
    auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), prefix);
    if (p.empty() || ec != std::errc() || end != p.data() + p.size() || prefix < 0 || prefix > (v4 ? 32 : 128))
      return std::nullopt;
  }
  Network n;
  n.bytes_ = *bytes;
  n.prefix_ = v4 ? prefix + 96 : prefix;
  return n;
}

bool Network::Contains(const std::string& address) const {
  auto b = ToBytes(address);
  if (!b) return false;
  for (int bit = 0; bit < prefix_; ++bit) {
    const int i = bit / 8, mask = 0x80 >> (bit % 8);
    if (((*b)[i] & mask) != (bytes_[i] & mask)) return false;
  }
  return true;
}

bool TrustedProxies::Trusts(const std::string& address) const {
  return std::any_of(networks_.begin(), networks_.end(), [&](const Network& n) { return n.Contains(address); });
}

std::string TrustedProxies::ClientAddress(const std::string& peer, const std::string& forwarded,
                                          const std::string& xForwardedFor) const {
  if (!Trusts(peer)) return peer;
  const std::vector<std::string> hops = !forwarded.empty()       ? ForwardedNodes(forwarded)
                                        : !xForwardedFor.empty() ? Split(xForwardedFor, ',')
                                                                 : std::vector<std::string>{};
  std::string client = peer;
  for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
    auto address = NodeAddress(*hop);
    if (!address) break;  // an unknown or hidden hop: the last trusted one answers for it
    client = *address;
    if (!Trusts(client)) break;
  }
  return client;
}

}  // namespace service
