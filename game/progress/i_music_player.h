#pragma once
// IMusicPlayer: the sounds and channel switches that the wallet and the settings use
// (game/audio's MusicPlayer implements it; found in the loaded scenes by this type).
namespace lumvero {

class IMusicPlayer {
 public:
  virtual ~IMusicPlayer() = default;
  virtual void PlaySpendCoinAudio() = 0;
  virtual void PlaySuccessfulPurchaseAudio() = 0;
  virtual void MuteMainSound() = 0;
  virtual void UnMuteMainSound() = 0;
  virtual void MuteSfx() = 0;
  virtual void UnMuteSfx() = 0;
  virtual void MuteVfx() = 0;
  virtual void UnMuteVfx() = 0;
};

}  // namespace lumvero
