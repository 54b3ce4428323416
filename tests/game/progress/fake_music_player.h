#pragma once
// FakeMusicPlayer: records the sounds and channel switches asked of the scene's music player.
#include <string>
#include <vector>

#include "game/progress/i_music_player.h"
#include "sdk/engine/core/game_object.h"

namespace lumvero::testing {

class FakeMusicPlayer : public engine::Component, public IMusicPlayer {
 public:
  std::vector<std::string> calls;
  bool mainMuted = false, sfxMuted = false, vfxMuted = false;

  void PlaySpendCoinAudio() override { calls.push_back("spend"); }
  void PlaySuccessfulPurchaseAudio() override { calls.push_back("purchase"); }
  void MuteMainSound() override { mainMuted = true; }
  void UnMuteMainSound() override { mainMuted = false; }
  void MuteSfx() override { sfxMuted = true; }
  void UnMuteSfx() override { sfxMuted = false; }
  void MuteVfx() override { vfxMuted = true; }
  void UnMuteVfx() override { vfxMuted = false; }
};

}  // namespace lumvero::testing
