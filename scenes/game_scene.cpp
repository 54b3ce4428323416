#include "scenes/game_scene.h"

#include <memory>
#include <string>

#include "game/ads/advertise.h"
#include "game/audio/music_player.h"
#include "game/content/game_card.h"
#include "game/content/scene_names.h"
#include "game/play/answer.h"
#include "game/play/char_manager.h"
#include "game/play/daily_play.h"
#include "game/play/function_handler.h"
#include "game/play/game_start_help.h"
#include "game/play/help_reminder.h"
#include "game/play/level_controller.h"
#include "game/play/particle_manager.h"
#include "game/play/questioner.h"
#include "game/play/rate_button.h"
#include "game/play/rate_question.h"
#include "game/play/win_page.h"
#include "game/progress/setting.h"
#include "game/progress/state.h"
#include "game/progress/store.h"
#include "game/progress/wallet.h"
#include "game/screens/alert.h"
#include "game/screens/animation_helper.h"
#include "game/screens/game_season_changer.h"
#include "game/screens/scene_fader.h"
#include "game/service/server.h"
#include "game/text/custom_text.h"
#include "scenes/ads_parts.h"
#include "scenes/advertise_prize.h"
#include "scenes/daily_parts.h"
#include "scenes/game_seasons.h"
#include "scenes/language_page.h"
#include "scenes/layout.h"
#include "scenes/localized.h"
#include "scenes/play_sounds.h"
#include "scenes/screen_parts.h"
#include "scenes/season_downloads.h"
#include "sdk/engine/audio.h"
#include "sdk/engine/bind.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/core/rect_transform.h"

namespace lumvero::scenes {

namespace {

using engine::Color;
using engine::GameObject;

constexpr Color kBackground{0.96f, 0.93f, 0.86f, 1};
constexpr Color kPanel{1, 0.98f, 0.94f, 1};
constexpr Color kDim{0, 0, 0, 0.55f};

CustomText* TextOf(engine::Text& label) { return label.GetComponent<CustomText>(); }

void BuildLetterButton(GameObject& object, const std::string& sprite, bool slot) {
  object.AddComponent<engine::Image>().sprite = sprite;
  object.AddComponent<engine::Button>();
  if (slot) Animate(object, controllers::Slot());
  auto& manager = object.AddComponent<CharManager>();
  // A slot's letter sits above its underline, so that descenders (چ) clear it.
  GameObject& letter = Node("Letter", &object, slot ? Fill(0, 16, 0, 0) : Fill());
  auto& text = letter.AddComponent<engine::Text>();
  text.fontSize = slot ? 64 : 72;
  text.raycastTarget = false;
  manager.textBox = &text;
}

engine::Prefab KeypadButtonPrefab() {
  return {"KeypadButton", [](GameObject& g) { BuildLetterButton(g, "ui/key", false); }};
}

engine::Prefab AnswerSlotPrefab() {
  return {"AnswerSlot", [](GameObject& g) { BuildLetterButton(g, "ui/slot", true); }};
}

void BuildQuestionMark(GameObject& object) {
  object.AddComponent<engine::Image>().sprite = "ui/question_mark";
  Animate(object, controllers::PulseOnAction());
}

engine::Prefab QuestionMarkPrefab() { return {"QuestionMark", BuildQuestionMark}; }

GameObject& BuildRating(GameObject& page, WinPage& winPage, Server& server) {
  GameObject& row = Node("RateQuestion", &page, At(0, -60, 900, 170));
  auto& rate = row.AddComponent<RateQuestion>();
  rate.server = &server;
  for (int i = 0; i < 5; ++i) {
    const int value = i + 1;
    auto& button = IconButton("Rate" + std::to_string(value), row, At(-340.0f + 170.0f * i, 0, 150, 150),
                              "ui/star_border", engine::Bind(rate, &RateQuestion::SendQuestionRate, value));
    auto& star = button.gameObject().AddComponent<RateButton>();
    star.borderImage = button.GetComponent<engine::Image>();
    star.fillImage = &Panel("Fill", button.gameObject(), Fill(14, 14, 14, 14), Color::white(), "ui/star_fill");
    star.fillImage->preserveAspect = true;
    star.ratedBorderColor = {0.85f, 0.55f, 0.05f, 1};
    star.ratedFillColor = {1, 0.8f, 0.1f, 1};
    star.unratedBorderColor = {0.6f, 0.6f, 0.6f, 1};
    star.unratedFillColor = {0.9f, 0.9f, 0.9f, 1};
    star.Set(false);
    rate.buttons.push_back(&star);
  }
  winPage.rateQuestion = &rate;
  return row;
}

// "QuestionPage" for the first variant, "QuestionPage 1" and so on for the others.
std::string VariantName(const std::string& stem, int variant) {
  return variant == 0 ? stem : stem + " " + std::to_string(variant);
}

struct PlayArea {
  GameObject* play = nullptr;
  GameObject* keypad = nullptr;
  GameObject* answerPad = nullptr;
  engine::Animator* questionMark = nullptr;
};

// A question page of one season variant: the panel with the card-kind label, the question, the
// talking head and the narrate and hide buttons. The keypad and the slots are shared.
Questioner& BuildQuestionPage(GameObject& parent, int variant, const PlayArea& area, Lumvero& game,
                              HelpReminder*& reminderOut) {
  // The paper inside the panel's frame spans about 950 x 530.
  GameObject& page = Panel(VariantName("QuestionPage", variant), parent, At(0, 375, 1040, 620), kPanel,
                           "ui/question_panel_" + std::to_string(variant))
                         .gameObject();
  auto& panel = Animate(page, controllers::QuestionPanel());
  page.AddComponent<AnimationHelper>();
  auto& questioner = page.AddComponent<Questioner>();
  reminderOut = &page.AddComponent<HelpReminder>();
  questioner.game = &game;
  questioner.keypadButton = KeypadButtonPrefab();
  questioner.answerButton = AnswerSlotPrefab();
  questioner.keypadLayout = area.keypad;
  questioner.answerLayout = area.answerPad;
  questioner.slotSprite = "ui/slot";
  questioner.hintSlotSprite = "ui/slot_hint";
  questioner.questionType = TextOf(Label("TypeName", page, At(0, 220, 860, 70), "", 44));
  questioner.questionText = TextOf(Label("Question", page, At(110, 20, 680, 320), "", 46));
  const std::string headSprite = "characters/head_" + std::to_string(variant);
  GameObject& head = Panel("Head", page, At(-370, 60, 240, 260), Color::white(), headSprite).gameObject();
  Animate(head, controllers::TalkingHead(headSprite));
  questioner.headAnimator = &head.AddComponent<AnimationHelper>();
  IconButton("NarrateButton", page, At(-370, -170, 120, 120), "ui/play", engine::Bind(game, &Lumvero::OnShowQuestion));
  IconButton("HideQuestionButton", page, At(410, -195, 100, 100), "ui/close",
             engine::Bind(game, &Lumvero::OnHideQuestion));
  panel.SetBool(kOpenBool, true);  // the panel starts open
  return questioner;
}

struct WinPageParts {
  WinPage* page = nullptr;
  engine::Text* levelNumber = nullptr;
};

WinPageParts BuildWinPage(const std::string& name, GameObject& parent, bool prize, Lumvero& game,
                          FunctionHandler& handler, Server& server, const std::string& art) {
  GameObject& root = Node(name, &parent, Fill());
  root.AddComponent<engine::Image>().color = kDim;
  Animate(root, controllers::Page(true));
  root.AddComponent<AnimationHelper>();
  auto& page = root.AddComponent<WinPage>();
  page.server = &server;
  WinPageParts parts{&page, nullptr};

  GameObject& frame = Panel("Frame", root, At(0, 0, 1000, 1700), kPanel, art).gameObject();
  GameObject& celebration = Panel("Celebration", frame, At(0, 660, 700, 300), Color::white(), "ui/stars").gameObject();
  Animate(celebration, controllers::PulseWhileOpen());
  page.animationHelper = &celebration.AddComponent<AnimationHelper>();
  // The replay page's level number label is kept for the controller but not shown: the answer's
  // header already reads "<number> level".
  if (!prize) {
    parts.levelNumber = &Label("LevelNumber", frame, At(0, 425, 400, 90), "", 64);
    parts.levelNumber->gameObject().SetActive(false);
  }

  GameObject& answerView = Node("Answer", &frame, At(0, 230, 900, 300));
  auto& answer = answerView.AddComponent<Answer>();
  answer.headerText = TextOf(Label("Header", answerView, At(0, 90, 860, 100), "", 52));
  answer.answerText = TextOf(Label("AnswerText", answerView, At(0, -50, 860, 170), "", 60));

  if (prize) {
    BuildRating(frame, page, server);
    // What it does, in any language: watch a video, the prize times five.
    auto& ads = MakeButton("MultiplyAdsButton", frame, At(0, -290, 620, 150), "");
    engine::Image& video = Panel("VideoIcon", ads.gameObject(), At(-125, 4, 114, 95), Color::white(), "ads/video_icon");
    Label("Caption", ads.gameObject(), At(10, 4, 150, 120), "x5", 64).raycastTarget = false;
    engine::Image& coin = Panel("CoinIcon", ads.gameObject(), At(130, 4, 88, 88), Color::white(), "ui/coin");
    DimWithButton(ads, {&video, &coin});
    ads.onClick.AddListener(engine::Bind(game, &Lumvero::MultiplyAdsPrize, ads));
  }
  // Without the rating and the prize button the next-level button moves up into their place.
  auto& next = TermButton("NextLevelButton", frame, At(0, prize ? -500 : -300, 620, 170), "win_next_level",
                          engine::Bind(game, &Lumvero::OnNextLevelCalled));
  page.nextLevel = &next.gameObject();

  // The paper inside the page's frame spans about 870 x 1530.
  TermButton("ReportButton", frame, At(-270, -665, 260, 110), "win_report", engine::Bind(page, &WinPage::ReportLevel));
  TermButton("MapButton", frame, At(270, -665, 260, 110), "win_map",
             engine::Bind(handler, &FunctionHandler::OnClickLoadChooseMission));
  return parts;
}

GameObject& BuildGameCompletePage(GameObject& parent, FunctionHandler& handler) {
  GameObject& root = Node("GameCompletePage", &parent, Fill());
  root.AddComponent<engine::Image>().color = kDim;
  Animate(root, controllers::PulseOnAction());
  GameObject& frame = Panel("Frame", root, At(0, 0, 980, 1300), kPanel, "ui/complete_page").gameObject();
  Animate(frame, controllers::PulseOnAction());
  TermLabel("Title", frame, At(0, 420, 780, 200), "game_complete_title", 64);
  MakeButton("PrizeButton", frame, At(0, 0, 600, 170), "+100", engine::Bind(handler, &FunctionHandler::GameFinishPrize));
  IconButton("MenuButton", frame, At(0, -400, 160, 160), "ui/home",
             engine::Bind(handler, &FunctionHandler::OnClickLoadMainMenu));
  root.SetActive(false);
  return root;
}

// Top bar: level number, wallet, settings; returns the settings button.
engine::Button& BuildTopBar(GameObject& canvas, Lumvero& game) {
  GameObject& top = Node("TopBar", &canvas, At(0, 880, 1080, 160));
  game.levelNumber = TextOf(Label("LevelNumber", top, At(-420, 0, 200, 120), "", 64));
  Panel("WalletIcon", top, At(190, 0, 90, 90), Color::white(), "ui/coin");
  auto& wallet = Label("Wallet", top, At(320, 0, 180, 120), "0", 56);
  wallet.gameObject().set_tag(wallet::kTag);
  return IconButton("SettingsButton", top, At(475, 0, 110, 110), "ui/settings");
}

// The play area: the hint button and the question mark on the strip between the top bar and the
// question panel, the answer slots and the keypad.
PlayArea BuildPlayArea(GameObject& canvas, Lumvero& game) {
  GameObject& play = Node("PlayArea", &canvas, Fill());
  IconButton("HintButton", play, At(-380, 735, 110, 110), "ui/hint", engine::Bind(game, &Lumvero::OnHelpUsed));
  GameObject& questionMark = Node("QuestionMark", &play, At(0, 735, 110, 110));
  BuildQuestionMark(questionMark);

  using Grid = engine::GridLayoutDef;
  GameObject& answerPad = Node("AnswerPad", &play, At(0, -110, 1040, 250));
  answerPad.AddComponent<engine::GridLayoutGroup>().set_definition(
      {.cellSize = {110, 120}, .spacing = {8, 10}, .startCorner = Grid::Corner::UpperRight});

  GameObject& keypad = Node("Keypad", &play, At(0, -560, 1040, 600));
  keypad.AddComponent<engine::GridLayoutGroup>().set_definition({.cellSize = {150, 150},
                                                                 .spacing = {20, 20},
                                                                 .startCorner = Grid::Corner::UpperRight,
                                                                 .constraint = Grid::Constraint::FixedColumnCount,
                                                                 .constraintCount = 6});
  return {&play, &keypad, &answerPad, questionMark.GetComponent<engine::Animator>()};
}

// The button on the strip that brings the question back: it opens the panel of the season's
// page, the one the controller was handed.
void AddShowQuestionButton(const PlayArea& area, Lumvero& game) {
  TermButton("ShowQuestionButton", *area.play, At(370, 735, 250, 100), "play_show_question",
             engine::Bind(game, [](Lumvero& g) {
               if (auto* q = dynamic_cast<Questioner*>(g.questioner.get()))
                 if (auto* helper = q->GetComponent<AnimationHelper>()) helper->SetBoolTrue(kOpenBool);
               g.OnShowQuestion();
             }));
}

struct HelpPopups {
  Alert& helpWindow;
  Alert& startHelp;
};

// The help windows: the store's, the two card kinds', the hint's and the start's.
HelpPopups BuildHelpPopups(GameObject& popups, Store& store, Lumvero& game) {
  Alert& storeHelp = Popup("StoreHelp", popups, "سکه", "سکه‌ی شما کافی نیست");
  store.storeHelp = &storeHelp;
  game.equivalentHelp = &Popup("EquivalentHelp", popups, "معادل سازی", "معادل کلمه را پیدا کنید");
  game.blankWordHelp = &Popup("BlankWordHelp", popups, "آتا سوزلری", "کلمه‌ی جا افتاده را پیدا کنید");
  Alert& helpWindow = Popup("HelpWindow", popups, "راهنما", "برای راهنمایی علامت سوال را بزنید");
  Alert& startHelp = Popup("StartHelp", popups, "شروع", "برای شنیدن سوال دکمه‌ی پخش را بزنید");
  LocalizePopup(storeHelp, "store_help_title", "store_help_text");
  LocalizePopup(*game.equivalentHelp, "equivalent_help_title", "equivalent_help_text");
  LocalizePopup(*game.blankWordHelp, "blank_word_help_title", "blank_word_help_text");
  LocalizePopup(helpWindow, "help_title", "help_text");
  LocalizePopup(startHelp, "start_help_title", "start_help_text");
  return {helpWindow, startHelp};
}

// The coin animation with the advertising component that plays it, and the win particles.
Advertise& BuildCoinsAndParticles(GameObject& canvas, Lumvero& game, Store& store, FunctionHandler& handler,
                                  Server& server) {
  game.coinCollectAnimator = &AddCoinCollect(canvas, store, handler);
  Advertise& advertise = AddAdvertise(nullptr, nullptr, game.coinCollectAnimator.get(), server);
  advertise.gameObject().AddComponent<AdvertisePrize>().advertise = &advertise;

  GameObject& particles = Node("WinParticles", &canvas, Fill());
  auto& manager = particles.AddComponent<ParticleManager>();
  for (const auto& [name, x0] : {std::pair{"Left", -400.0f}, std::pair{"Right", 400.0f}}) {
    auto& system = Node(name, &particles, At(x0, -800, 100, 100)).AddComponent<engine::ParticleSystem>();
    system.sprite = "ui/confetti";
    manager.p.push_back(&system);
  }
  manager.winParticleTarget = &Node("Target", &particles, At(0, 500, 10, 10)).transform();
  manager.SetTarget();
  game.winParticleManager = &manager;
  return advertise;
}

}  // namespace

void BuildGameScene(engine::Scene& /*scene*/, const GameContent& content) {
  const GameSceneValues& values = content.values;

  // The music player comes first: it is made before any scene-start code and survives.
  AddMusicPlayer(content.sounds);

  AddState(content);

  Server& server = AddServiceClient();

  auto& store = GameObject::Create("Store").AddComponent<Store>();
  store.server = &server;

  auto& setting = AddSetting();

  auto& handler = GameObject::Create("FunctionHandler").AddComponent<FunctionHandler>();

  // The level controller with its season changer before it, so that the changer starts first
  // and hands over the question page and the win page of the season.
  GameObject& gameObject = GameObject::Create("Game");
  GameSeasonChanger& seasons = AddGameSeasonChanger(gameObject, content.sounds);
  auto& game = gameObject.AddComponent<Lumvero>();
  game.coinCost = values.coinCost;
  game.coinPerWin = values.coinPerWin;
  game.multiplier = values.multiplier;
  game.seasonLevels = values.seasonLevels;
  game.server = &server;
  game.cardPlayable = content.cardPlayable;

  GameObject& canvas = Node("Canvas", nullptr, At(0, 0, engine::kCanvasWidth, engine::kCanvasHeight));
  Panel("Background", canvas, Fill(), kBackground, "backgrounds/game");
  GameObject& decorations = Node("SeasonUi", &canvas, Fill());

  engine::Button& settingsButton = BuildTopBar(canvas, game);
  const PlayArea area = BuildPlayArea(canvas, game);
  AddHintBar(*area.play, game, values);
  DailyPlay::SetPool(content.dailyPool);
  DailyPlay::settings = values.daily;

  // The pages go under these, the popups over them.
  GameObject& questionPages = Node("QuestionPages", &canvas, Fill());
  GameObject& winPages = Node("WinPages", &canvas, Fill());
  std::vector<Questioner*> questioners;

  GameObject& popups = Node("Popups", &canvas, Fill());
  const HelpPopups help = BuildHelpPopups(popups, store, game);
  Alert& helpWindow = help.helpWindow;  // a plain reference: lambdas below capture it
  // The question mark explains the hint: tapped, it opens the help window about the bulb.
  area.questionMark->gameObject().AddComponent<engine::Button>().onClick.AddListener(helpWindow, &Alert::Show);
  AddShowQuestionButton(area, game);

  // The season variants of the question page and the prize page; each page's help reminder
  // shares the window and the question mark. Then the replay page and the game-complete page.
  AddSeasonVariants<Lumvero, Questioner, WinPage>(
      seasons, decorations,
      [&](int k) -> GameObject& {
        HelpReminder* reminder = nullptr;
        Questioner& questioner = BuildQuestionPage(questionPages, k, area, game, reminder);
        reminder->clip = content.sounds.helpBlink;
        reminder->questionMarkObject = area.questionMark;
        reminder->questionMarkTemplate = QuestionMarkPrefab();
        reminder->helpAlert = &helpWindow;
        questioners.push_back(&questioner);
        return questioner.gameObject();
      },
      [&](int k) -> GameObject& {
        return BuildWinPage(VariantName("WinPage", k), winPages, true, game, handler, server,
                            "ui/win_page_" + std::to_string(k))
            .page->gameObject();
      });
  WinPageParts replay = BuildWinPage("WinPageNoPrize", winPages, false, game, handler, server, "ui/win_page");
  game.winLevelNumberText = TextOf(*replay.levelNumber);
  game.winPageNoPrizeObject = &replay.page->gameObject();
  game.gameCompletePage = &BuildGameCompletePage(canvas, handler);
  AddSeasonDownloads(seasons, canvas, At(0, -870, 860, 150), content, &server);  // on the bottom band

  // Settings: the four switches on their popup.
  Alert& settings = Popup("SettingsWindow", popups, "تنظیمات", "");
  settingsButton.onClick.AddListener(settings, &Alert::Show);
  AddSoundSwitches(setting, settings);
  // A new language replays the level, so that the card, its direction and its slots follow.
  CompleteSettings(settings, popups, [] {
    if (SceneFader* fader = SceneFader::Find()) fader->FadeTo(engine::SceneManager::GetActiveScene().name());
  });

  Advertise& advertise = BuildCoinsAndParticles(canvas, game, store, handler, server);
  if (auto* storeHelp = dynamic_cast<Alert*>(store.storeHelp.get()))
    AddStoreVideoOffer(*storeHelp, advertise, values.multiplier);

  // The exit dialog, the back key, and the fader's curtain over everything.
  ExitDialog exit = AddExitDialog(canvas);
  advertise.exitBanner = &exit.banner;
  SceneFader& fader = AddSceneFader(canvas);
  AddBackKey(&exit, fader.animator.get());

  // The one-time start help, for new players, who play the first season.
  auto& startHelpController = GameObject::Create("GameStartHelp").AddComponent<GameStartHelp>();
  startHelpController.help = &help.startHelp;
  startHelpController.questioner = questioners.front();
  startHelpController.button = questioners.front()->gameObject().Child("NarrateButton").GetComponent<engine::Button>();
}

}  // namespace lumvero::scenes
