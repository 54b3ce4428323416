// Help in the real play scene: the teasing clips, the help reminder with its window, question
// mark and blinks, the one-time start help, and the card-kind help windows.
#include <gtest/gtest.h>

#include <string>

#include "game/play/game_start_help.h"
#include "game/screens/close_button.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/input.h"
#include "tests/scenes/play_fixture.h"

namespace lumvero::testing {
namespace {

// Runs the play scene on simulated time and reads the help features from their traces: log lines,
// animator triggers, played clips and the closed flag of popups. Each test stores its cards and
// progress first and then starts the level with PlayFromStart. That call records the start time
// from which StepTo measures, so StepTo has to come after it. Most time checks come in pairs, one
// just before the expected moment and one just after.
class HelpTest : public PlayFixture {
 protected:
  bool PopupOpen(const std::string& name) { return !Find(name).GetComponentInChildren<CloseButton>()->closed; }
  // Uses up 1.1 s of scene time, which callers have to count in. A failed ASSERT here leaves only
  // this helper, and the calling test goes on.
  void OpenQuestion() {
    Click("NarrateButton");
    StepSeconds(1.1);
    ASSERT_TRUE(questioner().IsOpen());
  }
  // Steps to `seconds` after the level started.
  void StepTo(double seconds) { StepSeconds(seconds - (engine::Time::time - started_)); }
  // The start time comes from the game once Play has returned. A test that starts the level twice
  // calls this again, or StepTo would still count from the first start.
  void PlayFromStart() {
    Play();
    started_ = game().startTime;
  }
  double started_ = 0;
};

TEST_F(HelpTest, TeasingClipsComeEveryFortySecondsWhenSwitchedOn) {
  AddCard("abcdefg", 1.0f);
  StoreProgress(0, 1, 100);
  // Zero switches the teasing on and one switches it off, as the checks below show.
  engine::PlayerPrefs::SetInt("tikeAtmax", 0);
  PlayFromStart();

  StepTo(39.9);
  EXPECT_EQ(CountPlayed(Source("Effects"), "teasing_male"), 0);
  StepTo(40.1);
  EXPECT_EQ(CountPlayed(Source("Effects"), "teasing_male"), 1);
  StepTo(80.1);
  EXPECT_EQ(CountPlayed(Source("Effects"), "teasing_male"), 2);

  // Switched off during the level: the timer stops at its next tick.
  engine::PlayerPrefs::SetInt("tikeAtmax", 1);
  // The 120 s tick plays nothing, so the count stays at 2, and it leaves no timer behind.
  StepTo(120.1);
  EXPECT_EQ(CountPlayed(Source("Effects"), "teasing_male"), 2);
  EXPECT_FALSE(game().IsInvoking("TikeAtmax"));
}

TEST_F(HelpTest, NoTeasingByDefaultNorAfterTheWin) {
  AddCard("abc");
  AddCard("def");
  StoreProgress(0, 1, 100);
  PlayFromStart();
  EXPECT_FALSE(game().IsInvoking("TikeAtmax"));

  // The preference is read when a level starts, so the scene is played again after the change.
  engine::PlayerPrefs::SetInt("tikeAtmax", 0);
  PlayFromStart();
  EXPECT_TRUE(game().IsInvoking("TikeAtmax"));
  // The last letter cancels the timer at once, before any time has passed; 45 s then lies beyond
  // the 40 s tick that would have played.
  TypeLetters("abc");
  EXPECT_FALSE(game().IsInvoking("TikeAtmax"));
  StepTo(45);
  EXPECT_EQ(CountPlayed(Source("Effects"), "teasing"), 0);
}

TEST_F(HelpTest, TheHelpWindowRetriesEveryFiveSecondsUntilTheQuestionIsOpen) {
  AddCard("abc");
  StoreProgress(0, 1, 100);  // a player who has finished a level before
  PlayFromStart();

  StepTo(299.9);
  EXPECT_EQ(log.Count("questioner is closed."), 0);
  StepTo(300.1);
  EXPECT_EQ(log.Count("questioner is closed."), 1);
  StepTo(310.1);
  EXPECT_EQ(log.Count("questioner is closed."), 3);  // 300, 305, 310
  // Opening at 311 takes until about 312.1, between the tries at 310 and 315, so the try at 315 is
  // the first to find the question open.
  StepTo(311);
  OpenQuestion();  // open from 312
  StepTo(314.9);
  EXPECT_FALSE(PopupOpen("HelpWindow"));
  StepTo(315.1);
  EXPECT_TRUE(PopupOpen("HelpWindow"));
  EXPECT_EQ(log.Count("questioner is closed."), 3);

  // The copy of the question mark stands last under the canvas and blinks.
  engine::GameObject& canvas = Find("Canvas");
  engine::GameObject& copy = canvas.GetChild(canvas.childCount() - 1);
  EXPECT_EQ(copy.name(), "QuestionMark");
  // Both objects have the same name, so only the address tells the copy from the original.
  EXPECT_NE(&copy, &Find("QuestionMark"));
  EXPECT_EQ(copy.GetComponent<engine::Animator>()->TriggerCount("Action"), 1);

  // Once per visit of the scene.
  StepTo(400);
  EXPECT_EQ(AnimatorOf("HelpWindow").TriggerCount("Action"), 1);
  EXPECT_EQ(log.Count("questioner is closed."), 3);

  // Closing the window removes the copy; the control on the page stays.
  Click(*Find("HelpWindow").GetComponentInChildren<CloseButton>()->GetComponent<engine::Button>());
  // A frame passes before the count, because a copy still waiting to be destroyed would make it 2.
  Step(1);
  int marks = 0;
  engine::WalkLoaded([&](engine::GameObject& g) { marks += g.name() == "QuestionMark"; }, true);
  EXPECT_EQ(marks, 1);
  EXPECT_NE(Find("PlayArea").FindChild("QuestionMark"), nullptr);
}

TEST_F(HelpTest, ANewPlayerGetsTheHelpWindowAfterSixtySeconds) {
  AddCard("abc");
  StoreProgress(0, 1, 100, /*playedBefore=*/false);
  PlayFromStart();
  // With the question open long before 60 s, the first try succeeds and the log line of a failed
  // try never appears.
  Click("NarrateButton");  // also keeps the start help away
  StepTo(59.9);
  EXPECT_FALSE(PopupOpen("HelpWindow"));
  StepTo(60.1);
  EXPECT_TRUE(PopupOpen("HelpWindow"));
  EXPECT_EQ(log.Count("questioner is closed."), 0);
}

TEST_F(HelpTest, TheQuestionMarkBlinksEveryThirtySecondsWhileTheQuestionIsOpen) {
  AddCard("abc");
  StoreProgress(0, 1, 100);
  PlayFromStart();
  OpenQuestion();
  engine::Animator& mark = AnimatorOf("QuestionMark");

  StepTo(29.9);
  EXPECT_EQ(mark.TriggerCount("Action"), 0);
  StepTo(30.1);
  EXPECT_EQ(mark.TriggerCount("Action"), 1);
  EXPECT_EQ(CountPlayed(Source("Music"), "help_blink"), 1);
  EXPECT_EQ(log.Count("question is open"), 1);

  // Closing at 45 makes the tick at 60 pass without a blink, but the timer runs on. After
  // reopening at 70 the next blink comes at 90, not 30 s after the reopening.
  StepTo(45);
  Click("HideQuestionButton");
  StepTo(60.1);
  EXPECT_EQ(mark.TriggerCount("Action"), 1);  // the question is closed: no blink
  StepTo(70);
  OpenQuestion();
  StepTo(90.1);
  EXPECT_EQ(mark.TriggerCount("Action"), 2);
  EXPECT_EQ(CountPlayed(Source("Music"), "help_blink"), 2);
}

TEST_F(HelpTest, ANewPlayerWhoDoesNothingSeesTheStartHelpAtTwentySeconds) {
  AddCard("abc");
  StoreProgress(0, 1, 100, /*playedBefore=*/false);
  PlayFromStart();
  EXPECT_TRUE(log.Contains("game help first time"));

  StepTo(19.9);
  EXPECT_FALSE(PopupOpen("StartHelp"));
  StepTo(20.1);
  EXPECT_TRUE(PopupOpen("StartHelp"));
  EXPECT_EQ(AnimatorOf("StartHelp").TriggerCount("Action"), 1);
}

TEST_F(HelpTest, ANewPlayerWhoFindsTheWayInNeverSeesTheStartHelp) {
  AddCard("abc");
  StoreProgress(0, 1, 100, /*playedBefore=*/false);
  PlayFromStart();
  // Opening the question once is enough: it is closed again well before 20 s, and the start help
  // still stays away.
  StepTo(5);
  Click("NarrateButton");
  Click("HideQuestionButton");
  StepTo(40);
  EXPECT_FALSE(PopupOpen("StartHelp"));
  EXPECT_EQ(AnimatorOf("StartHelp").TriggerCount("Action"), 0);
}

TEST_F(HelpTest, ANewPlayerWhoWinsBeforeTwentySecondsSeesNoStartHelpOverTheWinPage) {
  AddCard("abc");
  AddCard("def");
  StoreProgress(0, 1, 100, /*playedBefore=*/false);
  PlayFromStart();
  StepTo(5);
  TypeLetters("abc");
  StepTo(40);
  EXPECT_FALSE(PopupOpen("StartHelp"));
  EXPECT_EQ(AnimatorOf("StartHelp").TriggerCount("Action"), 0);
  EXPECT_TRUE(Find("WinPage").GetComponent<engine::Animator>()->GetBool("open")) << "the win page stays";
}

TEST_F(HelpTest, AnOpenPopupAtTwentySecondsIsClosedInsteadOfTheStartHelp) {
  AddCard("abc");
  StoreProgress(0, 1, 100, /*playedBefore=*/false);
  PlayFromStart();
  StepTo(10);
  Click("SettingsButton");
  ASSERT_TRUE(PopupOpen("SettingsWindow"));

  StepTo(20.1);
  EXPECT_FALSE(PopupOpen("SettingsWindow"));
  EXPECT_TRUE(log.Contains("find closeable"));
  EXPECT_FALSE(PopupOpen("StartHelp"));
  // The start help is dropped, not postponed: another 20 s later it is still closed.
  StepTo(40);
  EXPECT_FALSE(PopupOpen("StartHelp"));
}

TEST_F(HelpTest, APlayerWhoHasFinishedALevelHasNoStartHelp) {
  AddCard("abc");
  StoreProgress(0, 1, 100);
  PlayFromStart();
  Step(1);
  EXPECT_EQ(engine::FindObjectOfType<GameStartHelp>(), nullptr);
  EXPECT_FALSE(log.Contains("game help first time"));
  StepTo(25);
  EXPECT_FALSE(PopupOpen("StartHelp"));
}

TEST_F(HelpTest, TheBackKeyClosesOpenPopupsFirstThenOffersTheExit) {
  AddCard("abc");
  StoreProgress(0, 1, 100);
  PlayFromStart();
  // The key is released after one frame, so that two calls are two separate presses.
  auto back = [this] {
    engine::Input::PressKey(engine::KeyCode::Escape);
    Step(1);
    engine::Input::ReleaseKey(engine::KeyCode::Escape);
  };
  Click("SettingsButton");
  ASSERT_TRUE(PopupOpen("SettingsWindow"));

  back();
  EXPECT_FALSE(PopupOpen("SettingsWindow"));
  // One press does one thing: the exit dialog must not open along with the closing of the popup.
  EXPECT_TRUE(Find("ExitNo").GetComponent<CloseButton>()->closed);
  back();
  EXPECT_FALSE(Find("ExitNo").GetComponent<CloseButton>()->closed);
}

// The equivalent and blank-word kinds are explained when their first level starts.
struct KindHelpCase {
  int level;
  bool equivalent, blankWord;
};

class KindHelpTest : public HelpTest, public ::testing::WithParamInterface<KindHelpCase> {};

TEST_P(KindHelpTest, ShowsTheWindowOfTheLevel) {
  const KindHelpCase& c = GetParam();
  // Level 402 needs that many cards. The stored progress is the same for every case, so only the
  // level played decides which window opens, even for 201, which was passed long ago.
  for (int i = 0; i < 402; ++i) AddCard("ab");
  StoreProgress(401, 402, 100);
  Play(c.level);
  EXPECT_EQ(PopupOpen("EquivalentHelp"), c.equivalent);
  EXPECT_EQ(PopupOpen("BlankWordHelp"), c.blankWord);
}

// Levels 200 and 401 stand just before the two explained ones and must open neither window.
INSTANTIATE_TEST_SUITE_P(Levels, KindHelpTest,
                         ::testing::Values(KindHelpCase{402, true, false}, KindHelpCase{201, false, true},
                                           KindHelpCase{200, false, false}, KindHelpCase{401, false, false}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace lumvero::testing
