#pragma once
// Signing an operator in: the password checked against its Argon2id hash, and a lockout after
// repeated failures, per account (known or not) and per client address, within a window.
#include <cstdint>
#include <string>

#include "server/admin/operators.h"
#include "server/storage/database.h"

namespace service::console {

struct Lockout {
  int accountFailures = 5;   // failures of one name within the window lock that name
  int addressFailures = 20;  // failures from one address within the window lock that address
  int windowSeconds = 15 * 60;
};

struct SignInResult {
  enum Outcome { Done, Wrong, Locked } outcome = Wrong;
  Role role = Role::Viewer;
};

// While locked even the right password is refused, and nothing is verified. Exact under
// concurrent tries, on every back end and across processes.
SignInResult SignIn(Database& db, const Lockout& rules, const std::string& name, const std::string& password,
                    const std::string& address, std::int64_t now);

}  // namespace service::console
