#pragma once
// Who the client is behind trusted proxies: a peer in one of the trusted networks may name the
// client in "Forwarded" or "X-Forwarded-For"; the rightmost address there that is not itself a
// trusted proxy is the client. Headers from any other peer are ignored.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace service {

// An IPv4 or IPv6 network, "10.0.0.0/8", "::1/128" or a bare address (one host).
class Network {
 public:
  static std::optional<Network> Parse(const std::string& cidr);
  bool Contains(const std::string& address) const;

 private:
  std::array<std::uint8_t, 16> bytes_{};  // IPv4 as IPv4-mapped IPv6
  int prefix_ = 128;
};

class TrustedProxies {
 public:
  TrustedProxies() = default;
  explicit TrustedProxies(std::vector<Network> networks) : networks_(std::move(networks)) {}

  bool Trusts(const std::string& address) const;
  // peer: the TCP peer; forwarded, xForwardedFor: the headers' values (empty when absent).
  std::string ClientAddress(const std::string& peer, const std::string& forwarded,
                            const std::string& xForwardedFor) const;

 private:
  std::vector<Network> networks_;
};

// The address in its canonical text form (IPv4-mapped IPv6 as IPv4), or nullopt when text is
// not an IP address.
std::optional<std::string> CanonicalAddress(const std::string& text);

}  // namespace service
