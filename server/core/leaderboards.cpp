// The boards are kept in two tables, keyed by BoardKey. leaderboard_rows has a row per board,
// period and player with its wins and highest level, both negated, so that the ascending index
// (board_key, neg_wins, neg_top, unique_id) is the board's order: its first entries are the top rows.
// leaderboard_wins counts the players of each number of wins, so that the players ahead of one
// are a sum over the greater numbers of wins plus a range of that index among the players of
// the same wins, rather than a count of everyone ahead.
#include "server/core/leaderboards.h"

#include <array>
#include <functional>

#include "server/core/handlers.h"

namespace service {
namespace {

constexpr std::size_t kShards = 8;

// The boards, in the order of their lists in the reply.
constexpr const char* kBoards[] = {"day", "week", "month"};
constexpr const char* kReplyLists[] = {"dayTopPlayers", "weekTopPlayers", "monthTopPlayers"};

// The keys of the boards of the periods of k, in the order of kBoards.
std::array<std::int64_t, 3> BoardKeys(const CalendarKeys& k) {
  return {BoardKey("day", k.day), BoardKey("week", k.week), BoardKey("month", k.month)};
}

// The profile and the coins of each row's player. PostgreSQL's generic plan cannot know how few
// rows the LIMIT leaves and would hash the whole devices table for them; a lateral lookup (its
// LIMIT keeps it from being merged into a plain join) probes the primary key once a row instead.
std::string PlayerJoins(Database::Kind kind) {
  if (kind != Database::Kind::PostgreSQL)
    return " LEFT JOIN profiles p ON p.unique_id = r.unique_id LEFT JOIN devices d ON d.unique_id = r.unique_id";
  return " LEFT JOIN LATERAL (SELECT p.alias_name, p.age, p.gender FROM profiles p WHERE p.unique_id = r.unique_id"
         " LIMIT 1) p ON TRUE LEFT JOIN LATERAL (SELECT d.money FROM devices d WHERE d.unique_id = r.unique_id"
         " LIMIT 1) d ON TRUE";
}

// One statement for the three boards: the top rows of each, then the player's own row of each
// with the number of players ahead of it (those of more wins, those of the same wins and a
// higher level, those of the same wins and level and a lower unique_id: each a range of an
// index). Parameters: the day, week and month boards' keys, the player, the number of top rows.
// Columns: list, mine, unique_id, neg_top, ahead, alias, age, gender, money.
std::string BuildBoardsQuery(Database::Kind kind) {
  const std::string same =
      " FROM leaderboard_rows o WHERE o.board_key = b.board_key AND o.neg_wins = b.neg_wins AND o.neg_top";
  const std::string ahead =
      "(SELECT COALESCE(SUM(w.players), 0) FROM leaderboard_wins w WHERE w.board_key = b.board_key"
      " AND w.neg_wins < b.neg_wins) + (SELECT COUNT(*)" +
      same + " < b.neg_top) + (SELECT COUNT(*)" + same + " = b.neg_top AND o.unique_id < b.unique_id)";
  std::string top, mine;
  for (int i = 0; i < 3; ++i) {
    const std::string where = " FROM leaderboard_rows b WHERE b.board_key = $" + std::to_string(i + 1),
                      list = std::to_string(i);
    top += " UNION ALL SELECT * FROM (SELECT " + list +
           " AS list, 0 AS mine, b.unique_id, b.neg_wins, b.neg_top,"
           " 0 AS ahead" +
           where + " ORDER BY b.neg_wins, b.neg_top, b.unique_id LIMIT $5) t" + list;
    mine += " UNION ALL SELECT " + list + ", 1, b.unique_id, b.neg_wins, b.neg_top, " + ahead + where +
            " AND b.unique_id = $4";
  }
  return "SELECT r.list, r.mine, r.unique_id, r.neg_top, r.ahead, COALESCE(p.alias_name, ''), COALESCE(p.age, 0),"
         " COALESCE(p.gender, ''), COALESCE(d.money, 0) FROM (" +
         (top + mine).substr(std::string(" UNION ALL ").size()) + ") r" + PlayerJoins(kind) +
         " ORDER BY r.list, r.mine, r.neg_wins, r.neg_top, r.unique_id";
}

const std::string& BoardsQuery(Database::Kind kind) {
  static const std::string sqlite = BuildBoardsQuery(Database::Kind::SQLite),
                           postgres = BuildBoardsQuery(Database::Kind::PostgreSQL);
  return kind == Database::Kind::PostgreSQL ? postgres : sqlite;
}

// A row of the reply from a row of BoardsQuery.
Json BoardEntry(std::int64_t rank, const Row& row) {
  const std::string gender = row.Text(7);
  return Json{{"rank", rank},
              {"name", row.Text(5).empty() ? "بازیکن" : row.Text(5)},
              {"age", row.Int(6)},
              {"sex", gender == "male"     ? 0
                      : gender == "female" ? 1
                                           : 2},
              {"money", std::to_string(row.Int(8))},
              {"level", -row.Int(3)},
              {"face", {{"eye", 0}, {"mouth", 0}, {"hair", 0}, {"extra", 0}}}};
}

// The top rows of each board, then the player's own row with its rank when it is not among them.
Json LeaderBoard(Context& x) {
  const std::string id = x.form.UniqueId();
  const auto k = BoardKeys(x.Today());
  const auto rows = x.db.WithConnection([&](Connection& c) {
    return c.Exec(BoardsQuery(x.db.kind()), {k[0], k[1], k[2], id, std::int64_t{x.settings.leaderboardSize}}).rows;
  });
  Json lists[3] = {Json::array(), Json::array(), Json::array()};
  bool listed[3] = {false, false, false};
  for (const Row& row : rows) {
    const auto i = static_cast<std::size_t>(row.Int(0)) % 3;
    if (row.Int(1) == 0) {
      lists[i].push_back(BoardEntry(static_cast<std::int64_t>(lists[i].size()) + 1, row));
      listed[i] = listed[i] || row.Text(2) == id;
    } else if (!listed[i]) {
      lists[i].push_back(BoardEntry(row.Int(4) + 1, row));
    }
  }
  Json r = Base(true);
  for (int i = 0; i < 3; ++i) r[kReplyLists[i]] = lists[i];
  return r;
}

}  // namespace

std::int64_t BoardKey(const std::string& board, std::int64_t period) {
  std::int64_t i = 0;
  while (i < 2 && board != kBoards[i]) ++i;
  return period * 4 + i;
}

void CountWin(Connection& c, const std::string& uniqueId, std::int64_t level, const CalendarKeys& calendar) {
  const auto k = BoardKeys(calendar);
  const auto rows = c.Exec(
                         "INSERT INTO leaderboard_rows (board_key, unique_id, neg_wins, neg_top)"
                         " VALUES ($1, $4, -1, $5), ($2, $4, -1, $5), ($3, $4, -1, $5)"
                         " ON CONFLICT (board_key, unique_id) DO UPDATE SET"
                         " neg_wins = leaderboard_rows.neg_wins - 1, neg_top = CASE WHEN excluded.neg_top <"
                         " leaderboard_rows.neg_top THEN excluded.neg_top ELSE leaderboard_rows.neg_top END"
                         " RETURNING board_key, neg_wins",
                         {k[0], k[1], k[2], uniqueId, -level})
                        .rows;
  std::int64_t wins[3] = {-1, -1, -1};  // each board's negated wins with this one
  for (const Row& row : rows)
    for (int i = 0; i < 3; ++i)
      if (row.Int(0) == k[static_cast<std::size_t>(i)]) wins[i] = row.Int(1);
  // The player moves from its old number of wins to the new one on each board (a first win
  // leaves the count of no wins, which nobody reads, as it was). Every report changes these
  // rows in one order, board by board and the greater number of wins first, so concurrent
  // reports never wait on each other in a circle.
  // The counts are split over a few shards, chosen by the player, so that concurrent reports of
  // different players seldom wait for the same row; readers add the shards up.
  Params params = {k[0], k[1], k[2], static_cast<std::int64_t>(std::hash<std::string>{}(uniqueId) % kShards)};
  for (std::int64_t w : wins) params.insert(params.end(), {w, w + 1, std::int64_t{w == -1 ? 0 : -1}});
  c.Exec(
      "INSERT INTO leaderboard_wins (board_key, neg_wins, shard, players) VALUES"
      " ($1, $5, $4, 1), ($1, $6, $4, $7), ($2, $8, $4, 1), ($2, $9, $4, $10),"
      " ($3, $11, $4, 1), ($3, $12, $4, $13) ON CONFLICT (board_key, neg_wins, shard)"
      " DO UPDATE SET players = leaderboard_wins.players + excluded.players",
      params);
}

std::vector<std::string> TidyBoards(Database& db) {
  if (db.kind() != Database::Kind::PostgreSQL) return {};
  return db.WithConnection([](Connection& c) {
    // As autovacuum reckons, with a tenth of the live rows rather than a fifth, and checked as
    // often as the caller likes rather than once a minute; only tables this role may vacuum
    // (PostgreSQL would warn of the others at every call and skip them).
    const auto due = c.Exec(
                          "SELECT s.relname FROM pg_stat_user_tables s JOIN pg_class t ON t.oid = s.relid"
                          " WHERE s.relid IN ('leaderboard_rows'::regclass, 'leaderboard_wins'::regclass)"
                          " AND s.n_dead_tup > 1000 + s.n_live_tup / 10 AND pg_has_role(t.relowner, 'USAGE')")
                         .rows;
    std::vector<std::string> tables;
    for (const char* table : {"leaderboard_rows", "leaderboard_wins"})
      for (const Row& row : due)
        if (row.Text(0) == table) {
          c.Exec(std::string("VACUUM (ANALYZE, SKIP_LOCKED) ") + table);
          tables.emplace_back(table);
        }
    return tables;
  });
}

void AddLeaderboardHandlers(std::map<std::string, Handler>& t) { t["LeaderBoard"] = LeaderBoard; }

}  // namespace service
