#pragma once
// Loading a card set: the documents in level order become the card list, and every problem with
// the content is one line naming its file. The game trusts what this checks:
//  - the card of position i has level i + 1;
//  - every answer letter can be typed from the keypad, and the answer has a letter;
//  - a blank-word card's positions lie inside its question;
//  - a multi-language card has a text for every card language.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/content/game_card.h"

namespace lumvero {

struct CardDocument {
  std::string fileName;  // named in problem lines
  std::string text;
};

struct CardSet {
  std::vector<std::unique_ptr<GameCard>> cards;  // every card that could be read, in order
  std::vector<std::string> problems;             // "<file>: <what>"; the set is usable when empty
  bool ok() const { return problems.empty(); }
};

// The content rules a single card must keep, as lines "<fileName>: <what>".
std::vector<std::string> CheckCard(const GameCard& card, const std::string& fileName);

CardSet LoadCardSet(const std::vector<CardDocument>& documents);
// The asset import of a folder: every *.json file in it, in natural order of file names
// ("level_2.json" before "level_10.json"), read through the engine's asset files; play code is
// handed the result.
CardSet LoadCardFolder(const std::filesystem::path& folder);

// Gives the cards the narration the build recorded: manifestText is a JSON array of
// {"level", "name", "path", "length"} with "soundTimes" for extended cards and "muteStartTime" /
// "muteLength" for blank-word cards, timed on the recording. Returns how many cards it narrated.
int ApplyNarration(std::vector<std::unique_ptr<GameCard>>& cards, const std::string& manifestText);

// The card index the authoring tool writes beside the cards: a head line, then one line a level
// in level order, "<level>\t<file name>\t<kind>\t<bytes>".
inline constexpr const char* kCardIndexFile = "index.tsv";
// The index of cards that stand at their levels, in the files the tool writes (CardFileName,
// CardToText).
std::string CardIndexText(const std::vector<std::unique_ptr<GameCard>>& cards);

// A card folder read through its index: every card is made at once with its level, kind and
// name, and no card file is opened or looked up until the card's first use, when its file is
// read and checked (with LoadCardSet's problem lines). The authoring tool checks that the files
// are the ones the index lists (FilesNotAsIndexed).
class IndexedCardFolder {
 public:
  // Null when the folder has no index, or one that the folder has outgrown (it holds the level
  // after the index's last): the folder is then read whole. Problems of the index are lines of
  // `set`.
  static std::unique_ptr<IndexedCardFolder> Open(const std::filesystem::path& folder);

  CardSet set;  // every card of the index; problems: the index's and those of the files read

  // Reads the card at this position from its file the first time; its problem lines (also
  // added to set.problems). A card whose file cannot be used keeps what the index gave it.
  std::vector<std::string> Read(std::size_t position);
  bool IsRead(std::size_t position) const { return position < read_.size() && read_[position]; }
  // Whether the card at this position has been read and had no problem: it can be played.
  bool IsSound(std::size_t position) const { return IsRead(position) && !broken_[position]; }

  // One line for each card file whose size is not the index's: "<file>: <n> bytes where the
  // index says <m>; build the set again". Looks up every file (the tool's check, not the game's).
  std::vector<std::string> FilesNotAsIndexed() const;

 private:
  std::filesystem::path folder_;
  std::vector<std::string> files_;
  std::vector<std::uintmax_t> bytes_;
  std::vector<bool> read_;
  std::vector<bool> broken_;
};

// "level_0007.json": the file name the authoring tool gives the card of a level.
std::string CardFileName(int level);
// Whether a sorts before b with digit runs compared as numbers.
bool NaturalLess(const std::string& a, const std::string& b);

}  // namespace lumvero
