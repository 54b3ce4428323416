// The endpoints' behaviour on each storage back end (SQLite and PostgreSQL), in process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include "server/admin/admin.h"
#include "server/core/answer_once.h"
#include "server/core/daily.h"
#include "server/core/leaderboards.h"
#include "server/core/service.h"
#include "server/core/upkeep.h"
#include "server/storage/migrations.h"
#include "tests/server/percent_encoding.h"
#include "tests/server/postgres_cluster.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using server_testing::Fields;

// 2026-03-10 12:00 in Tehran.
constexpr std::int64_t kNoon = 1773131400;
constexpr std::int64_t kDay = 24 * 60 * 60;

class Storage : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (std::string(GetParam()) == "PostgreSQL" && !server_testing::PostgresCluster::Get())
      GTEST_SKIP() << server_testing::PostgresCluster::why();
    NewDatabase();
    ASSERT_TRUE(service::SetTimeZone("Asia/Tehran"));
    SetClock(kNoon);
    Open();
  }
  void TearDown() override {
    svc_.reset();
    db_.reset();
  }

  // Points url_ at a new, empty database (Open opens it).
  void NewDatabase() {
    svc_.reset();
    db_.reset();
    if (std::string(GetParam()) == "PostgreSQL")
      url_ = server_testing::PostgresCluster::Get()->NewDatabase();
    else
      url_ = (folder_ / ("service-" + std::to_string(++databases_) + ".db")).string();
  }
  // Opens the database and brings its schema to schemaVersion (-1: the newest).
  void Open(int schemaVersion = -1) {
    svc_.reset();
    db_ = service::Database::Open(url_);
    service::Migrate(*db_, schemaVersion);
    svc_ = std::make_unique<service::Service>(*db_, settings, service::Clock((folder_ / "clock").string()));
  }
  void SetClock(std::int64_t t) { std::ofstream((folder_ / "clock").string(), std::ios::trunc) << t; }

  Json Call(const std::string& endpoint, const Fields& fields, int expectedStatus = 200) {
    service::Reply r = svc_->Handle(endpoint, server_testing::FormBody(fields), peer);
    EXPECT_EQ(r.status, expectedStatus) << endpoint << ": " << r.body << " " << r.logLine;
    return Json::parse(r.body);
  }
  std::string Register(const std::string& id) { return Call("Register", {{"unique_id", id}})["invitation_code"]; }
  Json Sync(const std::string& id, int money = 100, int level = 1) {
    return Call("Synchronize", {{"unique_id", id}, {"version_code", "0.1"}, {"money", std::to_string(money)},
                                {"level_reached", std::to_string(level)}});
  }
  // Runs an admin command on this database; returns its standard output.
  std::string Admin(std::vector<std::string> args, int expectedExit = 0) {
    args.insert(args.begin(), {"--db", url_});
    std::ostringstream out, err;
    EXPECT_EQ(service::RunAdmin(args, out, err), expectedExit) << err.str();
    return out.str();
  }
  void Win(const std::string& id, int level) {
    Call("AddUserActivity", {{"level", std::to_string(level)}, {"levelTimeLength", "12.5"}, {"helpUseCount", "0"},
                             {"wrongAnswerCount", "1"}, {"startMoney", "100"}, {"endMoney", "110"}, {"unique_id", id}});
  }

  service::Settings settings;
  std::string peer;  // the client's address given with each call
  testing_support::TempFolder temp_{"lumvero-storage"};
  fs::path folder_ = temp_.path();
  std::string url_;
  int databases_ = 0;
  std::unique_ptr<service::Database> db_;
  std::unique_ptr<service::Service> svc_;
};

// The name function ends each test's name with its back end, so that a failure or a filter points
// to SQLite or PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, Storage, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return std::string(info.param); });

TEST_P(Storage, RegisterKeepsOneCodePerDeviceWithoutLookAlikes) {
  const std::string a = Register("a");
  EXPECT_EQ(a.size(), 6u);
  EXPECT_EQ(a.find_first_of("0O1IL"), std::string::npos) << a;
  EXPECT_EQ(Register("a"), a);
  std::set<std::string> codes{a};
  // Thirty more devices plus "a" must give 31 different codes; a code given twice would make the
  // set smaller.
  for (int i = 0; i < 30; ++i) codes.insert(Register("d" + std::to_string(i)));
  EXPECT_EQ(codes.size(), 31u);
  EXPECT_EQ(Call("Register", {{"unique_id", "a"}})["invited"], false);
}

TEST_P(Storage, FriendsCodePaysBothOnceAndIsRefusedWhenWrong) {
  const std::string codeA = Register("a");
  Register("b");
  Register("c");
  // Three refusals that still answer with status 200: a player's own code, a code nobody has, and
  // an unregistered device.
  Json own = Call("NewInvitation", {{"unique_id", "a"}, {"invitation_code", codeA}});
  EXPECT_EQ(own["status"], false);
  EXPECT_FALSE(own["message"].get<std::string>().empty());
  EXPECT_EQ(Call("NewInvitation", {{"unique_id", "b"}, {"invitation_code", "ZZZZZZ"}})["status"], false);
  EXPECT_EQ(Call("NewInvitation", {{"unique_id", "unknown"}, {"invitation_code", codeA}})["status"], false);

  // Codes are typed by hand, so spaces around them must be ignored; the lower-case form is tried
  // further down.
  Json ok = Call("NewInvitation", {{"unique_id", "b"}, {"invitation_code", " " + codeA + " "}});
  EXPECT_EQ(ok["status"], true);
  EXPECT_EQ(ok["coins"], 100);
  // Registering "c" again just returns its code. That code is valid, so the refusal comes from "b"
  // having already used one.
  EXPECT_EQ(Call("NewInvitation", {{"unique_id", "b"}, {"invitation_code", Register("c")}})["status"], false);
  EXPECT_EQ(Call("Register", {{"unique_id", "b"}})["invited"], true);
  std::string lower = codeA;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_EQ(Call("NewInvitation", {{"unique_id", "c"}, {"invitation_code", lower}})["status"], true);

  Json invite = Sync("a")["invite_response"];
  EXPECT_EQ(invite["status"], true);
  // Two friends accepted the code, at 100 coins each.
  EXPECT_EQ(invite["coins"], 200);
  EXPECT_EQ(invite["person_count"], 2);
  EXPECT_EQ(Call("CheckInvitations", {{"unique_id", "a"}})["person_count"], 2);
  EXPECT_EQ(Call("InvitationsPaid", {{"unique_id", "a"}})["status"], true);
  EXPECT_EQ(Sync("a")["invite_response"]["status"], false);
  // Nothing is left to settle, so a repeated confirmation reports false rather than paying twice.
  EXPECT_EQ(Call("InvitationsPaid", {{"unique_id", "a"}})["status"], false);
}

// Covers a friend who joins between the inviter's sync and its confirmation. The first sync
// announced one person, so InvitationsPaid settles only that one, and the next sync must still
// offer the second friend's 100 coins.
TEST_P(Storage, InvitationsPaidClearsOnlyWhatTheInviterWasTold) {
  const std::string codeA = Register("a");
  Register("b");
  Register("c");
  Call("NewInvitation", {{"unique_id", "b"}, {"invitation_code", codeA}});
  EXPECT_EQ(Sync("a")["invite_response"]["person_count"], 1);
  Call("NewInvitation", {{"unique_id", "c"}, {"invitation_code", codeA}});  // after the sync
  Call("InvitationsPaid", {{"unique_id", "a"}});
  Json next = Sync("a")["invite_response"];
  EXPECT_EQ(next["person_count"], 1);
  EXPECT_EQ(next["coins"], 100);
}

TEST_P(Storage, SynchronizeStoresProgressAndOffersEachActionUntilSettledOnce) {
  Register("a");
  Sync("a", 340, 12);
  EXPECT_NE(Admin({"devices"}).find("a\t"), std::string::npos);
  // The level and the money of the last sync stand next to each other in the listing, separated by
  // tabs.
  EXPECT_NE(Admin({"devices"}).find("\t12\t340\t"), std::string::npos) << Admin({"devices"});

  // The command prints the new action's id; std::stol reads the number and stops at the first
  // character that is no digit, such as the line break.
  const long prize = std::stol(Admin({"prize", "--device", "a", "--coins", "50", "--message", "جایزه"}));
  const long penalty = std::stol(Admin({"penalty", "--device", "a", "--coins", "30"}));
  const long offer = std::stol(Admin({"offer", "--device", "a", "--level", "20", "--money", "900"}));
  for (long id : {prize, penalty, offer}) EXPECT_GT(id, 0);
  // An unknown device gives exit status 1, unlike the 2 that other tests expect for wrong
  // arguments.
  Admin({"prize", "--device", "nobody", "--coins", "5"}, 1);

  Json r = Sync("a", 340, 12);
  EXPECT_EQ(r["check_prize_response"]["action_id"], prize);
  EXPECT_EQ(r["check_prize_response"]["coins"], 50);
  EXPECT_EQ(r["check_prize_response"]["message"], "جایزه");
  EXPECT_EQ(r["check_reprimand_response"]["status"], true);
  EXPECT_EQ(r["check_reprimand_response"]["coins"], 30);
  EXPECT_EQ(r["synchronize_response"]["action_id"], offer);
  EXPECT_EQ(r["synchronize_response"]["level_reached"], 20);
  EXPECT_EQ(r["synchronize_response"]["money"], 900);

  EXPECT_EQ(Call("MarkAsUsed", {{"action_id", std::to_string(prize)}})["status"], true);
  EXPECT_EQ(Call("MarkAsUsed", {{"action_id", std::to_string(prize)}})["status"], false);
  // Cancelling settles an action just as using it does, so the MarkAsUsed that follows is refused.
  // An id that does not exist is refused in the same way.
  EXPECT_EQ(Call("MarkAsCancel", {{"action_id", std::to_string(offer)}})["status"], true);
  EXPECT_EQ(Call("MarkAsUsed", {{"action_id", std::to_string(offer)}})["status"], false);
  EXPECT_EQ(Call("MarkAsUsed", {{"action_id", "12345"}})["status"], false);
  r = Sync("a", 340, 12);
  // Settled actions come back as zero values, while the penalty, which nobody has settled, is
  // offered again with the same id.
  EXPECT_EQ(r["check_prize_response"]["coins"], 0);
  EXPECT_EQ(r["synchronize_response"]["level_reached"], 0);
  EXPECT_EQ(r["check_reprimand_response"]["action_id"], penalty);
}

TEST_P(Storage, VersionAndDonationSettingsReachEverySync) {
  Register("a");
  Json r = Sync("a");
  // Before any version is set, the reply carries the number 0.0, so the field is present from the
  // first sync.
  EXPECT_EQ(r["check_version_response"]["version_code"], 0.0);
  EXPECT_EQ(r["donation_setting"]["status"], false);
  Admin({"version", "--newest", "1.3", "--force", "--message", "نسخهٔ تازه"});
  Admin({"donation", "--active", "on", "--link", "https://example.org/give"});
  // Text that is no version is refused with exit status 2; the next sync shows that the 1.3 set
  // before it still stands.
  Admin({"version", "--newest", "one"}, 2);
  r = Sync("a");
  EXPECT_DOUBLE_EQ(r["check_version_response"]["version_code"].get<double>(), 1.3);
  EXPECT_EQ(r["check_version_response"]["force_update"], true);
  EXPECT_EQ(r["check_version_response"]["message"], "نسخهٔ تازه");
  EXPECT_EQ(r["donation_setting"]["status"], true);
  EXPECT_EQ(r["donation_setting"]["active"], true);
  EXPECT_EQ(r["donation_setting"]["link"], "https://example.org/give");
  Admin({"version", "--newest", "1.4", "--no-force"});
  EXPECT_EQ(Sync("a")["check_version_response"]["force_update"], false);
  // A version of two dots reaches the client as its text, which it compares part by part.
  Admin({"version", "--newest", "1.2.10"});
  // The JSON type depends on the version: 1.3 arrives as a number, while 1.2.10 cannot be one and
  // arrives as a string.
  EXPECT_EQ(Sync("a")["check_version_response"]["version_code"], "1.2.10");
  Admin({"version", "--newest", "1..2"}, 2);
}

// The day changes at midnight in Tehran, neither 24 hours after the last claim nor at midnight
// UTC. The first claim is made at noon, and the last succeeds only 12 hours later, when the UTC
// date is still the same.
TEST_P(Storage, DailyRewardOncePerCalendarDayInTehran) {
  Register("a");
  EXPECT_EQ(Call("DailyReward", {{"unique_id", "nobody"}})["status"], false);
  // A sync only tells whether the reward is available and does not claim it, as the successful
  // claim right after it shows.
  EXPECT_EQ(Sync("a")["check_daily_reward_response"]["status"], true);
  Json first = Call("DailyReward", {{"unique_id", "a"}});
  EXPECT_EQ(first["status"], true);
  EXPECT_EQ(first["coins"], 25);
  EXPECT_EQ(Call("DailyReward", {{"unique_id", "a"}})["status"], false);
  EXPECT_EQ(Sync("a")["check_daily_reward_response"]["status"], false);
  SetClock(kNoon + 11 * 3600 + 1799);  // 23:29:59 Tehran time, still the same day
  EXPECT_EQ(Call("DailyReward", {{"unique_id", "a"}})["status"], false);
  SetClock(kNoon + 12 * 3600);  // 00:00 the next day in Tehran, 20:30 UTC
  EXPECT_EQ(Call("DailyReward", {{"unique_id", "a"}})["status"], true);
}

// The daily riddle on both back ends: the shipped pool loaded (twice: replaced, not doubled),
// one credited solve a day, the streak of days in a row, its move with the progress, and a
// scheduled riddle.
TEST_P(Storage, DailyRiddleSolvedOncePerDayWithItsStreak) {
  const std::string pool = std::string(LUMVERO_SOURCE_DIR) + "/assets/daily";
  std::string error;
  ASSERT_EQ(service::LoadDailyPool(*db_, pool, error), 90) << error;
  ASSERT_EQ(service::LoadDailyPool(*db_, pool, error), 90) << error;
  Register("a");
  Register("b");
  auto solve = [&](const std::string& id, const std::string& requestId) {
    Json today = Call("GetDailyRiddle", {{"unique_id", id}});
    const std::string answer = Json::parse(today["card"].get<std::string>())["text"]["answer"];
    return Call("SolveDailyRiddle", {{"unique_id", id}, {"day", std::to_string(today["day"].get<long long>())},
                                     {"answer", answer}, {"request_id", "request-" + requestId}});
  };
  Json first = solve("a", "a1");
  EXPECT_EQ(first["status"], true);
  EXPECT_EQ(first["coins"], 30);
  EXPECT_EQ(solve("a", "a1")["coins"], 30);  // the same request again
  EXPECT_EQ(solve("a", "a2")["status"], false);
  SetClock(kNoon + 24 * 3600);
  Json second = solve("a", "a3");
  EXPECT_EQ(second["streak"], 2);
  EXPECT_EQ(second["coins"], 40);
  const std::string code = Call("NewTransferCode", {{"unique_id", "a"}})["code"];
  EXPECT_EQ(Call("UseTransferCode", {{"unique_id", "b"}, {"code", code}})["status"], true);
  EXPECT_EQ(Call("GetDailyRiddle", {{"unique_id", "b"}})["streak"], 2);
  EXPECT_EQ(Admin({"daily", "schedule", "--date", "2026-03-12", "--riddle", "7"}), "riddle 7 on 2026-03-12\n");
  SetClock(kNoon + 2 * 24 * 3600);
  EXPECT_EQ(Call("GetDailyRiddle", {{"unique_id", "b"}})["riddle"], 7);
  EXPECT_EQ(solve("b", "b1")["streak"], 3);
}

TEST_P(Storage, VideoAllowanceIsSpentPerDay) {
  settings.videoAllowance = 2;
  // Rebuilds the service, since the one made in SetUp() was given the default allowance.
  Open();
  Register("a");
  EXPECT_EQ(Call("HasVideoAdvertise", {{"unique_id", "a"}})["remained"], 2);
  EXPECT_EQ(Call("UseAdvertise", {{"unique_id", "a"}})["status"], true);
  EXPECT_EQ(Call("UseAdvertise", {{"unique_id", "a"}})["status"], true);
  EXPECT_EQ(Call("UseAdvertise", {{"unique_id", "a"}})["status"], false);
  Json none = Call("HasVideoAdvertise", {{"unique_id", "a"}});
  // A used-up allowance is told with a status of false, a count of 0 and a text for the player.
  EXPECT_EQ(none["status"], false);
  EXPECT_EQ(none["remained"], 0);
  EXPECT_FALSE(none["message"].get<std::string>().empty());
  // One day later the allowance is open again, without any call to reset it.
  SetClock(kNoon + kDay);
  EXPECT_EQ(Call("HasVideoAdvertise", {{"unique_id", "a"}})["status"], true);
}

// Players are ranked by the number of different levels solved. Today "b" has 3 and "a" has 1; over
// the month "c" leads with 4, then "b" with 3 and "a" with 1. The board size is 2, so "a" is
// outside the month's top and is added with its true rank.
TEST_P(Storage, LeaderboardsCountEachLevelOnceAndShowTheOwnRank) {
  settings.leaderboardSize = 2;
  Open();
  for (auto id : {"a", "b", "c"}) Register(id);
  Call("AddPersonalInformation", {{"aliasName", "Sara"}, {"age", "30"}, {"gender", "Female"}, {"unique_id", "b"}});
  Win("a", 1);
  for (int i = 0; i < 3; ++i) Win("a", 1);  // re-submitted: counts once
  Win("b", 1);
  Win("b", 2);
  Win("b", 3);
  SetClock(kNoon - 3 * kDay);  // earlier in the month, another week
  Win("c", 1);
  Win("c", 2);
  Win("c", 3);
  Win("c", 4);
  SetClock(kNoon);
  Json boards = Call("LeaderBoard", {{"unique_id", "a"}});
  Json day = boards["dayTopPlayers"];
  // Only "a" and "b" solved anything on this day. The asking player is already among the top two,
  // so it is not added a second time.
  ASSERT_EQ(day.size(), 2u) << day;
  EXPECT_EQ(day[0]["name"], "Sara");
  EXPECT_EQ(day[0]["rank"], 1);
  EXPECT_EQ(day[0]["level"], 3);
  EXPECT_EQ(day[0]["sex"], 1);
  EXPECT_EQ(day[1]["rank"], 2);
  Json month = boards["monthTopPlayers"];
  ASSERT_EQ(month.size(), 3u) << month;  // the top two, then the player at rank 3
  EXPECT_EQ(month[0]["level"], 4);
  EXPECT_EQ(month[2]["rank"], 3);
  // The board gives money as text, while rank and level are numbers.
  EXPECT_EQ(month[2]["money"], "100");
}

// After many reports the boards' tables are vacuumed, by a call and by the upkeep thread, and
// the boards read the same afterwards.
TEST_P(Storage, BoardsTablesAreVacuumedOnceReportsHaveLeftManyOldRows) {
  for (int p = 0; p < 40; ++p) Register("v" + std::to_string(p));
  auto report = [&](int from, int to) {
    for (int level = from; level <= to; ++level)
      for (int p = 0; p < 40; ++p) Win("v" + std::to_string(p), level + p % 3);
  };
  report(1, 30);
  const Json before = Call("LeaderBoard", {{"unique_id", "v7"}});
  if (db_->kind() == service::Database::Kind::SQLite) {
    EXPECT_TRUE(service::TidyBoards(*db_).empty());
    return;
  }
  // The counts of old rows reach the statistics within seconds. Every report moves the players'
  // rows in the index, so leaderboard_rows is due; leaderboard_wins changes in place and may not be.
  std::set<std::string> vacuumed;
  for (int i = 0; i < 600 && !vacuumed.count("leaderboard_rows"); ++i) {
    for (const std::string& t : service::TidyBoards(*db_)) vacuumed.insert(t);
    if (!vacuumed.count("leaderboard_rows")) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(vacuumed.count("leaderboard_rows"));
  EXPECT_EQ(Call("LeaderBoard", {{"unique_id", "v7"}}), before);

  auto vacuums = [&] {
    return db_->WithConnection([](service::Connection& c) {
      return c.Exec("SELECT vacuum_count FROM pg_stat_user_tables WHERE relname = 'leaderboard_rows'")
          .rows.at(0)
          .Int(0);
    });
  };
  const std::int64_t vacuumsBefore = vacuums();
  service::UpkeepOptions options;
  options.period = std::chrono::milliseconds(50);
  const service::Upkeep upkeep(*db_, options);
  report(31, 60);
  for (int i = 0; i < 600 && vacuums() == vacuumsBefore; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_GT(vacuums(), vacuumsBefore) << "the upkeep thread vacuumed the table";
}

// Instants on both sides of the edges of the calendar in Tehran (UTC+3:30), with the day, week
// (from Saturday) and month they belong to, named by their first day.
struct Instant {
  std::int64_t at;
  const char *day, *week, *month;
};
constexpr std::int64_t kMarch10 = kNoon - 12 * 60 * 60;  // 2026-03-10 00:00 in Tehran, a Tuesday
const std::vector<Instant> kEdges = {
    {kMarch10 + 1 * kDay - 1, "03-10", "03-07", "03"},   // Tuesday 23:59:59
    {kMarch10 + 1 * kDay, "03-11", "03-07", "03"},       // Wednesday 00:00:00: a new day
    {kMarch10 + 4 * kDay - 1, "03-13", "03-07", "03"},   // Friday 23:59:59
    {kMarch10 + 4 * kDay, "03-14", "03-14", "03"},       // Saturday 00:00:00: a new day and week
    {kMarch10 + 22 * kDay - 1, "03-31", "03-28", "03"},  // Tuesday 2026-03-31 23:59:59
    {kMarch10 + 22 * kDay, "04-01", "03-28", "04"},      // Wednesday 00:00:00: a new day and month
};

struct Report {
  std::string device;
  int level;
  std::size_t instant;  // in kEdges
};

// Reports of eight players at the edges; the first report of a device and level is the one
// that counts, later ones repeat it.
std::vector<Report> EdgeReports() {
  std::mt19937 random(24);
  std::vector<Report> reports;
  for (int i = 0; i < 160; ++i)
    reports.push_back({"p" + std::to_string(random() % 8), static_cast<int>(1 + random() % 14),
                       static_cast<std::size_t>(random() % kEdges.size())});
  return reports;
}

// The boards recounted from the reports: for the period of `when` in each board, the players
// ordered by wins, then highest level, then id; the top `size`, then `me` with its rank when
// it is not among them. Each row is "rank name level".
std::map<std::string, std::vector<std::string>> Recount(const std::vector<Report>& reports, const Instant& when,
                                                        const std::string& me, std::size_t size) {
  std::set<std::pair<std::string, int>> counted;
  std::map<std::string, std::map<std::string, std::pair<int, int>>> boards;  // board -> device -> wins, top
  for (const Report& r : reports) {
    if (!counted.insert({r.device, r.level}).second) continue;
    const Instant& at = kEdges[r.instant];
    for (auto [board, same] : {std::pair{"dayTopPlayers", std::string(at.day) == when.day},
                               std::pair{"weekTopPlayers", std::string(at.week) == when.week},
                               std::pair{"monthTopPlayers", std::string(at.month) == when.month}}) {
      if (!same) continue;
      auto& [wins, top] = boards[board][r.device];
      ++wins;
      top = std::max(top, r.level);
    }
  }
  std::map<std::string, std::vector<std::string>> out;
  for (const char* board : {"dayTopPlayers", "weekTopPlayers", "monthTopPlayers"}) {
    std::vector<std::tuple<int, int, std::string>> order;  // -wins, -top, device
    for (const auto& [device, score] : boards[board]) order.emplace_back(-score.first, -score.second, device);
    std::sort(order.begin(), order.end());
    auto& rows = out[board];
    for (std::size_t i = 0; i < order.size(); ++i) {
      const auto& [wins, top, device] = order[i];
      if (i < size || device == me) rows.push_back(std::to_string(i + 1) + " " + device + " " + std::to_string(-top));
      if (i >= size && device == me) break;
    }
  }
  return out;
}

class KeptBoards : public Storage {
 protected:
  void RegisterPlayers() {
    for (int i = 0; i < 8; ++i) {
      const std::string id = "p" + std::to_string(i);
      Register(id);
      Call("AddPersonalInformation", {{"aliasName", id}, {"age", "20"}, {"gender", "Male"}, {"unique_id", id}});
    }
    Register("nobody");  // on no board
  }
  // Every player's boards at every edge against the recount.
  void ExpectRecount(const std::vector<Report>& reports) {
    for (const Instant& when : kEdges) {
      SetClock(when.at);
      for (int i = 0; i <= 8; ++i) {
        const std::string me = i < 8 ? "p" + std::to_string(i) : "nobody";
        SCOPED_TRACE("at " + std::to_string(when.at) + " for " + me);
        Json boards = Call("LeaderBoard", {{"unique_id", me}});
        for (const auto& [board, expected] : Recount(reports, when, me, settings.leaderboardSize)) {
          std::vector<std::string> got;
          for (const Json& row : boards[board])
            got.push_back(std::to_string(row["rank"].get<int>()) + " " + row["name"].get<std::string>() + " " +
                          std::to_string(row["level"].get<int>()));
          EXPECT_EQ(got, expected) << board;
        }
      }
    }
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, KeptBoards, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return std::string(info.param); });

TEST_P(KeptBoards, MatchARecountOfTheReportsAtTheCalendarsEdges) {
  settings.leaderboardSize = 3;
  Open();
  RegisterPlayers();
  const std::vector<Report> reports = EdgeReports();
  for (const Report& r : reports) {
    SetClock(kEdges[r.instant].at);
    Win(r.device, r.level);
  }
  ExpectRecount(reports);
}

// Most players tie on wins and highest level, so their places come from their ids alone; some
// have the same wins and a higher level; a few ties go on into the next week and month.
TEST_P(KeptBoards, PlaceTiedPlayersByTheirIds) {
  settings.leaderboardSize = 3;
  Open();
  RegisterPlayers();
  std::vector<Report> reports;
  for (int i = 0; i < 8; ++i) {
    const std::string id = "p" + std::to_string(7 - i);  // reported in the reverse of their order
    for (int level : {1, 2, i == 2 || i == 5 ? 9 : 3}) reports.push_back({id, level, 0});
    if (i % 2 == 1) reports.push_back({id, 4, 3});
    if (i >= 5) reports.push_back({id, 5, 5});
  }
  for (const Report& r : reports) {
    SetClock(kEdges[r.instant].at);
    Win(r.device, r.level);
  }
  ExpectRecount(reports);
}

TEST_P(KeptBoards, AreBuiltFromTheReportsOfAnOlderDatabase) {
  settings.leaderboardSize = 3;
  NewDatabase();
  Open(1);  // the schema before kept boards
  RegisterPlayers();
  const std::vector<Report> reports = EdgeReports();
  db_->Transaction([&](service::Connection& c) {
    for (const Report& r : reports) {
      const std::int64_t at = kEdges[r.instant].at;
      const service::CalendarKeys k = service::KeysOf(at);
      c.Exec(
          "INSERT INTO level_reports (unique_id, level, level_time_length, help_use_count, wrong_answer_count,"
          " start_money, end_money, day, week, month, at) VALUES ($1, $2, '9', 0, 0, 100, 110, $3, $4, $5, $6)"
          " ON CONFLICT DO NOTHING",
          {r.device, std::int64_t{r.level}, k.day, k.week, k.month, at});
    }
  });
  Open();
  EXPECT_EQ(service::SchemaVersion(*db_), service::LatestSchemaVersion());
  ExpectRecount(reports);
}

TEST_P(Storage, ANewerSchemaIsRefusedAndLeftAsItWas) {
  Register("a");
  db_->Transaction([](service::Connection& c) {
    c.Exec("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, 'later')",
           {std::int64_t{service::LatestSchemaVersion() + 5}});
  });
  try {
    service::Migrate(*db_);
    ADD_FAILURE() << "a newer schema was taken";
  } catch (const service::SchemaTooNew& e) {
    EXPECT_EQ(e.database(), service::LatestSchemaVersion() + 5);
    EXPECT_EQ(e.program(), service::LatestSchemaVersion());
    const std::string what = e.what();
    EXPECT_NE(what.find(std::to_string(e.database())), std::string::npos) << what;
    EXPECT_NE(what.find(std::to_string(e.program())), std::string::npos) << what;
  }
  EXPECT_EQ(service::SchemaVersion(*db_), service::LatestSchemaVersion() + 5);
  EXPECT_EQ(Register("a").size(), 6u);  // the data is still there
}

TEST_P(Storage, AdminRefusesADatabaseWithoutTheServicesTablesUnlessAskedToCreate) {
  NewDatabase();  // no file yet (SQLite), an empty database (PostgreSQL)
  std::ostringstream out, err;
  EXPECT_EQ(service::RunAdmin({"--db", url_, "devices"}, out, err), 1);
  EXPECT_NE(err.str().find("--create"), std::string::npos) << err.str();
  db_ = service::Database::Open(url_);
  EXPECT_EQ(service::SchemaVersion(*db_), 0);  // nothing was made
  EXPECT_EQ(service::RunAdmin({"--db", url_, "--create", "devices"}, out, err), 0) << err.str();
  EXPECT_EQ(service::SchemaVersion(*db_), service::LatestSchemaVersion());
}

TEST_P(Storage, ReportsTakeTheGamesNumberFormsAndLineBreaks) {
  Register("a");
  // Times may come with a fraction, as a whole number or in exponent form, and each must be
  // accepted; Call() checks for status 200 every time.
  for (const char* seconds : {"12.5", "3", "1.23457e+06"})
    Call("AddUserActivity", {{"level", "1"}, {"levelTimeLength", seconds}, {"helpUseCount", "0"}, {"wrongAnswerCount", "0"},
                             {"startMoney", "100"}, {"endMoney", "110"}, {"unique_id", "a"}});
  EXPECT_EQ(Call("SendReport", {{"unique_id", "a"}, {"level", "2"}, {"message", "line one\nline two"}})["status"], true);
}

// The second form replaces the alias and the age, but has no phone number and so leaves the stored
// one alone. Gender comes back in lower case, however it was sent.
TEST_P(Storage, PersonalInformationRoundTrip) {
  Register("a");
  Json none = Call("GetUserInfo", {{"unique_id", "a"}});
  EXPECT_EQ(none["gender"], "");
  Call("AddPersonalInformation",
       {{"aliasName", "علی رضا"}, {"age", "31"}, {"gender", "Male"}, {"phoneNumber", "09120000000"}, {"unique_id", "a"}});
  Call("AddPersonalInformation", {{"aliasName", "Ali"}, {"age", "32"}, {"gender", "Male"}, {"unique_id", "a"}});
  Json info = Call("GetUserInfo", {{"unique_id", "a"}});
  EXPECT_EQ(info["gender"], "male");
  EXPECT_EQ(info["age"], 32);
  EXPECT_EQ(info["alias_name"], "Ali");
  EXPECT_EQ(info["phone_number"], "09120000000");  // kept when the form has none
}

TEST_P(Storage, RatesReportsAndAdActivityAreTaken) {
  Register("a");
  EXPECT_EQ(Call("AddQuestionRate", {{"unique_id", "a"}, {"level", "4"}, {"rate", "3"}})["status"], true);
  EXPECT_EQ(Call("SendReport", {{"unique_id", "a"}, {"level", "4"}, {"message", "غلط تایپی"}})["status"], true);
  EXPECT_EQ(Call("AddUserAdvertiseActivity", {{"unique_id", "a"}, {"type", "BannerClick"}})["status"], true);
  // Counts rows directly in the database, because a status of true alone does not show that
  // anything was stored. The table name is joined into the statement since it cannot be a bound
  // parameter; it comes only from the literals below.
  auto count = [&](const char* table) {
    return db_->WithConnection([&](service::Connection& c) {
      return c.Exec(std::string("SELECT COUNT(*) FROM ") + table).rows[0].Int(0);
    });
  };
  EXPECT_EQ(count("question_rates"), 1);
  EXPECT_EQ(count("reports"), 1);
  EXPECT_EQ(count("ad_activity"), 1);
}

TEST_P(Storage, TransferCodeMovesProgressOnceWithinADay) {
  Register("old");
  Register("new");
  Sync("old", 777, 42);
  Json issued = Call("NewTransferCode", {{"unique_id", "old"}});
  const std::string code = issued["code"];
  // Eight characters in two groups of four, with a dash at index 4.
  ASSERT_EQ(code.size(), 9u);
  EXPECT_EQ(code[4], '-');
  // The issuing device cannot use its own code, and the attempt does not spend it: the next call
  // succeeds with the same code.
  EXPECT_EQ(Call("UseTransferCode", {{"unique_id", "old"}, {"code", code}})["status"], false);
  Json used = Call("UseTransferCode", {{"unique_id", "new"}, {"code", code}});
  EXPECT_EQ(used["status"], true);
  // Progress is not applied at once. It reaches the new device as an ordinary action in its next
  // sync, to be settled through MarkAsUsed.
  Json offer = Sync("new")["synchronize_response"];
  EXPECT_EQ(offer["level_reached"], 42);
  EXPECT_EQ(offer["money"], 777);
  EXPECT_EQ(Call("MarkAsUsed", {{"action_id", std::to_string(offer["action_id"].get<long>())}})["status"], true);
  Register("third");
  EXPECT_EQ(Call("UseTransferCode", {{"unique_id", "third"}, {"code", code}})["status"], false);

  const std::string late = Call("NewTransferCode", {{"unique_id", "old"}})["code"];
  // The code was issued at kNoon, so this is one second past a full day. The device "third" is
  // registered and the code is unused, which leaves its age as the reason for the refusal.
  SetClock(kNoon + kDay + 1);
  EXPECT_EQ(Call("UseTransferCode", {{"unique_id", "third"}, {"code", late}})["status"], false);
}

TEST_P(Storage, WrongTransferCodesAreSlowedPerDevice) {
  Register("old");
  Register("guesser");
  const std::string code = Call("NewTransferCode", {{"unique_id", "old"}})["code"];
  // Sends five different wrong codes, ending in 2 to 6.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Call("UseTransferCode", {{"unique_id", "guesser"}, {"code", "AAAA-AAA" + std::to_string(i + 2)}})["status"],
              false);
  // After five wrong tries, even the right code is refused. It is not spent by this, since the
  // same code is accepted below.
  Json slowed = Call("UseTransferCode", {{"unique_id", "guesser"}, {"code", code}});
  EXPECT_EQ(slowed["status"], false);
  EXPECT_EQ(slowed["message"], Call("UseTransferCode", {{"unique_id", "guesser"}, {"code", code}})["message"]);
  // 601 seconds later the device may try again. Asking for English selects the message that the
  // test compares with.
  SetClock(kNoon + 10 * 60 + 1);
  EXPECT_EQ(Call("UseTransferCode", {{"unique_id", "guesser"}, {"code", code}, {"language", "English"}})["message"],
            "The transfer code was accepted; your progress is coming to this device.");
}

TEST_P(Storage, WrongTransferCodesAreAlsoSlowedPerAddress) {
  Register("old");
  const std::string code = Call("NewTransferCode", {{"unique_id", "old"}})["code"];
  peer = "192.0.2.7";
  // Ten devices with five tries each make 50 wrong tries from one address, while no single device
  // makes more than five.
  for (int device = 0; device < 10; ++device) {  // fresh device ids, five wrong tries each
    Register("guesser-" + std::to_string(device));
    for (int i = 0; i < 5; ++i)
      Call("UseTransferCode", {{"unique_id", "guesser-" + std::to_string(device)}, {"code", "BBBB-BBB" + std::to_string(i + 2)}});
  }
  Register("honest");
  // This device has made no wrong try itself, so the refusal can only come from the address it
  // shares with the others.
  Json refused = Call("UseTransferCode", {{"unique_id", "honest"}, {"code", code}, {"language", "English"}});
  EXPECT_EQ(refused["message"], "Too many wrong tries; try again in a few minutes.");
  // From another address, the same device and code succeed at once, with the clock unmoved.
  peer = "198.51.100.9";
  EXPECT_EQ(Call("UseTransferCode", {{"unique_id", "honest"}, {"code", code}})["status"], true);
}

TEST_P(Storage, BundlesAreListedInTheOrderAdded) {
  const fs::path clip = folder_ / "clip.ogg";
  std::ofstream(clip.string(), std::ios::binary) << "OggS-test-bytes";
  const std::string bundles = (folder_ / "bundles").string();
  // "season2" is added before "season1" on purpose, so that a list sorted by name would fail the
  // checks below.
  Admin({"add-bundle", "--bundle", "season2", "--clip", "theme", "--file", clip.string(), "--bundles", bundles});
  Admin({"add-bundle", "--bundle", "season1", "--variant", "hd", "--clip", "intro", "--file", clip.string(), "--bundles",
         bundles});
  // A bundle name that leads out of the folder is refused with exit status 1, and the list still
  // holds just two entries.
  Admin({"add-bundle", "--bundle", "../up", "--clip", "x", "--file", clip.string(), "--bundles", bundles}, 1);
  Json list = Call("GetBundleList", {})["musics"];
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["bundle"], "season2");
  EXPECT_EQ(list[0]["name"], "theme");
  EXPECT_EQ(list[0]["variant"], "");
  EXPECT_EQ(list[0]["type"], "audio");
  EXPECT_EQ(list[0]["extension"], "ogg");
  // The 15 bytes written to the clip above: "OggS-test-bytes".
  EXPECT_EQ(list[0]["size"], 15);
  EXPECT_EQ(list[0]["sha256"].get<std::string>().size(), 64u);
  EXPECT_EQ(list[1]["variant"], "hd");
  EXPECT_TRUE(fs::exists(folder_ / "bundles" / "season1.hd"));
}

// Sixteen threads make 40 transactions each, 640 in all. Those with i % 7 == 3, that is i = 3, 10,
// 17, 24, 31 and 38, throw: 6 per thread, 96 together. So 544 rows must remain.
TEST_P(Storage, ConcurrentTransactionsCommitAllButTheOnesThatThrow) {
  constexpr int kThreads = 16, kEach = 40;
  std::vector<std::thread> threads;
  std::atomic<int> refused{0};
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        const std::string name = "k" + std::to_string(t) + "-" + std::to_string(i);
        try {
          db_->Transaction([&](service::Connection& c) {
            // The row is inserted before the exception is thrown, so a refused transaction has
            // something to roll back. Names hold both thread and step and never collide.
            c.Exec("INSERT INTO settings (name, value) VALUES ($1, 'x')", {name});
            if (i % 7 == 3) throw std::runtime_error("refused");
          });
        } catch (const std::runtime_error&) {
          // The exception passes through Transaction() to the caller. A real database error of
          // this type would be counted here too, and then the total of 96 would no longer match.
          ++refused;
        }
      }
    });
  for (auto& t : threads) t.join();
  auto count = db_->WithConnection([](service::Connection& c) {
    // Counts only names beginning with "k", so settings stored by others do not disturb the
    // result.
    return c.Exec("SELECT COUNT(*) FROM settings WHERE name LIKE 'k%'").rows[0].Int(0);
  });
  EXPECT_EQ(refused, kThreads * 6);
  EXPECT_EQ(count, kThreads * kEach - refused);
  // Looks for one refused row by name: thread 0, step 3.
  auto kept = db_->WithConnection(
      [](service::Connection& c) { return c.Exec("SELECT 1 FROM settings WHERE name = 'k0-3'").rows.size(); });
  EXPECT_EQ(kept, 0u);
}

TEST_P(Storage, OneDeviceRegisteringFromManyRequestsAtOnceGetsOneCode) {
  std::vector<std::thread> threads;
  // Sized before the threads start and never resized, so each thread can write its own element
  // without a lock.
  std::vector<std::string> codes(8);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      codes[t] = Json::parse(svc_->Handle("Register", "unique_id=racer").body).value("invitation_code", "");
    });
  for (auto& t : threads) t.join();
  for (const auto& code : codes) EXPECT_EQ(code, codes[0]);
  // Needed besides the comparison: eight missing codes would all be equal empty strings.
  EXPECT_EQ(codes[0].size(), 6u);
}

TEST_P(Storage, MigrationsRunOnceAndDataSurvivesReopening) {
  const std::string code = Register("a");
  // SetUp() has already migrated this database, so the second run must find nothing to do and
  // report the latest version.
  EXPECT_EQ(service::Migrate(*db_), service::LatestSchemaVersion());
  // Reopens the same database and migrates a third time; the code from before must still belong to
  // the device.
  Open();
  EXPECT_EQ(Register("a"), code);
}

// A request that carries a request id is carried out once: a repeat gets the first answer again
// and changes nothing, whatever the endpoint would answer a second time.
TEST_P(Storage, ARepeatedRequestIdGetsTheFirstAnswerAndChangesNothing) {
  settings.videoAllowance = 3;
  Open();
  const std::string code = Register("a");
  Register("b");
  const auto twice = [&](const std::string& endpoint, Fields fields, const std::string& id) {
    fields.emplace_back("request_id", id);
    Json first = Call(endpoint, fields);
    EXPECT_EQ(Call(endpoint, fields), first) << endpoint;
    return first;
  };
  EXPECT_EQ(twice("DailyReward", {{"unique_id", "a"}}, "daily-0001")["coins"], 25);
  EXPECT_EQ(Call("DailyReward", {{"unique_id", "a"}})["status"], false) << "one reward was paid, not two";

  EXPECT_EQ(twice("NewInvitation", {{"unique_id", "b"}, {"invitation_code", code}}, "friend-0001")["status"], true);
  EXPECT_EQ(Sync("a")["invite_response"]["coins"], 100) << "the inviter is owed one gift";
  Json paid = twice("InvitationsPaid", {{"unique_id", "a"}}, "paid-00001");
  EXPECT_EQ(paid["status"], true);
  EXPECT_EQ(paid["coins"], 100);
  EXPECT_EQ(Call("InvitationsPaid", {{"unique_id", "a"}})["status"], false) << "nothing left to pay";

  const long prize = std::stol(Admin({"prize", "--device", "a", "--coins", "50"}));
  EXPECT_EQ(twice("MarkAsUsed", {{"action_id", std::to_string(prize)}}, "prize-0001")["status"], true);
  EXPECT_EQ(Call("MarkAsUsed", {{"action_id", std::to_string(prize)}})["status"], false);

  EXPECT_EQ(twice("UseAdvertise", {{"unique_id", "a"}}, "video-0001")["remained"], 2);
  EXPECT_EQ(Call("HasVideoAdvertise", {{"unique_id", "a"}})["remained"], 2) << "one video counted";
}

TEST_P(Storage, ARequestIdIsKeptOnlyWithAnAnswerAndOnlyForItsOwnRequest) {
  Register("a");
  // A refusal is not kept: the same id may carry the request again.
  Call("DailyReward", {{"unique_id", ""}, {"request_id", "retry-0001"}}, 400);
  EXPECT_EQ(Call("DailyReward", {{"unique_id", "a"}, {"request_id", "retry-0001"}})["status"], true);
  // The same id on another request, or from another device, is refused and changes nothing.
  Json other = Call("DailyReward", {{"unique_id", "b"}, {"request_id", "retry-0001"}}, 409);
  EXPECT_EQ(other["status"], false);
  Call("Register", {{"unique_id", "c"}, {"request_id", "retry-0001"}}, 409);
  EXPECT_EQ(Call("Register", {{"unique_id", "c"}})["status"], true) << "c was not registered by the refused call";
  // Ids are short words of letters, digits, '-' and '_'.
  for (const char* bad :
       {"short", "has space 12", "semi;colon1", "0123456789012345678901234567890123456789012345678901234567890123x"})
    Call("DailyReward", {{"unique_id", "a"}, {"request_id", bad}}, 400);
}

// Kept answers are forgotten once past their retention, in batches, by the upkeep thread too;
// two processes pruning at once forget each answer once.
TEST_P(Storage, KeptAnswersAreForgottenPastTheirRetention) {
  Register("a");
  const Fields old = {{"unique_id", "a"}, {"request_id", "old-reward-1"}};
  const Fields fresh = {{"unique_id", "a"}, {"request_id", "new-reward-1"}};
  SetClock(kNoon - 40 * kDay);
  EXPECT_EQ(Call("DailyReward", old)["status"], true);
  SetClock(kNoon);
  EXPECT_EQ(Call("DailyReward", fresh)["status"], true);
  const auto answers = [&] {
    return db_->WithConnection(
        [](service::Connection& c) { return c.Exec("SELECT COUNT(*) FROM request_answers").rows.at(0).Int(0); });
  };
  const auto keepOld = [&](int n, std::int64_t at) {
    db_->Transaction([&](service::Connection& c) {
      for (int i = 0; i < n; ++i)
        c.Exec(
            "INSERT INTO request_answers (request_id, request_digest, status, body, answered_at)"
            " VALUES ($1, 'x', 200, '{}', $2)",
            {"kept-" + std::to_string(at) + "-" + std::to_string(i), at - i});
    });
  };
  keepOld(2500, kNoon - 31 * kDay);
  keepOld(3, kNoon - 29 * kDay);  // within the retention
  ASSERT_EQ(answers(), 2505);

  const auto other = service::Database::Open(url_);  // another process's pool
  std::int64_t here = 0, there = 0;
  std::thread pruning([&] { there = service::PruneAnswers(*other, kNoon - 30 * kDay); });
  here = service::PruneAnswers(*db_, kNoon - 30 * kDay);
  pruning.join();
  here += service::PruneAnswers(*db_, kNoon - 30 * kDay);  // what a process that stepped aside left
  EXPECT_EQ(here + there, 2501);
  EXPECT_EQ(answers(), 4);
  EXPECT_EQ(Call("DailyReward", fresh)["status"], true) << "still answered as the first time";
  EXPECT_EQ(Call("DailyReward", old)["status"], false) << "forgotten: carried out again, and today's reward is paid";

  keepOld(10, kNoon - 31 * kDay);
  service::UpkeepOptions options;
  options.period = std::chrono::milliseconds(20);
  options.clock = service::Clock((folder_ / "clock").string());
  const service::Upkeep upkeep(*db_, options);
  for (int i = 0; i < 600 && answers() > 5; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(answers(), 5) << "the upkeep thread pruned the old ones and kept the rest";
}

// A device that registers again lost its saved game: what the service holds comes back as an offer.
TEST_P(Storage, ADeviceRegisteringAgainIsOfferedTheProgressTheServiceHolds) {
  Register("a");
  Sync("a", 400, 12);
  Register("a");
  Register("a");  // one offer at a time
  Json r = Sync("a");
  EXPECT_EQ(r["synchronize_response"]["level_reached"], 12);
  EXPECT_EQ(r["synchronize_response"]["money"], 400);
  EXPECT_EQ(Admin({"devices"}).find("\t12\t400\t"), std::string::npos) << "the fresh sync is what the device has now";
  Call("MarkAsUsed", {{"action_id", std::to_string(r["synchronize_response"]["action_id"].get<long>())}});
  EXPECT_EQ(Sync("a")["synchronize_response"]["level_reached"], 0) << "offered once";

  Register("b");
  Register("b");  // nothing beyond a fresh start: no offer
  EXPECT_EQ(Sync("b")["synchronize_response"]["level_reached"], 0);
}

}  // namespace
