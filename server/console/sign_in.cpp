#include "server/console/sign_in.h"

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
  struct Seen {
    bool locked;
    std::string hash;
    std::optional<Operator> op;
  };
  const Seen seen = db.WithConnection([&](Connection& c) {
    const bool locked =
        Failures(c, account, since) >= rules.accountFailures || Failures(c, from, since) >= rules.addressFailures;
    return Seen{locked, locked ? "" : OperatorPasswordHash(c, name), locked ? std::nullopt : FindOperator(c, name)};
  });
  if (seen.locked) return {SignInResult::Locked};
  if (seen.op && VerifyPassword(seen.hash, password)) {
    db.Transaction([&](Connection& c) { c.Exec("DELETE FROM sign_in_failures WHERE failure_key = $1", {account}); });
    return {SignInResult::Done, seen.op->role};
  }
  if (!seen.op) VerifyNothing(password);  // an unknown name takes as long as a wrong password
  db.Transaction([&](Connection& c) {
    c.Exec("DELETE FROM sign_in_failures WHERE at <= $1", {since});
    c.Exec("INSERT INTO sign_in_failures (failure_key, at) VALUES ($1, $3), ($2, $3)", {account, from, now});
  });
  return {SignInResult::Wrong};
}

}  // namespace service::console
