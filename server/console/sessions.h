#pragma once
// The console's sessions: a random id in a Secure, HttpOnly, SameSite=Strict cookie (only its
// SHA-256 is stored), a form token per session, an idle and an absolute expiry. A visitor who
// has not signed in gets a random id in the same cookie, stored nowhere, and the sign-in form's
// token is a keyed hash of it; signing in sets a new id, so one known before is worth nothing.
#include <cstdint>
#include <optional>
#include <string>

#include "server/admin/operators.h"
#include "server/storage/database.h"

namespace service::console {

struct SessionTimes {
  int idleSeconds = 30 * 60;
  int absoluteSeconds = 12 * 60 * 60;
};

struct SessionInfo {
  std::string idHash;
  std::string operatorName;
  Role role = Role::Viewer;
  std::string csrf;
};

struct NewSession {
  std::string id;  // for the cookie
  SessionInfo info;
};

class Sessions {
 public:
  Sessions(Database& db, SessionTimes times);

  // The live session named by the Cookie header, its last use moved to now; nullopt when there is
  // none, it has expired, or its operator is gone.
  std::optional<SessionInfo> Find(const std::string& cookieHeader, std::int64_t now) const;
  // A new session for the operator; expired sessions are swept first.
  NewSession Start(const std::string& operatorName, Role role, std::int64_t now) const;
  void End(const std::string& idHash) const;

  // The id in the Cookie header when it has the shape of one, else "".
  static std::string CookieId(const std::string& cookieHeader);
  // A new id for a visitor who has not signed in.
  static std::string NewVisitorId();
  // The sign-in form's token for a visitor's id (valid while this process runs).
  std::string VisitorToken(const std::string& id) const;

  // The Set-Cookie values that give the browser id, and that take it away.
  static std::string Cookie(const std::string& id);
  static std::string ClearedCookie();
  static constexpr const char* kCookieName = "__Host-lumvero_console";

 private:
  Database& db_;
  SessionTimes times_;
  std::string key_;  // for the visitors' tokens, random per process
};

// True when a and b are equal, in a time that does not depend on where they differ.
bool SameSecret(const std::string& a, const std::string& b);

}  // namespace service::console
