#include "scenes/main_menu.h"

#include "game/service/offline_mark.h"

#include <string>
#include <vector>

#include "game/play/help_box.h"
#include "game/progress/setting.h"
#include "game/progress/state.h"
#include "game/progress/store.h"
#include "game/progress/wallet.h"
#include "game/screens/alert.h"
#include "game/screens/is_first_time.h"
#include "game/screens/main_menu_season_changer.h"
#include "game/screens/menu_tutorial.h"
#include "game/screens/reverse_mask.h"
#include "game/screens/save_notice.h"
#include "game/service/offline_mark.h"
#include "scenes/language_page.h"
#include "scenes/daily_parts.h"
#include "scenes/layout.h"
#include "scenes/localized.h"
#include "scenes/menu_online_pages.h"
#include "scenes/menu_outreach_pages.h"
#include "scenes/popup_queue.h"
#include "scenes/screen_parts.h"
#include "scenes/season_downloads.h"
#include "sdk/engine/bind.h"
#include "sdk/l10n/localization_manager.h"

namespace lumvero::scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;

constexpr Color kDark{0, 0, 0, 0.7f};


// The tour of the menu for a first-time player: a dark overlay with a spotlight on each control.
void AddTutorial(GameObject& canvas, Server& server) {
  GameObject& overlay = Node("Tutorial", &canvas, Fill());
  overlay.AddComponent<IsFirstTime>();
  auto& tutorial = overlay.AddComponent<MenuTutorial>();

  GameObject& maskObject = Node("Mask", &overlay, Fill());
  auto& mask = maskObject.AddComponent<ReverseMask>();
  mask.BindHelpBox<HelpBox>();
  tutorial.reverseMask = &mask;
  GameObject& hole = Node("Spotlight", &maskObject, At(0, -150, 460, 220));
  mask.transparent = &hole.transform();
  // The hole's corners are dimmed as well, so that only the control itself stands out.
  Panel("SpotlightCorners", hole, Fill(), kDark, "ui/spotlight").raycastTarget = false;
  // The four shades start empty; the mask sizes them around the spotlight.
  const Box left{.anchorMin = {0, 0.5f}, .anchorMax = {0, 0.5f}, .pivot = {0, 0.5f}, .sizeDelta = {0, 0}};
  const Box right{.anchorMin = {1, 0.5f}, .anchorMax = {1, 0.5f}, .pivot = {1, 0.5f}, .sizeDelta = {0, 0}};
  const Box top{.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .sizeDelta = {0, 0}};
  const Box bottom{.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .sizeDelta = {0, 0}};
  mask.left = &Panel("MaskLeft", maskObject, left, kDark).gameObject().transform();
  mask.right = &Panel("MaskRight", maskObject, right, kDark).gameObject().transform();
  mask.top = &Panel("MaskTop", maskObject, top, kDark).gameObject().transform();
  mask.bottom = &Panel("MaskBottom", maskObject, bottom, kDark).gameObject().transform();

  GameObject& box = Panel("HelpBox", maskObject, At(0, 250, 860, 220), Color::white(), "ui/help_box").gameObject();
  auto& helpBox = box.AddComponent<HelpBox>();
  helpBox.messageText = &Label("Message", box, Fill(24, 16, 24, 16), "", 42);
  helpBox.SetMessage(l10n::LocalizationManager::GetTranslation("tutorial_welcome"));
  mask.helpBox = &box.transform();

  auto step = [&canvas](const char* target, const char* text) {
    return MenuTutorial::Help::HelpItem{&canvas.Child(target).transform(), text, std::nullopt};
  };
  MenuTutorial::Help menu{kMenuTutorialGroup, std::vector<MenuTutorial::Help::HelpItem>{}};
  menu.items->push_back(step("PlayButton", ""));
  menu.items->push_back(step("Wallet", ""));
  menu.items->push_back(step("SettingsButton", ""));
  tutorial.helps.push_back(std::move(menu));
  // The tips follow the language.
  auto& tips = overlay.AddComponent<TutorialTips>();
  tips.tutorial = &tutorial;
  tips.groupKey = kMenuTutorialGroup;
  tips.terms = {"tutorial_play", "tutorial_wallet", "tutorial_settings"};

  engine::Button& next = TermButton("TutorialNext", overlay, At(0, -845, 340, 120), "tutorial_next",
                                    engine::Bind(tutorial, &MenuTutorial::GoToNext, kMenuTutorialGroup));
  // The tour waits for the start's pages, and covers the first-run hint while it shows.
  auto& gate = overlay.AddComponent<TourGate>();
  gate.server = &server;
  gate.parts = {&maskObject, &next.gameObject()};
  gate.coveredParts = {canvas.FindChild("FirstRunHint")};
}

// What this run's saved game is, told once a run: it cannot be written (play without saving, or
// quit), or a damaged one was put aside.
void AddSaveNotice(GameObject& popups) {
  auto& notice = GameObject::Create("SaveNotice").AddComponent<SaveNotice>();
  Alert& notKept = Popup("SaveNotKeptPage", popups, "", "");
  LocalizePopup(notKept, "save_not_kept_title", "save_not_kept_text");
  GameObject& frame = notKept.gameObject().Child("Frame");
  // The close button (which the back key presses too) plays on without saving.
  GameObject& play = frame.Child("CloseButton");
  play.set_name("SavePlayButton");
  // Wide enough for "play without saving" in every language, with Larger text too.
  play.transform().anchoredPosition = {-205, -320};
  play.transform().sizeDelta = {390, 130};
  if (GameObject* caption = play.FindChild("Caption")) ShowTerm(*caption, "save_play_without");
  TermButton("SaveQuitButton", frame, At(205, -320, 390, 130), "save_quit",
             engine::Bind(notice, &SaveNotice::OnClickQuit));
  notice.notKeptPage = &notKept;
  Alert& recovered = Popup("SaveRecoveredPage", popups, "", "");
  LocalizePopup(recovered, "save_recovered_title", "save_recovered_text");
  notice.recoveredPage = &recovered;
}

}  // namespace

void BuildMainMenu(engine::Scene& /*scene*/, const GameContent& content) {
  // The music player comes first: it is made before any scene-start code and survives.
  AddMusicPlayer(content.sounds);

  AddState(content);
  auto& store = GameObject::Create("Store").AddComponent<Store>();
  Server& server = AddServiceClient();
  auto& setting = AddSetting();

  GameObject& canvas = Node("Canvas", nullptr, At(0, 0, engine::kCanvasWidth, engine::kCanvasHeight));
  Panel("Background", canvas, Fill(), Color{0.96f, 0.93f, 0.86f, 1}, "backgrounds/menu");

  // One decoration per season, each with the icon banner view that belongs to it.
  GameObject& seasons = Node("Seasons", &canvas, Fill());
  std::vector<BannerViewer*> banners;
  std::vector<GameObject*> uis;
  for (int i = 0; i < kMenuSeasons; ++i) {
    const std::string n = std::to_string(i + 1);
    GameObject& ui = Panel("MenuSeason_" + std::to_string(i), seasons, Fill(), Color::white(),
                           "backgrounds/menu_season_" + n)
                         .gameObject();
    Panel("Character", ui, At(0, 420, 520, 640), Color::white(), "characters/season_" + n);
    banners.push_back(&AddBannerView("IconBanner", ui, At(-400, 620, 170, 170), false));
    uis.push_back(&ui);
  }

  Label("Title", canvas, At(0, 820, 900, 160), "Lumvero", 96);
  // A still glow: the menu rests when nothing happens (the reward pages' lights turn).
  Panel("RewardLight", canvas, At(0, -150, 560, 560), Color{1, 0.93f, 0.6f, 0.8f}, "ui/light");
  TermButton("PlayButton", canvas, At(0, -150, 460, 220), "menu_play", [] {
    if (SceneFader* fader = SceneFader::Find()) fader->FadeTo("Choose Mission");
  });
  Panel("WalletIcon", canvas, At(200, -500, 90, 90), Color::white(), "ui/coin");
  Label("Wallet", canvas, At(330, -500, 180, 110), "0", 56).gameObject().set_tag(wallet::kTag);
  auto& settingsButton = IconButton("SettingsButton", canvas, At(-330, -500, 130, 130), "ui/settings");
  // A small mark in the corner while the game service cannot be reached.
  GameObject& offline = Node("OfflineMark", &canvas, At(390, 690, 220, 64));
  auto& offlineMark = offline.AddComponent<OfflineMark>();
  GameObject& markBox = Panel("OfflineBadge", offline, Fill(), Color{0.35f, 0.35f, 0.38f, 0.85f}).gameObject();
  TermLabel("OfflineText", markBox, Fill(10, 4, 10, 4), "offline_mark", 32).color = Color::white();
  offlineMark.mark = &markBox;
  markBox.SetActive(OfflineMark::Offline());
  TermLabel("FirstRunHint", canvas, At(0, -800, 900, 100), "menu_first_run_hint", 40)
      .gameObject()
      .AddComponent<IsFirstTime>();

  GameObject& popups = Node("Popups", &canvas, Fill());
  Alert& settings = Popup("SettingsWindow", popups, "تنظیمات", "");
  settingsButton.onClick.AddListener(settings, &Alert::Show);
  AddSoundSwitches(setting, settings);
  CompleteSettings(settings, popups);

  AddDailyEntry(canvas, popups, content, server);
  AddTutorial(canvas, server);
  auto& handler = GameObject::Create("FunctionHandler").AddComponent<FunctionHandler>();
  AddOnlinePages(canvas, settings, handler, server);
  AddOutreach(canvas, server);
  // Over the tutorial and the other pages: a fresh store after a damaged one starts the tour.
  AddSaveNotice(Node("SaveNotices", &canvas, Fill()));
  engine::Animator& coins = AddCoinCollect(canvas, store, handler);
  ExitDialog exit = AddExitDialog(canvas);
  SceneFader& fader = AddSceneFader(canvas);

  Advertise& advertise = AddAdvertise(banners.front(), &exit.banner, &coins, server);
  auto& changer = GameObject::Create("MenuSeasons").AddComponent<MainMenuSeasonChanger>();
  changer.clips = content.sounds.seasonMusic;
  changer.clipsCount = static_cast<int>(changer.clips.size());
  changer.advertise = &advertise;
  for (GameObject* ui : uis) changer.uis.emplace_back(ui);
  for (BannerViewer* banner : banners) changer.banners.emplace_back(banner);
  AddSeasonDownloads(changer, canvas, At(0, 825, 760, 150), content, &server);  // over the title while it shows

  AddBackKey(&exit, fader.animator.get());
}

}  // namespace lumvero::scenes
