#pragma once
// The rules of the daily riddles' pool, beside the content rules it shares with the levels: no
// answer twice in the pool, and none that a level's card stands for (its answer or its note).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/content/game_card.h"

namespace lumvero::tools {

std::vector<std::string> CheckPool(const std::vector<std::unique_ptr<GameCard>>& pool,
                                   const std::vector<std::unique_ptr<GameCard>>& levels,
                                   const std::function<std::string(int number)>& where);

}  // namespace lumvero::tools
