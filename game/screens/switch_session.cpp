#include "game/screens/switch_session.h"

#include <string>

#include "game/content/game_card.h"
#include "game/content/scene_names.h"
#include "game/screens/my_button.h"
#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/core/rect_transform.h"

namespace lumvero {

void SwitchSession::Initialize(const std::vector<GameCard*>& cards, const LayoutPositions* layoutPosition) {
  const std::size_t slots = layoutPosition ? layoutPosition->positionList.size() : 0;
  if (cards.size() > slots)
    engine::Debug::LogWarning("the layout of " + name() + " has " + std::to_string(slots) + " positions for " +
                              std::to_string(cards.size()) + " levels");
  for (std::size_t i = 0; i < cards.size(); ++i) {
    // The button's name and look follow the card's own level, while its position follows the
    // card's place in the list. The card pointers must not be null.
    const int level = cards[i]->GetLevel();
    engine::GameObject& copy = engine::Instantiate(templateButton, gameObject());
    copy.set_name("Level_" + std::to_string(level));
    if (auto* levelButton = copy.GetComponent<MyButton>()) levelButton->SetLevelNumber(level);
    if (i < slots) copy.transform().anchoredPosition = layoutPosition->positionList[i];
  }
}

void SwitchSession::Open() { Stagger(true); }

void SwitchSession::Close() { Stagger(false); }

void SwitchSession::Stagger(bool open) {
  double delay = 0;
  for (int k = 0; k < gameObject().childCount(); ++k) {
    // The current frame time stands in for the coming ones: at 0.02 s and multiplier 3 the
    // children wait 0.06, 0.12 and 0.18 s.
    delay += static_cast<double>(engine::Time::deltaTime) * multiplier;
    engine::Ref<engine::Animator> animator = gameObject().GetChild(k).GetComponent<engine::Animator>();
    StartCoroutine(SetOpenLater(animator, delay, open));
  }
}

engine::Routine SwitchSession::SetOpenLater(engine::Ref<engine::Animator> animator, double delay, bool open) {
  co_await engine::WaitForSeconds(delay);
  if (animator) animator->SetBool(kOpenBool, open);
}

}  // namespace lumvero
