#pragma once
// "Game Scene", the play scene, built in code: the level controller, the question page with its
// head, keypad and answer slots, both win pages, the game-complete page, the help windows, the
// settings switches, the wallet, the coin animation, the win particles and the music player.
#include <memory>
#include <string>
#include <vector>

#include "sdk/engine/audio.h"
#include "sdk/engine/scene.h"

namespace lumvero {
class GameCard;
}

namespace lumvero::scenes {

inline constexpr const char* kGameSceneName = "Game Scene";

// The fixed sounds of the game and the voice sets, as the music player holds them.
struct PlaySounds {
  engine::ClipRef buttonClick, keypadClick, winCoin, successfulPurchase, spendCoin, error, exit, noise, coinRain;
  engine::ClipRef helpBlink;  // the help reminder's blink
  std::vector<engine::ClipRef> maleCongratulations, femaleCongratulations;
  std::vector<engine::ClipRef> maleWrongAnswers, femaleWrongAnswers;
  std::vector<engine::ClipRef> maleTeasing, femaleTeasing;
  std::vector<engine::ClipRef> seasonMusic;  // one clip for every 50 levels
  // The voice source's mixer, with the snapshots "vocal" and "default"; it outlives the scenes
  // because the music player survives them.
  std::shared_ptr<engine::AudioMixer> mixer;
};

// The game's sounds: those the sound manifest lists (a JSON array of {"name", "path", "length"},
// as the build makes it under audio/), and for any it lacks the clip audio/<name>.ogg with a
// typical length in seconds.
PlaySounds DefaultPlaySounds(const std::string& manifestText = "");

// The values an editor would set on the play scene.
struct GameSceneValues {
  int coinCost = 40;
  int coinPerWin = 10;
  int multiplier = 5;
  int seasonLevels = 100;
};

// Everything the play scene is built from; the caller keeps it alive while scenes are loaded.
struct GameContent {
  std::vector<GameCard*> cards;  // the card of level L at L - 1
  PlaySounds sounds;
  GameSceneValues values;
  // Season music that comes from downloaded bundles: for each index of sounds.seasonMusic the
  // clip's name in the service's bundle list ("": the shipped clip). Empty: nothing downloads.
  std::vector<std::string> seasonDownloads;
  std::string bundleHost;  // the bundles' base address; empty: the game service host's
};

void BuildGameScene(engine::Scene& scene, const GameContent& content);

}  // namespace lumvero::scenes
