#include "sdk/engine/prefs.h"

#include <thread>

#include <chrono>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "sdk/engine/application.h"
#include "sdk/engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

enum class ValueType { Int = 0, Float = 1, String = 2 };

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
constexpr const char* kSelect = "SELECT type, value FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";

constexpr int kBusyTimeoutMs = 50;

// Why an open failed: a file that is not our store is moved aside, anything else is not ours to move.
enum class OpenFailure { None, NotAStore, Unavailable };

struct Failure {
  OpenFailure kind = OpenFailure::None;
  std::string reason;
};

bool IsDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR || primary == SQLITE_SCHEMA;
}

// One open store with its cached statements.
class Store {
 public:
  ~Store() { Close(); }

  Failure Open(const std::string& file) {
    Close();
    if (int rc =
            sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
        rc != SQLITE_OK)
      return Fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    // The store is this process's alone; a lock held elsewhere fails a write fast rather than
    // stalling the frame.
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Checked before anything is written, so a file that goes aside goes unchanged.
    if (auto f = CheckIntegrity(); f.kind != OpenFailure::None) return f;
    // A store that has its table is not written to at open: the table is made only when the
    // statements find none.
    if (int rc = PrepareStatements(); rc != SQLITE_OK) {
      if (auto f = Exec(kSchema); f.kind != OpenFailure::None) return f;
      if (rc = PrepareStatements(); rc != SQLITE_OK) return Fail(rc);
    }
    return Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL");
  }

  void Close() {
    FinalizeStatements();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }

  bool open() const { return db_ != nullptr; }

  // The stored (type, value) row of a key, read by fn while the statement holds it.
  template <class Fn>
  bool Read(const std::string& key, ValueType type, Fn&& fn) {
    Statement s(select_);
    BindKey(select_, key);
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
      if (sqlite3_column_int(select_, 0) != static_cast<int>(type)) return false;
      fn(select_);
      return true;
    }
    if (rc != SQLITE_DONE) Report("read \"" + key + "\"");
    return false;
  }

  bool Has(const std::string& key) {
    Statement s(select_);
    BindKey(select_, key);
    const int rc = sqlite3_step(select_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Report("read \"" + key + "\"");
    return rc == SQLITE_ROW;
  }

  template <class Bind>
  bool Write(const std::string& key, ValueType type, Bind&& bindValue) {
    Statement s(upsert_);
    BindKey(upsert_, key);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(type));
    bindValue(upsert_, 3);
    if (sqlite3_step(upsert_) == SQLITE_DONE) return true;
    Report("store \"" + key + "\"");
    return false;
  }

  bool Delete(const std::string& key) {
    Statement s(delete_);
    BindKey(delete_, key);
    if (sqlite3_step(delete_) == SQLITE_DONE) return true;
    Report("delete \"" + key + "\"");
    return false;
  }

  bool DeleteAll() {
    Statement s(deleteAll_);
    if (sqlite3_step(deleteAll_) == SQLITE_DONE) return true;
    Report("delete every key");
    return false;
  }

  // Runs one statement of transaction control; false (reported) when it fails.
  bool Control(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    Report(std::string("run \"") + sql + "\"");
    return false;
  }

  bool InTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

 private:
  // Resets a cached statement when a use of it ends.
  struct Statement {
    explicit Statement(sqlite3_stmt* s) : s(s) {}
    ~Statement() {
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
    }
    sqlite3_stmt* s;
  };

  static void BindKey(sqlite3_stmt* s, const std::string& key) {
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  }

  Failure Fail(int rc) {
    Failure f{IsDamage(rc) ? OpenFailure::NotAStore : OpenFailure::Unavailable,
              db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)};
    Close();
    return f;
  }

  int PrepareStatements() {
    FinalizeStatements();
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {kSelect, &select_}, {kUpsert, &upsert_}, {kDelete, &delete_}, {kDeleteAll, &deleteAll_}};
    for (auto [sql, slot] : statements) {
      if (int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr); rc != SQLITE_OK)
        return rc;
    }
    return SQLITE_OK;
  }

  void FinalizeStatements() {
    for (sqlite3_stmt** s : {&select_, &upsert_, &delete_, &deleteAll_}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
  }

  Failure Exec(const char* sql) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? Failure{} : Fail(rc);
  }

  Failure CheckIntegrity() {
    sqlite3_stmt* s = nullptr;
    if (int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &s, nullptr); rc != SQLITE_OK) return Fail(rc);
    const int rc = sqlite3_step(s);
    std::string verdict =
        rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : std::string();
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW) return Fail(rc);
    if (verdict != "ok") {
      Close();
      return {OpenFailure::NotAStore, "integrity check: " + verdict};
    }
    return {};
  }

  void Report(const std::string& what) {
    lastError_ = "cannot " + what + ": " + sqlite3_errmsg(db_);
    Debug::LogError("preferences: " + lastError_);
  }

  std::string lastError_;

 public:
  const std::string& lastError() const { return lastError_; }

  // Copies every value of the store file into this (in-memory) store, reading the file only;
  // false when it cannot be read. Plain read-only first, then as an unchanging file (a folder
  // that cannot be written has no room for the shared-memory file a reader needs).
  bool CopyFrom(const std::string& file) {
    std::string uri = "file:";
    for (char c : file)
      uri += c == '%'   ? std::string("%25")
             : c == '?' ? std::string("%3f")
             : c == '#' ? std::string("%23")
                        : std::string(1, c);
    for (const char* mode : {"?mode=ro", "?mode=ro&immutable=1"}) {
      sqlite3_stmt* attach = nullptr;
      const std::string name = uri + mode;
      bool attached = sqlite3_prepare_v2(db_, "ATTACH DATABASE ?1 AS kept", -1, &attach, nullptr) == SQLITE_OK &&
                      sqlite3_bind_text(attach, 1, name.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
                      sqlite3_step(attach) == SQLITE_DONE;
      sqlite3_finalize(attach);
      if (!attached) continue;
      const bool copied = sqlite3_exec(db_, "INSERT OR REPLACE INTO prefs SELECT key, type, value FROM kept.prefs",
                                       nullptr, nullptr, nullptr) == SQLITE_OK;
      sqlite3_exec(db_, "DETACH DATABASE kept", nullptr, nullptr, nullptr);
      if (copied) return true;
    }
    return false;
  }

 private:

  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
};

// Recursive: a transaction holds it while its function runs the sets of the same thread.
std::recursive_mutex g_mutex;
Store g_store;

// The open transaction: its nesting depth, and whether a write inside it failed (then nothing of
// it is committed).
int g_depth = 0;
bool g_transactionFailed = false;
// Counts changes for readers that keep values (PlayerPrefs::changes).
std::atomic<std::uint64_t> g_changes{0};

std::string Stamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

bool HasContent(const std::string& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec) && fs::file_size(file, ec) > 0 && !ec;
}

// "<file>.broken-YYYYMMDD-HHMMSS", with "-2", "-3", ... when that name is taken.
fs::path AsideName(const fs::path& file) {
  const std::string base = file.string() + ".broken-" + Stamp();
  fs::path candidate = base;
  std::error_code ec;
  for (int n = 2; fs::exists(candidate, ec) || fs::exists(candidate.string() + "-wal", ec); ++n)
    candidate = base + "-" + std::to_string(n);
  return candidate;
}

// Moves the damaged store (and its write-ahead log) aside; false when it could not be moved.
bool MoveAside(const fs::path& file, const std::string& reason, fs::path* movedTo) {
  const fs::path aside = AsideName(file);
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    Debug::LogError("preferences store " + file.string() + " is not usable (" + reason + ") and could not be moved to " +
                    aside.string() + ": " + ec.message() + "; preferences of this run will not be kept");
    return false;
  }
  const fs::path wal = file.string() + "-wal";
  if (fs::exists(wal, ec)) fs::rename(wal, aside.string() + "-wal", ec);
  fs::remove(file.string() + "-shm", ec);
  Debug::LogError("preferences store " + file.string() + " is not usable (" + reason + "); moved it to " +
                  aside.string() + " and started a fresh one");
  *movedTo = aside;
  return true;
}

PlayerPrefs::StoreState g_state = PlayerPrefs::StoreState::Kept;
std::string g_stateDetail;

// This run keeps its values in memory, starting from what the folder's store holds when it can
// be read; the file itself is never written.
void OpenInMemory(const std::string& file, const std::string& reason) {
  g_store.Open(":memory:");
  const bool read = HasContent(file) && g_store.CopyFrom(file);
  Debug::LogError("cannot open preferences store " + file + " (" + reason +
                  "); preferences of this run will not be kept" +
                  (read ? ", the stored ones are played from memory" : ""));
  g_state = PlayerPrefs::StoreState::NotKept;
  g_stateDetail = reason;
}

bool IsEmptyFile(const std::string& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec;
}

// The lock that makes the data folder's store one process's own: "<store>.lock", held with
// flock for as long as the store is open. The kernel lets it go when the process dies.
class FolderLock {
 public:
  enum class Outcome { Taken, HeldElsewhere, Unavailable };

  Outcome Take(const std::string& store) {
    if (fd_ >= 0 && path_ == store) return Outcome::Taken;
    Release();
    const std::string file = store + ".lock";
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return Outcome::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::close(fd);
      return error == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Unavailable;
    }
    fd_ = fd;
    path_ = store;
    return Outcome::Taken;
  }

  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
  }

 private:
  int fd_ = -1;
  std::string path_;
};

FolderLock g_lock;
// Why this run's store is not the data folder's (another process holds it); empty when it is.
std::string g_lockedOut;

std::string InUseMessage(const std::string& file) {
  return "the preferences store " + file + " is in use by another running game; close it first";
}

Store& Opened() {
  if (g_store.open()) return g_store;
  static const bool closesWithItsFolder = (Application::OnLeavingDataFolder([] { PlayerPrefs::Close(); }), true);
  (void)closesWithItsFolder;
  const std::string file = PlayerPrefs::path();
  g_lockedOut.clear();
  g_state = PlayerPrefs::StoreState::Kept;
  g_stateDetail.clear();
  if (g_lock.Take(file) == FolderLock::Outcome::HeldElsewhere) {
    g_lockedOut = InUseMessage(file);
    Debug::LogError(g_lockedOut + "; preferences of this run will not be kept");
    g_store.Open(":memory:");
    return g_store;
  }
  // An empty file reads as a fresh store; whatever progress it held is gone, so say so.
  const bool empty = IsEmptyFile(file) && !HasContent(file + "-wal");
  Failure f = g_store.Open(file);
  if (empty && f.kind == OpenFailure::None)
    Debug::LogError("preferences store " + file + " is empty (0 bytes); the progress it held is lost, started a fresh one");
  if (f.kind == OpenFailure::NotAStore) {
    fs::path aside;
    if (!MoveAside(file, f.reason, &aside)) {
      g_store.Open(":memory:");
      g_state = PlayerPrefs::StoreState::NotKept;
      g_stateDetail = f.reason;
      return g_store;
    }
    f = g_store.Open(file);
    if (f.kind == OpenFailure::None) {
      g_state = PlayerPrefs::StoreState::Recovered;
      g_stateDetail = aside.string();
    }
  }
  if (f.kind != OpenFailure::None) OpenInMemory(file, f.reason);
  return g_store;
}

void NotifyWriteFailure(const std::string& reason) { PlayerPrefs::writeFailed().Invoke(reason); }
void NotifyCommitted() { PlayerPrefs::committed().Invoke(); }

// A change of one key, as written or as kept while it cannot be.
struct Value {
  bool deleted = false;
  ValueType type = ValueType::Int;
  int i = 0;
  double f = 0;
  std::string s;
};

// Changes that could not be stored: this run's reads see them, and every later commit takes
// them along, so the game plays on with what it wrote and saves it once the store takes writes.
std::map<std::string, Value> g_unsaved;
// The changes of the open transaction, in order; they join g_unsaved if it fails.
std::vector<std::pair<std::string, Value>> g_journal;

bool Apply(Store& store, const std::string& key, const Value& v) {
  if (v.deleted) return store.Delete(key);
  switch (v.type) {
    case ValueType::Int:
      return store.Write(key, v.type, [&](sqlite3_stmt* st, int i) { sqlite3_bind_int(st, i, v.i); });
    case ValueType::Float:
      return store.Write(key, v.type, [&](sqlite3_stmt* st, int i) { sqlite3_bind_double(st, i, v.f); });
    case ValueType::String:
      return store.Write(key, v.type, [&](sqlite3_stmt* st, int i) {
        sqlite3_bind_text(st, i, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC);
      });
  }
  return false;
}

// The change a read must see instead of the store's row: the open transaction's own when the
// store refused it, else an unsaved one; nullptr when the store's row is current.
const Value* Unsaved(const std::string& key) {
  for (auto it = g_journal.rbegin(); it != g_journal.rend(); ++it)
    if (it->first == key) return g_transactionFailed ? &it->second : nullptr;
  if (g_unsaved.empty()) return nullptr;
  auto it = g_unsaved.find(key);
  return it == g_unsaved.end() ? nullptr : &it->second;
}

// One change of the store. Inside a transaction it is journaled and a failure fails the whole
// transaction, whose later changes are then skipped (the store may have rolled it back already).
// Outside one it is its own commit, taking earlier unsaved changes along; a failure is reported
// and the change kept unsaved.
void Change(const std::string& key, const Value& v) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  ++g_changes;
  if (g_depth > 0) {
    g_journal.emplace_back(key, v);
    if (!g_transactionFailed && !Apply(Opened(), key, v)) g_transactionFailed = true;
    return;
  }
  if (!g_unsaved.empty()) {
    PlayerPrefs::Transaction([&] { Change(key, v); });
    return;
  }
  Store& store = Opened();
  if (Apply(store, key, v)) {
    NotifyCommitted();
    return;
  }
  g_unsaved[key] = v;
  NotifyWriteFailure(store.lastError());
}

}  // namespace

std::string PlayerPrefs::path() { return (fs::path(Application::dataFolder()) / "prefs.db").string(); }

void PlayerPrefs::Close() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  // Changes a locked store refused are written now, with a few more tries for the lock to go.
  constexpr int kCloseTries = 10;
  for (int i = 0; i < kCloseTries && !g_unsaved.empty() && g_store.open() && g_depth == 0; ++i) {
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Transaction([] {});
  }
  g_store.Close();
  g_lock.Release();
  g_unsaved.clear();  // they belong to the store being closed
  ++g_changes;
}

PlayerPrefs::StoreState PlayerPrefs::state() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Opened();
  return g_state;
}

std::string PlayerPrefs::stateDetail() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Opened();
  return g_stateDetail;
}

bool PlayerPrefs::Claim(std::string* why) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Opened();
  if (why) *why = g_lockedOut;
  return g_lockedOut.empty();
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (const Value* v = Unsaved(key)) return !v->deleted && v->type == ValueType::Int ? v->i : defaultValue;
  int value = defaultValue;
  Opened().Read(key, ValueType::Int, [&](sqlite3_stmt* s) { value = sqlite3_column_int(s, 1); });
  return value;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (const Value* v = Unsaved(key))
    return !v->deleted && v->type == ValueType::Float ? static_cast<float>(v->f) : defaultValue;
  float value = defaultValue;
  Opened().Read(key, ValueType::Float, [&](sqlite3_stmt* s) { value = static_cast<float>(sqlite3_column_double(s, 1)); });
  return value;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (const Value* v = Unsaved(key)) return !v->deleted && v->type == ValueType::String ? v->s : defaultValue;
  std::string value = defaultValue;
  Opened().Read(key, ValueType::String, [&](sqlite3_stmt* s) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    value.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
  });
  return value;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  Value v;
  v.type = ValueType::Int;
  v.i = value;
  Change(key, v);
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
  Value v;
  v.type = ValueType::Float;
  v.f = value;
  Change(key, v);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  Value v;
  v.type = ValueType::String;
  v.s = value;
  Change(key, v);
}

bool PlayerPrefs::HasKey(const std::string& key) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (const Value* v = Unsaved(key)) return !v->deleted;
  return Opened().Has(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  Value v;
  v.deleted = true;
  Change(key, v);
}

void PlayerPrefs::DeleteAll() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  ++g_changes;
  if (g_depth > 0 && g_transactionFailed) return;
  Store& store = Opened();
  if (!store.DeleteAll()) {
    if (g_depth > 0)
      g_transactionFailed = true;
    else
      NotifyWriteFailure(store.lastError());
    return;
  }
  if (g_depth == 0) {
    g_unsaved.clear();
    NotifyCommitted();
  }
}

void PlayerPrefs::Transaction(std::function<void()> fn) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Store& store = Opened();
  const bool outer = g_depth == 0;
  const std::size_t journalMark = g_journal.size();
  if (outer)
    g_transactionFailed = !store.Control("BEGIN IMMEDIATE");
  else if (!g_transactionFailed && !store.Control("SAVEPOINT nested"))
    g_transactionFailed = true;
  const bool savepoint = !outer && !g_transactionFailed;
  ++g_depth;
  try {
    if (fn) fn();
  } catch (...) {
    --g_depth;
    ++g_changes;
    g_journal.resize(journalMark);
    if (outer) {
      if (store.InTransaction()) store.Control("ROLLBACK");
      g_transactionFailed = false;
    } else if (savepoint && !g_transactionFailed) {
      if (!store.Control("ROLLBACK TO nested") || !store.Control("RELEASE nested")) g_transactionFailed = true;
    }
    throw;
  }
  --g_depth;
  ++g_changes;
  if (!outer) {
    if (savepoint && !g_transactionFailed && !store.Control("RELEASE nested")) g_transactionFailed = true;
    return;
  }
  // Earlier unsaved changes go along, unless this transaction has written their keys anew.
  for (const auto& entry : g_unsaved) {
    if (g_transactionFailed) break;
    const std::string& key = entry.first;
    const bool rewritten = std::any_of(g_journal.begin(), g_journal.end(), [&](const auto& j) { return j.first == key; });
    if (!rewritten && !Apply(store, key, entry.second)) g_transactionFailed = true;
  }
  const bool committed = !g_transactionFailed && store.Control("COMMIT");
  if (!committed && store.InTransaction()) store.Control("ROLLBACK");
  g_transactionFailed = false;
  if (committed) {
    g_unsaved.clear();
    NotifyCommitted();
  } else {
    for (auto& [key, v] : g_journal) g_unsaved[key] = std::move(v);
  }
  g_journal.clear();
  if (!committed) NotifyWriteFailure(store.lastError());
}

Event<const std::string&>& PlayerPrefs::writeFailed() {
  static Event<const std::string&> event;
  return event;
}

std::uint64_t PlayerPrefs::changes() { return g_changes.load(); }

Event<>& PlayerPrefs::committed() {
  static Event<> event;
  return event;
}

}  // namespace engine
