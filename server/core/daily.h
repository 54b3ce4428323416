#pragma once
// The daily riddle: one riddle a calendar day (the service's time zone) for every player, from
// a pool of riddle cards that ships with the service, or the one an operator scheduled.
#include <cstdint>
#include <string>
#include <vector>

#include "server/storage/database.h"

namespace service {

// The pool's place of a day's riddle: the pool's riddles in the order of their numbers, one
// after the other, day by day (days since 1970-01-01). The game's offline pick is the same.
std::int64_t DailyPickIndex(std::int64_t day, std::int64_t poolSize);

// Coins for a solve that makes a streak of this many days.
std::int64_t DailyCoins(std::int64_t streak, int coins, int bonus, int cap);

struct DailyRiddle {
  std::int64_t number = 0;
  std::string card;    // the card's JSON, as the game reads its cards
  std::string answer;  // the answer without spaces
};

// Reads a riddle card (a GameCard or ExtendedGameCard with a question, a keypad and an answer
// the keypad can type); empty when it is fit, else what is wrong.
std::string ReadDailyCard(const std::string& text, DailyRiddle& riddle);

// Puts the cards of a folder (level_NNNN.json, the number is the card's level) into the pool
// as shipped riddles, replacing earlier texts of the same numbers; returns how many (-1: no such
// folder), and sets error for a folder or card that cannot be read (nothing is then written).
int LoadDailyPool(Database& db, const std::string& folder, std::string& error);
// The folder of the shipped pool: beside the installed program, else the source tree's.
std::string DefaultDailyPool();

// The riddle of a day, when the pool has any.
bool RiddleOfDay(Connection& c, std::int64_t day, DailyRiddle& riddle);

// A device's solves (and so its streak) go with its progress to the device it moves to.
void CopyDailySolves(Connection& c, const std::string& from, const std::string& to);

// Numbers of riddles an operator adds start here, away from the shipped ones.
inline constexpr std::int64_t kFirstAddedRiddle = 10001;

}  // namespace service
