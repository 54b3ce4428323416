#pragma once
// The play scene's sounds: read from the sound manifest the build makes under audio/, with the
// shipped clip names and typical lengths for any it lacks.
#include <memory>
#include <string>
#include <vector>

#include "sdk/engine/audio.h"

namespace lumvero::scenes {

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

}  // namespace lumvero::scenes
