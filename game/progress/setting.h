#pragma once
// Setting: the four switches (music, sound effects, narrator voice, teasing clips), kept in the
// preferences, shown by icons and applied to the music player's channels.
#include <string>

#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/ui.h"

namespace lumvero {

class Setting : public engine::Component {
 public:
  engine::Ref<engine::Image> mainSoundImage;
  engine::Ref<engine::Image> sfxImage;
  engine::Ref<engine::Image> vfxImage;
  engine::Ref<engine::Image> vfx2Image;
  std::string muteSprite;    // shown for "off"; on the teasing switch, for teasing clips off
  std::string unMuteSprite;  // shown for "on"

  void InitializeMainSoundState();
  void InitializeSfxState();
  void InitializeVfxState();
  void InitializeVfx2State();

  void MainSoundAction(bool unMuted);
  void SfxAction(bool unMuted);
  void VfxAction(bool unMuted);

  // Button handlers.
  void OnClickMainSoundAction();
  void OnClickSfxAction();
  void OnClickVfxAction();
  void OnclickVfx2Action();

  // True when the teasing clips are switched off ("tikeAtmax" reads 1; default 1).
  bool GetTikeAtmax() const;
  void SetTikeAtmax(bool status);

  void Start() override;
};

}  // namespace lumvero
