#pragma once
// Scene changes: every change of scene goes through the scene's fader, which plays the fade-out
// and loads the next scene 1.5 s later; the new scene fades in when it starts.
#include <string>

#include "sdk/engine/animator.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/core/rect_transform.h"

namespace lumvero {

class ISceneChangeEffect {
 public:
  virtual ~ISceneChangeEffect() = default;
  virtual void FadeIn() = 0;
  virtual void FadeOut() = 0;
  virtual void FadeTo(const std::string& sceneName) = 0;
};

class SceneFader : public engine::Component, public ISceneChangeEffect {
 public:
  static constexpr double kLoadDelay = 1.5;  // seconds from FadeTo to the load

  engine::Ref<engine::Animator> animator;  // triggers "FadeIn" and "FadeOut"
  std::string sceneName;                   // the scene FadeOut loads

  // Trigger "FadeIn", when there is an animator.
  void FadeIn() override;
  // Loads sceneName in place of the current scene.
  void FadeOut() override;
  // Stores the name, triggers "FadeOut" and loads the scene kLoadDelay seconds later.
  void FadeTo(const std::string& sceneName) override;

  // The loaded scenes' fader, or nullptr.
  static SceneFader* Find();

  void Start() override;
};

// A fader whose animation also moves two side panels; the code leaves them to the animation.
class SceneFadeEffect : public SceneFader {
 public:
  engine::Ref<engine::RectTransform> left;
  engine::Ref<engine::RectTransform> right;
};

}  // namespace lumvero
