// The hand-off from other threads: a stack drained once per frame on the main thread.
#include "game/platform/thread_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "sdk/engine/core/scene.h"
#include "tests/support/scene_fixture.h"

namespace {

using lumvero::SceneThreadManager;
using lumvero::ThreadManager;

// The stack of actions is reached through a static call and outlives a single test, so it is
// emptied both before and after each one. An action left behind could run in the next test's
// drain, and those made by Note hold the address of a fixture that no longer exists.
class ThreadManagerTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    Clear();
  }
  void TearDown() override {
    Clear();
    SceneFixture::TearDown();
  }
  // Pops without calling anything. The loop goes by TryPop's result and not by the popped
  // function, since an empty function is a valid entry and must not end the clearing early.
  static void Clear() {
    std::function<void()> drop;
    while (ThreadManager::ThreadSafeActions().TryPop(drop)) {
    }
  }
  void BootWithDrain() {
    BootScene("Game Scene", [](engine::Scene&) { engine::GameObject::Create("Threads").AddComponent<SceneThreadManager>(); });
  }
  // The name is captured by value, so the action may run long after the caller's string is gone.
  // The fixture is captured by address and has to outlive the action.
  std::function<void()> Note(const std::string& name) {
    return [this, name] { ran.push_back(name); };
  }
  std::vector<std::string> ran;
};

// Pops come in the order C, B, the empty entry, A. Calling the empty std::function would throw, so
// the drain has to step over it and still reach A.
TEST_F(ThreadManagerTest, OneFrameRunsEverythingNewestFirstSkippingEmptyEntries) {
  auto& actions = ThreadManager::ThreadSafeActions();
  actions.Push(Note("A"));
  actions.Push(nullptr);
  actions.Push(Note("B"));
  actions.Push(Note("C"));
  BootWithDrain();
  Step(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(actions.Count(), 0u);
}

// B is on top and runs first. What it pushes lands above A, so the next pop takes that before A,
// all within a single Step.
TEST_F(ThreadManagerTest, ActionsPushedDuringTheDrainRunInTheSameDrain) {
  auto& actions = ThreadManager::ThreadSafeActions();
  actions.Push(Note("A"));
  actions.Push([&] {
    ran.push_back("B");
    actions.Push(Note("pushed by B"));
  });
  BootWithDrain();
  Step(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"B", "pushed by B", "A"}));
}

// The throwing action sits between C and A, so A runs only if the exception is caught per action
// and not around the whole drain.
TEST_F(ThreadManagerTest, AFailingActionIsLoggedAndTheRestStillRun) {
  auto& actions = ThreadManager::ThreadSafeActions();
  actions.Push(Note("A"));
  actions.Push([] { throw std::runtime_error("bad hand-off"); });
  actions.Push(Note("C"));
  BootWithDrain();
  Step(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"C", "A"}));
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "bad hand-off"));
}

TEST_F(ThreadManagerTest, ActionsWaitForASceneThatDrains) {
  engine::SceneManager::SetBuildList(
      {{"Main Menu", [](engine::Scene&) { engine::GameObject::Create("Canvas"); }},
       {"Game Scene", [](engine::Scene&) { engine::GameObject::Create("Threads").AddComponent<SceneThreadManager>(); }}});
  engine::Engine::Get().Boot(0);
  // The first scene has no SceneThreadManager, so three frames leave the action on the stack until
  // the second scene is up.
  ThreadManager::ThreadSafeActions().Push(Note("A"));
  Step(3);
  EXPECT_TRUE(ran.empty());
  engine::SceneManager::LoadScene("Game Scene");
  Step(1);  // the load happens at the end of this frame
  Step(1);
  EXPECT_EQ(ran, std::vector<std::string>{"A"});
}

// Several threads push while the main thread steps frames: every action runs once, on the main
// thread.
TEST_F(ThreadManagerTest, PushesFromManyThreadsWhileTheMainThreadDrains) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 2000;
  BootWithDrain();
  const auto mainThread = std::this_thread::get_id();
  // Sized up front so that the actions write to fixed elements. Plain ints are enough as long as
  // the actions run on the main thread, which is what offMain checks.
  std::vector<int> runs(kThreads * kPerThread, 0);
  int offMain = 0;
  std::atomic<int> done{0};
  std::vector<std::thread> pushers;
  for (int t = 0; t < kThreads; ++t)
    pushers.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        // Gives each push its own slot: thread 2 with i = 5 marks 4005, and the ids run from 0 to
        // 7999.
        const int id = t * kPerThread + i;
        ThreadManager::ThreadSafeActions().Push([&, id] {
          ++runs[id];
          if (std::this_thread::get_id() != mainThread) ++offMain;
        });
      }
      // Raised after the thread's last push. The loop below reads done before Count(), so four
      // finished threads and an empty stack mean that nothing more can arrive.
      ++done;
    });
  // The time limit turns a drain that stops working into a failed check instead of a test that
  // hangs.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while ((done < kThreads || ThreadManager::ThreadSafeActions().Count() > 0) && std::chrono::steady_clock::now() < limit)
    Step(1);
  // If the limit ended the loop, threads may still be pushing. Joining first makes the last Step
  // see their final actions, and a std::thread destroyed while joinable would end the program.
  for (auto& p : pushers) p.join();
  Step(1);
  // Counts the slots that are exactly 1, so a lost action and one run twice both bring the total
  // below 8000.
  EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), kThreads * kPerThread);
  EXPECT_EQ(offMain, 0);
}

}  // namespace
