// SQLite back end: one connection per worker (WAL lets readers run beside the writer), one
// in-process lock for write transactions so that workers queue instead of spinning on SQLITE_BUSY.
#include <sqlite3.h>

#include <mutex>
#include <string>
#include <unordered_map>

#include "server/storage/database.h"
#include "server/storage/pool.h"

namespace service {
namespace {

class SqliteConnection : public Connection {
 public:
  SqliteConnection(const std::string& path, std::mutex& writeLock) : writeLock_(writeLock) {
    int rc = sqlite3_open_v2(path.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      throw DatabaseError("cannot open " + path + ": " + why);
    }
    sqlite3_busy_timeout(db_, 5000);
    Run("PRAGMA journal_mode=WAL");
    Run("PRAGMA synchronous=NORMAL");
    Run("PRAGMA foreign_keys=ON");
  }

  ~SqliteConnection() override {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }

  Result Exec(const std::string& sql, const Params& params) override {
    sqlite3_stmt* stmt = Prepare(sql);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    Bind(stmt, params);
    Result result;
    for (;;) {
      int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        std::string why = sqlite3_errmsg(db_);
        sqlite3_reset(stmt);
        throw DatabaseError(why);
      }
      result.rows.push_back(ReadRow(stmt));
    }
    result.affected = sqlite3_changes(db_);
    sqlite3_reset(stmt);
    return result;
  }

  void Begin() override {
    writeLock_.lock();
    try {
      Run("BEGIN IMMEDIATE");
    } catch (...) {
      writeLock_.unlock();
      throw;
    }
  }
  void Commit() override { End("COMMIT"); }
  void Rollback() override { End("ROLLBACK"); }

 private:
  void End(const char* sql) {
    std::unique_lock lock(writeLock_, std::adopt_lock);
    Run(sql);
  }

  void Run(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      std::string why = error ? error : "unknown error";
      sqlite3_free(error);
      throw DatabaseError(std::string(sql) + ": " + why);
    }
  }

  sqlite3_stmt* Prepare(const std::string& sql) {
    if (auto it = statements_.find(sql); it != statements_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
      throw DatabaseError(std::string(sqlite3_errmsg(db_)) + " in: " + sql);
    statements_.emplace(sql, stmt);
    return stmt;
  }

  static void Bind(sqlite3_stmt* stmt, const Params& params) {
    for (std::size_t i = 0; i < params.size(); ++i) {
      const std::string name = "$" + std::to_string(i + 1);
      int index = sqlite3_bind_parameter_index(stmt, name.c_str());
      if (index == 0) continue;  // the statement does not use this parameter
      const Value& v = params[i];
      if (std::holds_alternative<std::int64_t>(v)) {
        sqlite3_bind_int64(stmt, index, std::get<std::int64_t>(v));
      } else if (std::holds_alternative<std::string>(v)) {
        const auto& s = std::get<std::string>(v);
        sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      } else {
        sqlite3_bind_null(stmt, index);
      }
    }
  }

  static Row ReadRow(sqlite3_stmt* stmt) {
    Row row;
    int n = sqlite3_column_count(stmt);
    row.columns.reserve(n);
    for (int i = 0; i < n; ++i) {
      if (sqlite3_column_type(stmt, i) == SQLITE_NULL) {
        row.columns.emplace_back(std::nullopt);
      } else {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        row.columns.emplace_back(std::string(text, sqlite3_column_bytes(stmt, i)));
      }
    }
    return row;
  }

  sqlite3* db_ = nullptr;
  std::mutex& writeLock_;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

class SqliteDatabase : public Database {
 public:
  explicit SqliteDatabase(std::string path)
      : path_(std::move(path)), pool_([this] { return std::make_unique<SqliteConnection>(path_, writeLock_); }) {
    Release(Acquire());  // fails here, at start, when the file cannot be opened
  }
  Kind kind() const override { return Kind::SQLite; }

 protected:
  std::unique_ptr<Connection> Acquire() override { return pool_.Take(); }
  void Release(std::unique_ptr<Connection> c) override { pool_.Give(std::move(c)); }

 private:
  std::string path_;
  std::mutex writeLock_;
  ConnectionPool pool_;
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& path) { return std::make_unique<SqliteDatabase>(path); }

}  // namespace service
