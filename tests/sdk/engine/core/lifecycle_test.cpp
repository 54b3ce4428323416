#include <gtest/gtest.h>

#include <stdexcept>

#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/rect_transform.h"
#include "tests/support/scene_fixture.h"

using namespace engine;

namespace {
std::vector<std::string> g_calls;

struct Recorder : Component {
  std::string id;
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
    a.AddComponent<Recorder>("a2");
    GameObject::Create("c").AddComponent<Recorder>("c1");
  });
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Awake a1", "OnEnable a1", "Awake a2", "OnEnable a2", "Awake b1",
                                               "OnEnable b1", "Awake c1", "OnEnable c1"}));
  g_calls.clear();
  Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Start a1", "Start a2", "Start b1", "Start c1", "Update a1",
                                               "Update a2", "Update b1", "Update c1"}));
}

TEST_F(LifecycleTest, AddComponentAtRunTimeAwakesAtOnceAndStartsBeforeItsFirstUpdate) {
  BootScene("S", [](Scene&) { GameObject::Create("a"); });
  Step();
  g_calls.clear();
  Find("a").AddComponent<Recorder>("late");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Awake late", "OnEnable late"}));
  Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Awake late", "OnEnable late", "Start late", "Update late"}));
}

TEST_F(LifecycleTest, InactiveObjectsWaitForActivationAndSkipUpdates) {
  BootScene("S", [](Scene&) {
    auto& a = GameObject::Create("a");
    a.AddComponent<Recorder>("a");
    a.SetActive(false);
  });
  Step(2);
  EXPECT_TRUE(g_calls.empty());
  auto& a = Find("a");
  EXPECT_FALSE(a.activeInHierarchy());
  a.SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Awake a", "OnEnable a"}));
  Step();
  a.SetActive(false);
  Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Awake a", "OnEnable a", "Start a", "Update a", "OnDisable a"}));
}

TEST_F(LifecycleTest, AComponentHiddenBeforeItsStartStartsOnceWhenShownAgain) {
  BootScene("S", [](Scene&) {});
  Step();
  // Made while shown (so its Start is queued), then hidden in the same frame, as a page is.
  GameObject* page = &GameObject::Create("page");
  page->AddComponent<Recorder>("button");
  Recorder* switched = &GameObject::Create("other").AddComponent<Recorder>("switched");
  page->SetActive(false);
  switched->set_enabled(false);
  g_calls.clear();
  Step(3);
  EXPECT_TRUE(g_calls.empty());
  page->SetActive(true);
  switched->set_enabled(true);
  Step();
  page->SetActive(false);
  page->SetActive(true);
  Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"OnEnable button", "OnEnable switched", "Start button",
                                               "Start switched", "Update button", "Update switched",
                                               "OnDisable button", "OnEnable button", "Update button",
                                               "Update switched"}));
}

TEST_F(LifecycleTest, ActiveInHierarchyFollowsEveryAncestor) {
  BootScene("S", [](Scene&) {
    auto& a = GameObject::Create("a");
    auto& b = GameObject::Create("b", &a);
    GameObject::Create("c", &b).AddComponent<Recorder>("c");
  });
  Step();
  g_calls.clear();
  Find("a").SetActive(false);
  EXPECT_FALSE(Find("c").activeInHierarchy());
  EXPECT_TRUE(Find("c").activeSelf());
  Find("b").SetActive(false);
  Find("a").SetActive(true);  // b is still off: c stays inactive
  EXPECT_FALSE(Find("c").activeInHierarchy());
  Find("b").SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"OnDisable c", "OnEnable c"}));
}

TEST_F(LifecycleTest, DisabledComponentIsSkippedButItsObjectLives) {
  BootScene("S", [](Scene&) { GameObject::Create("a").AddComponent<Recorder>("a"); });
  Step();
  auto* r = Find("a").GetComponent<Recorder>();
  r->set_enabled(false);
  g_calls.clear();
  Step();
  EXPECT_TRUE(g_calls.empty());
  r->set_enabled(true);
  Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"OnEnable a", "Update a"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameAndRefsReadNull) {
  struct Killer : Component {
    GameObject* target = nullptr;
    bool sawAlive = false;
    Ref<Recorder> ref;
    void Update() override {
      if (!target) return;
      Destroy(*target);
      sawAlive = static_cast<bool>(ref);  // still there until the frame ends
      target = nullptr;
    }
  };
  Killer* killer = nullptr;
  BootScene("S", [&](Scene&) {
    auto& k = GameObject::Create("k");
    killer = &k.AddComponent<Killer>();
    auto& victim = GameObject::Create("victim");
    auto& child = GameObject::Create("child", &victim);
    killer->ref = &child.AddComponent<Recorder>("child");
    killer->target = &victim;
  });
  Ref<Killer> killerRef = killer;
  Step();
  EXPECT_TRUE(killer->sawAlive);
  EXPECT_FALSE(killer->ref);
  EXPECT_EQ(killer->ref.get(), nullptr);
  EXPECT_EQ(FindGameObject("victim"), nullptr);
  EXPECT_EQ(g_calls.back(), "OnDestroy child");
  EXPECT_TRUE(killerRef);
}

TEST_F(LifecycleTest, RefToAnInterfaceReadsNullAfterDestruction) {
  struct IThing {
    virtual ~IThing() = default;
  };
  struct Thing : Component, IThing {};
  BootScene("S", [](Scene&) { GameObject::Create("t").AddComponent<Thing>(); });
  Ref<IThing> ref = static_cast<IThing*>(Find("t").GetComponent<Thing>());
  ASSERT_TRUE(ref);
  Destroy(Find("t"));
  Step();
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, InstantiateMakesTheLastChildAndAwakesItsTree) {
  BootScene("S", [](Scene&) {
    auto& p = GameObject::Create("parent");
    GameObject::Create("first", &p);
  });
  Step();
  g_calls.clear();
  Prefab prefab{"item", [](GameObject& g) {
                  g.AddComponent<Recorder>("item");
                  GameObject::Create("inner", &g).AddComponent<Recorder>("inner");
                }};
  auto& made = Instantiate(prefab, Find("parent"));
  EXPECT_EQ(Find("parent").childCount(), 2);
  EXPECT_EQ(&Find("parent").GetChild(1), &made);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Awake item", "OnEnable item", "Awake inner", "OnEnable inner"}));
}

TEST_F(LifecycleTest, GetComponentFindsDerivedTypesAndChildrenHonourInactive) {
  struct Base : Component {};
  struct Derived : Base {};
  BootScene("S", [](Scene&) {
    auto& a = GameObject::Create("a");
    a.AddComponent<Derived>();
    auto& b = GameObject::Create("b", &a);
    b.AddComponent<Base>();
    b.SetActive(false);
  });
  auto& a = Find("a");
  EXPECT_NE(a.GetComponent<Base>(), nullptr);
  EXPECT_EQ(a.GetComponentsInChildren<Base>(false).size(), 1u);
  EXPECT_EQ(a.GetComponentsInChildren<Base>(true).size(), 2u);
}

TEST_F(LifecycleTest, AThrowingHookIsLoggedAndTheFrameGoesOn) {
  struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  BootScene("S", [](Scene&) {
    GameObject::Create("bad").AddComponent<Thrower>();
    GameObject::Create("good").AddComponent<Recorder>("good");
  });
  Step(2);
  EXPECT_TRUE(log.Contains(LogType::Error, "Thrower on 'bad' failed in Update: boom"));
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "Update good"), 2);
}

TEST_F(LifecycleTest, PauseAndResumeReachEveryComponent) {
  struct Pausable : Component {
    std::vector<bool> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p); }
  };
  BootScene("S", [](Scene&) { GameObject::Create("p").AddComponent<Pausable>(); });
  Engine::Get().SetPaused(true);
  Engine::Get().SetPaused(false);
  EXPECT_EQ(Find("p").GetComponent<Pausable>()->seen, (std::vector<bool>{true, false}));
}

namespace {
struct Quiet : Component {
  void Start() override { g_calls.push_back("Start quiet"); }
};
struct QuietRecorder : Recorder {  // inherits Recorder's Update
  QuietRecorder() : Recorder("inherited") {}
};
}  // namespace

TEST_F(LifecycleTest, UpdateRunsOnlyForClassesThatOverrideIt) {
  BootScene("S", [](Scene&) {
    auto& a = GameObject::Create("a");
    EXPECT_FALSE(a.AddComponent<Quiet>().updatesEachFrame());
    EXPECT_TRUE(a.AddComponent<Recorder>("own").updatesEachFrame());
    EXPECT_TRUE(a.AddComponent<QuietRecorder>().updatesEachFrame());
    EXPECT_FALSE(a.AddComponent<RectTransform>().updatesEachFrame());
  });
  g_calls.clear();
  Step(2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Start quiet", "Start own", "Start inherited", "Update own",
                                               "Update inherited", "Update own", "Update inherited"}));
}

TEST_F(LifecycleTest, ChildFindsADeepChildOrSaysWhichIsMissing) {
  BootScene("S", [](Scene&) {
    auto& frame = GameObject::Create("Frame");
    GameObject::Create("Caption", &GameObject::Create("CloseButton", &frame));
  });
  GameObject& frame = Find("Frame");
  EXPECT_EQ(frame.Child("Caption").name(), "Caption");
  EXPECT_EQ(&frame.Child("CloseButton").Child("Caption"), frame.FindChild("Caption"));
  try {
    frame.Child("Title");
    ADD_FAILURE() << "a missing child was found";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "'Frame' has no child 'Title'");
  }
}
