// The leaderboard screen against a scripted service: rows per list in the service's order, what
// each row shows, empty and missing lists, bad replies, and a second opening.
#include "game/service/leader_board_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/text/custom_text.h"
#include "sdk/engine/ui.h"
#include "sdk/l10n/localization_manager.h"
#include "sdk/rtl/unicode.h"
#include "tests/game/service/service_fixture.h"

namespace {

using lumvero::LeaderBoardManager;
using lumvero::Player;
using service_testing::Reply;

// Builds a row the way the manager expects its prefab: a Player whose four label pointers lead to
// children of the row. The function runs for each instance, so every row gets labels of its own.
engine::Prefab RowTemplate() {
  return engine::Prefab{"Row", [](engine::GameObject& row) {
                          auto& player = row.AddComponent<Player>();
                          // Each label has a Text next to its CustomText, because the tests read
                          // what is shown from the Text. The child names matter too: Shown looks
                          // the labels up by them.
                          auto label = [&row](const char* name) {
                            auto& g = engine::GameObject::Create(name, &row);
                            g.AddComponent<engine::Text>();
                            return &g.AddComponent<lumvero::CustomText>();
                          };
                          player.rate = label("Rank");
                          player.name = label("Name");
                          player.money = label("Money");
                          player.level = label("Level");
                        }};
}

class LeaderBoardTest : public service_testing::ServiceFixture {
 protected:
  // The service holder, three empty lists and the manager on a page that opens when asked.
  void BootBoards() {
    BootScene("Main Menu", [](engine::Scene&) {
      lumvero::Server& server = testing_support::CreateServiceObject();
      auto& page = engine::GameObject::Create("Boards");
      page.SetActive(false);
      auto& manager = page.AddComponent<LeaderBoardManager>();
      manager.server = &server;
      manager.playerInstance = RowTemplate();
      manager.dayTopPlayersHolder = &engine::GameObject::Create("Day", &page);
      manager.weekTopPlayersHolder = &engine::GameObject::Create("Week", &page);
      manager.monthTopPlayersHolder = &engine::GameObject::Create("Month", &page);
    });
    Step(1);
  }
  void Open() { Find("Boards").SetActive(true); }
  LeaderBoardManager& Manager() { return *Find("Boards").GetComponent<LeaderBoardManager>(); }
  int Rows(const std::string& list) { return Find(list).childCount(); }
  // What the rows of a list show, "rank|name|money|level" each.
  std::vector<std::string> Shown(const std::string& list) {
    std::vector<std::string> out;
    for (const auto& row : Find(list).children()) {
      auto text = [&row](const char* name) { return row->FindChild(name)->GetComponent<engine::Text>()->text; };
      out.push_back(text("Rank") + "|" + text("Name") + "|" + text("Money") + "|" + text("Level"));
    }
    return out;
  }
  bool Answered() { return server.count() >= 1 && Idle(); }
};

TEST_F(LeaderBoardTest, NothingIsAskedUntilThePageOpensThenOnlyTheDevice) {
  server.Script("LeaderBoard", {200, R"({"dayTopPlayers":[]})"});
  BootBoards();
  Settle(5);
  EXPECT_EQ(server.count(), 0u);
  Open();
  ASSERT_TRUE(StepUntil([&] { return Answered(); }));
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].endpoint, "LeaderBoard");
  EXPECT_EQ(server.received()[0].fields, (std::vector<std::pair<std::string, std::string>>{
                                             {"unique_id", engine::SystemInfo::deviceUniqueIdentifier()},
                                             {"language", l10n::LocalizationManager::CurrentLanguage()}}));
}

// Rank 3 comes before rank 1 in the reply and must stay there, so the rows aren't sorted. The
// money is text and keeps its commas. The reply has no weekTopPlayers, and that list simply stays
// empty.
TEST_F(LeaderBoardTest, EachListGetsItsRowsInTheServicesOrderShownAsSent) {
  server.Script("LeaderBoard",
                {200, R"({"status":true,"dayTopPlayers":[
                   {"rank":3,"name":"مریم","age":30,"sex":1,"money":"1,234,567","level":41,
                    "face":{"eye":1,"mouth":2,"hair":3,"extra":4}},
                   {"rank":1,"name":"Ali","money":"900","level":7}],
                   "monthTopPlayers":[{"rank":1,"name":"Sara","money":"12","level":2}]})"});
  BootBoards();
  Open();
  ASSERT_TRUE(StepUntil([&] { return Rows("Day") == 2; }));
  // One more frame after the rows exist, before their labels are read.
  Step(1);
  EXPECT_EQ(Shown("Day"), (std::vector<std::string>{"3|مریم|1,234,567|41", "1|Ali|900|7"}));
  EXPECT_EQ(Rows("Week"), 0);
  EXPECT_EQ(Shown("Month"), std::vector<std::string>{"1|Sara|12|2"});
}

struct BadReplyCase {
  const char* name;
  // The HTTP status and the body, handed to the server as they are.
  Reply reply;
  friend void PrintTo(const BadReplyCase& c, std::ostream* os) { *os << c.name; }
};

class LeaderBoardBadReplyTest : public LeaderBoardTest, public ::testing::WithParamInterface<BadReplyCase> {};

TEST_P(LeaderBoardBadReplyTest, AddsNoRows) {
  server.Script("LeaderBoard", GetParam().reply);
  BootBoards();
  Open();
  ASSERT_TRUE(StepUntil([&] { return Answered(); }));
  // The reply has been handled by now, and these extra frames give rows that would appear late the
  // chance to do so. Otherwise a sum of 0 could just mean that the test looked too soon.
  Settle(5);
  EXPECT_EQ(Rows("Day") + Rows("Week") + Rows("Month"), 0);
}

// "ServerError" has a body with a perfectly good row, so the status of 500 alone has to keep it
// out. "ListsOfTheWrongType" is valid JSON with an object and a string where arrays belong.
INSTANTIATE_TEST_SUITE_P(
    Table, LeaderBoardBadReplyTest,
    ::testing::Values(BadReplyCase{"EmptyObject", {200, "{}"}},
                      BadReplyCase{"EmptyLists", {200, R"({"dayTopPlayers":[],"weekTopPlayers":[],"monthTopPlayers":[]})"}},
                      BadReplyCase{"NotJson", {200, "<html>busy</html>"}},
                      BadReplyCase{"AnArray", {200, R"([{"rank":1}])"}},
                      BadReplyCase{"ListsOfTheWrongType", {200, R"({"dayTopPlayers":{"rank":1},"weekTopPlayers":"x"})"}},
                      BadReplyCase{"ServerError", {500, R"({"dayTopPlayers":[{"rank":1,"name":"x"}]})"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LeaderBoardTest, AnOddNameStaysOneBoundedLineAndAHugeListIsCut) {
  // 150 players with nothing but a rank, to go past the limit on rows.
  std::string many = R"({"weekTopPlayers":[)";
  for (int i = 0; i < 150; ++i) many += std::string(i ? "," : "") + R"({"rank":)" + std::to_string(i + 1) + "}";
  // In the raw string, \n is the JSON escape for a line break and \\n is a backslash followed by
  // the letter n. With the 60 x at the end the decoded name has 66 characters.
  many += R"(],"dayTopPlayers":[{"rank":1,"name":"a\nb\\nc)" + std::string(60, 'x') + R"(","money":"5"}]})";
  server.Script("LeaderBoard", {200, many});
  BootBoards();
  Open();
  ASSERT_TRUE(StepUntil([&] { return Rows("Week") > 0; }));
  Step(1);
  EXPECT_EQ(Rows("Week"), static_cast<int>(LeaderBoardManager::kMostRows));
  const std::string name = Find("Day").GetChild(0).FindChild("Name")->GetComponent<engine::Text>()->text;
  EXPECT_EQ(name.find('\n'), std::string::npos) << name;
  // The line break has become a space and the backslash its full-width form, so the text no longer
  // contains a backslash and an n that could be taken for a line break.
  EXPECT_EQ(name.rfind("a b＼nc", 0), 0u) << name;
  // Counts code points and not bytes, since the full-width backslash alone takes three bytes in
  // UTF-8.
  EXPECT_LE(rtl::DecodeUtf8(name).size(), Player::kLongestName);
}

// The second reply has one row more than the first, so rows that were added and not replaced would
// give three, with "first" among them.
TEST_F(LeaderBoardTest, OpeningAgainReplacesTheRowsWithTheNewLists) {
  server.Script("LeaderBoard", {200, R"({"dayTopPlayers":[{"rank":1,"name":"first"}]})"});
  BootBoards();
  Open();
  ASSERT_TRUE(StepUntil([&] { return Rows("Day") == 1; }));
  server.Script("LeaderBoard", {200, R"({"dayTopPlayers":[{"rank":1,"name":"second"},{"rank":2,"name":"third"}]})"});
  Manager().Reload();
  ASSERT_TRUE(StepUntil([&] { return server.count() == 2 && Idle(); }));
  Settle(3);
  // Also shows the defaults of a sparse entry: missing money is shown as empty text and a missing
  // level as 0.
  EXPECT_EQ(Shown("Day"), (std::vector<std::string>{"1|second||0", "2|third||0"}));
}

// The network is off before the page opens. An empty list alone would also fit a request saved for
// later, so the stored text is searched for the endpoint's name too.
TEST_F(LeaderBoardTest, OfflineNothingIsStoredForLaterAndNoRowsAppear) {
  server.Script("LeaderBoard", {200, R"({"dayTopPlayers":[{"rank":1,"name":"x"}]})"});
  BootBoards();
  SetOnline(false);
  Open();
  Settle(20);
  EXPECT_EQ(Stored().find("LeaderBoard"), std::string::npos) << Stored();
  EXPECT_EQ(Rows("Day"), 0);
}

}  // namespace
