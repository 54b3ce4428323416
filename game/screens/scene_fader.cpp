#include "game/screens/scene_fader.h"

#include "sdk/engine/core/scene.h"
#include "game/content/scene_names.h"

namespace lumvero {

void SceneFader::Start() { FadeIn(); }

void SceneFader::FadeIn() {
  if (animator) animator->SetTrigger(kFadeInTrigger);
}

void SceneFader::FadeOut() { engine::SceneManager::LoadScene(sceneName); }

void SceneFader::FadeTo(const std::string& name) {
  sceneName = name;
  if (animator) animator->SetTrigger(kFadeOutTrigger);
  Invoke("FadeOut", kLoadDelay, [this] { FadeOut(); });
}

SceneFader* SceneFader::Find() { return engine::FindObjectOfType<SceneFader>(); }

}  // namespace lumvero
