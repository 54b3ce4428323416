#include "tools/cards/pool_rules.h"

#include <map>

#include "game/content/utf16.h"
#include "tools/cards/content_rules.h"

namespace lumvero::tools {

std::vector<std::string> CheckPool(const std::vector<std::unique_ptr<GameCard>>& pool,
                                   const std::vector<std::unique_ptr<GameCard>>& levels,
                                   const std::function<std::string(int number)>& where) {
  std::map<std::u16string, int> levelOf;
  for (const auto& card : levels)
    if (card)
      for (const std::u16string& key : AnswerKeysOf(*card)) levelOf.emplace(key, card->level);
  std::vector<std::string> problems;
  std::map<std::u16string, int> riddleOf;
  for (const auto& card : pool) {
    if (!card) continue;
    for (const std::u16string& key : AnswerKeysOf(*card)) {
      const std::string word = "«" + ToUtf8(key) + "»";
      if (const auto level = levelOf.find(key); level != levelOf.end())
        problems.push_back(where(card->level) + ": stands for " + word + " as level " + std::to_string(level->second) +
                           " does; a daily riddle never repeats a level's answer");
      if (const auto [earlier, fresh] = riddleOf.emplace(key, card->level); !fresh)
        problems.push_back(where(card->level) + ": stands for " + word + " as daily riddle " +
                           std::to_string(earlier->second) + " does");
    }
  }
  return problems;
}

}  // namespace lumvero::tools
