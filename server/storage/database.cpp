/*
 * Holds what the back ends share: reading text columns as numbers, the default transaction and
 * write paths, and choosing a back end from the URL.
 */
#include "server/storage/database.h"

#include <charconv>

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

void Database::RunTransaction(const std::function<void(Connection&)>& fn) {
  WithConnection([&](Connection& c) {
    c.Begin();
    try {
      fn(c);
    } catch (...) {
      // A failing rollback is swallowed so that the caller sees fn's own exception.
      try {
        c.Rollback();
      } catch (...) {
      }
      throw;
    }
    c.Commit();
  });
}

void Database::RunWrites(const std::function<void(Connection&)>& fn) {
  WithConnection([&](Connection& c) { fn(c); });
}

std::unique_ptr<Database> Database::Open(const std::string& url) {
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) return OpenPostgres(url);
  return OpenSqlite(url);
}

}  // namespace service
