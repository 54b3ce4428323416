#include <gtest/gtest.h>

#include "sdk/engine/core/engine.h"
#include "tests/support/scene_fixture.h"

using namespace engine;

namespace {
struct Marker : Component {
  std::string label;
  explicit Marker(std::string l = "") : label(std::move(l)) {}
};

class SceneTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    SceneManager::SetBuildList({
        {"Menu", [](Scene&) { GameObject::Create("menu").AddComponent<Marker>("menu"); }},
        {"Map", [](Scene&) { GameObject::Create("map").AddComponent<Marker>("map"); }},
    });
    Engine::Get().Boot(0);
  }
};
}  // namespace

TEST_F(SceneTest, LoadByNameOrIndexHappensAtTheEndOfTheFrame) {
  struct Cases {
    std::function<void()> load;
    std::string name;
    int index;
  } cases[] = {
      {[] { SceneManager::LoadScene("Map"); }, "Map", 1},
      {[] { SceneManager::LoadScene(0); }, "Menu", 0},
  };
  for (auto& c : cases) {
    c.load();
    EXPECT_NE(SceneManager::GetActiveScene().name(), c.name);  // not yet
    Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), c.name);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), c.index);
  }
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndTheCurrentOneStays) {
  SceneManager::LoadScene("Nowhere");
  SceneManager::LoadScene(7);
  Step();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
  EXPECT_TRUE(log.Contains(LogType::Error, "Scene 'Nowhere' couldn't be loaded"));
  EXPECT_TRUE(log.Contains(LogType::Error, "build index 7"));
  EXPECT_NE(FindGameObject("menu"), nullptr);
}

TEST_F(SceneTest, SurvivorsOutliveLoadsAndComeFirstInFinds) {
  auto& keeper = GameObject::Create("keeper");
  keeper.AddComponent<Marker>("keeper");
  DontDestroyOnLoad(keeper);
  SceneManager::LoadScene("Map");
  Step();
  EXPECT_EQ(FindGameObject("menu"), nullptr);
  ASSERT_NE(FindGameObject("keeper"), nullptr);
  auto all = FindObjectsOfType<Marker>();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->label, "keeper");
  EXPECT_EQ(all[1]->label, "map");
  EXPECT_EQ(FindObjectOfType<Marker>()->label, "keeper");
}

TEST_F(SceneTest, FindByTagSkipsInactiveObjects) {
  auto& a = GameObject::Create("a");
  a.set_tag("Wallet");
  auto& b = GameObject::Create("b");
  b.set_tag("Wallet");
  auto& c = GameObject::Create("c");
  c.set_tag("Wallet");
  c.SetActive(false);
  EXPECT_EQ(FindWithTag("Wallet"), &a);
  EXPECT_EQ(FindGameObjectsWithTag("Wallet"), (std::vector<GameObject*>{&a, &b}));
  EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 1u);
}

TEST_F(SceneTest, MessagesReachEveryComponentOfTheNamedObjectNextFrame) {
  struct Receiver : Component {
    std::vector<std::string> got;
    void OnMessage(const std::string& m, const std::string& a) override { got.push_back(m + ":" + a); }
  };
  auto& r = GameObject::Create("Receiver").AddComponent<Receiver>();
  Engine::Get().SendMessage("Receiver", "Answer", "7|yes");
  Engine::Get().SendMessage("Nobody", "Answer", "x");
  EXPECT_TRUE(r.got.empty());
  Step();
  EXPECT_EQ(r.got, (std::vector<std::string>{"Answer:7|yes"}));
  EXPECT_TRUE(log.Contains(LogType::Warning, "No object named 'Nobody'"));
}

TEST_F(SceneTest, SiblingOrderAndReparenting) {
  auto& p = GameObject::Create("p");
  auto& a = GameObject::Create("a", &p);
  auto& b = GameObject::Create("b", &p);
  auto& q = GameObject::Create("q");
  a.SetAsLastSibling();
  EXPECT_EQ(&p.GetChild(0), &b);
  EXPECT_EQ(a.GetSiblingIndex(), 1);
  a.SetParent(&q);
  EXPECT_EQ(p.childCount(), 1);
  EXPECT_EQ(a.parent(), &q);
  q.SetParent(&a);  // a cycle is refused
  EXPECT_EQ(q.parent(), nullptr);
  q.SetActive(false);
  EXPECT_FALSE(a.activeInHierarchy());
}
