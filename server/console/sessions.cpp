#include "server/console/sessions.h"

#include <sodium.h>

#include <cctype>
#include <stdexcept>

#include "server/core/random.h"

namespace service::console {
namespace {

constexpr std::size_t kIdLength = 40;

// The value of the console's cookie in a Cookie header ("a=1; __Host-lumvero_console=ID").
std::string CookieValue(const std::string& header) {
  const std::string name = std::string(Sessions::kCookieName) + "=";
  std::size_t at = 0;
  while (at < header.size()) {
    while (at < header.size() && (header[at] == ' ' || header[at] == ';')) ++at;
    const auto end = std::min(header.find(';', at), header.size());
    if (header.compare(at, name.size(), name) == 0) return header.substr(at + name.size(), end - at - name.size());
    at = end;
  }
  return "";
}

}  // namespace

Sessions::Sessions(Database& db, SessionTimes times) : db_(db), times_(times) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  key_.resize(crypto_auth_KEYBYTES);
  randombytes_buf(key_.data(), key_.size());
}

std::string Sessions::CookieId(const std::string& cookieHeader) {
  const std::string id = CookieValue(cookieHeader);
  if (id.size() != kIdLength) return "";
  for (char c : id)
    if (!std::isupper(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c))) return "";
  return id;
}

std::string Sessions::NewVisitorId() { return RandomCode(kIdLength); }

std::string Sessions::VisitorToken(const std::string& id) const {
  unsigned char mac[crypto_auth_BYTES];
  crypto_auth(mac, reinterpret_cast<const unsigned char*>(id.data()), id.size(),
              reinterpret_cast<const unsigned char*>(key_.data()));
  static const char* hex = "0123456789ABCDEF";
  std::string token;
  for (std::size_t i = 0; i < 20; ++i) {
    token += hex[mac[i] >> 4];
    token += hex[mac[i] & 15];
  }
  return token;
}

bool SameSecret(const std::string& a, const std::string& b) {
  unsigned char differ = a.size() == b.size() ? 0 : 1;
  const std::string& longer = a.size() >= b.size() ? a : b;
  for (std::size_t i = 0; i < longer.size(); ++i)
    differ |= static_cast<unsigned char>((i < a.size() ? a[i] : 0) ^ (i < b.size() ? b[i] : 0));
  return differ == 0;
}

std::optional<SessionInfo> Sessions::Find(const std::string& cookieHeader, std::int64_t now) const {
  const std::string id = CookieId(cookieHeader);
  if (id.empty()) return std::nullopt;
  const std::string hash = Sha256Hex(id);
  return db_.Transaction([&](Connection& c) -> std::optional<SessionInfo> {
    auto rows = c.Exec(
                     "SELECT s.operator, o.role, s.csrf FROM operator_sessions s"
                     " JOIN operators o ON o.name = s.operator"
                     " WHERE s.id_hash = $1 AND s.last_seen > $2 AND s.created_at > $3",
                     {hash, now - times_.idleSeconds, now - times_.absoluteSeconds})
                    .rows;
    if (rows.empty()) return std::nullopt;
    auto role = ParseRole(rows[0].Text(1));
    if (!role) return std::nullopt;
    c.Exec("UPDATE operator_sessions SET last_seen = $2 WHERE id_hash = $1", {hash, now});
    return SessionInfo{hash, rows[0].Text(0), *role, rows[0].Text(2)};
  });
}

NewSession Sessions::Start(const std::string& operatorName, Role role, std::int64_t now) const {
  NewSession s{RandomCode(kIdLength), {}};
  s.info = SessionInfo{Sha256Hex(s.id), operatorName, role, RandomCode(kIdLength)};
  db_.Transaction([&](Connection& c) {
    c.Exec("DELETE FROM operator_sessions WHERE last_seen <= $1 OR created_at <= $2",
           {now - times_.idleSeconds, now - times_.absoluteSeconds});
    c.Exec("INSERT INTO operator_sessions (id_hash, operator, csrf, created_at, last_seen) VALUES ($1, $2, $3, $4, $4)",
           {s.info.idHash, operatorName, s.info.csrf, now});
  });
  return s;
}

void Sessions::End(const std::string& idHash) const {
  db_.Transaction([&](Connection& c) { c.Exec("DELETE FROM operator_sessions WHERE id_hash = $1", {idHash}); });
}

std::string Sessions::Cookie(const std::string& id) {
  return std::string(kCookieName) + "=" + id + "; Path=/; Secure; HttpOnly; SameSite=Strict";
}

std::string Sessions::ClearedCookie() {
  return std::string(kCookieName) + "=; Path=/; Max-Age=0; Secure; HttpOnly; SameSite=Strict";
}

}  // namespace service::console
