#pragma once
// The daily riddle's pieces of the scenes: the menu's entry with its badge and the streak's
// flame, the calendar page, and the play scene's hint bar.
#include "scenes/game_scene.h"
#include "sdk/engine/core/game_object.h"

namespace lumvero {
class Advertise;
class Alert;
class Lumvero;
class Server;
}  // namespace lumvero

namespace lumvero::scenes {

// The entry ("DailyButton" with "DailyBadge"), the flame ("StreakFlame", "StreakCount") and the
// calendar page ("DailyCalendar") under popups.
void AddDailyEntry(engine::GameObject& canvas, engine::GameObject& popups, const GameContent& content, Server& server);

// Beside the hint button on the play strip: "RemoveLettersButton" and "RevealAnswerButton", and
// each hint's price ("Price") on its button.
void AddHintBar(engine::GameObject& play, Lumvero& game, const GameSceneValues& values);

// On the store's help window: "StoreHelpVideo", a rewarded video for coins, shown while one is
// ready.
void AddStoreVideoOffer(Alert& storeHelp, Advertise& advertise, int multiplier);

}  // namespace lumvero::scenes
