// The one door to the service: what every way out does without a queue, what it does with one,
// and the check a component makes on the server its scene handed it.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/service/claims.h"
#include "game/service/free_daily_reward.h"
#include "game/service/server.h"
#include "sdk/engine/json.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/ui.h"
#include "sdk/l10n/localization_manager.h"
#include "tests/game/service/service_fixture.h"

namespace {

using lumvero::Pair;
using lumvero::Server;
using service_testing::ServiceFixture;

struct DoorCase {
  const char* name;
  const char* endpoint;
  bool kept;                          // stored as pending until the service answers
  std::function<bool(Server&)> send;  // whether the door said it sent
  bool tells;                         // the door answers whether it sent
  friend void PrintTo(const DoorCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<Pair> Fields() { return {Pair("unique_id", "device")}; }

const DoorCase kDoors[] = {
    {"send", "GetDailyRiddle", false,
     [](Server& s) { return s.Send("GetDailyRiddle", Fields(), nullptr, lumvero::HttpPost::kNotImportant); }, true},
    {"claim", "DailyReward", true,
     [](Server& s) {
       return s.Claim("DailyReward", Fields(), engine::Json{{"kind", lumvero::claims::kDailyReward}});
     },
     true},
    {"keep", "AddUserActivity", true,
     [](Server& s) {
       std::vector<Pair> fields{Pair("level", "3")};
       s.AddUserActivity(fields, "level_3");
       return true;
     },
     false},
    {"at once", "LeaderBoard", false,
     [](Server& s) {
       s.LoadLeaderBoard(Fields(), nullptr);
       return true;
     },
     false},
};

class ServerDoorTest : public ServiceFixture, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(ServerDoorTest, WithoutAQueueNothingGoesOutAndNothingIsKept) {
  const DoorCase& c = GetParam();
  BootScene("Main Menu", [](engine::Scene&) { engine::GameObject::Create("Service").AddComponent<Server>(); });
  Step(1);
  const std::string before = Stored();
  const bool sent = c.send(client());
  if (c.tells) {
    EXPECT_FALSE(sent);
  }
  EXPECT_TRUE(log.Contains(engine::LogType::Error,
                           std::string("Server has no request queue; \"") + c.endpoint + "\" not sent"));
  EXPECT_EQ(Stored(), before);
  Settle();
  EXPECT_EQ(server.Count(c.endpoint), 0);
}

TEST_P(ServerDoorTest, WithAQueueTheRequestReachesTheServiceOnce) {
  const DoorCase& c = GetParam();
  BootService();
  Step(1);
  const bool sent = c.send(client());
  if (c.tells) {
    EXPECT_TRUE(sent);
  }
  if (c.kept) {
    EXPECT_NE(Stored().find(c.endpoint), std::string::npos);  // pending until answered
  }
  ASSERT_TRUE(StepUntil([&] { return server.Count(c.endpoint) == 1 && Idle(); }));
  EXPECT_EQ(server.Count(c.endpoint, "language", l10n::LocalizationManager::CurrentLanguage()), 1);
  EXPECT_EQ(Stored().find(c.endpoint), std::string::npos);  // answered: nothing left to send again
}

INSTANTIATE_TEST_SUITE_P(Doors, ServerDoorTest, ::testing::ValuesIn(kDoors), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (ch == ' ') ch = '_';
  return name;
});

class ReachesTest : public ServiceFixture {};

TEST_F(ReachesTest, NamesTheComponentAndTheRequestWhenNoServerWasHanded) {
  BootService();
  Step(1);
  EXPECT_TRUE(Server::Reaches(&client(), "LeaderBoardManager", "LeaderBoard"));
  EXPECT_FALSE(log.Contains(engine::LogType::Error, "has no service client"));
  EXPECT_FALSE(Server::Reaches(nullptr, "LeaderBoardManager", "LeaderBoard"));
  EXPECT_TRUE(
      log.Contains(engine::LogType::Error, "LeaderBoardManager has no service client; \"LeaderBoard\" not sent"));
}

// A component its scene handed no server: the claim is not kept, the button stays usable.
TEST_F(ReachesTest, ADailyRewardWithoutAServerKeepsNoClaimAndLeavesTheButton) {
  BootService();
  Step(1);
  auto& object = engine::GameObject::Create("Claim");
  auto& reward = object.AddComponent<lumvero::FreeDailyReward>();
  reward.button = &object.AddComponent<engine::Button>();
  const std::string before = Stored();
  reward.DailyReward("device", nullptr);
  EXPECT_EQ(Stored(), before);
  EXPECT_TRUE(reward.button->interactable);
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "FreeDailyReward has no service client"));
  Settle();
  EXPECT_EQ(server.Count("DailyReward"), 0);

  reward.server = &client();
  reward.DailyReward("device", nullptr);
  EXPECT_FALSE(reward.button->interactable);  // until a reply that grants it
  EXPECT_TRUE(StepUntil([&] { return server.Count("DailyReward") == 1; }));
}

}  // namespace
