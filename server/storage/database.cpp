#include "server/storage/database.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <random>
#include <thread>

namespace service {

std::int64_t Row::Int(std::size_t i) const {
  const auto& c = columns.at(i);
  if (!c) return 0;
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(c->data(), c->data() + c->size(), v);
  // Stopping early is an error too: "12a" parses as 12 but leaves "a" over.
  if (ec != std::errc() || end != c->data() + c->size()) throw DatabaseError("not a whole number: " + *c);
  return v;
}

namespace {

constexpr int kConflictAttempts = 40;

void RunIn(Connection& c, void (Connection::*begin)(), const std::function<void(Connection&)>& fn) {
  (c.*begin)();
  try {
    fn(c);
  } catch (...) {
    try {
      c.Rollback();
    } catch (...) {
    }
    throw;
  }
  c.Commit();
}

// A random pause before attempt n (from 1) of a transaction undone by a conflict: up to
// 2^n ms, at most 64 ms, so that the transactions that collided spread out.
void PauseBeforeAttempt(int n) {
  thread_local std::minstd_rand random{std::random_device{}()};
  const int ceiling = 1 << std::min(n, 6);
  std::this_thread::sleep_for(std::chrono::microseconds(random() % (ceiling * 1000)));
}

}  // namespace

void Database::RunSerializable(const std::function<void(Connection&)>& fn) {
  for (int attempt = 1;; ++attempt) {
    try {
      WithConnection([&](Connection& c) { RunIn(c, &Connection::BeginSerializable, fn); });
      return;
    } catch (const DatabaseError& e) {
      if (!e.conflict() || attempt == kConflictAttempts) throw;
    }
    PauseBeforeAttempt(attempt);
  }
}

void Database::RunTransaction(const std::function<void(Connection&)>& fn) {
  WithConnection([&](Connection& c) { RunIn(c, &Connection::Begin, fn); });
}

void Database::RunWrites(const std::function<void(Connection&)>& fn) {
  WithConnection([&](Connection& c) { fn(c); });
}

bool Database::IsPostgresUrl(const std::string& url) {
  return url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Database> Database::Open(const std::string& url) {
  if (IsPostgresUrl(url)) return OpenPostgres(url);
  return OpenSqlite(url);
}

}  // namespace service
