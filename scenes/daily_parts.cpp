#include "scenes/daily_parts.h"

#include <string>

#include "game/content/scene_names.h"
#include "game/play/daily_pages.h"
#include "game/play/daily_play.h"
#include "game/play/hint_bar.h"
#include "game/play/level_controller.h"
#include "game/play/store_video_offer.h"
#include "game/progress/state.h"
#include "game/screens/alert.h"
#include "game/screens/close_button.h"
#include "game/service/server.h"
#include "game/text/custom_text.h"
#include "scenes/layout.h"
#include "scenes/localized.h"
#include "sdk/engine/bind.h"

namespace lumvero::scenes {

namespace {

using engine::Color;
using engine::GameObject;

// A price on a hint button: the coin and the number under it.
engine::Text& PriceTag(engine::Button& button, int price) {
  GameObject& tag = Panel("Price", button.gameObject(), At(0, -40, 96, 38), Color{0.2f, 0.2f, 0.2f, 0.8f}).gameObject();
  return Label("Amount", tag, Fill(4, 2, 4, 2), std::to_string(price), 28);
}

// A label whose text the calendar sets, shaped for right-to-left display.
CustomText* PageLabel(const std::string& name, GameObject& parent, const Box& box, int size) {
  return RtlLabel(name, parent, box, "", size).GetComponent<CustomText>();
}

void AddCalendarCells(DailyCalendarPage& page, GameObject& frame) {
  GameObject& grid = Node("Days", &frame, At(0, 40, 770, 640));
  constexpr float kCell = 106, kRow = 100;
  for (int i = 0; i < DailyCalendarPage::kCells; ++i) {
    // Saturday at the right, as a Persian calendar reads.
    const float x = (3 - i % 7) * kCell, y = (2.5f - static_cast<float>(i / 7)) * kRow;
    engine::Button& cell = MakeButton("Day_" + std::to_string(i), grid, At(x, y, kCell - 8, kRow - 8), "",
                                      engine::Bind(page, &DailyCalendarPage::OnClickCell, i));
    Label("Day", cell.gameObject(), Fill(4, 4, 4, 4), "", 40);
    Label("Mark", cell.gameObject(), At(30, 28, 40, 40), "✓", 30).gameObject().SetActive(false);
    page.cells.emplace_back(&cell.gameObject());
  }
}

void AddCalendarPage(GameObject& popups, engine::Button& entry) {
  auto [root, fade, alert, frame] = Dialog<Alert>("DailyCalendar", popups, {1000, 1500});
  auto& page = root.AddComponent<DailyCalendarPage>();
  TermLabel("Title", frame, At(0, 610, 760, 100), "daily_title", 56);
  page.todayLabel = PageLabel("Today", frame, At(0, 520, 800, 70), 36);
  page.monthLabel = PageLabel("Month", frame, At(-110, 430, 520, 90), 48);
  engine::Button& kind = MakeButton("CalendarKind", frame, At(290, 430, 240, 90), "",
                                    engine::Bind(page, &DailyCalendarPage::OnToggleCalendar));
  page.kindLabel = PageLabel("Kind", kind.gameObject(), Fill(6, 6, 6, 6), 32);
  AddCalendarCells(page, frame);
  GameObject& trophy = Node("Trophy", &frame, At(-300, -360, 150, 150));
  Panel("Cup", trophy, Fill(), Color::white(), "ui/trophy");
  trophy.SetActive(false);
  page.trophy = &trophy;
  page.playToday = &TermButton("DailyPlay", frame, At(60, -360, 420, 130), "daily_play",
                               engine::Bind(page, &DailyCalendarPage::OnPlayToday));
  auto& close = MakeButton("CloseButton", frame, At(0, -560, 320, 110), "باشه",
                           engine::Bind(fade, &engine::Animator::SetTrigger, kCloseTrigger));
  alert.closeButton = &close.gameObject().AddComponent<CloseButton>();
  if (GameObject* caption = close.gameObject().FindChild("Caption")) ShowTerm(*caption, "popup_ok");
  entry.onClick.AddListener(page, &DailyCalendarPage::Refresh);
  entry.onClick.AddListener(alert, &Alert::Show);
}

}  // namespace

void AddDailyEntry(GameObject& canvas, GameObject& popups, const GameContent& content, Server& server) {
  DailyPlay::SetPool(content.dailyPool);
  DailyPlay::settings = content.values.daily;
  GameObject& daily = Node("Daily", &canvas, At(0, -330, 1080, 160));
  daily.SetSiblingIndex(popups.GetSiblingIndex());  // under the popups
  auto& entry = daily.AddComponent<DailyMenuEntry>();
  entry.server = &server;
  engine::Button& button = IconButton("DailyButton", daily, At(330, 0, 150, 150), "ui/calendar");
  GameObject& badge =
      Panel("DailyBadge", button.gameObject(), At(55, 55, 44, 44), Color{0.88f, 0.2f, 0.15f, 1}).gameObject();
  Label("Dot", badge, Fill(), "!", 32);
  entry.badge = &badge;
  GameObject& flame = Panel("StreakFlame", daily, At(-330, 0, 110, 132), Color::white(), "ui/flame").gameObject();
  entry.streakCount = &Label("StreakCount", flame, At(0, -22, 90, 60), "0", 44);
  AddCalendarPage(popups, button);
}

void AddHintBar(GameObject& play, Lumvero& game, const GameSceneValues& values) {
  auto& bar = play.AddComponent<HintBar>();
  bar.game = &game;
  bar.removeLettersPrice = values.removeLettersPrice;
  bar.revealAnswerPrice = values.revealAnswerPrice;
  engine::Button& remove = IconButton("RemoveLettersButton", play, At(-250, 735, 110, 110), "ui/remove_letters",
                                      engine::Bind(bar, &HintBar::OnRemoveLetters));
  engine::Button& reveal = IconButton("RevealAnswerButton", play, At(-120, 735, 110, 110), "ui/reveal",
                                      engine::Bind(bar, &HintBar::OnRevealAnswer));
  PriceTag(remove, bar.removeLettersPrice);
  PriceTag(reveal, bar.revealAnswerPrice);
  // The letter hint keeps its own price: 10 on a level passed, else the scene's.
  if (GameObject* hint = play.FindChild("HintButton")) {
    engine::Text& price = PriceTag(*hint->GetComponent<engine::Button>(), game.coinCost);
    bar.letterPrice = &price;
  }
}

void AddStoreVideoOffer(Alert& storeHelp, Advertise& advertise, int multiplier) {
  auto& offer = storeHelp.gameObject().AddComponent<StoreVideoOffer>();
  offer.advertise = &advertise;
  offer.window = &storeHelp;
  offer.multiplier = multiplier;
  GameObject& frame = storeHelp.gameObject().Child("Frame");
  engine::Button& watch = TermButton("StoreHelpVideo", frame, At(0, -170, 640, 120), "store_help_video",
                                     engine::Bind(offer, &StoreVideoOffer::OnWatch));
  offer.button = &watch.gameObject();
  watch.gameObject().SetActive(false);
}

}  // namespace lumvero::scenes
