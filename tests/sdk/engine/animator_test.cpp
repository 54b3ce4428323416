#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sdk/engine/animator.h"
#include "tests/support/scene_fixture.h"

using namespace engine;

namespace {

class AnimatorTest : public testing_support::SceneFixture {
 protected:
  // Boots a scene with one animated object "popup" driven by the given controller.
  Animator& BootAnimator(std::shared_ptr<const AnimatorController> controller) {
    BootScene("S", [controller](Scene&) { GameObject::Create("popup").AddComponent<Animator>().controller = controller; });
    return *Find("popup").GetComponent<Animator>();
  }
};

std::shared_ptr<const AnimatorController> Controller(std::vector<AnimatorRule> rules, bool startHidden = false) {
  return std::make_shared<const AnimatorController>(AnimatorController{"test", std::move(rules), startHidden});
}

}  // namespace

TEST_F(AnimatorTest, ParametersAreRecordedWithoutAController) {
  Animator& animator = BootAnimator(nullptr);
  EXPECT_FALSE(animator.GetBool("open"));
  EXPECT_EQ(animator.GetInteger("stage"), 0);
  animator.SetTrigger("Hint");
  animator.SetTrigger("Hint");
  animator.SetBool("open", true);
  animator.SetInteger("stage", 3);
  Step(2);
  EXPECT_EQ(animator.TriggerCount("Hint"), 2);
  EXPECT_TRUE(animator.IsTriggerSet("Hint"));
  EXPECT_TRUE(animator.GetBool("open"));
  EXPECT_EQ(animator.GetInteger("stage"), 3);
  animator.ResetTrigger("Hint");
  EXPECT_FALSE(animator.IsTriggerSet("Hint"));
  EXPECT_EQ(animator.TriggerCount("Hint"), 2);
  EXPECT_TRUE(animator.pose().visible);
}

TEST_F(AnimatorTest, ARuleConsumesItsTriggerInTheNextUpdateAndOthersStaySet) {
  Animator& animator = BootAnimator(Controller({{"Open", 1, {TweenKind::Show}}}, /*startHidden=*/true));
  EXPECT_FALSE(animator.pose().visible);
  animator.SetTrigger("Open");
  animator.SetTrigger("Unmapped");
  EXPECT_FALSE(animator.pose().visible);
  Step();
  EXPECT_TRUE(animator.pose().visible);
  EXPECT_FALSE(animator.IsTriggerSet("Open"));
  EXPECT_TRUE(animator.IsTriggerSet("Unmapped"));
  EXPECT_EQ(animator.TriggerCount("Open"), 1);
}

TEST_F(AnimatorTest, BoolAndIntegerRulesFireWhenTheValueChangesToTheirValue) {
  Tween fadeIn{TweenKind::FadeIn, 0.4f};
  Animator& animator = BootAnimator(Controller(
      {{"open", 1, fadeIn}, {"open", 0, {TweenKind::Hide}}, {"stage", 2, {TweenKind::Spin, 0.4f}}}, true));
  animator.SetBool("open", false);  // no change from the default
  EXPECT_FALSE(animator.pose().visible);
  animator.SetBool("open", true);
  EXPECT_TRUE(animator.pose().visible);
  EXPECT_FLOAT_EQ(animator.pose().alpha, 0);
  Step(6);
  animator.SetBool("open", true);  // unchanged: the fade goes on
  EXPECT_NEAR(animator.pose().alpha, 0.5f, 1e-4);

  animator.SetInteger("stage", 1);
  EXPECT_EQ(animator.pose().rotation, 0);
  animator.SetInteger("stage", 2);
  Step(3);
  EXPECT_NEAR(animator.pose().rotation, 90, 1e-2);

  animator.SetBool("open", false);
  EXPECT_FALSE(animator.pose().visible);
}

struct PoseAt {
  int frames;  // 1/30 s frames after the tween started
  bool visible;
  float alpha;
  Vector2 offset;
  float scale, rotation;
  bool playing;
};

struct TweenCase {
  const char* name;
  Tween tween;
  bool startHidden;
  std::vector<PoseAt> poses;
};

TEST_F(AnimatorTest, TweensMoveThePoseOverTheirDuration) {
  // Durations of 0.4 s are 12 frames.
  const TweenCase cases[] = {
      {"show", {TweenKind::Show, 0.4f}, true, {{0, true, 1, {0, 0}, 1, 0, false}}},
      {"hide", {TweenKind::Hide, 0.4f}, false, {{0, false, 1, {0, 0}, 1, 0, false}}},
      {"fade in",
       {TweenKind::FadeIn, 0.4f},
       true,
       {{0, true, 0, {0, 0}, 1, 0, true}, {3, true, 0.25f, {0, 0}, 1, 0, true}, {13, true, 1, {0, 0}, 1, 0, false}}},
      {"fade out",
       {TweenKind::FadeOut, 0.4f},
       false,
       {{0, true, 1, {0, 0}, 1, 0, true}, {6, true, 0.5f, {0, 0}, 1, 0, true}, {13, false, 0, {0, 0}, 1, 0, false}}},
      {"slide in",
       {TweenKind::SlideIn, 0.4f, {0, -200}},
       true,
       {{0, true, 1, {0, -200}, 1, 0, true}, {3, true, 1, {0, -150}, 1, 0, true}, {13, true, 1, {0, 0}, 1, 0, false}}},
      {"slide out",
       {TweenKind::SlideOut, 0.4f, {300, 0}},
       false,
       {{9, true, 1, {225, 0}, 1, 0, true}, {13, false, 1, {300, 0}, 1, 0, false}}},
      {"pulse",
       {TweenKind::Pulse, 0.4f, {}, 0.2f},
       false,
       {{6, true, 1, {0, 0}, 1.2f, 0, true}, {13, true, 1, {0, 0}, 1, 0, false}}},
      {"pulse of a hidden object", {TweenKind::Pulse, 0.4f, {}, 0.2f}, true, {{6, false, 1, {0, 0}, 1.2f, 0, true}}},
      {"looping pulse", {TweenKind::Pulse, 0.4f, {}, 0.2f, true}, false, {{18, true, 1, {0, 0}, 1.2f, 0, true}}},
      // Three oscillations in 1.2 s: a quarter of the first one is 0.1 s.
      {"shake",
       {TweenKind::Shake, 1.2f, {}, 10},
       false,
       {{3, true, 1, {10, 0}, 1, 0, true}, {9, true, 1, {-10, 0}, 1, 0, true}, {37, true, 1, {0, 0}, 1, 0, false}}},
      {"spin",
       {TweenKind::Spin, 0.4f},
       false,
       {{3, true, 1, {0, 0}, 1, 90, true}, {13, true, 1, {0, 0}, 1, 0, false}}},
  };
  for (const auto& c : cases) {
    Animator& animator = BootAnimator(Controller({{"go", 1, c.tween}}, c.startHidden));
    animator.SetTrigger("go");
    Step();  // the trigger is consumed and the tween starts
    int at = 0;
    for (const PoseAt& want : c.poses) {
      Step(want.frames - at);
      at = want.frames;
      const AnimatorPose& pose = animator.pose();
      std::string where = std::string(c.name) + " after " + std::to_string(want.frames) + " frames";
      EXPECT_EQ(pose.visible, want.visible) << where;
      EXPECT_NEAR(pose.alpha, want.alpha, 1e-3) << where;
      EXPECT_NEAR(pose.offset.x, want.offset.x, 1e-2) << where;
      EXPECT_NEAR(pose.offset.y, want.offset.y, 1e-2) << where;
      EXPECT_NEAR(pose.scale, want.scale, 1e-3) << where;
      EXPECT_NEAR(pose.rotation, want.rotation, 1e-2) << where;
      EXPECT_EQ(animator.isPlaying(), want.playing) << where;
    }
  }
}

TEST_F(AnimatorTest, ParticleSystemPlaysForItsDurationOrUntilStopped) {
  BootScene("S", [](Scene&) { GameObject::Create("sparks").AddComponent<ParticleSystem>().duration = 1; });
  auto& sparks = *Find("sparks").GetComponent<ParticleSystem>();
  EXPECT_FALSE(sparks.isPlaying());
  sparks.Play();
  Step(15);
  EXPECT_TRUE(sparks.isPlaying());
  EXPECT_NEAR(sparks.age(), 0.5, 1e-6);
  Step(16);
  EXPECT_FALSE(sparks.isPlaying());

  sparks.Play();  // restarts
  EXPECT_NEAR(sparks.age(), 0, 1e-9);
  EXPECT_EQ(sparks.playCount(), 2);
  sparks.Stop();
  EXPECT_FALSE(sparks.isPlaying());

  sparks.loop = true;
  sparks.Play();
  Step(90);
  EXPECT_TRUE(sparks.isPlaying());
  sparks.Stop();
  EXPECT_FALSE(sparks.isPlaying());
  EXPECT_EQ(sparks.playCount(), 3);
}

TEST_F(AnimatorTest, FramesShowSpritesInTurnAndTheLastStaysWhenTheTweenEnds) {
  Tween talk{TweenKind::Pulse, 0.2f};
  talk.loop = true;
  talk.frames = {"head_open", "head"};
  Tween look{TweenKind::Shake, 0.2f};
  look.frames = {"error", "plain"};
  Animator& animator =
      BootAnimator(Controller({{"talk", 1, talk}, {"talk", 0, {TweenKind::Show}}, {"wrong", 1, look}}));
  Step();
  EXPECT_EQ(animator.pose().sprite, "");
  animator.SetBool("talk", true);
  // At 30 frames a second the 0.2 s loop shows each sprite for three frames.
  std::vector<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    seen.push_back(animator.pose().sprite);
    Step();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"head_open", "head_open", "head_open", "head", "head", "head"}));
  animator.SetBool("talk", false);
  EXPECT_EQ(animator.pose().sprite, "");
  animator.SetTrigger("wrong");
  Step();
  EXPECT_EQ(animator.pose().sprite, "error");
  Step(10);
  EXPECT_EQ(animator.pose().sprite, "plain");
}
