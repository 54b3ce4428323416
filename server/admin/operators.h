#pragma once
// The console's operator accounts: a name, a role and an Argon2id password hash (libsodium's
// crypto_pwhash_str); a password is never stored or logged in the clear.
#include <optional>
#include <string>
#include <vector>

#include "server/storage/database.h"

namespace service {

// viewer: reads (no phone numbers); support: also grants prizes, penalties and offers;
// admin: also changes settings and manages operators.
enum class Role { Viewer, Support, Admin };
std::optional<Role> ParseRole(const std::string& name);
const char* RoleName(Role role);

struct Operator {
  std::string name;
  Role role = Role::Viewer;
  bool hasPassword = false;
  std::int64_t createdAt = 0;
};

// 1..64 of ASCII letters, digits, '.', '_' and '-'.
bool IsOperatorName(const std::string& name);
// 12..1024 bytes of UTF-8.
std::string CheckPassword(const std::string& password);

std::string HashPassword(const std::string& password);
// True when password matches hash; an empty or broken hash matches nothing.
bool VerifyPassword(const std::string& hash, const std::string& password);
// Spends the time of one verification, for a name that has no account.
void VerifyNothing(const std::string& password);

// False when the name is taken.
bool AddOperator(Connection& c, const std::string& name, Role role, std::int64_t now);
// False when there is no such operator.
bool SetOperatorPassword(Connection& c, const std::string& name, const std::string& hash);
bool SetOperatorRole(Connection& c, const std::string& name, Role role);
bool RemoveOperator(Connection& c, const std::string& name);
std::optional<Operator> FindOperator(Connection& c, const std::string& name);
std::string OperatorPasswordHash(Connection& c, const std::string& name);
std::vector<Operator> ListOperators(Connection& c);

}  // namespace service
