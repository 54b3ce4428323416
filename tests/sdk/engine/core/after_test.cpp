#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "sdk/engine/core/routine.h"
#include "tests/support/scene_fixture.h"

using namespace engine;

namespace {

struct Probe : Component {};

struct AfterCase {
  const char* name;
  double delay;
  bool destroyOwnerFirst;
  int framesBefore;  // frames that pass without the action
  friend void PrintTo(const AfterCase& c, std::ostream* os) { *os << c.name; }
};

class AfterTest : public testing_support::SceneFixture, public ::testing::WithParamInterface<AfterCase> {};

// The action runs once, in the first frame at or past its delay of game time, and never once its
// owner is gone.
TEST_P(AfterTest, RunsOnceWhenTheDelayIsOver) {
  const AfterCase& c = GetParam();
  BootScene("S", [](Scene&) { GameObject::Create("owner").AddComponent<Probe>(); });
  Probe& owner = *FindObjectOfType<Probe>();
  std::vector<double> ranAt;  // seconds after the start
  const double start = Time::time;
  owner.StartCoroutine(After(c.delay, [&] { ranAt.push_back(Time::time - start); }));
  if (c.destroyOwnerFirst) Destroy(owner.gameObject());
  Step(c.framesBefore);
  EXPECT_TRUE(ranAt.empty());
  Step(60);
  if (c.destroyOwnerFirst) {
    EXPECT_TRUE(ranAt.empty());
    return;
  }
  ASSERT_EQ(ranAt.size(), 1u);
  EXPECT_GE(ranAt[0] + 1e-9, c.delay);
  EXPECT_LT(ranAt[0], c.delay + kFrame + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, AfterTest,
                         ::testing::Values(AfterCase{"HalfASecond", 0.5, false, 14},
                                           AfterCase{"OneFrame", 1.0 / 30.0, false, 0},
                                           AfterCase{"OwnerDestroyed", 0.5, true, 14}),
                         [](const auto& info) { return std::string(info.param.name); });

class AfterWithoutAction : public testing_support::SceneFixture {};

TEST_F(AfterWithoutAction, EndsQuietly) {
  BootScene("S", [](Scene&) { GameObject::Create("owner").AddComponent<Probe>(); });
  LogCapture log;
  Coroutine c = FindObjectOfType<Probe>()->StartCoroutine(After(0.1, nullptr));
  Step(5);
  EXPECT_FALSE(c.running());
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
