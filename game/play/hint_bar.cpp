#include "game/play/hint_bar.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "game/content/i_game_card.h"
#include "game/content/utf16.h"
#include "game/play/char_manager.h"
#include "game/play/level_controller.h"
#include "game/play/questioner.h"
#include "game/progress/state.h"
#include "game/progress/store.h"
#include "sdk/engine/core/log.h"

namespace lumvero {
namespace {

// The keys still on the keypad whose letter the answer does not hold, in keypad order.
std::vector<engine::GameObject*> KeysNotInAnswer(const Questioner& q, const IGameCard& card) {
  std::vector<engine::GameObject*> keys;
  if (!q.keypadLayout) return keys;
  const std::vector<char16_t> answer = card.GetAnswer();
  for (const auto& child : q.keypadLayout->children()) {
    engine::GameObject* key = child.get();
    auto* manager = key->GetComponent<CharManager>();
    auto* button = key->GetComponent<engine::Button>();
    if (!manager || !manager->textBox || !button || !button->interactable || manager->textBox->text.empty()) continue;
    const std::u16string letter = ToUtf16(manager->textBox->text);
    if (letter.size() == 1 && std::find(answer.begin(), answer.end(), letter[0]) == answer.end()) keys.push_back(key);
  }
  return keys;
}

}  // namespace

Questioner* HintBar::ConcreteQuestioner() const {
  return game ? dynamic_cast<Questioner*>(game->questioner.get()) : nullptr;
}

void HintBar::Start() {
  if (!letterPrice || !game) return;
  try {
    letterPrice->text = std::to_string(game->HintPrice(State::ActiveGameCard()->GetLevel()));
  } catch (const std::exception&) {
    // no card to play: the scene goes back to the map
  }
}

bool HintBar::CanHelp() const { return game && !game->isFinished && !game->disableInput && ConcreteQuestioner(); }

int HintBar::RemovableLetters() const {
  const Questioner* q = ConcreteQuestioner();
  return q ? static_cast<int>(KeysNotInAnswer(*q, *State::ActiveGameCard()).size()) : 0;
}

void HintBar::OnRemoveLetters() {
  if (!CanHelp() || RemovableLetters() == 0) return;
  Store* store = Store::GetInstance();
  if (!store || !store->SpendMoney(removeLettersPrice)) return;
  ++game->helpUsed;
  std::vector<engine::GameObject*> keys = KeysNotInAnswer(*ConcreteQuestioner(), *State::ActiveGameCard());
  keys.resize(std::min<std::size_t>(keys.size(), kLettersRemoved));
  for (engine::GameObject* key : keys) {
    key->GetComponent<engine::Button>()->interactable = false;
    key->GetComponent<CharManager>()->CharClear();
  }
  engine::Debug::Log("hint: " + std::to_string(keys.size()) + " keypad letters taken off");
}

void HintBar::OnRevealAnswer() {
  if (!CanHelp()) return;
  Store* store = Store::GetInstance();
  if (!store || !store->SpendMoney(revealAnswerPrice)) return;
  ++game->helpUsed;
  const IGameCard& card = *State::ActiveGameCard();
  const std::vector<char16_t> answer = card.GetAnswer();
  Questioner& q = *ConcreteQuestioner();
  const int slots = static_cast<int>(game->playerInputs.size());
  q.ClearAnswerBox(0, slots);
  for (int i = 0; i < slots && i < static_cast<int>(answer.size()); ++i) {
    game->playerInputs[static_cast<std::size_t>(i)] = answer[static_cast<std::size_t>(i)];
    q.SetChar(i, answer[static_cast<std::size_t>(i)]);
  }
  game->activeIndex = slots;
  game->lastCorrectIndex = slots - 1;
  game->OnLetterAdded(card);
}

}  // namespace lumvero
