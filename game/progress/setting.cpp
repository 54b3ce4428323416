#include "game/progress/setting.h"

#include "game/progress/i_music_player.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/core/scene.h"

namespace lumvero {
namespace {

constexpr const char* kMainSoundKey = "MainSoundState";
constexpr const char* kSfxKey = "SFXState";
constexpr const char* kVfxKey = "VFXState";
constexpr const char* kTikeAtmaxKey = "tikeAtmax";

// A missing key reads as 1, so without stored preferences the three sound switches start on.
bool StoredOn(const char* key) { return engine::PlayerPrefs::GetInt(key, 1) == 1; }

// Flips a stored switch: anything but 1 becomes 1, 1 becomes 0. Returns the new state.
bool Toggle(const char* key) {
  const bool on = !StoredOn(key);
  engine::PlayerPrefs::SetInt(key, on ? 1 : 0);
  return on;
}

// Looked up at each use; with no player in the scene, the icon and the preference still change.
IMusicPlayer* Player() { return engine::FindObjectOfType<IMusicPlayer>(); }

}  // namespace

void Setting::Start() {
  InitializeMainSoundState();
  InitializeSfxState();
  InitializeVfxState();
  InitializeVfx2State();
}

void Setting::InitializeMainSoundState() { MainSoundAction(StoredOn(kMainSoundKey)); }
void Setting::InitializeSfxState() { SfxAction(StoredOn(kSfxKey)); }
void Setting::InitializeVfxState() { VfxAction(StoredOn(kVfxKey)); }

void Setting::InitializeVfx2State() {
  // Reversed against the other icons: a stored 1 means the clips are off and gives the mute
  // sprite.
  if (vfx2Image) vfx2Image->sprite = GetTikeAtmax() ? muteSprite : unMuteSprite;
}

// Applies a state without storing it; the click handlers do the storing, so start-up can call this
// without writing preferences.
void Setting::MainSoundAction(bool unMuted) {
  if (mainSoundImage) mainSoundImage->sprite = unMuted ? unMuteSprite : muteSprite;
  if (auto* player = Player()) unMuted ? player->UnMuteMainSound() : player->MuteMainSound();
}

void Setting::SfxAction(bool unMuted) {
  if (sfxImage) sfxImage->sprite = unMuted ? unMuteSprite : muteSprite;
  if (auto* player = Player()) unMuted ? player->UnMuteSfx() : player->MuteSfx();
}

void Setting::VfxAction(bool unMuted) {
  if (vfxImage) vfxImage->sprite = unMuted ? unMuteSprite : muteSprite;
  if (auto* player = Player()) unMuted ? player->UnMuteVfx() : player->MuteVfx();
}

void Setting::OnClickMainSoundAction() { MainSoundAction(Toggle(kMainSoundKey)); }
void Setting::OnClickSfxAction() { SfxAction(Toggle(kSfxKey)); }
void Setting::OnClickVfxAction() { VfxAction(Toggle(kVfxKey)); }

void Setting::OnclickVfx2Action() {
  SetTikeAtmax(!GetTikeAtmax());
  InitializeVfx2State();
}

bool Setting::GetTikeAtmax() const { return StoredOn(kTikeAtmaxKey); }

void Setting::SetTikeAtmax(bool status) { engine::PlayerPrefs::SetInt(kTikeAtmaxKey, status ? 1 : 0); }

}  // namespace lumvero
