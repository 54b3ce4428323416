/*
 * Forwards button clicks to the shared music player. Player() looks the instance up again whenever
 * the kept reference is empty; without a player, a click does nothing.
 */
#include "game/audio/on_click_play.h"

namespace lumvero {

void OnClickPlay::Start() { musicPlayer = MusicPlayer::GetInstance(); }

MusicPlayer* OnClickPlay::Player() {
  if (!musicPlayer) musicPlayer = MusicPlayer::GetInstance();
  return musicPlayer.get();
}

void OnClickPlay::OnClickSfx() {
  if (auto* player = Player()) player->PlayClickAudio();
}

void OnClickPlay::OnClickWinCoinSfx() {
  if (auto* player = Player()) player->PlayWinCoinAudio();
}

void OnClickPlay::OnClickKeypadSfx() {
  if (auto* player = Player()) player->PlayKeypadAudio();
}

}  // namespace lumvero
