#include "game/play/next_level.h"

#include <algorithm>
#include <string>

#include "game/content/game_card.h"
#include "game/play/level_controller.h"
#include "game/progress/state.h"
#include "sdk/engine/core/log.h"

namespace lumvero {

namespace {
constexpr char16_t kPersianYeh = u'\u06CC';
}

void NextLevel::OnClick(Lumvero& game) {
  const IGameCard& active = *State::ActiveGameCard();
  // The level number doubles as the list index of the following card: with 12 cards, level 11
  // gives index 11, the last card, and level 12 stops here.
  const std::size_t next = static_cast<std::size_t>(active.GetLevel());
  if (next >= State::AllGameCards.size()) {
    engine::Debug::LogWarning("level " + active.GetLevelNumber() + " is the last level: there is no next card");
    return;
  }
  GameCard* card = State::AllGameCards[next];
  const auto& keypad = card->GetKeypadChars();
  if (std::find(keypad.begin(), keypad.end(), kPersianYeh) != keypad.end())
    engine::Debug::LogWarning("the keypad of level " + card->GetLevelNumber() + " has the Persian yeh");
  if (card->GetQuestion().find(kPersianYeh) != std::u16string::npos)
    engine::Debug::LogWarning("the question of level " + card->GetLevelNumber() + " has the Persian yeh");

  State::set_ActiveGameCard(card);
  game.OnGameStart(*card);
  const std::vector<char16_t> answer = card->GetAnswer();
  // Comparing i + 1 keeps an empty answer from wrapping below zero.
  for (std::size_t i = 0; i + 1 < answer.size(); ++i) game.OnClickKeypadButton(*card, answer[i]);
}

}  // namespace lumvero
