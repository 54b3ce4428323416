/*
 * Turns a card into lines to speak and, once they are recorded, into the times of its talking
 * stretches and muted word. ScriptFor chooses text and voice, ApplyReading may then swap in a
 * Latin-script reading, and TimeNarration measures the recordings. ApplyReading relies on the
 * blankWord flag that ScriptFor sets, so it has to come second. No state is kept between calls;
 * the script carries what the next step needs.
 */
#include "tools/audio/sound/narration.h"

#include <algorithm>

#include "game/content/extended_game_card.h"
#include "game/content/game_card_blank_word.h"
#include "game/content/game_card_equivalent.h"
#include "game/content/multi_lang_game_card.h"
#include "game/content/utf16.h"

namespace lumvero::audio {
namespace {

// One character in these ranges is enough, so a mixed line counts as Persian script. The ranges
// lie outside the surrogates, which is why testing single UTF-16 units works.
bool PersianScript(std::u16string_view text) {
  return std::any_of(text.begin(), text.end(), [](char16_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
  });
}

// Text in Persian script is read by the Persian voice whatever its language.
std::string VoiceOf(Languages language, std::u16string_view text) {
  if (PersianScript(text)) return "fa";
  switch (language) {
    case Languages::az: return "az";
    case Languages::tr: return "tr";
    case Languages::en: return "en";
    case Languages::faz:
    case Languages::fa: break;
  }
  return "fa";
}

// Returns -1 when there is no take or no voice in it; TimeNarration tests for a negative value.
// Using the last stretch makes pauses inside the take irrelevant.
double LastEnd(const Sound* take, const VoiceOptions& options) {
  if (!take) return -1;
  const std::vector<Stretch> voiced = VoicedStretches(*take, options);
  return voiced.empty() ? -1 : voiced.back().end();
}

}  // namespace

std::string SpeakableLine(std::u16string_view text) {
  static constexpr std::u16string_view kPauses = u"،,.؛;:!؟?";
  std::u16string line;
  bool space = false, lineBreak = false;  // waiting for the next word
  for (char16_t c : text) {
    if (c == u'[' || c == u']' || c == u'\r') continue;
    if (c == u'\n') {
      lineBreak = true;
    } else if (c == u' ' || c == u'\t') {
      space = true;
    } else {
      // Separators are written only once another word follows, which trims the ends and folds
      // runs. "a \n b" becomes "a، b", while "a.\nb" becomes "a. b".
      if (!line.empty() && lineBreak && kPauses.find(line.back()) == std::u16string_view::npos) line.push_back(u'،');
      if (!line.empty() && (space || lineBreak)) line.push_back(u' ');
      space = lineBreak = false;
      line.push_back(c);
    }
  }
  return ToUtf8(line);
}

NarrationScript ScriptFor(const GameCard& card) {
  NarrationScript script;
  script.level = card.level;
  if (dynamic_cast<const GameCardEquivalent*>(&card)) {
    script.spoken = false;
    return script;
  }
  script.talkStretches = dynamic_cast<const ExtendedGameCard*>(&card) != nullptr;
  if (const auto* multi = dynamic_cast<const MultiLangGameCard*>(&card)) {
    for (Languages language : {Languages::faz, Languages::fa, Languages::az, Languages::tr, Languages::en}) {
      const std::u16string question = multi->GetQuestion(language);
      std::string line = SpeakableLine(question);
      // A question of nothing but spaces or brackets is empty after cleaning, so the next language
      // gets its turn.
      if (line.empty()) continue;
      script.text = std::move(line);
      script.voice = VoiceOf(language, question);
      break;
    }
    return script;
  }
  const std::u16string& question = card.text.question;
  script.text = SpeakableLine(question);
  if (const auto* blank = dynamic_cast<const GameCardBlankWord*>(&card)) {
    const GameCardBlankWord::Text& word = blank->GetExtra();
    // Both ends are kept inside the question, since substr throws for a start past the end. With
    // 10 characters, startIndex 7 and length 5 give from 7 and to 10.
    const std::size_t from = std::min<std::size_t>(question.size(), static_cast<std::size_t>(std::max(0, word.startIndex)));
    const std::size_t to = std::min(question.size(), from + static_cast<std::size_t>(std::max(0, word.length)));
    script.blankWord = true;
    // Both lines begin at the start of the question, not at the word, so their recordings can be
    // measured on the same time axis as the full one.
    script.upToWord = SpeakableLine(std::u16string_view(question).substr(0, from));
    script.throughWord = SpeakableLine(std::u16string_view(question).substr(0, to));
  }
  return script;
}

void ApplyReading(NarrationScript& script, std::u16string_view reading) {
  script.voice = kReadingVoice;
  script.text = SpeakableLine(reading);
  if (!script.blankWord) return;
  const std::size_t open = reading.find(u'['), close = reading.find(u']');
  if (open == std::u16string_view::npos || close == std::u16string_view::npos || close < open) {
    script.upToWord.clear();
    script.throughWord = script.text;
    return;
  }
  script.upToWord = SpeakableLine(reading.substr(0, open));
  script.throughWord = SpeakableLine(reading.substr(0, close + 1));
}

NarrationTiming TimeNarration(const NarrationScript& script, const Sound& full, const Sound* upToWord,
                              const Sound* throughWord, double lead, const VoiceOptions& options) {
  NarrationTiming timing;
  timing.length = full.seconds();
  if (script.talkStretches) timing.soundTimes = VoicedStretches(full, options);
  if (script.blankWord) {
    const double length = timing.length;
    double start = LastEnd(upToWord, options);
    if (start < 0) start = lead;
    double end = LastEnd(throughWord, options);
    if (end < 0) end = length;
    // start is clamped first because it is the lower bound for end. Takes ending at 1.50 and 2.10
    // in a 3 s recording give a mute from 1.44 to 2.16.
    start = std::clamp(start - kMuteMargin, 0.0, length);
    end = std::clamp(end + kMuteMargin, start, length);
    // Widens towards the end first and then back from it. In a 3 s recording, 2.84 to 2.91 becomes
    // 2.80 to 3.00; a recording shorter than kShortestMute is muted whole.
    if (end - start < kShortestMute) {
      end = std::min(length, start + kShortestMute);
      start = std::max(0.0, end - kShortestMute);
    }
    timing.muteStartTime = start;
    timing.muteLength = end - start;
  }
  return timing;
}

}  // namespace lumvero::audio
