#pragma once
// The rules that keep a card set good to play, beyond what the game checks when it loads it:
//  - no answer twice within 100 levels (an answer here also counts the one-word note of an
//    Azerbaijani riddle and the word an equivalent card asks about);
//  - no two near-identical questions (same words, once letters are normalised);
//  - no win-page note that names the answer of a later card;
//  - no riddle whose keypad types its one-word note in as many slots (a second answer);
//  - an answer is one word of letters: no second word (another order of the words would be
//    typed on the same keys) and no zero-width non-joiner (a compound is not an answer);
//  - Persian-script texts hold no Arabic ي, ك, ة or ى, no vowel marks, a zero-width non-joiner only
//    between two letters, and Persian plurals in ها and the prefix می joined with one;
//  - every narrated card (all kinds but the equivalent) has a question to narrate, and one in
//    Azerbaijani written in Persian script has a Latin-script reading for the Azerbaijani voice
//    (a blank word's reading marks the hidden word as [word]);
//  - the set holds whole seasons of 100 levels.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/game_card.h"

namespace lumvero::tools {

inline constexpr int kLevelsPerSeason = 100;
// The file beside the built cards that holds the readings: a table with columns level, reading.
inline constexpr const char* kReadingsFile = "readings.tsv";

using Readings = std::map<int, std::string>;  // level -> Latin-script reading (UTF-8)

// Whether a Persian-script text reads as Azerbaijani rather than Persian (by its letters ۆ, ؤ
// and ئ and by the small words of either language).
bool LooksAzerbaijani(std::u16string_view text);

// The problems of a set, each "<where(level)>: <what>". wholeSeasons false: a set that is no
// season of levels (the daily riddles' pool) may hold any number of cards.
std::vector<std::string> CheckContent(const std::vector<std::unique_ptr<GameCard>>& cards, const Readings& readings,
                                      const std::function<std::string(int level)>& where, bool wholeSeasons = true);

// What a card stands for, as the rule of repeated answers compares them: its answers (words
// normalised and run together), a riddle's one- or two-word note, an equivalent card's word.
std::set<std::u16string> AnswerKeysOf(const GameCard& card);

// The readings file's text and back; problems of a bad file are appended.
std::string ReadingsToText(const Readings& readings);
Readings ReadingsFromText(std::string_view text, const std::string& fileName, std::vector<std::string>& problems);

}  // namespace lumvero::tools
