// Forty requests at once for each limited or one-time action, over HTTPS against the real
// program: one process on SQLite, two processes sharing one PostgreSQL database. Exactly as
// many succeed as the limit allows, whichever process judged them.
#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <tuple>

#include "tests/server/postgres_cluster.h"
#include "tests/server/service_client.h"

namespace {

using server_testing::Answer;
using server_testing::Fields;
using server_testing::ServiceClient;
using testing_support::ServiceProcess;

// 2026-03-10 12:00 in Tehran.
constexpr std::int64_t kNoon = 1773131400;
constexpr int kRacers = 40;

const char* kTooManyTries = "Too many wrong tries; try again in a few minutes.";

class Races : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ServiceProcess::Options o;
    int processes = 1;
    if (std::string(GetParam()) == "PostgreSQL") {
      auto* cluster = server_testing::PostgresCluster::Get();
      if (!cluster) GTEST_SKIP() << server_testing::PostgresCluster::why();
      o.database = cluster->NewDatabase();
      processes = 2;
    }
    for (int i = 0; i < processes; ++i) {
      services_.push_back(std::make_unique<ServiceProcess>(o));
      services_.back()->SetClock(kNoon);
    }
  }

  Answer Post(const std::string& endpoint, const Fields& fields) {
    return ServiceClient(*services_[0]).Post(endpoint, fields);
  }
  std::string Register(const std::string& id) { return Post("Register", {{"unique_id", id}}).body["invitation_code"]; }

  // Posts kRacers requests at once (racer i's form is fields(i)), spread over the service
  // processes; returns the answers in racer order. Every one must be answered with 200.
  std::vector<Answer> Race(const std::string& endpoint, const std::function<Fields(int)>& fields) {
    std::vector<Answer> answers(kRacers);
    std::latch start(kRacers);
    std::vector<std::thread> racers;
    for (int i = 0; i < kRacers; ++i)
      racers.emplace_back([&, i] {
        ServiceClient client(*services_[static_cast<std::size_t>(i) % services_.size()]);
        const Fields form = fields(i);
        start.arrive_and_wait();
        answers[static_cast<std::size_t>(i)] = client.Post(endpoint, form);
      });
    for (auto& t : racers) t.join();
    for (const Answer& a : answers) EXPECT_EQ(a.status, 200) << endpoint << ": " << a.text;
    return answers;
  }

  static int CountTrue(const std::vector<Answer>& answers, const char* member = "status") {
    int n = 0;
    for (const Answer& a : answers) n += a.body.is_object() && a.body.value(member, false) ? 1 : 0;
    return n;
  }
  // Answers that were judged (right or wrong) rather than refused for too many tries.
  static int CountJudged(const std::vector<Answer>& answers) {
    int n = 0;
    for (const Answer& a : answers) n += a.body.is_object() && a.body.value("message", "") != kTooManyTries ? 1 : 0;
    return n;
  }

  std::vector<std::unique_ptr<ServiceProcess>> services_;
};

INSTANTIATE_TEST_SUITE_P(Backends, Races, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const auto& info) { return std::string(info.param); });

TEST_P(Races, WrongTransferCodesFromOneDeviceAreJudgedFiveTimes) {
  Register("old");
  Register("guesser");
  Post("NewTransferCode", {{"unique_id", "old"}});
  auto answers = Race("UseTransferCode", [](int i) {
    return Fields{{"unique_id", "guesser"}, {"code", "WRNG" + std::to_string(1000 + i)}, {"language", "English"}};
  });
  EXPECT_EQ(CountJudged(answers), 5) << "wrong codes judged past the limit of 5";
  EXPECT_EQ(CountTrue(answers), 0);
}

TEST_P(Races, WrongTransferCodesFromOneAddressAreJudgedFiftyTimes) {
  Register("old");
  Post("NewTransferCode", {{"unique_id", "old"}});
  for (int device = 0; device < 9; ++device) {  // 45 of the address's 50 spent beforehand
    const std::string id = "early-" + std::to_string(device);
    Register(id);
    for (int i = 0; i < 5; ++i)
      Post("UseTransferCode", {{"unique_id", id}, {"code", "EARL" + std::to_string(1000 + i)}});
  }
  for (int i = 0; i < kRacers; ++i) Register("late-" + std::to_string(i));
  auto answers = Race("UseTransferCode", [](int i) {
    return Fields{{"unique_id", "late-" + std::to_string(i)}, {"code", "LATE1234"}, {"language", "English"}};
  });
  EXPECT_EQ(CountJudged(answers), 5) << "wrong codes judged past the address's limit of 50";
}

TEST_P(Races, ARightTransferCodeIsTakenByOneDevice) {
  Register("old");
  Post("Synchronize", {{"unique_id", "old"}, {"money", "777"}, {"level_reached", "42"}});
  const std::string code = Post("NewTransferCode", {{"unique_id", "old"}}).body["code"];
  for (int i = 0; i < kRacers; ++i) Register("new-" + std::to_string(i));
  auto answers = Race("UseTransferCode", [&](int i) {
    return Fields{{"unique_id", "new-" + std::to_string(i)}, {"code", code}};
  });
  EXPECT_EQ(CountTrue(answers), 1);
  int offers = 0;
  for (int i = 0; i < kRacers; ++i) {
    Answer sync =
        Post("Synchronize", {{"unique_id", "new-" + std::to_string(i)}, {"money", "100"}, {"level_reached", "1"}});
    offers += sync.body["synchronize_response"].value("status", false) ? 1 : 0;
  }
  EXPECT_EQ(offers, 1);
}

TEST_P(Races, ANewTransferCodeLeavesOnlyTheLatestValid) {
  Register("old");
  auto answers = Race("NewTransferCode", [](int) { return Fields{{"unique_id", "old"}}; });
  EXPECT_EQ(CountTrue(answers), kRacers);
  int accepted = 0;
  for (int i = 0; i < kRacers; ++i) {  // 39 wrong tries stay under the address's limit
    const std::string id = "new-" + std::to_string(i);
    Register(id);
    accepted += Post("UseTransferCode", {{"unique_id", id}, {"code", answers[i].body.value("code", "")}})
                        .body.value("status", false)
                    ? 1
                    : 0;
  }
  EXPECT_EQ(accepted, 1) << "transfer codes still valid after 40 issued at once";
}

TEST_P(Races, TheDailyRewardIsPaidOnce) {
  Register("daily");
  auto answers = Race("DailyReward", [](int) { return Fields{{"unique_id", "daily"}}; });
  EXPECT_EQ(CountTrue(answers), 1);
}

TEST_P(Races, TheVideoAllowanceIsSpentExactly) {
  Register("viewer");
  auto answers = Race("UseAdvertise", [](int) { return Fields{{"unique_id", "viewer"}}; });
  EXPECT_EQ(CountTrue(answers), 5);
  std::multiset<int> remained;
  for (const Answer& a : answers)
    if (a.body.value("status", false)) remained.insert(a.body.value("remained", -1));
  EXPECT_EQ(remained, (std::multiset<int>{0, 1, 2, 3, 4}));
}

TEST_P(Races, OneInviteeIsInvitedOnce) {
  std::vector<std::string> codes;
  for (int i = 0; i < kRacers; ++i) codes.push_back(Register("inviter-" + std::to_string(i)));
  Register("invitee");
  auto answers = Race("NewInvitation", [&](int i) {
    return Fields{{"unique_id", "invitee"}, {"invitation_code", codes[i]}};
  });
  EXPECT_EQ(CountTrue(answers), 1);
  int invited = 0;
  for (int i = 0; i < kRacers; ++i)
    invited += Post("CheckInvitations", {{"unique_id", "inviter-" + std::to_string(i)}}).body.value("person_count", 0);
  EXPECT_EQ(invited, 1);
}

TEST_P(Races, AnInviterIsPaidOnceForItsFriends) {
  const std::string code = Register("inviter");
  for (int i = 0; i < 3; ++i) {
    Register("friend-" + std::to_string(i));
    Post("NewInvitation", {{"unique_id", "friend-" + std::to_string(i)}, {"invitation_code", code}});
  }
  EXPECT_EQ(Post("CheckInvitations", {{"unique_id", "inviter"}}).body["coins"], 300);
  auto answers = Race("InvitationsPaid", [](int) { return Fields{{"unique_id", "inviter"}}; });
  EXPECT_EQ(CountTrue(answers), 1);
  EXPECT_EQ(Post("CheckInvitations", {{"unique_id", "inviter"}}).body["person_count"], 0);
}

TEST_P(Races, AnActionIsSettledOnce) {
  Register("player");
  auto prize = services_[0]->Admin("prize", "--device", "player", "--coins", "50");
  ASSERT_EQ(prize.exitCode, 0);
  const std::string id = prize.out.substr(0, prize.out.find('\n'));
  auto answers = Race(std::string("MarkAsUsed"), [&](int) { return Fields{{"action_id", id}}; });
  EXPECT_EQ(CountTrue(answers), 1);
  auto offer = services_[0]->Admin("offer", "--device", "player", "--level", "9", "--money", "400");
  const std::string offerId = offer.out.substr(0, offer.out.find('\n'));
  // Taken and declined at once: one of them settles it.
  std::vector<Answer> used, cancelled;
  std::thread other([&] { cancelled = Race("MarkAsCancel", [&](int) { return Fields{{"action_id", offerId}}; }); });
  used = Race("MarkAsUsed", [&](int) { return Fields{{"action_id", offerId}}; });
  other.join();
  EXPECT_EQ(CountTrue(used) + CountTrue(cancelled), 1);
}

TEST_P(Races, ADeviceRegisteringAtOnceGetsOneCode) {
  auto answers = Race("Register", [](int) { return Fields{{"unique_id", "racer"}}; });
  std::set<std::string> codes;
  for (const Answer& a : answers) codes.insert(a.body.value("invitation_code", ""));
  EXPECT_EQ(codes.size(), 1u);
  EXPECT_EQ(codes.begin()->size(), 6u);
}

TEST_P(Races, LevelReportsCountOnceOnTheBoards) {
  auto report = [](const std::string& id, int level) {
    return Fields{{"unique_id", id},     {"level", std::to_string(level)}, {"levelTimeLength", "9.5"},
                  {"helpUseCount", "0"}, {"wrongAnswerCount", "0"},        {"startMoney", "100"},
                  {"endMoney", "120"}};
  };
  // Neighbours on the board: wins then the highest level rank them.
  const std::vector<std::tuple<std::string, int, int>> others = {
      {"d", 1, 42}, {"c", 60, 100}, {"e", 961, 1000}, {"b", 1, 2}};  // 42, 41, 40 and 2 wins
  for (const auto& [id, first, last] : others) {
    Register(id);
    Post("AddPersonalInformation", {{"unique_id", id}, {"aliasName", id}, {"age", "20"}, {"gender", "Male"}});
    for (int level = first; level <= last; ++level) Post("AddUserActivity", report(id, level));
  }
  Register("p");
  Post("AddPersonalInformation", {{"unique_id", "p"}, {"aliasName", "p"}, {"age", "20"}, {"gender", "Male"}});
  Race("AddUserActivity", [&](int) { return report("p", 1); });        // one level, sent 40 times
  Race("AddUserActivity", [&](int i) { return report("p", 2 + i); });  // 40 more levels at once: 41 wins
  Answer boards = Post("LeaderBoard", {{"unique_id", "p"}});
  for (const char* board : {"dayTopPlayers", "weekTopPlayers", "monthTopPlayers"}) {
    SCOPED_TRACE(board);
    std::vector<std::string> names;
    for (const auto& row : boards.body[board]) names.push_back(row.value("name", ""));
    EXPECT_EQ(names, (std::vector<std::string>{"d", "c", "p", "e", "b"})) << boards.text;
  }
}

}  // namespace
