#include "server/admin/operators.h"

#include <sodium.h>

#include <cctype>
#include <stdexcept>

#include "server/core/form.h"

namespace service {
namespace {

void InitSodium() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium cannot start");
}

Operator OperatorOf(const Row& r) {
  return Operator{r.Text(0), ParseRole(r.Text(1)).value_or(Role::Viewer), !r.Text(2).empty(), r.Int(3)};
}

}  // namespace

std::optional<Role> ParseRole(const std::string& name) {
  if (name == "viewer") return Role::Viewer;
  if (name == "support") return Role::Support;
  if (name == "admin") return Role::Admin;
  return std::nullopt;
}

const char* RoleName(Role role) {
  switch (role) {
    case Role::Viewer: return "viewer";
    case Role::Support: return "support";
    case Role::Admin: return "admin";
  }
  return "viewer";
}

bool IsOperatorName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (unsigned char ch : name)
    if (!std::isalnum(ch) && ch != '.' && ch != '_' && ch != '-') return false;
  return true;
}

std::string CheckPassword(const std::string& password) {
  if (password.size() < 12) return "a password needs at least 12 characters";
  if (password.size() > 1024 || !IsValidUtf8(password)) return "a password is at most 1024 bytes of UTF-8";
  return "";
}

std::string HashPassword(const std::string& password) {
  InitSodium();
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("out of memory while hashing a password");
  return hash;
}

bool VerifyPassword(const std::string& hash, const std::string& password) {
  InitSodium();
  if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void VerifyNothing(const std::string& password) {
  static const std::string stand_in = HashPassword("no account has this password");
  VerifyPassword(stand_in, password);
}

bool AddOperator(Connection& c, const std::string& name, Role role, std::int64_t now) {
  return c.Exec(
              "INSERT INTO operators (name, role, password_hash, created_at) VALUES ($1, $2, '', $3)"
              " ON CONFLICT (name) DO NOTHING",
              {name, std::string(RoleName(role)), now})
             .affected == 1;
}

bool SetOperatorPassword(Connection& c, const std::string& name, const std::string& hash) {
  return c.Exec("UPDATE operators SET password_hash = $2 WHERE name = $1", {name, hash}).affected == 1;
}

bool SetOperatorRole(Connection& c, const std::string& name, Role role) {
  return c.Exec("UPDATE operators SET role = $2 WHERE name = $1", {name, std::string(RoleName(role))}).affected == 1;
}

bool RemoveOperator(Connection& c, const std::string& name) {
  c.Exec("DELETE FROM operator_sessions WHERE operator = $1", {name});
  return c.Exec("DELETE FROM operators WHERE name = $1", {name}).affected == 1;
}

std::optional<Operator> FindOperator(Connection& c, const std::string& name) {
  auto rows = c.Exec("SELECT name, role, password_hash, created_at FROM operators WHERE name = $1", {name}).rows;
  if (rows.empty()) return std::nullopt;
  return OperatorOf(rows[0]);
}

std::string OperatorPasswordHash(Connection& c, const std::string& name) {
  auto rows = c.Exec("SELECT password_hash FROM operators WHERE name = $1", {name}).rows;
  return rows.empty() ? "" : rows[0].Text(0);
}

std::vector<Operator> ListOperators(Connection& c) {
  std::vector<Operator> out;
  for (const Row& r : c.Exec("SELECT name, role, password_hash, created_at FROM operators ORDER BY name").rows)
    out.push_back(OperatorOf(r));
  return out;
}

}  // namespace service
