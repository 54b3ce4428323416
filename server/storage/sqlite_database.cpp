// SQLite back end: one connection per worker for reads (WAL lets readers run beside the
// writer), and one writing connection. Write transactions queue; whichever caller finds no
// commit under way leads: it runs every queued transaction back to back, each in a savepoint of
// its own, commits them together and wakes their callers. Workers queue instead of spinning on
// SQLITE_BUSY, one commit serves many requests, and a lone request pays no thread hand-off.
#include <sqlite3.h>

#include <atomic>
#include <exception>
#include <mutex>
#include <vector>
#include <string>
#include <unordered_map>

#include "server/storage/database.h"
#include "server/storage/pool.h"

namespace service {
namespace {

class SqliteConnection : public Connection {
 public:
  // readOnly: a reader of the pool, so that a write outside a transaction fails at once
  // instead of waiting for the writer's lock.
  SqliteConnection(const std::string& path, bool readOnly) {
    const int mode = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.c_str(), &db_, mode | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      throw DatabaseError("cannot open " + path + ": " + why);
    }
    sqlite3_busy_timeout(db_, 5000);
    if (!readOnly) Run("PRAGMA journal_mode=WAL");
    Run("PRAGMA synchronous=NORMAL");
    Run("PRAGMA foreign_keys=ON");
    Run("PRAGMA temp_store=MEMORY");  // RETURNING and sorts need no temporary files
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

  // Prepared once like every statement: the writer runs these for every batch and job.
  void Begin() override { Exec("BEGIN IMMEDIATE", {}); }
  void Commit() override { Exec("COMMIT", {}); }
  void Rollback() override { Exec("ROLLBACK", {}); }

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

 private:
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

class SqliteDatabase : public Database {
 public:
  explicit SqliteDatabase(std::string path)
      : path_(std::move(path)),
        pool_([this] { return std::make_unique<SqliteConnection>(path_, true); }),
        writer_(std::make_unique<SqliteConnection>(path_, false)) {}

  Kind kind() const override { return Kind::SQLite; }

 protected:
  void RunTransaction(const std::function<void(Connection&)>& fn) override {
    auto job = std::make_shared<Job>();
    job->fn = &fn;
    bool lead = false;
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(job);
      lead = !leading_;
      leading_ = true;
    }
    if (!lead) {
      int state = kWaiting;
      while ((state = job->state.load(std::memory_order_acquire)) == kWaiting) job->state.wait(kWaiting);
      lead = state == kLead;
    }
    if (lead) Lead();  // our own job is in the queue, so the first batch settles it
    if (job->error) std::rethrow_exception(job->error);
  }

  // One writer runs the transactions one after the other: none can conflict with another.
  void RunSerializable(const std::function<void(Connection&)>& fn) override { RunTransaction(fn); }

  // The pool's connections only read: writes always join the writer's queue.
  void RunWrites(const std::function<void(Connection&)>& fn) override { RunTransaction(fn); }

  std::unique_ptr<Connection> Acquire() override { return pool_.Take(); }
  void Release(std::unique_ptr<Connection> c) override { pool_.Give(std::move(c)); }

 private:
  static constexpr int kBatchesPerLeader = 4;
  enum : int { kWaiting, kDone, kLead };

  struct Job {
    const std::function<void(Connection&)>* fn = nullptr;
    std::exception_ptr error;
    std::atomic<int> state{kWaiting};  // waited on without the lock; shared, so a late wake is safe
  };
  using Batch = std::vector<std::shared_ptr<Job>>;

  // Runs the queued transactions in batches. A leader that finds more work queued keeps going
  // for a few batches (a running thread needs no waking), then hands over to the next caller so
  // that its own reply is not held back.
  void Lead() {
    for (int round = 0;; ++round) {
      Batch batch;
      {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) {
          leading_ = false;
          return;
        }
        if (round == kBatchesPerLeader) {
          Wake(*queue_.front(), kLead);  // it stays queued and settles itself first
          return;
        }
        batch.swap(queue_);
      }
      RunBatch(batch);
      for (auto& job : batch) Wake(*job, kDone);
    }
  }

  static void Wake(Job& job, int state) {
    job.state.store(state, std::memory_order_release);
    job.state.notify_one();
  }

  void RunBatch(const Batch& batch) {
    try {
      writer_->Begin();
    } catch (...) {
      for (auto& job : batch) job->error = std::current_exception();
      return;
    }
    try {
      for (auto& job : batch) {
        writer_->Exec("SAVEPOINT job", {});
        try {
          (*job->fn)(*writer_);
          writer_->Exec("RELEASE job", {});
        } catch (...) {
          job->error = std::current_exception();
          writer_->Exec("ROLLBACK TO job", {});
          writer_->Exec("RELEASE job", {});
        }
      }
      writer_->Commit();
    } catch (...) {  // the batch as a whole failed: none of it is kept
      for (auto& job : batch)
        if (!job->error) job->error = std::current_exception();
      try {
        writer_->Rollback();
      } catch (...) {
      }
    }
  }

  std::string path_;
  ConnectionPool pool_;
  std::unique_ptr<SqliteConnection> writer_;  // fails at start when the file cannot be opened
  std::mutex mutex_;
  Batch queue_;           // waiting for the next batch
  bool leading_ = false;     // a caller is running a batch on writer_
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& path) {
  // Memory statistics take a process-wide lock on every allocation; the service reads none.
  static const bool configured = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
    return true;
  }();
  (void)configured;
  return std::make_unique<SqliteDatabase>(path);
}

}  // namespace service
