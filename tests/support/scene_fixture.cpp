#include "tests/support/scene_fixture.h"

#include <cmath>
#include <random>

namespace testing_support {

void SceneFixture::SetUp() {
  engine::Debug::SetEcho(false);
  engine::Engine::Reset();
  std::random_device rd;
  dataFolder_ = std::filesystem::temp_directory_path() /
                ("lumvero-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(dataFolder_);
}

void SceneFixture::TearDown() {
  engine::Engine::Reset();
  std::error_code ec;
  std::filesystem::remove_all(dataFolder_, ec);
}

void SceneFixture::BootScene(const std::string& name, std::function<void(engine::Scene&)> fn) {
  engine::SceneManager::SetBuildList({{name, std::move(fn)}});
  engine::Engine::Get().Boot(0);
}

void SceneFixture::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine::Engine::Get().Step(kFrame);
}

void SceneFixture::StepSeconds(double seconds) { Step(static_cast<int>(std::ceil(seconds / kFrame - 1e-9))); }

engine::GameObject& SceneFixture::Find(const std::string& name) {
  engine::GameObject* found = nullptr;
  engine::WalkLoaded([&](engine::GameObject& g) {
    if (!found && g.name() == name) found = &g;
  }, true);
  if (!found) throw std::runtime_error("no object named " + name);
  return *found;
}

}  // namespace testing_support
