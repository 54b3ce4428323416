#include "sdk/engine/runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "sdk/engine/application.h"
#include "sdk/engine/input.h"
#include "sdk/engine/threads.h"
#include "sdk/engine/ui.h"
#include "sdk/engine/web.h"
#include "tests/support/scene_fixture.h"

using namespace engine;

namespace {

struct GlobalCase {
  const char* name;
  std::function<void()> change;
  std::function<bool()> fresh;
  friend void PrintTo(const GlobalCase& c, std::ostream* os) { *os << c.name; }
};

class RuntimeReset : public testing_support::SceneFixture, public ::testing::WithParamInterface<GlobalCase> {};

// Each global of the engine, changed as a run would change it, is as a fresh start has it after
// one Reset.
TEST_P(RuntimeReset, ReturnsTheGlobalToAFreshStart) {
  const GlobalCase& c = GetParam();
  ASSERT_TRUE(c.fresh()) << "fresh before the change";
  c.change();
  ASSERT_FALSE(c.fresh()) << "the change shows";
  Runtime::Reset();
  EXPECT_TRUE(c.fresh());
}

INSTANTIATE_TEST_SUITE_P(
    Globals, RuntimeReset,
    ::testing::Values(
        GlobalCase{"Clock", [] { Engine::Get().Step(0.5); }, [] { return Time::time == 0 && Time::frameCount == 0; }},
        GlobalCase{"Scene",
                   [] {
                     SceneManager::SetBuildList({{"S", [](Scene&) { GameObject::Create("left over"); }}});
                     Engine::Get().Boot(0);
                   },
                   [] { return Engine::Get().activeScene().roots().empty(); }},
        GlobalCase{"Input", [] { Input::PressKey(KeyCode::Space); }, [] { return !Input::GetKey(KeyCode::Space); }},
        GlobalCase{"QuitRequest", [] { Application::Quit(); }, [] { return !Application::quitRequested(); }},
        GlobalCase{"OpenFailure", [] { Application::ReportOpenFailure(); },
                   [] {
                     // Taking it clears it, so the check puts it back for the next look.
                     const bool failed = Application::TakeOpenFailure();
                     if (failed) Application::ReportOpenFailure();
                     return !failed;
                   }},
        GlobalCase{"ScreenSize", [] { Camera::SetScreenSize(300, 200); },
                   [] { return Camera::pixelWidth() == static_cast<int>(kCanvasWidth); }},
        GlobalCase{"FrameRate", [] { Application::targetFrameRate = 30; },
                   [] { return Application::targetFrameRate == -1; }},
        GlobalCase{"WebSettings", [] { WebRequest::settings().timeoutSeconds = 1; },
                   [] { return WebRequest::settings().timeoutSeconds == WebSettings{}.timeoutSeconds; }}),
    [](const auto& info) { return std::string(info.param.name); });

struct JoinCase {
  const char* name;
  std::function<void()> join;
  friend void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.name; }
};

class WorkerJoin : public testing_support::SceneFixture, public ::testing::WithParamInterface<JoinCase> {};

// A worker that runs until the engine stops its workers is waited for: when the join returns it
// has ended, and none is left.
TEST_P(WorkerJoin, WaitsForTheWorkersToEnd) {
  std::atomic<bool> ended{false};
  std::atomic<std::thread::id> ranOn{};
  RunWorker([&] {
    ranOn = std::this_thread::get_id();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!WorkersStopping() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    ended = true;
  });
  EXPECT_EQ(WorkerCount(), 1);
  GetParam().join();
  EXPECT_TRUE(ended);
  EXPECT_NE(ranOn.load(), std::this_thread::get_id());
  EXPECT_EQ(WorkerCount(), 0);
  EXPECT_FALSE(WorkersStopping());
}

INSTANTIATE_TEST_SUITE_P(Joins, WorkerJoin,
                         ::testing::Values(JoinCase{"JoinWorkers", [] { JoinWorkers(); }},
                                           JoinCase{"RuntimeReset", [] { Runtime::Reset(); }},
                                           JoinCase{"RuntimeShutdown", [] { Runtime::Shutdown(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Finished workers are joined as new ones start, so a long run does not gather them.
TEST(Workers, FinishedOnesDoNotGather) {
  JoinWorkers();
  for (int i = 0; i < 50; ++i) {
    std::atomic<bool> done{false};
    RunWorker([&] { done = true; });
    while (!done) std::this_thread::yield();
  }
  EXPECT_LT(WorkerCount(), 10) << "finished workers were not joined";
  JoinWorkers();
  EXPECT_EQ(WorkerCount(), 0);
}

}  // namespace
