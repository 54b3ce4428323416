#pragma once
// Pieces every scene of the game carries, built as an editor would lay them out: the surviving
// music player, the scene fader, the back key with the exit dialog, the advertising component
// and native banner views.
#include <memory>
#include <string>

#include "game/ads/advertise.h"
#include "game/ads/banner_viewer.h"
#include "game/audio/music_player.h"
#include "game/play/function_handler.h"
#include "game/progress/setting.h"
#include "game/progress/state.h"
#include "game/progress/store.h"
#include "game/screens/alert.h"
#include "game/screens/close_button.h"
#include "game/screens/exit_scene.h"
#include "game/screens/hardware_back_button.h"
#include "game/screens/scene_fader.h"
#include "game/service/server.h"
#include "scenes/game_scene.h"
#include "scenes/layout.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/core/game_object.h"

namespace lumvero::scenes {

// The coins that fly when the wallet is paid ("CoinCollect"), played by the store's coin animator;
// when they have run, the handler refreshes the wallet labels. Their animator.
engine::Animator& AddCoinCollect(engine::GameObject& canvas, Store& store, FunctionHandler& handler);
// The player state ("State") holding the content's card list.
State& AddState(const GameContent& content);
// The service client pair ("Server"), made before anything that sends.
Server& AddServiceClient();
// The sound switches' owner ("Setting") with its on and off sprites.
Setting& AddSetting();

// The four sound switches (music, effects, voice, teasing) on a settings window's frame.
void AddSoundSwitches(Setting& setting, Alert& window);

// The music player with its three sources ("MusicPlayer"). Make it first in a scene: it is
// created before any scene-start code, and the copy in a later scene removes itself.
MusicPlayer& AddMusicPlayer(const PlaySounds& sounds);

// A full-screen curtain ("Fader") that fades away when the scene starts and closes before the
// next one loads. Make it last under the canvas, so that it covers everything.
SceneFader& AddSceneFader(engine::GameObject& canvas);

// The exit dialog ("ExitDialog"): the exit banner view, a confirm button ("ExitYes") and a
// close button ("ExitNo") that fades the dialog out. It shrinks to its buttons while the banner
// is empty.
struct ExitDialog {
  ExitScene& dialog;
  CloseButton& closeButton;
  BannerViewer& banner;
  engine::Button& confirm;
};
ExitDialog AddExitDialog(engine::GameObject& canvas);

// The back key ("BackKey"). With an exit dialog its confirm button leaves the game; exitAnimator
// plays the leaving animation (trigger "exit").
HardwareBackButton& AddBackKey(const ExitDialog* exitDialog, engine::Animator* exitAnimator);

// A native-ad card, invisible until an ad fills it: a large one with picture and texts, or a small
// icon banner.
BannerViewer& AddBannerView(const std::string& name, engine::GameObject& parent, const Box& box, bool large);

// The scene's advertising component ("Advertise"): the ad network adapter the build chose,
// reporting to `server`.
Advertise& AddAdvertise(BannerViewer* iconBanner, BannerViewer* exitBanner, engine::Animator* coinCollectAnimator,
                        Server& server);

namespace controllers {
// The fader's curtain: "FadeIn" fades it away, "FadeOut" and "exit" bring it back.
std::shared_ptr<const engine::AnimatorController> Curtain();
}  // namespace controllers

}  // namespace lumvero::scenes
