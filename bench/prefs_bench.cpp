// Durable PlayerPrefs::SetInt against a bare sqlite3 loop of the same statement on the same
// settings (WAL, synchronous=FULL, same table), interleaved in one run so both see the same disk.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include "sdk/engine/application.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/prefs.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The loop PlayerPrefs is measured against: one connection, one cached statement.
class BareStore {
 public:
  explicit BareStore(const fs::path& file) {
    if (sqlite3_open(file.string().c_str(), &db_) != SQLITE_OK) throw std::runtime_error("open");
    // The table has to exist before the upsert below is prepared, because SQLite resolves table
    // and column names at that point.
    Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=FULL");
    // Prepared once and reused by every SetInt, so parsing stays out of the timed loop. The
    // conflict clause turns a second write of the same key into an update; a plain INSERT would
    // fail on the primary key.
    if (sqlite3_prepare_v3(db_,
                           "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
  }
  ~BareStore() {
    // The statement goes first: sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
  }
  void SetInt(const std::string& key, int value) {
    // SQLITE_STATIC makes SQLite keep the pointer without copying the text, so key must stay alive
    // through the step. On success the bindings are cleared before returning, and no pointer to
    // the caller's string is left behind.
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, 0);
    sqlite3_bind_int(upsert_, 3, value);
    if (sqlite3_step(upsert_) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
    // A statement that has been stepped must be reset before it can take new bindings.
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
  }

 private:
  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
};

void BM_DurableSetInt(benchmark::State& state) {
  engine::Debug::SetEcho(false);
  std::random_device rd;
  const fs::path folder = fs::temp_directory_path() / ("lumvero-bench-" + std::to_string(rd()));
  fs::create_directories(folder / "prefs");
  engine::Application::SetDataFolder((folder / "prefs").string());
  {
    // The inner scope closes this database before the folder is removed at the end.
    BareStore bare(folder / "bare.db");
    const std::string key = "LevelReached";
    engine::PlayerPrefs::SetInt(key, 0);  // opens the store outside the measurement
    bare.SetInt(key, 0);

    Clock::duration prefsTime{}, bareTime{};
    int value = 0;
    for (auto _ : state) {
      // The value changes every time, so neither side is asked to store the number it already
      // holds.
      ++value;
      const auto t0 = Clock::now();
      engine::PlayerPrefs::SetInt(key, value);
      const auto t1 = Clock::now();
      bare.SetInt(key, value);
      const auto t2 = Clock::now();
      prefsTime += t1 - t0;
      bareTime += t2 - t1;
    }
    const double prefsSeconds = std::chrono::duration<double>(prefsTime).count();
    const double bareSeconds = std::chrono::duration<double>(bareTime).count();
    const double n = static_cast<double>(state.iterations());
    state.counters["PlayerPrefs_sets_per_s"] = n / prefsSeconds;
    state.counters["sqlite3_sets_per_s"] = n / bareSeconds;
    // A ratio of times, not of rates, so above 1 means PlayerPrefs is slower: 0.6 s against 0.5 s
    // gives 1.2.
    state.counters["ratio"] = prefsSeconds / bareSeconds;  // aim: at most 1.2
  }
  engine::PlayerPrefs::Close();
  engine::Application::SetDataFolder("");
  // With an error code, remove_all reports a failed clean-up without throwing.
  std::error_code ec;
  fs::remove_all(folder, ec);
}
BENCHMARK(BM_DurableSetInt)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
