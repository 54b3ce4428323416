/*
 * Draws random ids and codes and hashes data, each call on its own without shared state. Fill
 * throws when OpenSSL gives no random bytes, so no caller goes on with an unfilled buffer.
 */
#include "server/core/random.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace service {
namespace {

constexpr char kAlphabet[] = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";  // 31 characters

void Fill(unsigned char* out, std::size_t n) {
  if (RAND_bytes(out, static_cast<int>(n)) != 1) throw std::runtime_error("no random bytes");
}

}  // namespace

std::int64_t RandomActionId() {
  for (;;) {
    unsigned char b[4];
    Fill(b, sizeof b);
    // Clearing the top bit keeps the number within 31 bits; zero is drawn again.
    std::uint32_t v = (std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3]) &
                      0x7fffffffu;
    if (v != 0) return v;
  }
}

std::string RandomCode(std::size_t length) {
  constexpr unsigned n = sizeof kAlphabet - 1;
  // 256 % 31 is 8, so the limit is 248 = 8 * 31 and each character has 8 byte values; without it
  // the first 8 characters would come up more often.
  constexpr unsigned limit = 256 - 256 % n;  // rejects the bytes that would bias the draw
  std::string code;
  while (code.size() < length) {
    unsigned char b[16];
    Fill(b, sizeof b);
    for (unsigned char c : b)
      if (c < limit && code.size() < length) code += kAlphabet[c % n];
  }
  return code;
}

std::string Sha256Hex(const std::string& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("sha256 failed");
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < length; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

}  // namespace service
