#include <gtest/gtest.h>

#include "sdk/engine/engine.h"
#include "sdk/engine/rect_transform.h"
#include "tests/support/scene_fixture.h"

using namespace engine;

namespace {
std::vector<std::string> g_calls;

struct Recorder : Component {
  std::string id;
  // The id tells apart several recorders, even on the same object.
  explicit Recorder(std::string i) : id(std::move(i)) {}
  void Awake() override { g_calls.push_back("Awake " + id); }
  void OnEnable() override { g_calls.push_back("OnEnable " + id); }
  void Start() override { g_calls.push_back("Start " + id); }
  void Update() override { g_calls.push_back("Update " + id); }
  void OnDisable() override { g_calls.push_back("OnDisable " + id); }
  void OnDestroy() override { g_calls.push_back("OnDestroy " + id); }
};

class LifecycleTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    // Empty the global record, which would otherwise still hold the calls of the test before.
    g_calls.clear();
  }
};
}  // namespace

TEST_F(LifecycleTest, SceneLoadRunsAllAwakesThenAllStartsInTreeOrder) {
  BootScene("S", [](Scene&) {
    auto& a = GameObject::Create("a");
    a.AddComponent<Recorder>("a1");
    auto& b = GameObject::Create("b", &a);
    b.AddComponent<Recorder>("b1");
    // Added after the child b exists, and still called before b1: an object's own components go
    // first, then its children.
    a.AddComponent<Recorder>("a2");
    GameObject::Create("c").AddComponent<Recorder>("c1");
  });
  // Each component gets OnEnable straight after its own Awake, before the next component awakes.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Awake a1", "OnEnable a1", "Awake a2", "OnEnable a2", "Awake b1",
                                               "OnEnable b1", "Awake c1", "OnEnable c1"}));
  g_calls.clear();
  Step();
  // The first step runs all the starts before any update, so an Update can count on every
  // component of the scene having started.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Start a1", "Start a2", "Start b1", "Start c1", "Update a1",
                                               "Update a2", "Update b1", "Update c1"}));
}
