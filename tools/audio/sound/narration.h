#pragma once
// Narration of the cards: what the narrator says for a card, and how the recording is timed
// for the card's talking head (extended cards) and muted word (blank-word cards).
#include <string>
#include <string_view>
#include <vector>

#include "game/content/game_card.h"
#include "tools/audio/sound/sound_scan.h"

namespace lumvero::audio {

struct NarrationScript {
  int level = 0;
  bool spoken = true;          // equivalent cards are shown, never narrated
  std::string voice = "fa";    // espeak-ng voice; Azerbaijani in Persian script is read from its reading
  std::string text;            // one line of UTF-8
  bool talkStretches = false;  // extended cards: the head talks in the voiced stretches
  bool blankWord = false;      // blank-word cards: the word is muted
  std::string upToWord;        // the question before the hidden word (may be empty)
  std::string throughWord;     // the question up to and with the hidden word
};

// Multi-language cards are read in their first language of faz, fa, az, tr, en with a text,
// by that language's voice unless the text is in Persian script.
NarrationScript ScriptFor(const GameCard& card);

// The voice of an Azerbaijani reading in Latin script.
inline constexpr const char* kReadingVoice = "az";

// Has the script speak a card's Latin-script reading with the Azerbaijani voice instead of its
// question. A blank word is marked in the reading as [word]; without the mark the whole line is
// muted, so that the word is never heard.
void ApplyReading(NarrationScript& script, std::u16string_view reading);

// One line for the speaker: a line break becomes a pause (a Persian comma, unless the line ends
// in punctuation already), tabs and runs of spaces one space, the brackets that mark a blank
// word go, and the ends are trimmed.
std::string SpeakableLine(std::u16string_view text);

struct NarrationTiming {
  double length = 0;                         // seconds
  std::vector<Stretch> soundTimes;           // extended cards
  double muteStartTime = 0, muteLength = 0;  // blank-word cards
};

// The mute of a blank word starts this much before the word's measured start and ends this
// much after its end, since the takes only approximate where the word lies in the whole line.
inline constexpr double kMuteMargin = 0.06;
// Shortest mute of a blank word, so that a misjudged word is still covered by the noise.
inline constexpr double kShortestMute = 0.2;

// Times the trimmed recording of the whole question. For blank-word cards, upToWord and
// throughWord are the recordings of the question up to the word and through it, trimmed with the
// same lead (so the voice starts at the same moment in all three); upToWord is null when the word
// opens the question. The word is muted from the end of the first to the end of the second,
// widened by kMuteMargin and to at least kShortestMute, within the recording.
NarrationTiming TimeNarration(const NarrationScript& script, const Sound& full, const Sound* upToWord,
                              const Sound* throughWord, double lead, const VoiceOptions& options = {});

}  // namespace lumvero::audio
