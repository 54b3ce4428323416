#include "game/screens/scene_fader.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "sdk/engine/animator.h"
#include "sdk/engine/core/scene.h"
#include "tests/game/screens/screens_fixture.h"

namespace lumvero::testing {
namespace {

class SceneFaderTest : public ScreensFixture {
 protected:
  // Two scenes, "First" and "Second", each with a fader object "Fader".
  void Boot(bool withAnimator = true) {
    // Runs at every load, so loads counts how often each scene was built. The flag is captured by
    // value because the build list outlives this call.
    auto build = [this, withAnimator](engine::Scene& scene) {
      ++loads[scene.name()];
      engine::GameObject& object = engine::GameObject::Create("Fader");
      auto& fader = object.AddComponent<SceneFader>();
      if (withAnimator) fader.animator = &object.AddComponent<engine::Animator>();
    };
    engine::SceneManager::SetBuildList({{"First", build}, {"Second", build}, {"Third", build}});
    engine::Engine::Get().Boot(0);
    Step();
  }
  static std::string Active() { return engine::SceneManager::GetActiveScene().name(); }
  SceneFader& Fader() { return *Find("Fader").GetComponent<SceneFader>(); }
  std::map<std::string, int> loads;
};

TEST_F(SceneFaderTest, FadesInWhenItsSceneStarts) {
  Boot();
  EXPECT_EQ(Fader().animator->TriggerCount("FadeIn"), 1);
  EXPECT_EQ(Fader().animator->TriggerCount("FadeOut"), 0);
}

TEST_F(SceneFaderTest, FadeToPlaysTheFadeOutAndLoadsOneAndAHalfSecondsLater) {
  Boot();
  Fader().FadeTo("Second");
  EXPECT_EQ(Fader().animator->TriggerCount("FadeOut"), 1);
  EXPECT_EQ(Fader().sceneName, "Second");
  // 1.4 s is still too early; the next 0.1 s completes the wait.
  StepSeconds(1.4);
  EXPECT_EQ(Active(), "First");
  StepSeconds(0.1);
  EXPECT_EQ(Active(), "Second");
  Step();
  EXPECT_EQ(Fader().animator->TriggerCount("FadeIn"), 1) << "the new scene fades in when it starts";
}

TEST_F(SceneFaderTest, ASecondFadeToChangesTheTargetAndLoadsOnce) {
  Boot();
  Fader().FadeTo("Second");
  StepSeconds(0.5);
  Fader().FadeTo("Third");
  // The first wait ends here, at 1.5 s, and loads the name held by then, "Third". The second
  // request would be due at 2.0 s; if it still ran, the count for "Third" would be 2.
  StepSeconds(1.0);
  EXPECT_EQ(Active(), "Third");
  StepSeconds(2.0);
  EXPECT_EQ(loads["Third"], 1) << "the second load never runs";
  EXPECT_EQ(loads["Second"], 0);
}

TEST_F(SceneFaderTest, WithoutAnAnimatorItSkipsTheFadesAndStillLoads) {
  Boot(false);
  EXPECT_FALSE(log.Contains(engine::LogType::Error, "Fader"));
  Fader().FadeTo("Second");
  StepSeconds(1.5);
  EXPECT_EQ(Active(), "Second");
}

TEST_F(SceneFaderTest, FindsTheFaderOfTheLoadedScene) {
  Boot();
  EXPECT_EQ(SceneFader::Find(), &Fader());
}

}  // namespace
}  // namespace lumvero::testing
