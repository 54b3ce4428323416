// The daily riddle on the real lumvero-service: the riddle of the day by the pick table, the
// day's edge at midnight in Tehran, solving once per device and day with the streak's coins, the
// request id of a solve sent again, and the operator's daily commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/server/service_client.h"
#include "tests/support/daily_pick_table.h"

namespace {

namespace fs = std::filesystem;
using server_testing::Answer;
using server_testing::Fields;
using server_testing::ServiceClient;
using testing_support::ServiceProcess;

constexpr std::int64_t kDay = 24 * 60 * 60;
constexpr std::int64_t kMarch10 = 1773088200;  // 2026-03-10 00:00 in Tehran
constexpr std::int64_t kMarch10Day = 20522;    // its day number

std::string AnswerOf(std::int64_t riddle) {
  char name[32];
  std::snprintf(name, sizeof name, "level_%04lld.json", static_cast<long long>(riddle));
  std::ifstream in(fs::path(LUMVERO_SOURCE_DIR) / "assets" / "daily" / name);
  nlohmann::json card = nlohmann::json::parse(in);
  return card["text"]["answer"].get<std::string>();
}

class DailyRiddle : public ::testing::Test {
 protected:
  explicit DailyRiddle(ServiceProcess::Options o = {}) : service(std::move(o)) { service.SetClock(kMarch10 + 3600); }

  Answer Post(const std::string& endpoint, const Fields& fields) { return client->Post(endpoint, fields); }
  void Register(const std::string& id) {
    ASSERT_EQ(Post("Register", {{"unique_id", id},
                                {"version_code", "0.1"},
                                {"device_model", "PC"},
                                {"device_name", "desk"},
                                {"os", "Linux"},
                                {"processor_type", "x86"},
                                {"store", "Bazaar"}})
                  .status,
              200);
  }
  Answer Today(const std::string& id = "player") { return Post("GetDailyRiddle", {{"unique_id", id}}); }
  Answer Solve(std::int64_t day, const std::string& answer, const std::string& requestId,
               const std::string& id = "player") {
    return Post("SolveDailyRiddle", {{"unique_id", id},
                                     {"day", std::to_string(day)},
                                     {"answer", answer},
                                     {"request_id", "daily-test-" + requestId},  // 8 characters at least
                                     {"language", "English"}});
  }
  // Solves the riddle of the service's day.
  Answer SolveToday(const std::string& requestId) {
    Answer today = Today();
    return Solve(today.body["day"], AnswerOf(today.body["riddle"]), requestId);
  }

  ServiceProcess service;
  std::unique_ptr<ServiceClient> client = std::make_unique<ServiceClient>(service);
};

TEST_F(DailyRiddle, TheRiddleOfEachDayFollowsThePickTable) {
  for (const auto& row : testing_support::kDailyPickTable) {
    SCOPED_TRACE(row.date);
    service.SetClock(row.tehranMidnight + 12 * 3600);
    Answer a = Today();
    ASSERT_EQ(a.body["status"], true) << a.text;
    EXPECT_EQ(a.body["riddle"], row.riddle);
    EXPECT_EQ(a.body["date"], row.date);
    const auto card = nlohmann::json::parse(a.body["card"].get<std::string>());
    EXPECT_EQ(card["level"], row.riddle);
    EXPECT_EQ(card["text"]["answer"], AnswerOf(row.riddle));
  }
}

TEST_F(DailyRiddle, TheDayTurnsAtMidnightInTehran) {
  // 23:59:59 and 00:00:00 in Tehran are 20:29:59 and 20:30:00 in UTC.
  service.SetClock(kMarch10 + kDay - 1);
  EXPECT_EQ(Today().body["date"], "2026-03-10");
  service.SetClock(kMarch10 + kDay);
  Answer next = Today();
  EXPECT_EQ(next.body["date"], "2026-03-11");
  EXPECT_EQ(next.body["day"], kMarch10Day + 1);
}

TEST_F(DailyRiddle, ASolveIsCreditedOncePerDeviceAndDay) {
  Register("player");
  const std::int64_t day = Today().body["day"];
  const std::string answer = AnswerOf(Today().body["riddle"]);
  EXPECT_EQ(Today().body["coins"], 30);
  Answer wrong = Solve(day, "نادرست", "r0");  // a request of its own: a request id names one request
  EXPECT_EQ(wrong.body["status"], false);
  EXPECT_EQ(wrong.body["message"], "That is not the answer to today's riddle.");
  Answer first = Solve(day, answer, "r1");
  EXPECT_EQ(first.body["status"], true) << first.text;
  EXPECT_EQ(first.body["coins"], 30);
  EXPECT_EQ(first.body["streak"], 1);
  // The same request again (a lost reply) gets the same reply; another request gets nothing.
  Answer again = Solve(day, answer, "r1");
  EXPECT_EQ(again.body["status"], true);
  EXPECT_EQ(again.body["coins"], 30);
  Answer second = Solve(day, answer, "r2");
  EXPECT_EQ(second.body["status"], false);
  EXPECT_EQ(second.body["coins"], 0);
  EXPECT_EQ(Today().body["solved"], true);
  EXPECT_EQ(Today().body["coins"], 0);
}

TEST_F(DailyRiddle, TheStreakGrowsDayByDayAndAMissedDayResetsIt) {
  Register("player");
  struct Step {
    std::int64_t dayOffset;
    std::int64_t streak, coins;
  };
  // Coins: 30, then 10 more a day of the streak, counting up to 7 days.
  const Step steps[] = {{0, 1, 30}, {1, 2, 40}, {2, 3, 50}, {4, 1, 30}, {5, 2, 40}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.dayOffset);
    service.SetClock(kMarch10 + s.dayOffset * kDay + 3600);
    EXPECT_EQ(Today().body["coins"], s.coins);
    Answer solved = SolveToday("day-" + std::to_string(s.dayOffset));
    EXPECT_EQ(solved.body["streak"], s.streak) << solved.text;
    EXPECT_EQ(solved.body["coins"], s.coins);
  }
  service.SetClock(kMarch10 + 7 * kDay);
  EXPECT_EQ(Today().body["streak"], 0);  // the day before was missed
}

TEST_F(DailyRiddle, TheStreakMovesWithTheProgressToAnotherDevice) {
  Register("player");
  Register("new-phone");
  for (int d = 0; d < 2; ++d) {
    service.SetClock(kMarch10 + d * kDay + 3600);
    ASSERT_EQ(SolveToday("move-" + std::to_string(d)).body["status"], true);
  }
  const std::string code = Post("NewTransferCode", {{"unique_id", "player"}}).body.value("code", "");
  ASSERT_FALSE(code.empty());
  EXPECT_EQ(Today("new-phone").body["streak"], 0);
  EXPECT_EQ(Post("UseTransferCode", {{"unique_id", "new-phone"}, {"code", code}}).body["status"], true);
  Answer moved = Today("new-phone");
  EXPECT_EQ(moved.body["streak"], 2);
  EXPECT_EQ(moved.body["solved"], true);
  // The next day's solve on the new device goes on with the streak.
  service.SetClock(kMarch10 + 2 * kDay + 3600);
  Answer next = Today("new-phone");
  Answer solved = Solve(next.body["day"], AnswerOf(next.body["riddle"]), "next", "new-phone");
  EXPECT_EQ(solved.body["streak"], 3);
  EXPECT_EQ(solved.body["coins"], 50);
}

TEST_F(DailyRiddle, OnlyTodayAndYesterdayCanBeSolved) {
  Register("player");
  service.SetClock(kMarch10 + 2 * kDay + 3600);
  const std::string riddleOf10 = AnswerOf(3), riddleOf11 = AnswerOf(4);
  EXPECT_EQ(Solve(kMarch10Day, riddleOf10, "old").body["status"], false);
  Answer late = Solve(kMarch10Day + 1, riddleOf11, "late");  // kept offline, sent a day later
  EXPECT_EQ(late.body["status"], true) << late.text;
  EXPECT_EQ(Solve(kMarch10Day + 3, AnswerOf(6), "ahead").body["status"], false);
  EXPECT_EQ(Solve(kMarch10Day + 2, AnswerOf(5), "now", "stranger").body["status"], false);  // not registered
}

TEST_F(DailyRiddle, AnOperatorAddsAndSchedulesARiddle) {
  const fs::path file = service.folder() / "riddle.json";
  std::ofstream(file) << R"({"kind":"GameCard","level":1,"text":{"question":"سؤال؟","keypad":"سبتپ","answer":"سبت"}})";
  auto added = service.Admin("daily", "add", "--file", file.string());
  ASSERT_EQ(added.exitCode, 0);
  EXPECT_EQ(added.out, "added riddle 10001\n");
  EXPECT_EQ(service.Admin("daily", "schedule", "--date", "2026-03-11", "--riddle", "10001").out,
            "riddle 10001 on 2026-03-11\n");
  auto list = service.Admin("daily", "list", "--from", "2026-03-10", "--days", "3");
  EXPECT_EQ(list.exitCode, 0);
  EXPECT_NE(list.out.find("10001\tadded\tسبت\n"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("2026-03-10\t3\tpool\t"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("2026-03-11\t10001\tscheduled\tسبت\n"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("2026-03-12\t5\tpool\t"), std::string::npos) << list.out;
  service.SetClock(kMarch10 + kDay + 3600);
  EXPECT_EQ(Today().body["riddle"], 10001);

  std::ofstream(file, std::ios::trunc)
      << R"({"kind":"GameCard","level":1,"text":{"question":"؟","keypad":"ab","answer":"abc"}})";
  EXPECT_EQ(service.Admin("daily", "add", "--file", file.string()).exitCode, 1);  // the keypad cannot type it
  EXPECT_EQ(service.Admin("daily", "schedule", "--date", "2026-02-30", "--riddle", "3").exitCode, 2);
  EXPECT_EQ(service.Admin("daily", "schedule", "--date", "2026-03-12", "--riddle", "999").exitCode, 1);
  EXPECT_EQ(service.Admin("daily", "remove").exitCode, 2);
}

class DailySettings : public DailyRiddle {
 protected:
  static ServiceProcess::Options Settings() {
    ServiceProcess::Options o;
    o.extraArgs = {"--daily-riddle", "50", "--daily-streak-bonus", "5", "--daily-streak-cap", "2"};
    return o;
  }
  DailySettings() : DailyRiddle(Settings()) {}
};

TEST_F(DailySettings, CoinsAndTheStreakBonusAreSettings) {
  Register("player");
  const std::int64_t expected[] = {50, 55, 55};
  for (int d = 0; d < 3; ++d) {
    service.SetClock(kMarch10 + d * kDay + 3600);
    EXPECT_EQ(SolveToday("s" + std::to_string(d)).body["coins"], expected[d]) << d;
  }
}

}  // namespace
