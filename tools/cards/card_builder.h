#pragma once
// Building a card set from an authoring table.
//
// Columns (header names; order free; only level is required):
//   level, kind (a card class name, GameCard when empty), question, answer, keypad,
//   shortDescription, clip (path under assets/), clipLength (seconds),
//   GameCardBlankWord: muteStartTime, muteLength, startIndex, length
//   GameCardEquivalent: guide
//   ExtendedGameCard, MultiLangExtendedGameCard: soundTimes ("start:length start:length ...")
//   MultiLangGameCard: language (faz, fa, az, tr, en or the language's name); one row per
//     language with the same level, each imported as that language's text.
//   reading: the Latin-script reading of an Azerbaijani question in Persian script, which the
//     narrator speaks with the Azerbaijani voice (a blank word marked as [word]); a multi-language
//     card gives it on its faz row, else its az question is the reading.
//   alternatives: other good answers, one word each, separated by spaces (no keypad may type them
//     in the answer's slots); repeatWhy: why the card may ask an answer another card asks; style:
//     how a riddle is told ("description" for a plain one, counted by the variety report).
// Each card then runs FixProblems and RtlFix.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/content/game_card.h"
#include "tools/cards/card_table.h"
#include "tools/cards/content_rules.h"

namespace lumvero::tools {

struct BuildOptions {
  bool makeKeypad = false;  // make empty keypads from the answer plus decoys
  int decoys = 4;
  std::uint32_t seed = 1;
};

struct BuiltSet {
  std::vector<std::unique_ptr<GameCard>> cards;  // in level order
  std::vector<std::string> problems;             // "<table>:<line>: <what>"
  std::map<int, std::string> readings;           // level -> reading, for the narrator
  Notes notes;                                   // level -> alternatives and repeatWhy
};

BuiltSet BuildCards(const Table& table, const std::string& tableName, const BuildOptions& options);

// The seed for one keypad: the set's seed, the level and the language's place.
std::uint32_t KeypadSeed(std::uint32_t seed, int level, int languageIndex);

}  // namespace lumvero::tools
