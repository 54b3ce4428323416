// The question's narration in the real play scene: the talking head by card kind, the muted
// stretch of a blank-word card, and the cards that are not narrated.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sdk/engine/animator.h"
#include "tests/scenes/play_fixture.h"

namespace lumvero::testing {
namespace {

// When a watched flag changed, in seconds from the start of the watch.
using Timeline = std::vector<std::pair<double, bool>>;

// Plays one card per test and compares when the head and the voice change with times worked out
// from the card. The clip starts one second after the tap, so a moment t of the clip is expected
// at 1 + t.
class NarrationTest : public PlayFixture {
 protected:
  // Requests the question and records the head's "open" and the voice's mute for `seconds`.
  void Narrate(double seconds) {
    engine::Animator& head = AnimatorOf("Head");
    engine::AudioSource& voice = Source("Voice");
    const double start = engine::Time::time;
    Click("NarrateButton");
    // The starting state is read after the tap, so the timelines hold only what changes in the
    // frames that follow.
    bool open = head.GetBool("open"), muted = voice.mute();
    while (engine::Time::time - start < seconds) {
      Step(1);
      // The assignment inside the call flips the remembered state and records the new value, so
      // true means the head has just begun to talk.
      if (head.GetBool("open") != open) headTimeline.emplace_back(engine::Time::time - start, open = !open);
      if (voice.mute() != muted) muteTimeline.emplace_back(engine::Time::time - start, muted = !muted);
    }
  }
  static void ExpectTimeline(const Timeline& actual, const Timeline& expected) {
    // The sizes must agree before the loop, which indexes both lists by the length of the actual
    // one.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
      // Changes are noticed only after a whole frame, so a time may be off by a frame; half a
      // frame more allows for rounding.
      EXPECT_NEAR(actual[i].first, expected[i].first, 1.5 * kFrame) << "change " << i;
      EXPECT_EQ(actual[i].second, expected[i].second) << "change " << i;
    }
  }
  // Narrate appends to these and does not clear them.
  Timeline headTimeline, muteTimeline;
};

TEST_F(NarrationTest, APlainCardTalksForTheLengthOfItsClip) {
  AddCard("abc", 2.0f);
  StoreProgress(0, 1, 100);
  Play();
  EXPECT_FALSE(questioner().IsOpen());

  Narrate(4);
  // The clip of 2 s runs from 1.0 to 1 + 2 = 3.0.
  ExpectTimeline(headTimeline, {{1.0, true}, {3.0, false}});
  EXPECT_TRUE(questioner().IsOpen());
  EXPECT_EQ(Source("Voice").clip, cards_[0]->clip);
}

TEST_F(NarrationTest, AnExtendedCardMovesTheHeadInItsStretches) {
  auto& card = AddCard<ExtendedGameCard>("abc", 2.0f);
  // Each pair is a start within the clip and a length: 0.2 for 0.5 s gives 1.2 to 1.7, and 1.0 for
  // 0.3 s gives 2.0 to 2.3.
  card.soundTimes = {{0.2f, 0.5f}, {1.0f, 0.3f}};
  StoreProgress(0, 1, 100);
  Play();

  Narrate(4);
  ExpectTimeline(headTimeline, {{1.2, true}, {1.7, false}, {2.0, true}, {2.3, false}});
}

TEST_F(NarrationTest, AnExtendedCardWithoutStretchesTalksForTheWholeClip) {
  AddCard<ExtendedGameCard>("abc", 1.5f);
  StoreProgress(0, 1, 100);
  Play();

  Narrate(4);
  ExpectTimeline(headTimeline, {{1.0, true}, {2.5, false}});
}

TEST_F(NarrationTest, ABlankWordCardMutesTheVoiceAndPlaysNoiseOverTheMissingWord) {
  auto& card = AddCard<GameCardBlankWord>("abc", 5.0f);
  card.text.question = u"one abc two";
  // The missing word starts 2 s into the clip and lasts 1.5 s, so the voice is muted from 3.0 to
  // 4.5. The head rests for the same stretch and then talks until the clip ends at 1 + 5 = 6.0.
  // The 4 and 3 match the place and length of "abc" in the question.
  card.extra = {2.0f, 1.5f, 4, 3};
  StoreProgress(0, 1, 100);
  Play();

  Narrate(7);
  EXPECT_TRUE(log.Contains("gcbw"));
  ExpectTimeline(muteTimeline, {{3.0, true}, {4.5, false}});
  ExpectTimeline(headTimeline, {{1.0, true}, {3.0, false}, {4.5, true}, {6.0, false}});
  EXPECT_FALSE(Source("Effects").isPlaying());  // the noise stopped with the word
  EXPECT_EQ(Source("Effects").clip, content_.sounds.noise);
}

TEST_F(NarrationTest, AnEquivalentCardOpensTheQuestionWithoutNarration) {
  // A negative length makes AddCard leave the clip out. For this kind of card that is normal: the
  // question opens and no warning is logged.
  AddCard<GameCardEquivalent>("abc", -1);
  StoreProgress(0, 1, 100);
  Play();

  Narrate(3);
  EXPECT_TRUE(headTimeline.empty());
  EXPECT_TRUE(questioner().IsOpen());
  EXPECT_FALSE(Source("Voice").isPlaying());
  EXPECT_FALSE(log.Contains("has no audio clip"));
}

// The same lack of a clip on a plain card logs a warning, and the request does not open the
// question.
TEST_F(NarrationTest, ACardWithoutClipIsShownButNotNarrated) {
  AddCard("abc", -1);
  StoreProgress(0, 1, 100);
  Play();

  Narrate(3);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "the game card in level 1 has no audio clip"));
  EXPECT_TRUE(headTimeline.empty());
  EXPECT_FALSE(questioner().IsOpen());
}

TEST_F(NarrationTest, AskingAgainWhileTheNarrationPlaysIsIgnored) {
  AddCard("abc", 3.0f);
  StoreProgress(0, 1, 100);
  Play();

  Click("NarrateButton");
  StepSeconds(1.5);
  headTimeline.clear();
  Narrate(2.5);  // asked at 1.5 s into a 3 s clip that started at 1 s
  // The clip runs from 1 to 4 s after the first tap and this watch starts at 1.5 s, so the head
  // closes at 4 - 1.5 = 2.5. A restarted narration would add further changes.
  ExpectTimeline(headTimeline, {{2.5, false}});
}

TEST_F(NarrationTest, HidingTheQuestionClosesThePanelWithAClick) {
  AddCard("abc", 1.0f);
  StoreProgress(0, 1, 100);
  Play();
  Click("NarrateButton");
  StepSeconds(1.1);
  // The history also holds earlier clicks, so only the difference counts.
  const int clicks = CountPlayed(Source("Effects"), "button_click");

  Click("HideQuestionButton");
  EXPECT_FALSE(questioner().IsOpen());
  EXPECT_FALSE(AnimatorOf("QuestionPage").GetBool("open"));
  EXPECT_EQ(CountPlayed(Source("Effects"), "button_click"), clicks + 1);

  Click("ShowQuestionButton");
  EXPECT_TRUE(AnimatorOf("QuestionPage").GetBool("open"));
}

TEST_F(NarrationTest, ACorrectAnswerStopsTheNarration) {
  AddCard("abc", 5.0f);
  AddCard("def");
  StoreProgress(0, 1, 100);
  Play();
  Click("NarrateButton");
  // The clip plays from 1 to 6 s, so the answer falls in the middle of it.
  StepSeconds(1.5);
  ASSERT_TRUE(Source("Voice").isPlaying());
  TypeLetters("abc");
  EXPECT_FALSE(Source("Voice").isPlaying());
}

TEST_F(NarrationTest, AWrongAnswerDuringTheNarrationHasNoRemark) {
  AddCard("abc", 5.0f);
  StoreProgress(0, 1, 100);
  Play();
  Click("NarrateButton");
  StepSeconds(1.5);
  TypeLetters("xxx");
  EXPECT_EQ(CountPlayed(Source("Voice"), "wrong_male"), 0);
  // 1.5 + 5 = 6.5 s is past the clip's end at 6 s, so the same wrong answer now gets its remark.
  // The x comes from the decoys AddCard puts on the keypad.
  StepSeconds(5);
  TypeLetters("xxx");
  EXPECT_EQ(CountPlayed(Source("Voice"), "wrong_male"), 1);
}

}  // namespace
}  // namespace lumvero::testing
