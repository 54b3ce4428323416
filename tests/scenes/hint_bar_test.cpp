// The hint bar of the play scene and the daily riddle played there: three wrong letters taken
// off the keypad, the whole answer that wins the level, each at its price and only when it can
// help; today's riddle credited once with the streak, a past day without coins, the levels'
// progress untouched; and the service's riddle and streak taken from its reply.
#include <gtest/gtest.h>

#include "game/play/char_manager.h"
#include "game/play/daily_play.h"
#include "game/play/hint_bar.h"
#include "game/play/store_video_offer.h"
#include "game/progress/daily_calendar.h"
#include "game/progress/daily_streak.h"
#include "game/screens/close_button.h"
#include "game/service/requests.h"
#include "sdk/engine/wall_clock.h"
#include "tests/scenes/play_fixture.h"

namespace lumvero::testing {
namespace {

constexpr std::int64_t kNow = 1799060000;  // 2027-01-04 13:00 in Tehran

bool Stored(const std::string& key) {
  for (const auto& r : Requests::Load("{}").requests)
    if (r.key == key) return true;
  return false;
}

class HintBarTest : public PlayFixture {
 protected:
  HintBar& bar() { return *Find("PlayArea").GetComponent<HintBar>(); }
  // The keys still typable, their letters in keypad order.
  std::string KeysLeft() {
    std::string out;
    for (auto& child : Find("Keypad").children())
      if (child->GetComponent<engine::Button>()->interactable) out += child->GetComponent<CharManager>()->textBox->text;
    return out;
  }
};

TEST_F(HintBarTest, ThreeLettersNotInTheAnswerLeaveTheKeypad) {
  AddCard("abc");
  auto& card = AddCard("dog");
  card.text.keypad = ToChars("dogwxyzq");
  StoreProgress(1, 2, 100);
  Play(2);
  bar().OnRemoveLetters();
  EXPECT_EQ(State::CurrentMoney, 40);
  std::string left = KeysLeft();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left.size(), 5u) << left;
  for (char c : std::string("dog")) EXPECT_NE(left.find(c), std::string::npos) << left;
  // Two wrong letters are left: the next takes them both; then nothing is left to take.
  StepUntil([&] { return !game().disableInput; }, 1);
  bar().OnRemoveLetters();
  EXPECT_EQ(State::CurrentMoney, 40);  // 40 coins do not cover 60
  EXPECT_EQ(KeysLeft().size(), 5u);
}

TEST_F(HintBarTest, NotEnoughCoinsOpensTheStoreHelpAndTakesNothing) {
  AddCard("abc");
  auto& card = AddCard("dog");
  card.text.keypad = ToChars("dogwxyzq");
  StoreProgress(1, 2, 59);
  Play(2);
  bar().OnRemoveLetters();
  EXPECT_EQ(State::CurrentMoney, 59);
  EXPECT_EQ(KeysLeft().size(), 8u);
  EXPECT_FALSE(Find("StoreHelp").GetComponentInChildren<CloseButton>(true)->closed);  // the store help is open
}

TEST_F(HintBarTest, TheWholeAnswerWinsTheLevel) {
  AddCard("abc");
  AddCard("dog");
  StoreProgress(1, 2, 300);
  Play(2);
  TypeLetters("x");
  bar().OnRevealAnswer();
  EXPECT_EQ(Slots(), "dog");
  EXPECT_TRUE(game().isFinished);
  ASSERT_GE(StepUntil([] { return State::LevelFinished == 2; }), 0);
  EXPECT_EQ(State::CurrentMoney, 300 - 200 + 10);
  bar().OnRevealAnswer();  // the level is won: nothing more is sold
  EXPECT_EQ(State::CurrentMoney, 110);
}

TEST_F(HintBarTest, EachHintShowsItsPrice) {
  AddCard("abc");
  AddCard("dog");
  StoreProgress(1, 2, 300);
  Play(1);  // a level passed: the letter hint costs 10
  EXPECT_EQ(Find("HintButton").Child("Price").Child("Amount").GetComponent<engine::Text>()->text, "10");
  EXPECT_EQ(Find("RemoveLettersButton").Child("Price").Child("Amount").GetComponent<engine::Text>()->text, "60");
  EXPECT_EQ(Find("RevealAnswerButton").Child("Price").Child("Amount").GetComponent<engine::Text>()->text, "200");
}

class DailyRiddlePlay : public HintBarTest {
 protected:
  void SetUp() override {
    HintBarTest::SetUp();
    engine::WallClock::Set(kNow);
    AddCard("abc");
    auto riddle = std::make_unique<GameCard>();
    riddle->level = 1;
    riddle->text.question = u"riddle";
    riddle->text.answer = ToChars("sun");
    riddle->text.keypad = ToChars("sunxyz");
    pool_.cards.push_back(std::move(riddle));
    content_.dailyPool = &pool_;
  }
  void TearDown() override {
    DailyPlay::End();
    DailyPlay::SetPool(nullptr);
    engine::WallClock::Set(std::nullopt);
    HintBarTest::TearDown();
  }
  // Boots the play scene on the riddle of a day, as the calendar does.
  void PlayDay(std::int64_t day, bool fresh = true) {
    if (fresh) StoreProgress(1, 2, 100);
    DailyPlay::SetPool(&pool_);
    ASSERT_TRUE(DailyPlay::Begin(day));
    Play();
  }
  CardSet pool_;
  const std::int64_t today = DailyDayOf(kNow);
};

TEST_F(DailyRiddlePlay, TodaysRiddlePaysOnceAndLeavesTheLevelsAlone) {
  PlayDay(today);
  TypeLetters("sun");
  ASSERT_GE(StepUntil([] { return DailyStreak::IsSolved(DailyDayOf(kNow)); }), 0);
  EXPECT_EQ(State::CurrentMoney, 130);
  EXPECT_EQ(State::LevelFinished, 1);
  EXPECT_EQ(DailyStreak::Current(today), 1);
  EXPECT_FALSE(Stored("level_1"));
  EXPECT_TRUE(Stored("daily_solve_" + std::to_string(today)));
  // Played again the same day: no coins.
  engine::Engine::Reset();
  PlayDay(today, false);
  TypeLetters("sun");
  StepUntil([&] { return game().isFinished && !game().disableInput; }, 3);
  EXPECT_EQ(State::CurrentMoney, 130);
}

TEST_F(DailyRiddlePlay, APastDayOfTheMonthIsMarkedWithoutCoins) {
  PlayDay(today - 2);
  TypeLetters("sun");
  ASSERT_GE(StepUntil([&] { return DailyStreak::IsSolved(today - 2); }), 0);
  EXPECT_EQ(State::CurrentMoney, 100);
  EXPECT_EQ(DailyStreak::Current(today), 0);
  EXPECT_FALSE(DailyPlay::Begin(today + 1));   // a day to come
  EXPECT_FALSE(DailyPlay::Begin(today - 60));  // a day of another month
}

TEST_F(DailyRiddlePlay, TheServicesRiddleAndStreakAreTaken) {
  DailyPlay::SetPool(&pool_);
  const std::string card =
      R"({\"kind\":\"GameCard\",\"level\":10001,\"text\":{\"question\":\"q?\",\"keypad\":\"moanxy\",\"answer\":\"moon\"}})";
  const std::string reply = R"({"status":true,"message":"","day":)" + std::to_string(today) +
                            R"(,"riddle":10001,"card":")" + card + R"(","solved":false,"streak":4,"coins":70})";
  EXPECT_TRUE(DailyPlay::TakeServiceReply(reply));
  ASSERT_NE(DailyPlay::RiddleOf(today), nullptr);
  EXPECT_EQ(DailyPlay::RiddleOf(today)->level, 10001);
  EXPECT_EQ(DailyPlay::RiddleOf(today + 1)->level, 1);  // other days: the pool
  EXPECT_EQ(DailyStreak::Current(today), 4);
  EXPECT_FALSE(DailyPlay::TakeServiceReply(std::string(R"({"status":false})")));
  EXPECT_FALSE(DailyPlay::TakeServiceReply(std::string("not json")));
}

}  // namespace
}  // namespace lumvero::testing

namespace lumvero::testing {
namespace {

// An advertising component whose rewarded video is ready when the test says so.
class ReadyVideo : public Advertise {
 public:
  bool ready = false;
  int multiplied = 0;
  bool HasRewardedVideo() const override { return ready; }
  void Multiply(int multiplier) override { multiplied = multiplier; }
};

TEST_F(HintBarTest, NotEnoughCoinsOffersTheVideoOnlyWhileOneIsReady) {
  AddCard("abc");
  AddCard("dog");
  StoreProgress(1, 2, 10);
  Play(2);
  auto& offer = *Find("StoreHelp").GetComponent<StoreVideoOffer>();
  auto& video = engine::GameObject::Create("TestVideo").AddComponent<ReadyVideo>();
  offer.advertise = &video;
  bar().OnRevealAnswer();  // 10 coins do not cover it: the store help opens
  Step(2);
  EXPECT_FALSE(Find("StoreHelpVideo").activeSelf());
  video.ready = true;
  Step(2);
  ASSERT_TRUE(Find("StoreHelpVideo").activeSelf());
  EXPECT_TRUE(Click("StoreHelpVideo"));
  EXPECT_EQ(video.multiplied, 5);
  video.ready = false;
  Step(2);
  EXPECT_FALSE(Find("StoreHelpVideo").activeSelf());
}

}  // namespace
}  // namespace lumvero::testing
