#pragma once
// The rules that keep a card set good to play, beyond what the game checks when it loads it:
//  - no answer twice in the whole set (an answer here also counts the one-word note of an
//    Azerbaijani riddle and the word an equivalent card asks about), unless the later card says
//    why it may (its repeatWhy note);
//  - no two near-identical questions (same words, once letters are normalised), and no riddle
//    told again in another language (the same concepts, by the lexicon);
//  - no win-page note that names the answer of a later card;
//  - no riddle whose keypad types its one-word note or another good answer in as many slots;
//  - an answer is one word of letters: no second word (another order of the words would be
//    typed on the same keys) and no zero-width non-joiner (a compound is not an answer);
//  - a keypad holds only letters of its text's alphabet (no "w" for Azerbaijani);
//  - a saying's blank covers one whole word, and its reading marks the same word;
//  - Persian-script texts hold no Arabic ي, ك, ة or ى, no vowel marks, a zero-width non-joiner only
//    between two letters, and Persian plurals in ها and the prefix می joined with one;
//  - every narrated card (all kinds but the equivalent) has a question to narrate, and one in
//    Azerbaijani written in Persian script has a Latin-script reading of as many words for the
//    Azerbaijani voice (a blank word's reading marks the hidden word as [word]);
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

// What the table says of a card beyond what its file holds.
struct CardNotes {
  std::vector<std::string> alternatives;  // other good answers (UTF-8), one word each
  std::string repeatWhy;                  // why it may ask an answer another card asks
  std::string style;                      // how a riddle is told: "description" for a plain one
  bool operator==(const CardNotes& other) const {
    return alternatives == other.alternatives && repeatWhy == other.repeatWhy && style == other.style;
  }
};
using Notes = std::map<int, CardNotes>;  // level -> notes
// The file beside the built cards that holds the notes: columns level, alternatives, repeatWhy, style.
inline constexpr const char* kNotesFile = "notes.tsv";
// The lexicon beside the cards' table and the built cards: columns concept, words.
inline constexpr const char* kLexiconFile = "lexicon.tsv";

// Concepts by the words that name them in the cards' languages and scripts, to find a riddle
// told twice in two languages. A form that ends in * stands for every word that starts with it.
class Lexicon {
 public:
  void Add(const std::string& meaning, std::u16string_view form);
  std::set<std::string> ConceptsOf(std::u16string_view text) const;
  bool Empty() const { return exact_.empty() && prefixes_.empty(); }

 private:
  std::map<std::u16string, std::string> exact_;
  std::map<std::u16string, std::string> prefixes_;  // the form without its *
};

// Everything the rules read beside the cards.
struct SetExtras {
  Readings readings;
  Notes notes;
  Lexicon lexicon;
};

// Whether a Persian-script text reads as Azerbaijani rather than Persian (by its letters ۆ, ؤ
// and ئ and by the small words of either language).
bool LooksAzerbaijani(std::u16string_view text);

// The problems of a set, each "<where(level)>: <what>".
std::vector<std::string> CheckContent(const std::vector<std::unique_ptr<GameCard>>& cards, const SetExtras& extras,
                                      const std::function<std::string(int level)>& where);

// How the set's riddles are framed ("... بو نه‌دیر؟", "آن چیست که ...") and how many are plain
// descriptions (style "description"), as shares per language and season: one line per language
// for the whole set, then one per season.
std::string VarietyReport(const std::vector<std::unique_ptr<GameCard>>& cards, const Readings& readings,
                          const Notes& notes);

// The side files' texts and back; problems of a bad file are appended.
std::string ReadingsToText(const Readings& readings);
Readings ReadingsFromText(std::string_view text, const std::string& fileName, std::vector<std::string>& problems);
std::string NotesToText(const Notes& notes);
Notes NotesFromText(std::string_view text, const std::string& fileName, std::vector<std::string>& problems);
Lexicon LexiconFromText(std::string_view text, const std::string& fileName, std::vector<std::string>& problems);

}  // namespace lumvero::tools
