#pragma once
// ChooseMissionManager: the level map. It lays every level out on pages of levelsPerSeason
// consecutive levels, opens the page of the next level to play and turns pages with the next
// and previous buttons. In its names a page is a "season"; ten pages make one season of the
// season skin beside it. A page's buttons are made when it is first shown or becomes the
// neighbour of the page shown, so that opening and leaving the map hardly grow with the number
// of levels.
#include <cstddef>
#include <functional>
#include <vector>

#include "game/screens/layout_positions.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/core/rect_transform.h"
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
  std::vector<engine::Ref<engine::GameObject>> levelsLayout;  // the pages made, page 0 first
  // One layout per ten pages; pages past the last layout use the last one (logged).
  std::vector<LayoutPositions> layoutPositions;
  int page = 0;     // the open page, from 0
  int maxPage = 0;  // the number of pages
  int levelsPerSeason = 10;
  // Reads a level's card at its first use and tells whether it can be played; empty: every
  // card can be played as it is.
  std::function<bool(GameCard&)> cardPlayable;
  static constexpr const char* kCardErrorTerm = "card_cannot_open";

  // Whether the level's card can be played, asked before a level button opens it: a card that
  // cannot is logged as "card <name> has error." and the player, who stays on the map, is told
  // so by a short message (the term kCardErrorTerm).
  bool CanOpenLevel(int level);
  // Whether playable lets the card be played (empty: every card can); one that it does not is
  // logged as "card <name> has error." and the player is told so by the short message.
  static bool CardPlayable(const std::function<bool(GameCard&)>& playable, GameCard& card);

  // Makes the pages "Season_<n>" from State::AllGameCards; a page's buttons are made by Page.
  void CreateSeasons();
  // Makes the page "Season_<seasonNumber>" for these cards, appends it to pages and empties cards.
  void CreateSeason(std::vector<GameCard*>& cards, std::vector<engine::Ref<engine::GameObject>>& pages,
                    int seasonNumber);
  // The page at index (from 0) with its buttons, made now if they were not yet, showing the
  // progress as it stood when the map started; null out of range.
  engine::GameObject* Page(int index);
  // Whether the buttons of the page at index have been made.
  bool PageMade(int index) const;
  // Opens the page that holds the level after the last one won.
  void LoadLastSession();
  void CheckTransactionButtons();
  void DisableTransactionButtons();

  void OnClickNextPage();
  void OnClickPrevPage();

  void Start() override;  // CreateSeasons, LoadLastSession, maxPage, CheckTransactionButtons

 private:
  int LevelsPerPage() const;
  // The buttons of the page and of the pages a turn from it reaches are made; the page is
  // opened or closed.
  void OpenPage(int index, bool open);
  void ParkClosedPages();
  void ShowSeasonOf(int index);

  // What a page's buttons are made from: its cards' place in State::AllGameCards and its layout.
  struct PageFilling {
    std::size_t first = 0, count = 0;
    int layout = -1;  // into layoutPositions; -1: none
    bool made = false;
  };
  std::vector<PageFilling> filling_;  // one per page
  int levelReachedAtStart_ = 0;
};

}  // namespace lumvero
