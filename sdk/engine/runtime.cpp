#include "sdk/engine/runtime.h"

#include "sdk/engine/application.h"
#include "sdk/engine/asset_bundle.h"
#include "sdk/engine/audio.h"
#include "sdk/engine/core/engine.h"
#include "sdk/engine/input.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/threads.h"
#include "sdk/engine/ui.h"
#include "sdk/engine/web.h"

namespace engine {

void Runtime::Reset() {
  Engine::Reset();
  JoinWorkers();
  PlayerPrefs::Close();
  AssetBundle::UnloadAllAssetBundles(true);
  Input::Clear();
  Application::ResetQuit();
  Application::TakeOpenFailure();
  Application::ClearReachabilityOverride();
  Application::SetUrlOpener(nullptr);
  Application::targetFrameRate = -1;
  SetAudioBackend(nullptr);
  Camera::SetScreenSize(static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight));
  WebRequest::settings() = WebSettings{};
}

void Runtime::Shutdown() {
  JoinWorkers();
  PlayerPrefs::Close();
}

}  // namespace engine
