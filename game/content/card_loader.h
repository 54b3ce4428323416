#pragma once
// Loading a card set: the documents in level order become the card list, and every problem with
// the content is one line naming its file. The game trusts what this checks:
//  - the card of position i has level i + 1;
//  - every answer letter can be typed from the keypad, and the answer has a letter;
//  - a blank-word card's positions lie inside its question;
//  - a multi-language card has a text for every card language.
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
// ("level_2.json" before "level_10.json"). This reads files; play code is handed the result.
CardSet LoadCardFolder(const std::filesystem::path& folder);

// Gives the cards the narration the build recorded: manifestText is a JSON array of
// {"level", "name", "path", "length"} with "soundTimes" for extended cards and "muteStartTime" /
// "muteLength" for blank-word cards, timed on the recording. Returns how many cards it narrated.
int ApplyNarration(std::vector<std::unique_ptr<GameCard>>& cards, const std::string& manifestText);

// "level_0007.json": the file name the authoring tool gives the card of a level.
std::string CardFileName(int level);
// Whether a sorts before b with digit runs compared as numbers.
bool NaturalLess(const std::string& a, const std::string& b);

}  // namespace lumvero
