#pragma once
// "Game Scene", the play scene, built in code: the level controller, the question page with its
// head, keypad and answer slots, both win pages, the game-complete page, the help windows, the
// settings switches, the wallet, the coin animation, the win particles and the music player.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/progress/daily_streak.h"
#include "sdk/engine/audio.h"
#include "sdk/engine/core/scene.h"
#include "scenes/play_sounds.h"

namespace lumvero {
class GameCard;
struct CardSet;
}

namespace lumvero::scenes {

inline constexpr const char* kGameSceneName = "Game Scene";

// The values an editor would set on the play scene.
struct GameSceneValues {
  int coinCost = 40;
  int coinPerWin = 10;
  int multiplier = 5;
  int seasonLevels = 100;
  int removeLettersPrice = 60;   // the hint that takes three wrong letters off the keypad
  int revealAnswerPrice = 200;   // the hint that gives the whole answer
  DailySettings daily;           // the daily riddle's coins
};

// Everything the play scene is built from; the caller keeps it alive while scenes are loaded.
struct GameContent {
  std::vector<GameCard*> cards;  // the card of level L at L - 1
  // Reads a card at its first use and tells whether it can be played (its problems are logged
  // by the reader); empty: every card can be played as it is.
  std::function<bool(GameCard&)> cardPlayable;
  PlaySounds sounds;
  GameSceneValues values;
  // Season music that comes from downloaded bundles: for each index of sounds.seasonMusic the
  // clip's name in the service's bundle list ("": the shipped clip). Empty: nothing downloads.
  std::vector<std::string> seasonDownloads;
  std::string bundleHost;  // the bundles' base address; empty: the game service host's
  const CardSet* dailyPool = nullptr;  // the daily riddles (their number as level); none: no daily riddle
};

void BuildGameScene(engine::Scene& scene, const GameContent& content);

}  // namespace lumvero::scenes
