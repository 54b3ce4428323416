#include "app/build_list.h"

#include <memory>
#include <string>

#include "app/asset_path.h"
#include "game/content/card_loader.h"
#include "game/progress/daily_pool.h"
#include "game/progress/state.h"
#include "scenes/build_list.h"
#include "scenes/season_downloads.h"
#include "sdk/engine/application.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/prefs.h"

namespace app {

namespace {
std::string& BundleHostSetting() {
  static std::string url;
  return url;
}
}  // namespace

void SetBundleHost(std::string url) { BundleHostSetting() = std::move(url); }
std::string BundleHost() { return BundleHostSetting(); }

namespace {

struct LoadedContent {
  lumvero::CardSet daily;  // the daily riddles' pool
  lumvero::CardSet whole;  // a card folder without an index, read at once
  std::unique_ptr<lumvero::IndexedCardFolder> indexed;  // else its cards, each read at its first use
  lumvero::CardSet& cards() { return indexed ? indexed->set : whole; }
  lumvero::scenes::GameContent content;
};

LoadedContent& Content();

// The narration's clips go onto the cards the first time a card is read or the play scene is
// built, not at start: only the play scene uses them, and the menu's first frame comes sooner.
void ApplyNarrationOnce() {
  static bool applied = false;
  if (applied) return;
  applied = true;
  LoadedContent& c = Content();
  const std::string assets = engine::Application::assetsFolder();
  if (lumvero::ApplyNarration(c.cards().cards, ReadAsset(assets, "narration/manifest.json")) == 0 &&
      !c.cards().cards.empty())
    engine::Debug::LogWarning("Content: no narration was found (the build's lumvero_narration target makes it)");
  lumvero::ApplyNarration(c.daily.cards, ReadAsset(assets, "daily_narration/manifest.json"));
}

// Reads the card at this position of an indexed folder at its first use, logging its problems;
// whether it can be played.
bool ReadCard(lumvero::IndexedCardFolder& indexed, std::size_t position) {
  ApplyNarrationOnce();  // before the card's file, whose clip the narration's replaces
  for (const std::string& problem : indexed.Read(position)) engine::Debug::LogError("Content: " + problem);
  return indexed.IsSound(position);
}

LoadedContent& Content() {
  static const std::unique_ptr<LoadedContent> loaded = [] {
    auto c = std::make_unique<LoadedContent>();
    const std::string assets = engine::Application::assetsFolder();
    c->indexed = lumvero::IndexedCardFolder::Open(assets + "/cards");
    if (!c->indexed) c->whole = lumvero::LoadCardFolder(assets + "/cards");
    for (const std::string& problem : c->cards().problems) engine::Debug::LogWarning("Content: " + problem);
    for (auto& card : c->cards().cards) c->content.cards.push_back(card.get());
    c->daily = lumvero::LoadDailyPool(assets + "/daily");
    for (const std::string& problem : c->daily.problems) engine::Debug::LogWarning("Daily riddles: " + problem);
    if (c->daily.ok() && !c->daily.cards.empty()) c->content.dailyPool = &c->daily;
    // The cards of an index are checked when they are first played; a folder read whole was
    // checked at start.
    if (c->indexed)
      c->content.cardPlayable = [indexed = c->indexed.get()](lumvero::GameCard& card) {
        return card.level >= 1 && ReadCard(*indexed, static_cast<std::size_t>(card.level - 1));
      };
    c->content.sounds = lumvero::scenes::DefaultPlaySounds(ReadAsset(assets, "audio/manifest.json"));
    // The season music comes from the service's bundles; the shipped clips play when it cannot.
    c->content.seasonDownloads = lumvero::scenes::DownloadedSeasonMusic(c->content.sounds);
    return c;
  }();
  return *loaded;
}

// The cards the play scene can show before it is loaded again: the active card and the next.
void ReadCardsToPlay() {
  LoadedContent& c = Content();
  if (!c.indexed) return;
  int level = 0;
  try {
    level = lumvero::State::ActiveGameCard()->GetLevel();
  } catch (const std::exception&) {
    level = engine::PlayerPrefs::GetInt("LevelReached", 1);  // the play scene is the first one loaded
  }
  for (int position : {level - 1, level})
    if (position >= 0) ReadCard(*c.indexed, static_cast<std::size_t>(position));
}

}  // namespace

std::vector<engine::SceneEntry> GameBuildList() {
  Content().content.bundleHost = BundleHost();  // the setting as it stands now
  std::vector<engine::SceneEntry> list = lumvero::scenes::BuildList(Content().content);
  for (engine::SceneEntry& entry : list)
    if (entry.name == "Game Scene")
      entry.build = [build = std::move(entry.build)](engine::Scene& scene) {
        ApplyNarrationOnce();
        ReadCardsToPlay();
        if (build) build(scene);
      };
  return list;
}
std::vector<std::string> GameContentProblems() { return Content().cards().problems; }

}  // namespace app
