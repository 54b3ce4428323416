#include "server/console/sign_in.h"

#include "server/core/random.h"

namespace service::console {
namespace {

std::int64_t Failures(Connection& c, const std::string& key, std::int64_t since) {
  return c.Exec("SELECT COUNT(*) FROM sign_in_failures WHERE failure_key = $1 AND at > $2", {key, since})
      .rows.at(0)
      .Int(0);
}

}  // namespace

SignInResult SignIn(Database& db, const Lockout& rules, const std::string& name, const std::string& password,
                    const std::string& address, std::int64_t now) {
  const std::string account = "operator:" + name, from = "address:" + address;
  const std::int64_t since = now - rules.windowSeconds;
  // Each try is counted as a failure before its password is checked, in one serializable step
  // with the check of the limits, so that tries at once cannot pass the limit together; the
  // right password takes its own count back.
  const std::string attempt = RandomCode(24);
  const bool locked = db.Serializable([&](Connection& c) {
    if (Failures(c, account, since) >= rules.accountFailures || Failures(c, from, since) >= rules.addressFailures)
      return true;
    c.Exec("DELETE FROM sign_in_failures WHERE at <= $1", {since});
    c.Exec("INSERT INTO sign_in_failures (failure_key, at, attempt) VALUES ($1, $3, $4), ($2, $3, $4)",
           {account, from, now, attempt});
    return false;
  });
  if (locked) return {SignInResult::Locked};
  struct Account {
    std::string hash;
    std::optional<Operator> op;
  };
  const Account found = db.WithConnection([&](Connection& c) {
    return Account{OperatorPasswordHash(c, name), FindOperator(c, name)};
  });
  if (!found.op) {
    VerifyNothing(password);  // an unknown name takes as long as a wrong password
    return {SignInResult::Wrong};
  }
  if (!VerifyPassword(found.hash, password)) return {SignInResult::Wrong};
  db.Transaction([&](Connection& c) {
    c.Exec("DELETE FROM sign_in_failures WHERE failure_key = $1 OR attempt = $2", {account, attempt});
  });
  return {SignInResult::Done, found.op->role};
}

}  // namespace service::console
