#include "server/storage/migrations.h"

#include <string>
#include <vector>

namespace service {
namespace {

// One step of the schema. The strings run in vector order, so a table must come before its indexes
// and before tables that reference it. Each string holds a single statement, since PQprepare
// refuses several and sqlite3_prepare_v2 compiles just the first.
struct Migration {
  int version;
  std::vector<const char*> statements;  // the same SQL on both back ends
};

// Whole numbers are BIGINT (SQLite's INTEGER is 64-bit anyway); flags are 0/1; times are
// seconds since 1970.
const std::vector<Migration>& Migrations() {
  static const std::vector<Migration> all = {
      {1,
       {"CREATE TABLE devices ("
        " unique_id TEXT PRIMARY KEY, invitation_code TEXT NOT NULL UNIQUE,"
        " invited_by TEXT, version_code TEXT NOT NULL DEFAULT '', device_model TEXT NOT NULL DEFAULT '',"
        " device_name TEXT NOT NULL DEFAULT '', os TEXT NOT NULL DEFAULT '', processor_type TEXT NOT NULL DEFAULT '',"
        " store TEXT NOT NULL DEFAULT '', money BIGINT NOT NULL DEFAULT 100, level_reached BIGINT NOT NULL DEFAULT 1,"
        " created_at BIGINT NOT NULL, last_seen BIGINT NOT NULL)",
        "CREATE TABLE invitations ("
        " invitee TEXT PRIMARY KEY REFERENCES devices(unique_id), inviter TEXT NOT NULL REFERENCES devices(unique_id),"
        " coins BIGINT NOT NULL, reported BIGINT NOT NULL DEFAULT 0, paid BIGINT NOT NULL DEFAULT 0,"
        " created_at BIGINT NOT NULL)",
        "CREATE INDEX invitations_inviter ON invitations(inviter, paid)",
        "CREATE TABLE actions ("
        " action_id BIGINT PRIMARY KEY, unique_id TEXT NOT NULL REFERENCES devices(unique_id),"
        " kind TEXT NOT NULL, coins BIGINT NOT NULL DEFAULT 0, level_reached BIGINT NOT NULL DEFAULT 0,"
        " money BIGINT NOT NULL DEFAULT 0, message TEXT NOT NULL DEFAULT '', state TEXT NOT NULL DEFAULT 'pending',"
        " created_at BIGINT NOT NULL, settled_at BIGINT)",
        "CREATE INDEX actions_pending ON actions(unique_id, state, kind)",
        "CREATE TABLE daily_rewards ("
        " unique_id TEXT NOT NULL REFERENCES devices(unique_id), day BIGINT NOT NULL, coins BIGINT NOT NULL,"
        " claimed_at BIGINT NOT NULL, PRIMARY KEY (unique_id, day))",
        "CREATE TABLE video_use ("
        " unique_id TEXT NOT NULL, day BIGINT NOT NULL, used BIGINT NOT NULL, PRIMARY KEY (unique_id, day))",
        "CREATE TABLE ad_activity ("
        " unique_id TEXT NOT NULL, type TEXT NOT NULL, at BIGINT NOT NULL)",
        "CREATE TABLE level_reports ("
        " unique_id TEXT NOT NULL, level BIGINT NOT NULL, level_time_length TEXT NOT NULL,"
        " help_use_count BIGINT NOT NULL, wrong_answer_count BIGINT NOT NULL, start_money BIGINT NOT NULL,"
        " end_money BIGINT NOT NULL, day BIGINT NOT NULL, week BIGINT NOT NULL, month BIGINT NOT NULL,"
        " at BIGINT NOT NULL, PRIMARY KEY (unique_id, level))",
        "CREATE INDEX level_reports_day ON level_reports(day)",
        "CREATE INDEX level_reports_week ON level_reports(week)",
        "CREATE INDEX level_reports_month ON level_reports(month)",
        "CREATE TABLE question_rates ("
        " unique_id TEXT NOT NULL, level BIGINT NOT NULL, rate BIGINT NOT NULL, at BIGINT NOT NULL,"
        " PRIMARY KEY (unique_id, level))",
        "CREATE TABLE reports ("
        " unique_id TEXT NOT NULL, level BIGINT NOT NULL, message TEXT NOT NULL, at BIGINT NOT NULL)",
        "CREATE TABLE profiles ("
        " unique_id TEXT PRIMARY KEY, alias_name TEXT NOT NULL, age BIGINT NOT NULL, gender TEXT NOT NULL,"
        " phone_number TEXT NOT NULL DEFAULT '', updated_at BIGINT NOT NULL)",
        "CREATE TABLE settings (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
        "CREATE TABLE transfer_codes ("
        " code_hash TEXT PRIMARY KEY, unique_id TEXT NOT NULL REFERENCES devices(unique_id),"
        " expires_at BIGINT NOT NULL, used_by TEXT)",
        "CREATE TABLE transfer_tries (unique_id TEXT NOT NULL, at BIGINT NOT NULL)",
        "CREATE INDEX transfer_tries_device ON transfer_tries(unique_id, at)",
        "CREATE TABLE bundle_entries ("
        " position BIGINT NOT NULL, bundle TEXT NOT NULL, variant TEXT NOT NULL, name TEXT NOT NULL,"
        " extension TEXT NOT NULL, type TEXT NOT NULL, file_name TEXT NOT NULL,"
        " PRIMARY KEY (bundle, variant, name))",
        "CREATE TABLE bundle_files (file_name TEXT PRIMARY KEY, size BIGINT NOT NULL, sha256 TEXT NOT NULL)"}},
      // Leaderboards kept as one row per board, period and player, from the reports stored so
      // far; wins and the highest level are negated so that one ascending index is the board's
      // order. Beside them, the number of players of each number of wins, in shards that only
      // spread the writes (their sum is the count).
      {2,
       {"CREATE TABLE leaderboard_rows ("
        " board TEXT NOT NULL, period BIGINT NOT NULL, unique_id TEXT NOT NULL, neg_wins BIGINT NOT NULL,"
        " neg_top BIGINT NOT NULL, PRIMARY KEY (board, period, unique_id))",
        "CREATE INDEX leaderboard_rows_order ON leaderboard_rows(board, period, neg_wins, neg_top, unique_id)",
        "INSERT INTO leaderboard_rows (board, period, unique_id, neg_wins, neg_top)"
        " SELECT 'day', day, unique_id, -COUNT(*), -MAX(level) FROM level_reports GROUP BY day, unique_id",
        "INSERT INTO leaderboard_rows (board, period, unique_id, neg_wins, neg_top)"
        " SELECT 'week', week, unique_id, -COUNT(*), -MAX(level) FROM level_reports GROUP BY week, unique_id",
        "INSERT INTO leaderboard_rows (board, period, unique_id, neg_wins, neg_top)"
        " SELECT 'month', month, unique_id, -COUNT(*), -MAX(level) FROM level_reports GROUP BY month, unique_id",
        "CREATE TABLE leaderboard_wins ("
        " board TEXT NOT NULL, period BIGINT NOT NULL, neg_wins BIGINT NOT NULL, shard BIGINT NOT NULL,"
        " players BIGINT NOT NULL, PRIMARY KEY (board, period, neg_wins, shard))",
        "INSERT INTO leaderboard_wins (board, period, neg_wins, shard, players)"
        " SELECT board, period, neg_wins, 0, COUNT(*) FROM leaderboard_rows GROUP BY board, period, neg_wins",
        "DROP INDEX level_reports_day", "DROP INDEX level_reports_week", "DROP INDEX level_reports_month"}},
      // A device's transfer codes are found by an index, so that the serializable transaction
      // that issues one reads (and PostgreSQL watches) only that device's codes.
      {3, {"CREATE INDEX transfer_codes_device ON transfer_codes(unique_id)"}},
      // The operators' console: accounts (Argon2id hashes), sessions (kept as the SHA-256 of their
      // cookie, with the form token), failed sign-ins by account and by address, and the audit trail.
      {4,
       {"CREATE TABLE operators ("
        " name TEXT PRIMARY KEY, role TEXT NOT NULL, password_hash TEXT NOT NULL DEFAULT '',"
        " created_at BIGINT NOT NULL)",
        "CREATE TABLE operator_sessions ("
        " id_hash TEXT PRIMARY KEY, operator TEXT NOT NULL, csrf TEXT NOT NULL,"
        " created_at BIGINT NOT NULL, last_seen BIGINT NOT NULL)",
        "CREATE INDEX operator_sessions_operator ON operator_sessions(operator)",
        "CREATE TABLE sign_in_failures (failure_key TEXT NOT NULL, at BIGINT NOT NULL, attempt TEXT NOT NULL)",
        "CREATE INDEX sign_in_failures_key ON sign_in_failures(failure_key, at)",
        "CREATE TABLE audit_log ("
        " at BIGINT NOT NULL, seq BIGINT NOT NULL, operator TEXT NOT NULL, what TEXT NOT NULL,"
        " subject TEXT NOT NULL, before_value TEXT NOT NULL, after_value TEXT NOT NULL)",
        "CREATE INDEX audit_log_order ON audit_log(at, seq)",
        "CREATE INDEX audit_log_subject ON audit_log(subject, at)"}},
      // The daily riddle: its pool (shipped cards and those an operator adds), the days an
      // operator chose a riddle for, and one solve per device and day with the streak it made.
      {5,
       {"CREATE TABLE daily_riddles ("
        " number BIGINT PRIMARY KEY, card TEXT NOT NULL, answer TEXT NOT NULL, shipped BIGINT NOT NULL,"
        " added_at BIGINT NOT NULL)",
        "CREATE TABLE daily_schedule (day BIGINT PRIMARY KEY, number BIGINT NOT NULL REFERENCES daily_riddles(number))",
        "CREATE TABLE daily_solves ("
        " unique_id TEXT NOT NULL REFERENCES devices(unique_id), day BIGINT NOT NULL, number BIGINT NOT NULL,"
        " streak BIGINT NOT NULL, coins BIGINT NOT NULL, request_id TEXT NOT NULL, solved_at BIGINT NOT NULL,"
        " PRIMARY KEY (unique_id, day))"}},
      // The first answer to each request that carried a request id, for its repeats.
      {6,
       {"CREATE TABLE request_answers ("
        " request_id TEXT PRIMARY KEY, request_digest TEXT NOT NULL, status BIGINT NOT NULL, body TEXT NOT NULL,"
        " answered_at BIGINT NOT NULL)"}},
      // Kept answers are forgotten oldest first once past their retention.
      {7, {"CREATE INDEX request_answers_answered_at ON request_answers(answered_at)"}},
      // The boards' rows and counts keyed by one whole number for the board and its period
      // (period * 4, plus 0 for the day, 1 for the week, 2 for the month) instead of the board's
      // name beside the period, so that ranking compares a narrower key.
      {8,
       {"CREATE TABLE board_rows ("
        " board_key BIGINT NOT NULL, unique_id TEXT NOT NULL, neg_wins BIGINT NOT NULL, neg_top BIGINT NOT NULL,"
        " PRIMARY KEY (board_key, unique_id))",
        "INSERT INTO board_rows (board_key, unique_id, neg_wins, neg_top)"
        " SELECT period * 4 + CASE board WHEN 'day' THEN 0 WHEN 'week' THEN 1 ELSE 2 END, unique_id, neg_wins, neg_top"
        " FROM leaderboard_rows",
        "DROP TABLE leaderboard_rows", "ALTER TABLE board_rows RENAME TO leaderboard_rows",
        "CREATE INDEX leaderboard_rows_order ON leaderboard_rows(board_key, neg_wins, neg_top, unique_id)",
        "CREATE TABLE board_wins ("
        " board_key BIGINT NOT NULL, neg_wins BIGINT NOT NULL, shard BIGINT NOT NULL, players BIGINT NOT NULL,"
        " PRIMARY KEY (board_key, neg_wins, shard))",
        "INSERT INTO board_wins (board_key, neg_wins, shard, players)"
        " SELECT period * 4 + CASE board WHEN 'day' THEN 0 WHEN 'week' THEN 1 ELSE 2 END, neg_wins, shard, players"
        " FROM leaderboard_wins",
        "DROP TABLE leaderboard_wins", "ALTER TABLE board_wins RENAME TO leaderboard_wins"}},
  };
  return all;
}

// Runs on each call of Migrate, hence IF NOT EXISTS. It has to come before CurrentVersion, whose
// query fails without the table.
void EnsureVersionTable(Connection& c) {
  c.Exec("CREATE TABLE IF NOT EXISTS schema_migrations (version BIGINT PRIMARY KEY, applied_at TEXT NOT NULL)");
}

bool HasVersionTable(Database& db, Connection& c) {
  const char* sql = db.kind() == Database::Kind::PostgreSQL
                        ? "SELECT 1 WHERE to_regclass('schema_migrations') IS NOT NULL"
                        : "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'schema_migrations'";
  return !c.Exec(sql).rows.empty();
}

int CurrentVersion(Connection& c) {
  // MAX over an empty table is NULL, which COALESCE turns into 0, so a new database counts as
  // version 0 and entry 1 runs. An aggregate without GROUP BY yields one row even then, so at(0)
  // finds it.
  auto r = c.Exec("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
  return static_cast<int>(r.rows.at(0).Int(0));
}

}  // namespace

SchemaTooNew::SchemaTooNew(int database, int program)
    : DatabaseError("the database's schema is version " + std::to_string(database) + ", newer than version " +
                    std::to_string(program) + " that this program knows; run the newer lumvero-service"),
      database_(database),
      program_(program) {}

// Takes the last entry and not the largest number, so the list must be ascending and must not be
// empty.
int LatestSchemaVersion() { return Migrations().back().version; }

int SchemaVersion(Database& db) {
  return db.WithConnection([&](Connection& c) { return HasVersionTable(db, c) ? CurrentVersion(c) : 0; });
}

int Migrate(Database& db, int target) {
  if (target < 0) target = LatestSchemaVersion();
  return db.Transaction([&](Connection& c) {
    // Several service processes may start at once against one PostgreSQL database.
    if (db.kind() == Database::Kind::PostgreSQL) c.Exec("SELECT pg_advisory_xact_lock(7400101)");
    EnsureVersionTable(c);
    int version = CurrentVersion(c);
    if (version > LatestSchemaVersion()) throw SchemaTooNew(version, LatestSchemaVersion());
    for (const Migration& m : Migrations()) {
      if (m.version <= version || m.version > target) continue;
      for (const char* sql : m.statements) c.Exec(sql);
      c.Exec("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, CURRENT_TIMESTAMP)",
             {static_cast<std::int64_t>(m.version)});
      version = m.version;
    }
    return version;
  });
}

}  // namespace service
