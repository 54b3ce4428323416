#pragma once
// ChooseMissionManager: the level map. It lays every level out on pages of levelsPerSeason
// consecutive levels, opens the page of the next level to play and turns pages with the next
// and previous buttons. In its names a page is a "season"; ten pages make one season of the
// season skin beside it. A page is made when it is first shown or becomes the neighbour of the
// page shown, so that opening and leaving the map do not grow with the number of levels.
#include <vector>

#include "game/screens/layout_positions.h"
#include "sdk/engine/game_object.h"
#include "sdk/engine/object.h"
#include "sdk/engine/rect_transform.h"
#include "sdk/engine/ui.h"

namespace lumvero {

class GameCard;
class ChooseMissionSeasonChanger;

class ChooseMissionManager : public engine::Component {
 public:
  static constexpr int kPagesPerLayout = 10;
  // Only the page shown takes part in the frame: a closed page is made inactive this many
  // seconds after its closing.
  static constexpr double kParkDelay = 3;

  engine::Ref<engine::Button> nextButton;
  engine::Ref<engine::Button> prevButton;
  engine::Ref<engine::RectTransform> parent;    // where the pages are made
  engine::Prefab levelsLayoutTemplate;          // one page, with a SwitchSession
  // Every page, page 0 first; null for a page not made yet (see Page).
  std::vector<engine::Ref<engine::GameObject>> levelsLayout;
  // One layout per ten pages; pages past the last layout use the last one (logged).
  std::vector<LayoutPositions> layoutPositions;
  int page = 0;     // the open page, from 0
  int maxPage = 0;  // the number of pages
  int levelsPerSeason = 10;

  // Counts the pages of State::AllGameCards and notes the progress their buttons show; the
  // pages themselves are made by Page.
  void CreateSeasons();
  // Makes the page "Season_<seasonNumber>" of these cards, appends it to pages and empties cards.
  void CreateSeason(std::vector<GameCard*>& cards, std::vector<engine::Ref<engine::GameObject>>& pages,
                    int seasonNumber);
  // The page at index (from 0), made now (inactive, in page order under parent) if it was not
  // yet, its buttons showing the progress as it stood when the map started; null out of range.
  engine::GameObject* Page(int index);
  // Opens the page that holds the level after the last one won.
  void LoadLastSession();
  void CheckTransactionButtons();
  void DisableTransactionButtons();

  void OnClickNextPage();
  void OnClickPrevPage();

  void Start() override;  // CreateSeasons, LoadLastSession, maxPage, CheckTransactionButtons

 private:
  int LevelsPerPage() const;
  // The page and the pages a turn from it reaches are made; the page is opened or closed.
  void OpenPage(int index, bool open);
  void ParkClosedPages();
  void ShowSeasonOf(int index);

  int levelReachedAtStart_ = 0;
};

}  // namespace lumvero
