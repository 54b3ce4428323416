#pragma once
// The shipped pool of daily riddles (assets/daily) and the offline pick of a day's riddle from
// it, by the same rule as the service.
#include <cstdint>
#include <filesystem>

#include "game/content/card_loader.h"

namespace lumvero {

// The pool's cards, in the order of their numbers.
CardSet LoadDailyPool(const std::filesystem::path& folder);
// The riddle of a day, or nullptr for an empty pool.
const GameCard* PickDailyRiddle(const CardSet& pool, std::int64_t day);

}  // namespace lumvero
