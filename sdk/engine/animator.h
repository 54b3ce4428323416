#pragma once
// Animator: named triggers, bools and integers, readable by tests, and a small declarative
// controller that maps them to tweens the front end draws. ParticleSystem: play and stop.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/math.h"

namespace engine {

// Show and Hide act at once; the others run over `duration` from the rest pose (FadeOut and
// SlideOut end invisible); Pulse, Shake and Spin leave visibility and alpha as they are.
enum class TweenKind { Show, Hide, FadeIn, FadeOut, SlideIn, SlideOut, Pulse, Shake, Spin };

struct Tween {
  TweenKind kind = TweenKind::Show;
  float duration = 0.3f;
  Vector2 offset{0, -200};  // slides start (in) or end (out) this far from the rest position
  float amount = 0.15f;     // pulse: scale amplitude; shake: offset in units
  bool loop = false;        // pulse, shake and spin may repeat
  // Sprites shown in turn over the tween (a looping tween repeats them); the last one stays when
  // a tween that does not loop ends. Empty: the Image keeps its own sprite.
  std::vector<std::string> frames = {};
};

// When a parameter takes a value (a trigger fires, a bool or integer becomes `value`), play the tween.
struct AnimatorRule {
  std::string parameter;
  int value = 1;  // bools: 1 true, 0 false; triggers: ignored
  Tween tween;
};

struct AnimatorController {
  std::string name;
  std::vector<AnimatorRule> rules;
  bool startHidden = false;  // popups start hidden until a Show or FadeIn
};

// What the front end draws for an animated object on top of its layout.
struct AnimatorPose {
  bool visible = true;
  float alpha = 1;
  Vector2 offset{0, 0};
  float scale = 1;
  float rotation = 0;
  std::string sprite = {};  // drawn instead of the Image's own sprite when set
};

class Animator : public Component {
 public:
  std::shared_ptr<const AnimatorController> controller;  // its startHidden is read at Awake

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void SetBool(const std::string& name, bool value);
  void SetInteger(const std::string& name, int value);
  bool GetBool(const std::string& name) const;
  int GetInteger(const std::string& name) const;
  // How many times the trigger has been set since the start (tests read it).
  int TriggerCount(const std::string& name) const;
  // Whether a set trigger has not yet been consumed by a rule.
  bool IsTriggerSet(const std::string& name) const;

  const AnimatorPose& pose() const { return pose_; }
  // Whether a tween is running (looping tweens run until another replaces them).
  bool isPlaying() const { return playing_; }
  void Awake() override;
  void Update() override;

 private:
  void Fire(const std::string& parameter, int value);
  void Begin(const Tween& tween);
  void Apply();  // sets the pose for the current tween at elapsed_
  std::map<std::string, bool> bools_;
  std::map<std::string, int> ints_;
  std::map<std::string, int> triggerCounts_;
  std::map<std::string, bool> triggersSet_;
  AnimatorPose pose_;
  Tween current_;
  float elapsed_ = 0;
  bool playing_ = false;
};

class ParticleSystem : public Component {
 public:
  float duration = 2;
  bool loop = false;
  int burstCount = 30;
  Color startColor = Color::white();
  std::string sprite;  // art name of one particle

  void Play();
  void Stop();
  bool isPlaying() const;
  int playCount() const { return playCount_; }
  // Seconds since the last Play (the front end draws from it).
  double age() const;

 private:
  double startedAt_ = -1;
  bool stopped_ = true;
  int playCount_ = 0;
};

}  // namespace engine
