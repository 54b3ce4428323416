#pragma once
// The one narrow storage interface of the service: parameterised SQL on a pool of connections,
// with SQLite (one file, WAL) and PostgreSQL (libpq) behind it. Statements use $1, $2 ... for
// their parameters on both back ends; values are never spliced into the SQL text.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace service {

using Value = std::variant<std::monostate, std::int64_t, std::string>;
using Params = std::vector<Value>;

struct Row {
  std::vector<std::optional<std::string>> columns;  // as text; nullopt is NULL
  bool IsNull(std::size_t i) const { return !columns.at(i).has_value(); }
  std::int64_t Int(std::size_t i) const;
  std::string Text(std::size_t i) const { return columns.at(i).value_or(""); }
};

struct Result {
  std::vector<Row> rows;
  std::int64_t affected = 0;  // rows changed by INSERT, UPDATE or DELETE
};

class DatabaseError : public std::runtime_error {
 public:
  // conflict: the database undid the transaction because of a concurrent one (PostgreSQL's
  // serialization failures and deadlocks); running it again may succeed.
  explicit DatabaseError(const std::string& what, bool conflict = false)
      : std::runtime_error(what), conflict_(conflict) {}
  bool conflict() const { return conflict_; }

 private:
  bool conflict_;
};

// One connection; used by one thread at a time.
class Connection {
 public:
  virtual ~Connection() = default;
  virtual Result Exec(const std::string& sql, const Params& params = {}) = 0;
  // A write transaction; SQLite takes the write lock at the start.
  virtual void Begin() = 0;
  // A transaction that behaves as if it ran alone; its COMMIT may fail with a conflict.
  virtual void BeginSerializable() { Begin(); }
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  // True once the link to the database is lost; the pool then drops the connection.
  virtual bool Broken() const { return false; }
};

class Database {
 public:
  enum class Kind { SQLite, PostgreSQL };
  virtual ~Database() = default;

  // "postgresql://..." or "postgres://..." opens PostgreSQL; anything else is an SQLite file.
  static std::unique_ptr<Database> Open(const std::string& url);
  static bool IsPostgresUrl(const std::string& url);

  virtual Kind kind() const = 0;

  // Runs fn on a pooled connection, for reads.
  template <typename Fn>
  auto WithConnection(Fn&& fn) {
    Lease lease(*this);
    return fn(*lease.connection);
  }
  // Runs writes that need not commit together, and returns fn's result once each is committed:
  // on PostgreSQL every statement commits alone (no BEGIN and COMMIT round trips); SQLite
  // queues them with the other writes, as a transaction.
  template <typename Fn>
  auto Writes(Fn&& fn) {
    return Returning(fn, [this](const std::function<void(Connection&)>& body) { RunWrites(body); });
  }

  // Runs fn inside a write transaction and returns its result once that is committed; when fn
  // throws, its changes are undone and the exception reaches the caller. Every write goes
  // through here (SQLite has one writer); fn must not start another transaction.
  template <typename Fn>
  auto Transaction(Fn&& fn) {
    return Returning(fn, [this](const std::function<void(Connection&)>& body) { RunTransaction(body); });
  }

  // Runs fn in a serializable transaction and returns its result once that is committed; when
  // the database undoes it for a conflict with a concurrent transaction, fn runs again from the
  // start (a few dozen times at most, after a growing random pause). For a check and the record
  // it guards (limits, one-time grants): concurrent callers act as if one ran after the other,
  // on every back end and across processes. fn must have no effect outside the database.
  template <typename Fn>
  auto Serializable(Fn&& fn) {
    return Returning(fn, [this](const std::function<void(Connection&)>& body) { RunSerializable(body); });
  }

 protected:
  // BEGIN, fn, COMMIT on a pooled connection (ROLLBACK when fn throws). Back ends may group
  // transactions, as long as each caller returns only after its own changes are committed.
  virtual void RunTransaction(const std::function<void(Connection&)>& fn);
  // BeginSerializable, fn, COMMIT, again while the database reports a conflict.
  virtual void RunSerializable(const std::function<void(Connection&)>& fn);
  // fn on a pooled connection without a transaction of its own.
  virtual void RunWrites(const std::function<void(Connection&)>& fn);
  virtual std::unique_ptr<Connection> Acquire() = 0;
  virtual void Release(std::unique_ptr<Connection> c) = 0;

 private:
  // Runs fn through run (one of the Run calls above) and hands back what fn returned.
  template <typename Fn, typename Run>
  static auto Returning(Fn& fn, Run&& run) {
    using R = decltype(fn(std::declval<Connection&>()));
    if constexpr (std::is_void_v<R>) {
      run([&](Connection& c) { fn(c); });
    } else {
      std::optional<R> result;
      run([&](Connection& c) { result.emplace(fn(c)); });
      return std::move(*result);
    }
  }

  struct Lease {
    explicit Lease(Database& d) : db(d), connection(d.Acquire()) {}
    ~Lease() { db.Release(std::move(connection)); }
    Database& db;
    std::unique_ptr<Connection> connection;
  };
};

// Backend constructors (used by Database::Open).
std::unique_ptr<Database> OpenSqlite(const std::string& path);
std::unique_ptr<Database> OpenPostgres(const std::string& url);

}  // namespace service
