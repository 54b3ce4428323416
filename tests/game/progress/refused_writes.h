#pragma once
// RefuseWrites: makes the preference store fail every write of one key (a trigger in the
// database), as a full disk or a lost lock fails a write midway through a save.
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace lumvero::testing {

inline bool RefuseWrites(const std::filesystem::path& db, const std::string& key) {
  sqlite3* h = nullptr;
  bool ok = sqlite3_open(db.string().c_str(), &h) == SQLITE_OK;
  const std::string when = " ON prefs WHEN NEW.key = '" + key + "' BEGIN SELECT RAISE(ABORT, 'refused'); END;";
  const std::string sql =
      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
      "CREATE TRIGGER IF NOT EXISTS refuse_insert BEFORE INSERT" + when +
      "CREATE TRIGGER IF NOT EXISTS refuse_update BEFORE UPDATE" + when;
  ok = ok && sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(h);
  return ok;
}

}  // namespace lumvero::testing
