// The win particles: played and stopped as a group, and turned towards their target.
#include <gtest/gtest.h>

#include <cmath>

#include "game/play/particle_manager.h"
#include "tests/support/scene_fixture.h"

namespace lumvero {
namespace {

class ParticleManagerTest : public testing_support::SceneFixture {
 protected:
  // Adds a child of parent at the given anchored position and returns its particle system. The
  // scene owns the object, so the manager's list holds plain pointers that are valid while the
  // scene lives.
  engine::ParticleSystem& System(engine::GameObject& parent, const char* name, engine::Vector2 at) {
    engine::GameObject& g = engine::GameObject::Create(name, &parent);
    g.transform().anchoredPosition = at;
    return g.AddComponent<engine::ParticleSystem>();
  }
};

TEST_F(ParticleManagerTest, PlaysAndStopsEverySystem) {
  BootScene("Particles", [](engine::Scene&) { engine::GameObject::Create("Root"); });
  engine::GameObject& root = Find("Root");
  auto& manager = root.AddComponent<ParticleManager>();
  manager.p = {&System(root, "A", {}), &System(root, "B", {})};

  manager.Play();
  for (auto& s : manager.p) EXPECT_TRUE(s->isPlaying());
  manager.Stop();
  for (auto& s : manager.p) EXPECT_FALSE(s->isPlaying());
  // One Play() starts a system once, and Stop() does not add to the count.
  EXPECT_EQ(manager.p[0]->playCount(), 1);
}

// The target keeps the position it was created with, and the expected angles are those towards the
// centre of the root. A system at (-500, 0) has the target on its right, a quarter turn clockwise
// from up, hence -90. One at (0, 500) has it straight below, hence 180.
TEST_F(ParticleManagerTest, TurnsEachSystemToFaceTheTarget) {
  BootScene("Particles", [](engine::Scene&) { engine::GameObject::Create("Root"); });
  engine::GameObject& root = Find("Root");
  root.transform().sizeDelta = {1080, 1920};
  auto& manager = root.AddComponent<ParticleManager>();
  struct Case {
    engine::Vector2 from;
    float rotation;  // degrees from facing up
  };
  const Case cases[] = {{{0, -500}, 0}, {{-500, 0}, -90}, {{500, 0}, 90}, {{0, 500}, 180}};
  for (const Case& c : cases) manager.p.push_back(&System(root, "S", c.from));
  engine::GameObject& target = engine::GameObject::Create("Target", &root);
  manager.SetTarget();  // no target: nothing turns
  for (auto& s : manager.p) EXPECT_EQ(s->transform().rotationZ, 0);

  manager.winParticleTarget = &target.transform();
  manager.SetTarget();
  for (std::size_t i = 0; i < manager.p.size(); ++i) {
    const float r = manager.p[i]->transform().rotationZ;
    // Angles a full turn apart are the same direction. For an expected -90, a result of 270
    // differs by 360, and std::remainder brings that to 0.
    EXPECT_NEAR(std::remainder(r - cases[i].rotation, 360.0f), 0, 1e-3) << i;
  }
}

}  // namespace
}  // namespace lumvero
