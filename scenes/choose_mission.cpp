#include "scenes/choose_mission.h"

#include <algorithm>
#include <memory>
#include <string>

#include "game/content/scene_names.h"
#include "game/progress/setting.h"
#include "game/progress/state.h"
#include "game/progress/store.h"
#include "game/progress/wallet.h"
#include "game/screens/choose_mission_manager.h"
#include "game/screens/choose_mission_season_changer.h"
#include "game/screens/my_button.h"
#include "game/screens/switch_session.h"
#include "scenes/layout.h"
#include "scenes/screen_parts.h"
#include "scenes/season_downloads.h"
#include "sdk/l10n/localize.h"

namespace lumvero::scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;

std::shared_ptr<const engine::AnimatorController> LevelButtonController() {
  static const auto controller = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "LevelButton";
    engine::Tween in;
    in.kind = engine::TweenKind::SlideIn;
    in.duration = 0.25f;
    in.offset = {0, -60};
    engine::Tween out;
    out.kind = engine::TweenKind::FadeOut;
    out.duration = 0.2f;
    c->rules = {{kOpenBool, 1, in}, {kOpenBool, 0, out}};
    c->startHidden = true;
    return std::shared_ptr<const engine::AnimatorController>(c);
  }();
  return controller;
}

// A level button of the map's manager: a tap opens its level when the map lets it.
void BuildLevelButton(GameObject& object, const Ref<ChooseMissionManager>& map) {
  engine::RectTransform& rect = object.transform();
  rect.sizeDelta = {190, 190};
  auto& image = object.AddComponent<engine::Image>();
  auto& button = object.AddComponent<engine::Button>();
  Animate(object, LevelButtonController());
  auto& level = object.AddComponent<MyButton>();
  level.lockedSprite = "map/level_locked";
  level.passedSprite = "map/level_passed";
  level.currentSprite = "map/level_current";
  level.image = &image;
  level.button = &button;
  level.text = &Label("Label", object, Fill(), "", 64);
  // The click handler holds references it can test rather than raw pointers, since it may run when
  // the button or the map is gone.
  Ref<MyButton> ref(level);
  button.onClick.AddListener([ref, map] {
    // Without a map there is no one to ask and the level opens; with one, CanOpenLevel decides.
    if (!ref || (map && !map->CanOpenLevel(ref->levelIndex))) return;
    ref->OnClickSelectGameCard();
  });
}

void BuildPage(GameObject& page, const Ref<ChooseMissionManager>& map) {
  page.transform().StretchToParent();
  auto& session = page.AddComponent<SwitchSession>();
  // Only the recipe is stored here. The map reference is captured by value, because the parameter
  // ends with this call while the template is used later.
  session.templateButton = {"Level", [map](GameObject& object) { BuildLevelButton(object, map); }};
}

}  // namespace

std::vector<LayoutPositions> MapLayouts(int levelCount) {
  // Both divisions round up, so a single level beyond a full page adds a page, and a single page
  // beyond a full layout adds a layout. With no levels the count of pages is 0, and the max still
  // yields one layout.
  const int pages = (levelCount + kLevelsPerPage - 1) / kLevelsPerPage;
  const int layouts = std::max(1, (pages + ChooseMissionManager::kPagesPerLayout - 1) / ChooseMissionManager::kPagesPerLayout);
  std::vector<LayoutPositions> out;
  for (int k = 0; k < layouts; ++k) {
    LayoutPositions layout;
    // A winding road from the bottom up, two levels a row, first from the right; every other
    // season's road leans the other way.
    const float lean = k % 2 == 0 ? 60.0f : -60.0f;
    for (int slot = 0; slot < kLevelsPerPage; ++slot) {
      const int row = slot / 2;
      // The starting side flips on every row, so the road turns instead of jumping across. In the
      // first layout slots 0 to 3 have x 290, -170, -290 and 170, with y -420 for the first two
      // and -220 for the others: slot 2 lies above slot 1 on the left.
      const bool rightSide = (slot % 2 == 0) == (row % 2 == 0);
      const float x = (rightSide ? 230.0f : -230.0f) + (row % 2 == 0 ? lean : -lean);
      layout.positionList.push_back({x, -420.0f + 200.0f * static_cast<float>(row)});
    }
    out.push_back(std::move(layout));
  }
  return out;
}

void BuildChooseMission(engine::Scene& /*scene*/, const GameContent& content) {
  AddMusicPlayer(content.sounds);

  AddState(content);
  GameObject::Create("Store").AddComponent<Store>();
  AddSetting();

  GameObject& canvas = Node("Canvas", nullptr, At(0, 0, engine::kCanvasWidth, engine::kCanvasHeight));
  GameObject& backgrounds = Node("Backgrounds", &canvas, Fill());
  GameObject& characters = Node("Characters", &canvas, Fill());
  std::vector<GameObject*> backgroundList, characterList;
  for (int i = 0; i < kMapSeasons; ++i) {
    const std::string n = std::to_string(i + 1);
    backgroundList.push_back(
        &Panel("MapBackground_" + std::to_string(i), backgrounds, Fill(), Color::white(), "backgrounds/map_season_" + n)
             .gameObject());
    characterList.push_back(
        &Panel("Character_" + std::to_string(i), characters, At(-300, 680, 340, 434), Color::white(), "characters/season_" + n)
             .gameObject());
  }
  // The hero's name on a plate at the hero's feet, above the page's top row of levels.
  Panel("CharacterNamePlate", canvas, At(-300, 452, 540, 100), Color::white(), "ui/name_plate").raycastTarget = false;
  GameObject& characterName = Node("CharacterName", &canvas, At(-300, 452, 460, 80));
  auto& nameLabel = characterName.AddComponent<engine::Text>();
  nameLabel.fontSize = 48;
  characterName.AddComponent<l10n::Localize>().term = "character_1";

  Panel("WalletIcon", canvas, At(240, 860, 90, 90), Color::white(), "ui/coin");
  Label("Wallet", canvas, At(370, 860, 180, 110), "0", 56).gameObject().set_tag(wallet::kTag);

  GameObject& pages = Node("Pages", &canvas, Fill(0, 300, 0, 500));
  // The map reads right to left: the next page's arrow is on the left and points left.
  auto& prev = IconButton("PrevButton", canvas, At(400, -830, 150, 150), "ui/back");
  auto& next = IconButton("NextButton", canvas, At(-400, -830, 150, 150), "ui/next");
  IconButton("HomeButton", canvas, At(0, -830, 150, 150), "ui/home", [] {
    if (SceneFader* fader = SceneFader::Find()) fader->FadeTo("Main Menu");
  });
  SceneFader& fader = AddSceneFader(canvas);

  GameObject& map = GameObject::Create("LevelMap");
  auto& manager = map.AddComponent<ChooseMissionManager>();
  manager.levelsPerSeason = kLevelsPerPage;
  manager.parent = &pages.transform();
  manager.nextButton = &next;
  manager.prevButton = &prev;
  manager.levelsLayoutTemplate = {"Page", [owner = Ref<ChooseMissionManager>(manager)](GameObject& page) {
                                     BuildPage(page, owner);
                                   }};
  manager.cardPlayable = content.cardPlayable;
  manager.layoutPositions = MapLayouts(static_cast<int>(content.cards.size()));
  next.onClick.AddListener(manager, &ChooseMissionManager::OnClickNextPage);
  prev.onClick.AddListener(manager, &ChooseMissionManager::OnClickPrevPage);

  auto& changer = map.AddComponent<ChooseMissionSeasonChanger>();
  changer.totalSeasons = kMapSeasons;
  for (GameObject* c : characterList) changer.characters.emplace_back(c);
  for (GameObject* b : backgroundList) changer.backgrounds.emplace_back(b);
  changer.characterName = &nameLabel;
  changer.clips = content.sounds.seasonMusic;
  changer.clipsCount = static_cast<int>(changer.clips.size());
  AddSeasonDownloads(changer, canvas, At(250, 640, 540, 150), content, nullptr);

  AddBackKey(nullptr, fader.animator.get());
}

}  // namespace lumvero::scenes
