#include "tests/support/scene_fixture.h"

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "sdk/engine/application.h"
#include "sdk/engine/audio.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/runtime.h"

namespace testing_support {

void SceneFixture::SetUp() {
  engine::Debug::SetEcho(false);
  engine::Runtime::Reset();
  dataFolder_ = std::make_unique<TempFolder>("lumvero-test");
  engine::Application::SetDataFolder(dataFolder_->string());  // never the user's own saves
}

void SceneFixture::TearDown() {
  engine::Runtime::Reset();
  dataFolder_.reset();
}

// The list holds just this scene, which is why index 0 boots it.
void SceneFixture::BootScene(const std::string& name, std::function<void(engine::Scene&)> fn) {
  engine::SceneManager::SetBuildList({{name, std::move(fn)}});
  engine::Engine::Get().Boot(0);
}

void SceneFixture::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine::Engine::Get().Step(kFrame);
}

// Rounds up to whole frames: 0.11 s is 3.3 frames and becomes 4. The 1e-9 keeps a division that
// lands a hair above a whole number, such as 0.1 s at 3 frames, from costing one more.
void SceneFixture::StepSeconds(double seconds) { Step(static_cast<int>(std::ceil(seconds / kFrame - 1e-9))); }

// The condition is tested before the time limit, so one that already holds returns true without a
// step, and one met by the last frame still counts.
bool SceneFixture::StepUntilReal(const std::function<bool()>& done, double wallSeconds,
                                 const std::function<void()>& eachFrame) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    Step(1);
    if (eachFrame) eachFrame();
    // A frame adds about 33 ms of scene time for some 2 ms of sleep, so the scene clock can run
    // well ahead of the wall clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void SceneFixture::SettleReal(int frames, int sleepMilliseconds) {
  for (int i = 0; i < frames; ++i) {
    Step(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(sleepMilliseconds));
  }
}

// When several objects share the name, the first one the walk meets is returned.
engine::GameObject& SceneFixture::Find(const std::string& name) {
  engine::GameObject* found = nullptr;
  engine::WalkLoaded([&](engine::GameObject& g) {
    if (!found && g.name() == name) found = &g;
  }, true);
  if (!found) throw std::runtime_error("no object named " + name);
  return *found;
}

bool SceneFixture::Click(engine::Button& button) {
  if (!button.IsInteractable()) return false;
  button.Click();
  return true;
}

bool SceneFixture::Click(engine::Toggle& toggle) {
  if (!toggle.IsInteractable()) return false;
  toggle.Click();
  return true;
}

// False means the widget exists but cannot be tapped now; a missing object or widget throws
// instead.
bool SceneFixture::Click(const std::string& name) {
  engine::GameObject& g = Find(name);
  if (auto* button = g.GetComponent<engine::Button>()) return Click(*button);
  if (auto* toggle = g.GetComponent<engine::Toggle>()) return Click(*toggle);
  throw std::runtime_error("no button or toggle on " + name);
}

// A field that is not interactable is left untouched and nothing is reported, so check the field's
// text when that matters.
void SceneFixture::Type(engine::InputField& field, const std::string& text) {
  if (!field.IsInteractable()) return;
  field.ActivateInputField();
  field.TypeText(text);
  field.DeactivateInputField();
}

void SceneFixture::Type(const std::string& name, const std::string& text) {
  auto* field = Find(name).GetComponent<engine::InputField>();
  if (!field) throw std::runtime_error("no input field on " + name);
  Type(*field, text);
}

std::string SceneFixture::Label(const std::string& name) {
  engine::GameObject& g = Find(name);
  auto* label = g.GetComponent<engine::Text>();
  if (!label) label = g.GetComponentInChildren<engine::Text>(true);
  if (!label) throw std::runtime_error("no label on " + name);
  return label->text;
}

void SceneFixture::SetReachable(bool reachable) { engine::Application::SetReachabilityOverride(reachable); }

}  // namespace testing_support
