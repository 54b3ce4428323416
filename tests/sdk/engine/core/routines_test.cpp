#include "sdk/engine/core/routines.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "sdk/engine/core/engine.h"

using namespace engine;

namespace {

struct Probe : Component {};

// What the routine bodies below see: the routines they run in, an owner, and a log of what they
// did, each line marked with the frame ("@2") and, in the end-of-frame pass, an "e".
struct World {
  Routines routines;
  Probe owner;
  std::string log;
  const char* pass = "";

  void Note(const std::string& what) {
    log += (log.empty() ? "" : " ") + what + "@" + std::to_string(Time::frameCount) + pass;
  }
  void Frame() {
    ++Time::frameCount;
    Time::time += 1.0 / 30.0;
    pass = "";
    routines.Resume(Routines::Pass::Frame);
    pass = "e";
    routines.Resume(Routines::Pass::EndOfFrame);
    pass = "";
  }
};

enum class Wait { None, NextFrame, EndOfFrame, TenthOfASecond, UntilFrameTwo };

Routine Noting(World* w, std::string name, Wait wait) {
  switch (wait) {
    case Wait::None: break;
    case Wait::NextFrame: co_await NextFrame(); break;
    case Wait::EndOfFrame: co_await WaitForEndOfFrame(); break;
    case Wait::TenthOfASecond: co_await WaitForSeconds(0.1); break;
    case Wait::UntilFrameTwo: co_await WaitUntil([] { return Time::frameCount >= 2; }); break;
  }
  w->Note(name);
}

Routine Parent(World* w, Wait childWait) {
  w->Note("parent");
  co_await Noting(w, "child", childWait);
  w->Note("parent again");
}

Routine Grandparent(World* w) {
  w->Note("grandparent");
  co_await Parent(w, Wait::NextFrame);
  w->Note("grandparent again");
}

// Stops itself by id or through its owner, then goes on to its next wait, and no further.
Routine StopsItself(World* w, bool byOwner) {
  w->Note("before");
  if (byOwner)
    w->routines.StopOwnedBy(w->owner);
  else
    w->routines.Stop(w->routines.current());
  w->Note("until its wait");
  co_await NextFrame();
  w->Note("never");
}

Routine Ticking(World* w, std::string name) {
  for (;;) {
    co_await NextFrame();
    w->Note(name);
  }
}

Routine AwaitsTicking(World* w, std::string name) {
  co_await Ticking(w, name);
  w->Note("never");
}

struct RoutineCase {
  const char* what;
  std::function<Routine(World&)> body;
  std::string log;  // after four frames
};

void PrintTo(const RoutineCase& c, std::ostream* os) { *os << c.what; }

class RoutinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::time = 0;
    Time::frameCount = 0;
  }
  void TearDown() override { SetUp(); }
};

class RoutinesTable : public RoutinesTest, public ::testing::WithParamInterface<RoutineCase> {};

}  // namespace

TEST_P(RoutinesTable, ResumeWhenTheirWaitIsOver) {
  World w;
  Coroutine c = w.routines.Start(w.owner, GetParam().body(w).release());
  for (int i = 0; i < 4; ++i) w.Frame();
  EXPECT_EQ(w.log, GetParam().log) << GetParam().what;
  EXPECT_FALSE(w.routines.Running(c.id())) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoutinesTable,
    ::testing::Values(
        RoutineCase{"no wait: done as it starts", [](World& w) { return Noting(&w, "a", Wait::None); }, "a@0"},
        RoutineCase{"the next frame", [](World& w) { return Noting(&w, "a", Wait::NextFrame); }, "a@1"},
        RoutineCase{"the end of the frame", [](World& w) { return Noting(&w, "a", Wait::EndOfFrame); }, "a@1e"},
        RoutineCase{"game seconds", [](World& w) { return Noting(&w, "a", Wait::TenthOfASecond); }, "a@3"},
        RoutineCase{"a condition", [](World& w) { return Noting(&w, "a", Wait::UntilFrameTwo); }, "a@2"},
        RoutineCase{"a parent carries on in the frame its child ends",
                    [](World& w) { return Parent(&w, Wait::NextFrame); }, "parent@0 child@1 parent again@1"},
        RoutineCase{"a parent carries on at the end of the frame when its child ends there",
                    [](World& w) { return Parent(&w, Wait::EndOfFrame); }, "parent@0 child@1e parent again@1e"},
        RoutineCase{"a child done as it starts does not hold its parent",
                    [](World& w) { return Parent(&w, Wait::None); }, "parent@0 child@0 parent again@0"},
        RoutineCase{"a chain of parents carries on in one frame", [](World& w) { return Grandparent(&w); },
                    "grandparent@0 parent@0 child@1 parent again@1 grandparent again@1"},
        RoutineCase{"a routine that stops itself", [](World& w) { return StopsItself(&w, false); },
                    "before@0 until its wait@0"},
        RoutineCase{"a routine that stops its owner's routines", [](World& w) { return StopsItself(&w, true); },
                    "before@0 until its wait@0"}));

TEST_F(RoutinesTest, StoppingEndsTheOwnersRoutinesAndTheRoutinesTheyAwait) {
  World w;
  auto other = std::make_unique<Probe>();
  Coroutine a = w.routines.Start(w.owner, Ticking(&w, "a").release());
  Coroutine parent = w.routines.Start(w.owner, AwaitsTicking(&w, "child").release());
  Coroutine b = w.routines.Start(*other, Ticking(&w, "b").release());
  Coroutine parentOfB = w.routines.Start(*other, AwaitsTicking(&w, "child of b").release());
  w.Frame();
  EXPECT_EQ(w.log, "a@1 child@1 b@1 child of b@1");  // in the order they started

  w.routines.StopOwnedBy(w.owner);
  EXPECT_FALSE(w.routines.Running(a.id()));
  EXPECT_FALSE(w.routines.Running(parent.id()));
  w.log.clear();
  w.Frame();
  EXPECT_EQ(w.log, "b@2 child of b@2");

  w.routines.Stop(parentOfB.id());  // its child ends with it
  w.log.clear();
  w.Frame();
  EXPECT_EQ(w.log, "b@3");

  other.reset();  // an owner gone without a word: its routines end at the next pass
  w.log.clear();
  w.Frame();
  EXPECT_EQ(w.log, "");
  EXPECT_FALSE(w.routines.Running(b.id()));
}

TEST_F(RoutinesTest, ClearEndsEveryRoutineWithoutRunningIt) {
  World w;
  Coroutine a = w.routines.Start(w.owner, Ticking(&w, "a").release());
  Coroutine parent = w.routines.Start(w.owner, Parent(&w, Wait::NextFrame).release());
  w.routines.Clear();
  w.log.clear();
  w.Frame();
  EXPECT_EQ(w.log, "");
  EXPECT_FALSE(w.routines.Running(a.id()));
  EXPECT_FALSE(w.routines.Running(parent.id()));
}
