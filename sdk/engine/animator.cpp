#include "sdk/engine/animator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sdk/engine/core/engine.h"

namespace engine {

namespace {
constexpr float kShakeCycles = 3;  // oscillations in one shake

// The loop flag has no effect on the other kinds, which must reach an end.
bool Loops(const Tween& t) {
  return t.loop && (t.kind == TweenKind::Pulse || t.kind == TweenKind::Shake || t.kind == TweenKind::Spin);
}
}  // namespace

// ---- Animator ----

void Animator::Awake() {
  if (controller && controller->startHidden) pose_.visible = false;
}

void Animator::SetTrigger(const std::string& name) {
  ++triggerCounts_[name];
  triggersSet_[name] = true;
}

void Animator::ResetTrigger(const std::string& name) { triggersSet_.erase(name); }

// An unset bool reads as false, so a first SetBool to false plays nothing. Integers work the same
// way with 0.
void Animator::SetBool(const std::string& name, bool value) {
  bool before = GetBool(name);
  bools_[name] = value;
  if (value != before) Fire(name, value ? 1 : 0);
}

void Animator::SetInteger(const std::string& name, int value) {
  int before = GetInteger(name);
  ints_[name] = value;
  if (value != before) Fire(name, value);
}

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

int Animator::GetInteger(const std::string& name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}

int Animator::TriggerCount(const std::string& name) const {
  auto it = triggerCounts_.find(name);
  return it == triggerCounts_.end() ? 0 : it->second;
}

bool Animator::IsTriggerSet(const std::string& name) const {
  auto it = triggersSet_.find(name);
  return it != triggersSet_.end() && it->second;
}

void Animator::Update() {
  // The running tween advances before triggers are read, so a tween started below is first drawn
  // at time 0.
  if (playing_) {
    elapsed_ += Time::deltaTime;
    Apply();
  }
  if (!controller) return;
  for (auto it = triggersSet_.begin(); it != triggersSet_.end();) {
    bool consumed = false;
    // With several matching rules the last tween keeps running, but the earlier ones have each
    // been applied once: Show followed by Pulse resets the pose and then pulses it. A trigger
    // without a rule stays set.
    for (const AnimatorRule& rule : controller->rules)
      if (rule.parameter == it->first) {
        Begin(rule.tween);
        consumed = true;
      }
    it = consumed ? triggersSet_.erase(it) : std::next(it);
  }
}

void Animator::Fire(const std::string& parameter, int value) {
  if (!controller) return;
  for (const AnimatorRule& rule : controller->rules)
    if (rule.parameter == parameter && rule.value == value) Begin(rule.tween);
}

void Animator::Begin(const Tween& tween) {
  current_ = tween;
  elapsed_ = 0;
  playing_ = true;
  Apply();
}

void Animator::Apply() {
  const Tween& t = current_;
  bool loops = Loops(t);
  // A tween with no duration counts as complete, so one that does not loop ends in its first
  // Apply.
  float p = 1;
  if (t.duration > 0) {
    if (loops)
      p = std::fmod(elapsed_, t.duration) / t.duration;
    else
      p = Mathf::Clamp01(elapsed_ / t.duration);
  }
  bool done = !loops && p >= 1;

  switch (t.kind) {
    case TweenKind::Show:
      pose_ = AnimatorPose{};
      done = true;
      break;
    case TweenKind::Hide:
      pose_ = AnimatorPose{};
      pose_.visible = false;
      done = true;
      break;
    case TweenKind::FadeIn:
      pose_ = AnimatorPose{};
      pose_.alpha = p;
      break;
    case TweenKind::FadeOut:
      pose_ = AnimatorPose{};
      pose_.alpha = 1 - p;
      pose_.visible = !done;
      break;
    case TweenKind::SlideIn:
      pose_ = AnimatorPose{};
      pose_.offset = t.offset * (1 - p);
      break;
    case TweenKind::SlideOut:
      pose_ = AnimatorPose{};
      pose_.offset = t.offset * p;
      pose_.visible = !done;
      break;
    case TweenKind::Pulse:
      // Half a sine wave: with amount 0.15 the scale is 1.15 at p = 0.5. The end is set to exactly
      // 1, free of rounding. This kind, like Shake and Spin, changes one field and keeps the rest
      // of the pose.
      pose_.scale = done ? 1 : 1 + t.amount * std::sin(std::numbers::pi_v<float> * p);
      break;
    case TweenKind::Shake:
      pose_.offset = {done ? 0 : t.amount * std::sin(2 * std::numbers::pi_v<float> * kShakeCycles * p), 0};
      break;
    case TweenKind::Spin:
      pose_.rotation = done ? 0 : 360 * p;
      break;
  }
  if (!t.frames.empty()) {
    auto count = static_cast<float>(t.frames.size());
    float phase = loops ? p : (done ? 1 : p);
    // With four frames, p = 0.5 gives index 2; p = 1 would give 4, so it is capped at 3, the last
    // frame.
    auto index = static_cast<std::size_t>(std::min(count - 1, std::floor(phase * count)));
    pose_.sprite = t.frames[index];
  }
  if (done) playing_ = false;
}

// ---- ParticleSystem ----

void ParticleSystem::Play() {
  startedAt_ = Time::time;
  stopped_ = false;
  ++playCount_;
}

void ParticleSystem::Stop() { stopped_ = true; }

bool ParticleSystem::isPlaying() const { return !stopped_ && (loop || age() < duration); }

// Stop leaves the start time alone, so the age keeps growing afterwards; before the first Play it
// is 0.
double ParticleSystem::age() const { return startedAt_ < 0 ? 0 : Time::time - startedAt_; }

}  // namespace engine
