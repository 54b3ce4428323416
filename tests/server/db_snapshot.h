/*
 * Flattens a database file into text through its own read-only connection. Tables come in name
 * order and rows are sorted by their first column, so the order of storage does not decide the
 * result.
 */
#pragma once
// Every row of every table of an SQLite file, as one text: two equal snapshots mean nothing
// was stored in between.
#include <sqlite3.h>

#include <string>
#include <vector>

namespace server_testing {

inline std::string Snapshot(const std::string& path) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and it must be closed as well.
    sqlite3_close(db);
    return "<cannot open>";
  }
  std::vector<std::string> tables;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  sqlite3_finalize(s);
  for (const auto& t : tables) {
    out += "[" + t + "]\n";
    sqlite3_prepare_v2(db, ("SELECT * FROM \"" + t + "\" ORDER BY 1").c_str(), -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(s); ++i) {
        // SQLite gives a null pointer for an SQL NULL, and the text it returns is valid just until
        // the next step, so it is copied into the output here.
        const unsigned char* v = sqlite3_column_text(s, i);
        out += (i ? "|" : "") + std::string(v ? reinterpret_cast<const char*>(v) : "NULL");
      }
      out += "\n";
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return out;
}

}  // namespace server_testing
