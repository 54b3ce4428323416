#include "game/screens/choose_mission_manager.h"

#include <algorithm>
#include <string>

#include "game/content/game_card.h"
#include "game/platform/android_utility.h"
#include "game/progress/state.h"
#include "game/screens/choose_mission_season_changer.h"
#include "game/screens/switch_session.h"
#include "sdk/engine/core/log.h"
#include "sdk/l10n/localization_manager.h"

namespace lumvero {

// CreateSeasons and LoadLastSession divide by this result, so a setting below 1 is logged and
// replaced by 1.
int ChooseMissionManager::LevelsPerPage() const {
  if (levelsPerSeason >= 1) return levelsPerSeason;
  engine::Debug::LogError("levelsPerSeason must be at least 1; using 1");
  return 1;
}

void ChooseMissionManager::Start() {
  CreateSeasons();
  LoadLastSession();
  // Set before the buttons are checked: with maxPage still 0 the next button would be switched off
  // on every page.
  maxPage = static_cast<int>(levelsLayout.size());
  CheckTransactionButtons();
}

void ChooseMissionManager::CreateSeasons() {
  const int perPage = LevelsPerPage();
  const auto& all = State::AllGameCards;
  const int count = static_cast<int>(all.size());
  // Kept for Page, which may make a page's buttons long after this, when the level reached has
  // changed.
  levelReachedAtStart_ = State::CurrentLevelReached;
  filling_.clear();
  std::vector<GameCard*> cards;
  std::vector<engine::Ref<engine::GameObject>> pages;
  for (int i = 1; i <= count; ++i) {
    cards.push_back(all[static_cast<std::size_t>(i - 1)]);
    if (i % perPage == 0 || i == count) {
      // Taken before the call because CreateSeason empties cards: at i = 20 with 10 cards
      // collected, the page's first card is at 10.
      const std::size_t first = static_cast<std::size_t>(i) - cards.size();
      CreateSeason(cards, pages, i / perPage);
      filling_.back().first = first;
    }
  }
  levelsLayout = std::move(pages);
}

void ChooseMissionManager::CreateSeason(std::vector<GameCard*>& cards,
                                        std::vector<engine::Ref<engine::GameObject>>& pages, int seasonNumber) {
  engine::GameObject& where = parent ? parent->gameObject() : gameObject();
  engine::GameObject& copy = engine::Instantiate(levelsLayoutTemplate, where);
  copy.set_name("Season_" + std::to_string(seasonNumber));
  // A page that is not shown is left out of the frame (its buttons wake when it is opened).
  copy.SetActive(false);
  PageFilling filling;
  filling.count = cards.size();
  if (!layoutPositions.empty()) {
    // With ten pages to a layout, season numbers 1 to 10 take layout 0 and number 11 takes layout
    // 1.
    int index = (seasonNumber - 1) / kPagesPerLayout;
    if (index >= static_cast<int>(layoutPositions.size())) {
      engine::Debug::LogWarning("no layout for " + copy.name() + "; it uses the last one");
      index = static_cast<int>(layoutPositions.size()) - 1;
    }
    filling.layout = index;
  } else {
    engine::Debug::LogWarning("the level map has no layouts");
  }
  if (!copy.GetComponent<SwitchSession>()) engine::Debug::LogError("the page template has no SwitchSession");
  filling_.push_back(filling);
  pages.emplace_back(&copy);
  cards.clear();
}

bool ChooseMissionManager::PageMade(int index) const {
  return index >= 0 && index < static_cast<int>(filling_.size()) && filling_[static_cast<std::size_t>(index)].made;
}

engine::GameObject* ChooseMissionManager::Page(int index) {
  if (index < 0 || index >= static_cast<int>(levelsLayout.size()) || index >= static_cast<int>(filling_.size()))
    return nullptr;
  engine::GameObject* page = levelsLayout[static_cast<std::size_t>(index)].get();
  PageFilling& filling = filling_[static_cast<std::size_t>(index)];
  if (!page || filling.made) return page;
  filling.made = true;
  const auto& all = State::AllGameCards;
  // Both ends of the range are held within the current card list, so a list that has become
  // shorter since CreateSeasons gives fewer cards or none.
  const std::size_t first = std::min(filling.first, all.size());
  const std::vector<GameCard*> cards(all.begin() + static_cast<std::ptrdiff_t>(first),
                                     all.begin() + static_cast<std::ptrdiff_t>(std::min(first + filling.count, all.size())));
  const LayoutPositions* layout =
      filling.layout >= 0 ? &layoutPositions.at(static_cast<std::size_t>(filling.layout)) : nullptr;
  if (auto* session = page->GetComponent<SwitchSession>()) {
    // The buttons show the progress of the map's opening, whenever their page is made.
    const int reachedNow = State::CurrentLevelReached;
    // The shared value is replaced only while Initialize runs; without the restore after it,
    // progress made since the map started would be lost.
    State::CurrentLevelReached = levelReachedAtStart_;
    session->Initialize(cards, layout);
    State::CurrentLevelReached = reachedNow;
  }
  return page;
}

void ChooseMissionManager::OpenPage(int index, bool open) {
  engine::GameObject* shown = Page(index);
  if (!shown) return;
  if (open) {
    // Makes the neighbours' buttons ahead of a page turn. Page returns null for an index out of
    // range, so the first and last pages need no test here.
    Page(index - 1);
    Page(index + 1);
    shown->SetActive(true);
  }
  if (auto* session = shown->GetComponent<SwitchSession>()) open ? session->Open() : session->Close();
  // A closed page leaves the frame once its buttons have had the time to close.
  if (!open) Invoke("ParkClosedPages", kParkDelay, [this] { ParkClosedPages(); });
}

// Reads page when the timer fires, not when a page was closed, so a page that has been opened
// again by then stays active.
void ChooseMissionManager::ParkClosedPages() {
  const int pages = static_cast<int>(levelsLayout.size());
  const int shown = page >= pages ? pages - 1 : page;
  for (int i = 0; i < pages; ++i)
    if (i != shown && levelsLayout[static_cast<std::size_t>(i)] && levelsLayout[static_cast<std::size_t>(i)]->activeSelf())
      levelsLayout[static_cast<std::size_t>(i)]->SetActive(false);
}

void ChooseMissionManager::ShowSeasonOf(int index) {
  if (auto* changer = GetComponent<ChooseMissionSeasonChanger>()) changer->OnSeasonChange(index);
}

void ChooseMissionManager::LoadLastSession() {
  // Pages count from 0: at 10 per page, 9 finished levels give page 0 and 10 give page 1, which
  // starts with level 11. With 20 of 20 finished, page is 2, one past the end; it keeps that value
  // while the last page is opened.
  page = State::LevelFinished / LevelsPerPage();
  ShowSeasonOf(page);
  const int pages = static_cast<int>(levelsLayout.size());
  OpenPage(page >= pages ? pages - 1 : page, true);
}

// Levels count from 1, so level 1 is all[0]. A level out of range, a null card or an empty
// cardPlayable gives true.
bool ChooseMissionManager::CanOpenLevel(int level) {
  const auto& all = State::AllGameCards;
  if (!cardPlayable || level < 1 || level > static_cast<int>(all.size())) return true;
  GameCard* card = all[static_cast<std::size_t>(level - 1)];
  return !card || CardPlayable(cardPlayable, *card);
}

bool ChooseMissionManager::CardPlayable(const std::function<bool(GameCard&)>& playable, GameCard& card) {
  if (!playable || playable(card)) return true;
  engine::Debug::LogError("card " + card.name + " has error.");
  AndroidUtility::ShowToast(l10n::LocalizationManager::GetTranslation(kCardErrorTerm));
  return false;
}

void ChooseMissionManager::CheckTransactionButtons() {
  if (nextButton) nextButton->interactable = page < maxPage - 1;
  if (prevButton) prevButton->interactable = page > 0;
}

void ChooseMissionManager::DisableTransactionButtons() {
  if (nextButton) nextButton->interactable = false;
  if (prevButton) prevButton->interactable = false;
}

void ChooseMissionManager::OnClickNextPage() {
  DisableTransactionButtons();
  if (page < maxPage - 1) {
    OpenPage(page, false);
    page += 1;
    OpenPage(page, true);
  }
  ShowSeasonOf(page);
  CheckTransactionButtons();
}

void ChooseMissionManager::OnClickPrevPage() {
  DisableTransactionButtons();
  // Once every level is finished, page may lie past the end while the last page is on view. It is
  // brought back first, so the turn closes the page really shown.
  if (page >= static_cast<int>(levelsLayout.size())) page = maxPage - 1;
  if (page > 0) {
    OpenPage(page, false);
    page -= 1;
    OpenPage(page, true);
  }
  ShowSeasonOf(page);
  CheckTransactionButtons();
}

}  // namespace lumvero
