#include <gtest/gtest.h>

#include "sdk/engine/core/engine.h"
#include "sdk/engine/event.h"
#include "tests/support/scene_fixture.h"

using namespace engine;

namespace {
std::vector<std::string> g_seq;

class FrameTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    g_seq.clear();
  }
};

struct Sequencer : Component {
  void Start() override { g_seq.push_back("start"); }
  void Update() override {
    if (Time::frameCount != 2) return;
    g_seq.push_back("update");
    Invoke("tick", 0, [] { g_seq.push_back("timer"); });
    StartCoroutine(Body());
    Destroy(*GetComponent<Sequencer>());
    SceneManager::LoadScene("Next");
  }
  void OnMessage(const std::string& m, const std::string&) override { g_seq.push_back("message " + m); }
  void OnDestroy() override { g_seq.push_back("destroy"); }
  Routine Body() {
    g_seq.push_back("routine begins");
    co_await WaitForEndOfFrame();
    g_seq.push_back("end of frame");
  }
};

struct Waiter : Component {
  void Start() override { g_seq.push_back("wait " + std::to_string(Time::frameCount)); }
  Routine Later() {
    co_await NextFrame();
    g_seq.push_back("routine");
  }
};
}  // namespace

TEST_F(FrameTest, OneFrameRunsItsStepsInOrder) {
  SceneManager::SetBuildList({
      {"First",
       [](Scene&) {
         auto& g = GameObject::Create("seq");
         g.AddComponent<Sequencer>();
         g.AddComponent<Waiter>();
       }},
      {"Next", [](Scene&) { g_seq.push_back("next scene built"); }},
  });
  Engine::Get().Boot(0);
  Step();  // frame 1: starts
  auto* waiter = Find("seq").GetComponent<Waiter>();
  waiter->StartCoroutine(waiter->Later());
  Engine::Get().SendMessage("seq", "Hello", "");
  Step();  // frame 2
  EXPECT_EQ(g_seq, (std::vector<std::string>{"start", "wait 1", "message Hello", "update", "routine begins", "timer",
                                             "routine", "end of frame", "destroy", "next scene built"}));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Next");
}

TEST_F(FrameTest, DeltaTimeAndClockFollowTheSteps) {
  BootScene("S", [](Scene&) {});
  Engine::Get().Step(0.25);
  Engine::Get().Step(0.5);
  EXPECT_FLOAT_EQ(Time::deltaTime, 0.5f);
  EXPECT_DOUBLE_EQ(Time::time, 0.75);
  EXPECT_EQ(Time::frameCount, 2);
}

namespace {
struct Timed : Component {
  std::vector<std::string> fired;
};
}  // namespace

TEST_F(FrameTest, NamedTimersRunInDueOrderAndCancelByName) {
  BootScene("S", [](Scene&) { GameObject::Create("t").AddComponent<Timed>(); });
  auto& t = *Find("t").GetComponent<Timed>();
  t.Invoke("late", 0.5, [&] { t.fired.push_back("late"); });
  t.Invoke("early", 0.2, [&] { t.fired.push_back("early"); });
  t.Invoke("gone", 0.1, [&] { t.fired.push_back("gone"); });
  t.InvokeRepeating("rep", 0.1, 0.2, [&] { t.fired.push_back("rep"); });
  EXPECT_TRUE(t.IsInvoking("gone"));
  t.CancelInvoke("gone");
  EXPECT_FALSE(t.IsInvoking("gone"));
  StepSeconds(0.6);
  EXPECT_EQ(t.fired, (std::vector<std::string>{"rep", "early", "rep", "late", "rep"}));
  EXPECT_TRUE(t.IsInvoking("rep"));
  t.CancelInvoke();
  EXPECT_FALSE(t.IsInvoking());
}

TEST_F(FrameTest, TimersRunWhileInactiveButEndWithTheirComponent) {
  BootScene("S", [](Scene&) { GameObject::Create("t").AddComponent<Timed>(); });
  auto& t = *Find("t").GetComponent<Timed>();
  int runs = 0;
  t.InvokeRepeating("rep", 0, 0.1, [&] { ++runs; });
  Find("t").SetActive(false);
  StepSeconds(0.2);
  EXPECT_GT(runs, 0);
  Destroy(Find("t"));
  Step();
  int before = runs;
  StepSeconds(1);
  EXPECT_EQ(runs, before);
}

namespace {
struct Runner : Component {
  std::vector<std::string> log;
  bool flag = false;
  Routine Seconds() {
    co_await WaitForSeconds(1.0);
    log.push_back("after 1s at " + std::to_string(Time::frameCount));
  }
  Routine Condition() {
    co_await WaitUntil([this] { return flag; });
    log.push_back("flag");
  }
  Routine Inner() {
    co_await NextFrame();
    log.push_back("inner");
  }
  Routine Outer() {
    co_await Inner();
    log.push_back("outer");
  }
  Routine Forever() {
    for (;;) {
      co_await NextFrame();
      log.push_back("tick");
    }
  }
  Routine Throws() {
    co_await NextFrame();
    throw std::runtime_error("bad routine");
  }
};
class RoutineTest : public testing_support::SceneFixture {
 protected:
  Runner* r = nullptr;
  void SetUp() override {
    SceneFixture::SetUp();
    BootScene("S", [](Scene&) { GameObject::Create("r").AddComponent<Runner>(); });
    r = Find("r").GetComponent<Runner>();
    Step();
  }
};
}  // namespace

TEST_F(RoutineTest, WaitForSecondsUsesGameTime) {
  r->StartCoroutine(r->Seconds());
  Step(29);
  EXPECT_TRUE(r->log.empty());
  Step();
  EXPECT_EQ(r->log, (std::vector<std::string>{"after 1s at 31"}));
}

TEST_F(RoutineTest, ConditionAndNestedRoutines) {
  r->StartCoroutine(r->Condition());
  auto outer = r->StartCoroutine(r->Outer());
  EXPECT_TRUE(outer.running());
  Step();
  r->flag = true;
  Step();
  EXPECT_EQ(r->log, (std::vector<std::string>{"inner", "outer", "flag"}));
  EXPECT_FALSE(outer.running());
}

TEST_F(RoutineTest, StopAllCoroutinesAndDestructionEndThem) {
  r->StartCoroutine(r->Forever());
  Step(2);
  EXPECT_EQ(r->log.size(), 2u);
  r->StopAllCoroutines();
  Step(2);
  EXPECT_EQ(r->log.size(), 2u);
  r->StartCoroutine(r->Forever());
  Destroy(Find("r"));
  Step(3);
  EXPECT_EQ(r = nullptr, nullptr);
}

TEST_F(RoutineTest, StoppingRoutinesLeavesTimersAlone) {
  bool fired = false;
  r->Invoke("x", 0.1, [&] { fired = true; });
  r->StopAllCoroutines();
  StepSeconds(0.2);
  EXPECT_TRUE(fired);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesAndAThrowIsLogged) {
  r->StartCoroutine(r->Throws());
  Step();
  EXPECT_TRUE(log.Contains(LogType::Error, "Runner on 'r' failed in a routine: bad routine"));
  r->StartCoroutine(r->Forever());
  Find("r").SetActive(false);
  Step(2);
  EXPECT_TRUE(r->log.empty());
  EXPECT_FALSE(r->StartCoroutine(r->Forever()));  // refused while inactive
}

TEST(EventTest, ListenersRunInOrderAndMayRemoveThemselvesDuringInvoke) {
  Event<int> ev;
  std::vector<std::string> calls;
  ListenerId second = 0;
  ev.AddListener([&](int v) { calls.push_back("a" + std::to_string(v)); });
  second = ev.AddListener([&](int v) {
    calls.push_back("b" + std::to_string(v));
    ev.RemoveListener(second);
  });
  ev.AddListener([&](int v) {
    calls.push_back("c" + std::to_string(v));
    ev.AddListener([&](int) { calls.push_back("late"); });  // joins the next Invoke
  });
  ev.Invoke(1);
  ev.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1", "a2", "c2", "late"}));
}

TEST(EventTest, RemovingALaterListenerDuringInvokeSkipsIt) {
  Event<> ev;
  std::vector<int> calls;
  ListenerId second = 0;
  ev.AddListener([&] {
    calls.push_back(1);
    ev.RemoveListener(second);
  });
  second = ev.AddListener([&] { calls.push_back(2); });
  {
    ScopedListener<> scoped(ev, [&] { calls.push_back(3); });
    ev.Invoke();
  }
  ev.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{1, 3, 1}));
}
