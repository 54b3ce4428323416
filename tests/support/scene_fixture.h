#pragma once
// SceneFixture: builds scenes headless, steps the clock, taps and types like a user, reads
// labels, and records the engine's log.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/ui.h"
#include "tests/support/temp_folder.h"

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
  // Steps frames with real time passing for the network until done(), or false after wallSeconds;
  // eachFrame runs after every step.
  bool StepUntilReal(const std::function<bool()>& done, double wallSeconds,
                     const std::function<void()>& eachFrame = {});
  // Steps frames with a little real time between them, for checks that something did not happen.
  void SettleReal(int frames, int sleepMilliseconds);
  // A fresh folder for this test's files and preferences, removed afterwards.
  const std::filesystem::path& dataFolder() const { return dataFolder_->path(); }

  engine::GameObject& Find(const std::string& name);

  // A tap: it reaches the widget only when that is interactable and active in the hierarchy.
  // Returns whether it did.
  bool Click(engine::Button& button);
  bool Click(engine::Toggle& toggle);
  // Taps the named object's Button, or else its Toggle.
  bool Click(const std::string& name);
  // Focuses the field, types the text letter by letter and ends editing, as a user does.
  void Type(engine::InputField& field, const std::string& text);
  void Type(const std::string& name, const std::string& text);
  // The text of the named object's label: its own Text, or else the first one below it.
  std::string Label(const std::string& name);
  // Overrides the host's network reachability until the test ends.
  void SetReachable(bool reachable);

  engine::LogCapture log;

 private:
  std::unique_ptr<TempFolder> dataFolder_;
};

}  // namespace testing_support
