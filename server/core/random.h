#pragma once
// Unguessable values from the operating system's random source (OpenSSL's RAND_bytes).
#include <cstdint>
#include <string>

namespace service {

// A random positive 31-bit number (1 .. 2^31 - 1).
std::int64_t RandomActionId();
// length characters from an alphabet without look-alikes (no 0/O, 1/I/L).
std::string RandomCode(std::size_t length);
// Hex SHA-256 of data.
std::string Sha256Hex(const std::string& data);

}  // namespace service
