#pragma once
// GameSeasonChanger: the play scene's season skin. It shows the question page, win page and
// decoration of the variant that the level and the card's kind call for, hands that question
// page's questioner and that win page to the level controller, and starts the season's music.
// It sits on the level controller's object and starts before it.
#include <functional>
#include <vector>

#include "game/screens/season_changer.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"

namespace lumvero {

class IGameCard;

class GameSeasonChanger : public SeasonChanger {
 public:
  std::vector<engine::Ref<engine::GameObject>> questionPages;  // each carries a Questioner
  std::vector<engine::Ref<engine::GameObject>> winPages;       // each carries a WinPage
  std::vector<engine::Ref<engine::GameObject>> seasonUi;       // the decorations
  int totalSeasons = 0;  // how many entries of the three lists are hidden before one is shown

  // The page variant for a level and the card's kind: 0 up to level 100, 1 up to 200, then 2
  // (blank-word) or 3 up to 400, then 5 (blank-word), 7 (equivalent) or 4. Never 6.
  static int VariantIndex(int level, const IGameCard& card);
  // The music for a level, one clip every 50 levels, held at the last of clipCount clips.
  static int MusicIndex(int level, int clipCount);

  template <class QuestionerT>
  QuestionerT* GetQuestioner(int index) const;

  // Has UpdateScene hand the chosen pages to the level controller on this object, through its
  // SetQuestioner(QuestionerT) and SetWinPage(WinPageT), by pointer or by reference.
  template <class Controller, class QuestionerT, class WinPageT>
  void BindLevelController();

  void Start() override;  // UpdateScene, then UpdateMusic
  void UpdateScene() override;
  void UpdateMusic() override;

  int variant() const { return variant_; }  // chosen by the last UpdateScene; -1 before

 private:
  static void SetActive(const std::vector<engine::Ref<engine::GameObject>>& list, int index, bool active);
  std::function<void(engine::GameObject& questionPage, engine::GameObject& winPage)> handOver_;
  int variant_ = -1;
};

template <class QuestionerT>
QuestionerT* GameSeasonChanger::GetQuestioner(int index) const {
  if (index < 0 || index >= static_cast<int>(questionPages.size())) return nullptr;
  const auto& page = questionPages[static_cast<std::size_t>(index)];
  return page ? page->GetComponent<QuestionerT>() : nullptr;
}

template <class Controller, class QuestionerT, class WinPageT>
void GameSeasonChanger::BindLevelController() {
  handOver_ = [this](engine::GameObject& questionPage, engine::GameObject& winPage) {
    Controller* controller = GetComponent<Controller>();
    if (!controller) return;
    if (QuestionerT* q = questionPage.GetComponent<QuestionerT>()) {
      if constexpr (requires { controller->SetQuestioner(q); })
        controller->SetQuestioner(q);
      else
        controller->SetQuestioner(*q);
    }
    if (WinPageT* w = winPage.GetComponent<WinPageT>()) {
      if constexpr (requires { controller->SetWinPage(w); })
        controller->SetWinPage(w);
      else
        controller->SetWinPage(*w);
    }
  };
}

}  // namespace lumvero
