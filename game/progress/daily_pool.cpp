#include "game/progress/daily_pool.h"

#include <algorithm>

#include "game/progress/daily_calendar.h"

namespace lumvero {

CardSet LoadDailyPool(const std::filesystem::path& folder) {
  CardSet pool = LoadCardFolder(folder);
  std::stable_sort(pool.cards.begin(), pool.cards.end(),
                   [](const auto& a, const auto& b) { return a->level < b->level; });
  return pool;
}

const GameCard* PickDailyRiddle(const CardSet& pool, std::int64_t day) {
  const std::int64_t index = DailyPickIndex(day, static_cast<std::int64_t>(pool.cards.size()));
  return index < 0 ? nullptr : pool.cards[static_cast<std::size_t>(index)].get();
}

}  // namespace lumvero
