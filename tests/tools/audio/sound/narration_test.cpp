/*
 * Checks how a card becomes a line to speak and how recordings of that line become timings,
 * without running a speech program. Text goes through SpeakableLine, ScriptFor chooses the voice
 * and the lines for a card, and ApplyReading replaces them when a reading is given. TimeNarration
 * then works from sounds. Those sounds are built from tones and silences of known length, so the
 * expected times can be added up by hand.
 */
#include "tools/audio/sound/narration.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/content/card_json.h"
#include "tests/tools/audio/sound/sound_test_support.h"

namespace lumvero::audio {
namespace {

using testing::Tones;

// A line break becomes a comma and a space, but only a space where the line already ends in a mark
// such as ؟ or a comma. Breaks at either end vanish, runs of blanks shrink to one, and square
// brackets are dropped while their word stays. The comma is the Persian one even between Latin
// words.
TEST(SpeakableLine, MakesOneLineWithPausesForLineBreaks) {
  struct Case {
    std::u16string text;
    std::string line;
  };
  const std::vector<Case> cases = {
      {u"آن چیست که دندان دارد\nولی گاز نمی‌گیرد؟", "آن چیست که دندان دارد، ولی گاز نمی‌گیرد؟"},
      {u"سلام؟\nخوب", "سلام؟ خوب"},
      {u"یک،  \n  دو", "یک، دو"},
      {u"  یک\t\tدو  ", "یک دو"},
      {u"\n\nسلام\n", "سلام"},
      {u"داملا داملا [گؤل] اولار", "داملا داملا گؤل اولار"},
      {u"line\r\nbreak", "line، break"},
      {u"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SpeakableLine(c.text), c.line) << ToUtf8(c.text);
}

// Adds a test failure when parsing reports problems; front() is evaluated only in that case, so an
// empty list is fine. The result may still be null, which the caller checks.
std::unique_ptr<GameCard> Card(const std::string& json) {
  std::vector<std::string> problems;
  auto card = CardFromText(json, "level_0007.json", problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  return card;
}

// Takes the entries already joined by commas, without the enclosing brackets.
std::string MultiLang(const std::string& texts) {
  return R"({"kind": "MultiLangGameCard", "level": 7, "texts": [)" + texts + "]}";
}

// The strings go into the JSON unescaped, so they must not hold quotes or backslashes.
std::string Text(const std::string& language, const std::string& question) {
  return R"({"language": ")" + language + R"(", "text": {"question": ")" + question +
         R"(", "keypad": "ab", "answer": "ab"}})";
}

// Expected values are in the order level, spoken, voice, text, talkStretches, blankWord, upToWord,
// throughWord. With startIndex 12 and length 3, upToWord is the text before index 12 without its
// trailing space, and throughWord runs up to index 15. Index 16 with length 40 would reach 56, so
// it is cut at the text's end, 21.
TEST(ScriptFor, SaysEachKindOfCardItsWay) {
  struct Case {
    std::string name;
    std::string json;
    NarrationScript expected;
  };
  const std::string text = R"("text": {"question": "داملا داملا گؤل اولار", "keypad": "گؤل", "answer": "گؤل"})";
  // In the multi-language cases the order of preference is not the order in the file: faz wins
  // although it comes last, and az wins over an earlier en. A faz text of blanks is passed over.
  // The script counts as well as the language, so tr in Persian letters gets the fa voice.
  const std::vector<Case> cases = {
      {"plain", R"({"kind": "GameCard", "level": 7, )" + text + "}",
       {7, true, "fa", "داملا داملا گؤل اولار", false, false, "", ""}},
      {"extended", R"({"kind": "ExtendedGameCard", "level": 7, "soundTimes": [], )" + text + "}",
       {7, true, "fa", "داملا داملا گؤل اولار", true, false, "", ""}},
      {"blank word", R"({"kind": "GameCardBlankWord", "level": 7, )" + text +
                         R"(, "extra": {"muteStartTime": 0, "muteLength": 0, "startIndex": 12, "length": 3}})",
       {7, true, "fa", "داملا داملا گؤل اولار", false, true, "داملا داملا", "داملا داملا گؤل"}},
      {"blank word that opens the question", R"({"kind": "GameCardBlankWord", "level": 7, )" + text +
                                                 R"(, "extra": {"muteStartTime": 0, "muteLength": 0, "startIndex": 0, "length": 5}})",
       {7, true, "fa", "داملا داملا گؤل اولار", false, true, "", "داملا"}},
      {"blank word reaching past the end", R"({"kind": "GameCardBlankWord", "level": 7, )" + text +
                                               R"(, "extra": {"muteStartTime": 0, "muteLength": 0, "startIndex": 16, "length": 40}})",
       {7, true, "fa", "داملا داملا گؤل اولار", false, true, "داملا داملا گؤل", "داملا داملا گؤل اولار"}},
      {"equivalent", R"({"kind": "GameCardEquivalent", "level": 7, "guide": "", )" + text + "}",
       {7, false, "fa", "", false, false, "", ""}},
      {"multi-language in Fazari first", MultiLang(Text("en", "What is it?") + "," + Text("fa", "آن چیست؟") + "," +
                                                   Text("faz", "او نه‌دیر؟")),
       {7, true, "fa", "او نه‌دیر؟", false, false, "", ""}},
      {"multi-language with an empty Fazari text", MultiLang(Text("faz", " ") + "," + Text("fa", "آن چیست؟")),
       {7, true, "fa", "آن چیست؟", false, false, "", ""}},
      {"multi-language in Latin Azerbaijani", MultiLang(Text("en", "What is it?") + "," + Text("az", "Bu nədir?")),
       {7, true, "az", "Bu nədir?", false, false, "", ""}},
      {"multi-language in English only", MultiLang(Text("en", "What has keys?")),
       {7, true, "en", "What has keys?", false, false, "", ""}},
      {"Persian script under another language", MultiLang(Text("tr", "بو نه‌دیر؟")),
       {7, true, "fa", "بو نه‌دیر؟", false, false, "", ""}},
      {"multi-language extended reads its own text",
       R"({"kind": "MultiLangExtendedGameCard", "level": 7, "soundTimes": [], )" + text + "}",
       {7, true, "fa", "داملا داملا گؤل اولار", true, false, "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto card = Card(c.json);
    // A null card ends the whole test here, since the next line dereferences it.
    ASSERT_TRUE(card);
    const NarrationScript s = ScriptFor(*card);
    const NarrationScript& e = c.expected;
    EXPECT_EQ(s.level, e.level);
    EXPECT_EQ(s.spoken, e.spoken);
    EXPECT_EQ(s.voice, e.voice);
    EXPECT_EQ(s.text, e.text);
    EXPECT_EQ(s.talkStretches, e.talkStretches);
    EXPECT_EQ(s.blankWord, e.blankWord);
    EXPECT_EQ(s.upToWord, e.upToWord);
    EXPECT_EQ(s.throughWord, e.throughWord);
  }
}

constexpr double kLead = 0.1;
constexpr double kWindow = 0.011;  // a level window: how close an edge is found

// Only the flag is set. The texts can stay empty because the timing tests pass the recordings in
// directly.
NarrationScript BlankWordScript() {
  NarrationScript script;
  script.blankWord = true;
  return script;
}

// Takes trimmed the way the narrator trims them: the voice starts `kLead` in.
Sound Take(double voiced) { return Tones({{kLead, 0}, {voiced, 0.5f}, {0.25, 0}}); }

// A reading replaces the voice, the text and both partial lines, but leaves the card's own flags
// as they were. In a blank-word reading the brackets mark the hidden word: upToWord ends before
// them and throughWord ends with the marked word.
TEST(ApplyReading, SpeaksTheReadingWithTheAzerbaijaniVoice) {
  NarrationScript riddle{7, true, "fa", "گؤیدن گلیر", true, false, "", ""};
  ApplyReading(riddle, u"Göydən gəlir,\nağ paltarda.");
  EXPECT_EQ(riddle.voice, "az");
  EXPECT_EQ(riddle.text, "Göydən gəlir, ağ paltarda.");
  EXPECT_TRUE(riddle.talkStretches);
  EXPECT_FALSE(riddle.blankWord);

  NarrationScript blank{8, true, "fa", "داملا داملا گؤل اولار", false, true, "داملا داملا", "داملا داملا گؤل"};
  ApplyReading(blank, u"Damla-damla [göl] olar.");
  EXPECT_EQ(blank.text, "Damla-damla göl olar.");
  EXPECT_EQ(blank.upToWord, "Damla-damla");
  EXPECT_EQ(blank.throughWord, "Damla-damla göl");

  NarrationScript opening{9, true, "fa", "", false, true, "", ""};
  ApplyReading(opening, u"[Dost] dar gündə tanınar.");
  EXPECT_EQ(opening.upToWord, "") << "the word opens the line";
  EXPECT_EQ(opening.throughWord, "Dost");

  // Starts with leftover values in both partial lines to show that they are replaced and not kept.
  NarrationScript unmarked{10, true, "fa", "", false, true, "x", "x y"};
  ApplyReading(unmarked, u"Damla-damla göl olar.");
  EXPECT_EQ(unmarked.upToWord, "") << "without a mark the whole line is muted";
  EXPECT_EQ(unmarked.throughWord, "Damla-damla göl olar.");
}

// The shorter takes end their voice at 0.9 and 1.4 seconds. The word is taken to lie between those
// two ends, and the mute is widened by kMuteMargin on both sides.
TEST(TimeNarration, MutesTheWordBetweenTheEndsOfTheTwoShorterTakes) {
  const Sound full = Take(2.0);
  const Sound upTo = Take(0.8), through = Take(1.3);
  const NarrationTiming t = TimeNarration(BlankWordScript(), full, &upTo, &through, kLead);
  EXPECT_NEAR(t.length, full.seconds(), 1e-9);
  EXPECT_NEAR(t.muteStartTime, kLead + 0.8 - kMuteMargin, kWindow);
  EXPECT_NEAR(t.muteStartTime + t.muteLength, kLead + 1.3 + kMuteMargin, kWindow);
  EXPECT_TRUE(t.soundTimes.empty());
}

TEST(TimeNarration, KeepsTheMuteInsideTheRecordingAndLongEnough) {
  struct Case {
    std::string name;
    double upTo;     // voiced seconds of the take up to the word; 0: the word opens the line
    double through;  // and through it
    double start, end;
  };
  // 2.35 seconds, the length of the line that the mute must stay inside.
  const double full = kLead + 2.0 + 0.25;
  // A word of 0.02 seconds is stretched to kShortestMute by moving the end. A take whose voice
  // ends at 2.5 is cut at 2.35. When the shortest mute would run past the end, the start moves
  // back instead, so both limits hold.
  const std::vector<Case> cases = {
      {"the word opens the line", 0, 0.5, kLead - kMuteMargin, kLead + 0.5 + kMuteMargin},
      {"a word too short to hear", 1.0, 1.02, kLead + 1.0 - kMuteMargin, kLead + 1.0 - kMuteMargin + kShortestMute},
      {"a take longer than the line", 1.9, 2.4, kLead + 1.9 - kMuteMargin, full},
      {"the word closes the line", 1.9, 2.0, kLead + 1.9 - kMuteMargin, kLead + 2.0 + kMuteMargin},
      {"a short word at the very end", 2.12, 2.17, full - kShortestMute, full},
  };
  const Sound line = Take(2.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Sound upTo = Take(c.upTo), through = Take(c.through);
    // A null first take means that nothing is spoken before the word, so the mute is placed from
    // the lead.
    const NarrationTiming t = TimeNarration(BlankWordScript(), line, c.upTo > 0 ? &upTo : nullptr, &through, kLead);
    EXPECT_NEAR(t.muteStartTime, c.start, kWindow);
    EXPECT_NEAR(t.muteStartTime + t.muteLength, c.end, kWindow);
    // The tiny allowance absorbs floating-point rounding, while the edges above may be off by a
    // level window.
    EXPECT_GE(t.muteLength, kShortestMute - 1e-9);
    EXPECT_GE(t.muteStartTime, 0);
    EXPECT_LE(t.muteStartTime + t.muteLength, t.length + 1e-9);
  }
}

TEST(TimeNarration, ExtendedCardsTalkInTheVoicedStretches) {
  // The voice runs from 0.1 to 1.0 and from 1.3 to 2.0 seconds; the 0.3 second pause is long
  // enough to split it.
  const Sound full = Tones({{kLead, 0}, {0.9, 0.5f}, {0.3, 0}, {0.7, 0.5f}, {0.25, 0}});
  NarrationScript script;
  script.talkStretches = true;
  const NarrationTiming t = TimeNarration(script, full, nullptr, nullptr, kLead);
  ASSERT_EQ(t.soundTimes.size(), 2u);
  EXPECT_NEAR(t.soundTimes[0].start, kLead, kWindow);
  EXPECT_NEAR(t.soundTimes[0].end(), kLead + 0.9, kWindow);
  EXPECT_NEAR(t.soundTimes[1].start, kLead + 1.2, kWindow);
  EXPECT_NEAR(t.soundTimes[1].end(), kLead + 1.9, kWindow);
  EXPECT_EQ(t.muteLength, 0);

  // The same sound gives no stretches once the flag is off, so the script decides this and not the
  // recording.
  script.talkStretches = false;
  EXPECT_TRUE(TimeNarration(script, full, nullptr, nullptr, kLead).soundTimes.empty());
}

}  // namespace
}  // namespace lumvero::audio
