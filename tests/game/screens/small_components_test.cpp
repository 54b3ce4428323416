#include <gtest/gtest.h>

#include "game/progress/utility.h"
#include "game/screens/animation_helper.h"
#include "game/screens/is_first_time.h"
#include "game/screens/multi_graphic_target_button.h"
#include "game/screens/rotation_daily_reward_light.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/core/scene.h"
#include "sdk/engine/ui.h"
#include "tests/game/screens/screens_fixture.h"

namespace lumvero::testing {
namespace {

using SmallComponentsTest = ScreensFixture;

TEST_F(SmallComponentsTest, FirstRunOnlyObjectsStayForANewPlayer) {
  BootScene("Main Menu", [](engine::Scene&) { engine::GameObject::Create("Hint").AddComponent<IsFirstTime>(); });
  // The second frame gives a removal deferred to the end of the first one time to show.
  Step(2);
  EXPECT_NO_THROW(Find("Hint"));
}

TEST_F(SmallComponentsTest, FirstRunOnlyObjectsGoOnceALevelHasEnded) {
  // Set before the boot, so the component finds the first run already over when it starts.
  Utility::SetFirstTimeAsDone();
  BootScene("Main Menu", [](engine::Scene&) {
    engine::GameObject& hint = engine::GameObject::Create("Hint");
    hint.AddComponent<IsFirstTime>();
    // The child has no component of its own; it has to go because its parent is destroyed.
    engine::GameObject::Create("Hint Child", &hint);
  });
  Step();
  EXPECT_THROW(Find("Hint"), std::runtime_error);
  EXPECT_THROW(Find("Hint Child"), std::runtime_error);
}

TEST_F(SmallComponentsTest, TheRewardLightTurnsHalfADegreeEveryFrame) {
  BootScene("Main Menu", [](engine::Scene&) {
    engine::GameObject::Create("Light").AddComponent<RotationDailyRewardLight>();
  });
  Step(30);
  // 30 frames at 0.5 degrees give 15, so booting the scene adds no turn of its own.
  EXPECT_FLOAT_EQ(Find("Light").transform().rotationZ, 15.0f);
  engine::Engine::Get().Step(0.5);  // a long frame is still one step
  EXPECT_FLOAT_EQ(Find("Light").transform().rotationZ, 15.5f);
}

TEST_F(SmallComponentsTest, MultiGraphicButtonTintsItsImagesByTheButtonsStateWhenCalled) {
  BootScene("Main Menu", [](engine::Scene&) {
    engine::GameObject& object = engine::GameObject::Create("Button");
    auto& button = object.AddComponent<engine::Button>();
    button.normalColor = {1, 0, 0, 1};
    button.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    // Not interactable from the start, so the first tint has to take disabledColor, alpha
    // included.
    button.interactable = false;
    auto& tint = object.AddComponent<MultiGraphicTargetButton>();
    for (const char* name : {"Icon", "Frame"})
      tint.targets.emplace_back(&engine::GameObject::Create(name, &object).AddComponent<engine::Image>());
  });
  Step();
  const engine::Color disabled{0.5f, 0.5f, 0.5f, 0.5f};
  EXPECT_EQ(Find("Icon").GetComponent<engine::Image>()->color, disabled);
  EXPECT_EQ(Find("Frame").GetComponent<engine::Image>()->color, disabled);

  auto& button = *Find("Button").GetComponent<engine::Button>();
  button.interactable = true;
  Step();
  EXPECT_EQ(Find("Icon").GetComponent<engine::Image>()->color, disabled) << "a later change is not followed";
  // Changing interactable leaves the images alone; this call reads the button passed to it and
  // repaints both targets, here with normalColor.
  Find("Button").GetComponent<MultiGraphicTargetButton>()->SetIntractable(button);
  EXPECT_EQ(Find("Icon").GetComponent<engine::Image>()->color, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(Find("Frame").GetComponent<engine::Image>()->color, (engine::Color{1, 0, 0, 1}));
}

TEST_F(SmallComponentsTest, AnimationHelperSetsFlagsOnItsOwnAnimator) {
  BootScene("Game Scene", [](engine::Scene&) {
    engine::GameObject& page = engine::GameObject::Create("Page");
    page.AddComponent<engine::Animator>();
    page.AddComponent<AnimationHelper>();
    engine::GameObject& hidden = engine::GameObject::Create("Hidden Page");
    hidden.AddComponent<engine::Animator>();
    hidden.AddComponent<AnimationHelper>();
    // Deactivated inside the boot callback, before any step, so the helper cannot rely on having
    // run a frame to find its animator.
    hidden.SetActive(false);
  });
  Step();
  auto& helper = *Find("Page").GetComponent<AnimationHelper>();
  auto& animator = *Find("Page").GetComponent<engine::Animator>();
  // The test never assigns the field; the helper has found the animator on its own object.
  EXPECT_EQ(helper.animator.get(), &animator);
  helper.SetBoolTrue("open");
  EXPECT_TRUE(animator.GetBool("open"));
  helper.SetBoolFalse("open");
  EXPECT_FALSE(animator.GetBool("open"));

  // A page inactive since its scene started still reaches its animator.
  Find("Hidden Page").GetComponent<AnimationHelper>()->SetBoolTrue("open");
  EXPECT_TRUE(Find("Hidden Page").GetComponent<engine::Animator>()->GetBool("open"));
}

}  // namespace
}  // namespace lumvero::testing
