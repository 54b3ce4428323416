#pragma once
// OnClickPlay: lets a button play the click sounds of the surviving music player.
#include "game/audio/music_player.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"

namespace lumvero {

class OnClickPlay : public engine::Component {
 public:
  engine::Ref<MusicPlayer> musicPlayer;  // taken from MusicPlayer::GetInstance() when needed

  void OnClickSfx();
  void OnClickWinCoinSfx();
  void OnClickKeypadSfx();

  void Start() override;

 private:
  MusicPlayer* Player();
};

}  // namespace lumvero
