#include "game/play/scene_change.h"

#include "game/screens/scene_fader.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/core/scene.h"

namespace lumvero {

void FadeToScene(const std::string& sceneName) {
  if (SceneFader* fader = SceneFader::Find()) {
    fader->FadeTo(sceneName);
    return;
  }
  engine::Debug::Log("no scene fader: loading " + sceneName);
  engine::SceneManager::LoadScene(sceneName);
}

}  // namespace lumvero
