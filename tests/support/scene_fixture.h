#pragma once
// SceneFixture: builds scenes headless, steps the clock, and records the engine's log.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "sdk/engine/engine.h"
#include "sdk/engine/log.h"

namespace testing_support {

class SceneFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 30.0;

  void SetUp() override;
  void TearDown() override;

  // Registers one scene built by fn and boots it.
  void BootScene(const std::string& name, std::function<void(engine::Scene&)> fn);
  // Steps frames of 1/30 s, or enough of them to cover seconds.
  void Step(int frames = 1);
  void StepSeconds(double seconds);
  // A fresh folder for this test's files, removed afterwards.
  const std::filesystem::path& dataFolder() const { return dataFolder_; }

  engine::GameObject& Find(const std::string& name);

  engine::LogCapture log;

 private:
  std::filesystem::path dataFolder_;
};

}  // namespace testing_support
