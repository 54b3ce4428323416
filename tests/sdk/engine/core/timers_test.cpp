#include "sdk/engine/core/timers.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/scene_fixture.h"

using namespace engine;

namespace {

struct Probe : Component {};

// What a timer's function does besides noting that it ran.
enum class Then { Nothing, CancelOther, CancelSelf, AddOther, DestroySecondOwner };

struct PlannedTimer {
  int owner;
  std::string name;
  double due;
  double interval;  // < 0: once
  Then then = Then::Nothing;
  std::string other = {};  // the timer it cancels or adds
};

struct TimerCase {
  const char* what;
  std::vector<PlannedTimer> timers;
  std::vector<double> calls;  // the times RunDue is called with
  std::string ran;            // per call the timers that ran ("-": none), calls split by " | "
};

void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.what; }

// Runs a case on two owners and returns what ran, in the case's notation.
std::string Play(const TimerCase& c) {
  std::vector<std::unique_ptr<Probe>> owners;
  owners.push_back(std::make_unique<Probe>());
  owners.push_back(std::make_unique<Probe>());
  Timers timers;
  std::vector<std::string> ran;
  double now = 0;
  for (const PlannedTimer& planned : c.timers) {
    Probe& owner = *owners[planned.owner];
    timers.Add(owner, planned.name, planned.due, planned.interval, [&, planned, self = &owner] {
      ran.push_back(planned.name);
      switch (planned.then) {
        case Then::Nothing: break;
        case Then::CancelOther: timers.Cancel(*self, planned.other); break;
        case Then::CancelSelf: timers.Cancel(*self, planned.name); break;
        case Then::AddOther:
          timers.Add(*self, planned.other, now, -1, [&ran, name = planned.other] { ran.push_back(name); });
          break;
        case Then::DestroySecondOwner: owners[1].reset(); break;
      }
    });
  }
  std::string out;
  for (std::size_t i = 0; i < c.calls.size(); ++i) {
    now = c.calls[i];
    ran.clear();
    timers.RunDue(now);
    std::string names;
    for (const std::string& n : ran) names += (names.empty() ? "" : " ") + n;
    out += (i ? " | " : "") + (names.empty() ? std::string("-") : names);
  }
  return out;
}

class TimersTable : public ::testing::TestWithParam<TimerCase> {};

}  // namespace

TEST_P(TimersTable, RunsWhatIsDueInOrder) { EXPECT_EQ(Play(GetParam()), GetParam().ran) << GetParam().what; }

INSTANTIATE_TEST_SUITE_P(
    Cases, TimersTable,
    ::testing::Values(TimerCase{"earliest first, ties in the order added",
                                {{0, "a", 1, -1}, {1, "b", 1, -1}, {0, "c", 0.5, -1}, {0, "d", 1, -1}},
                                {1},
                                "c a b d"},
                      TimerCase{"a timer not yet due waits", {{0, "a", 2, -1}}, {1, 2, 3}, "- | a | -"},
                      TimerCase{"an interval timer runs again every interval",
                                {{0, "rep", 0.5, 0.5}},
                                {0.5, 1.0, 1.4, 1.5},
                                "rep | rep | - | rep"},
                      TimerCase{"an overdue interval timer runs at most once per call",
                                {{0, "rep", 0.1, 0.1}},
                                {1.0, 1.0, 1.0},
                                "rep | rep | rep"},
                      TimerCase{
                          "a zero interval runs once per call", {{0, "rep", 0, 0}}, {0.1, 0.2, 0.3}, "rep | rep | rep"},
                      TimerCase{"a due timer cancelled by an earlier one does not run",
                                {{0, "a", 1, -1, Then::CancelOther, "b"}, {0, "b", 1, 0.5}, {1, "b", 1, -1}},
                                {1, 2},
                                "a b | -"},
                      TimerCase{"a repeating timer may cancel itself",
                                {{0, "rep", 0.5, 0.5, Then::CancelSelf}},
                                {0.5, 1, 1.5},
                                "rep | - | -"},
                      TimerCase{"a timer added during a call waits for the next one",
                                {{0, "a", 1, -1, Then::AddOther, "late"}},
                                {1, 1},
                                "a | late"},
                      TimerCase{"the timers of an owner destroyed mid-call do not run",
                                {{0, "a", 1, -1, Then::DestroySecondOwner}, {1, "b", 1, 0.5}, {0, "c", 1.5, -1}},
                                {1, 2},
                                "a | c"}));

TEST(TimersTest, CancelAndHasGoByOwnerAndName) {
  Probe first, second;
  Timers timers;
  auto none = [] {};
  timers.Add(first, "x", 1, -1, none);
  timers.Add(first, "y", 1, 0.5, none);
  timers.Add(second, "x", 1, -1, none);

  timers.Cancel(first, "x");
  EXPECT_FALSE(timers.Has(first, "x"));
  EXPECT_TRUE(timers.Has(first, "y"));
  EXPECT_TRUE(timers.Has(second, "x"));

  timers.RunDue(1);  // the once-timer is spent, the repeating one stays
  EXPECT_FALSE(timers.Has(second, "x"));
  EXPECT_FALSE(timers.HasAny(second));
  EXPECT_TRUE(timers.Has(first, "y"));

  timers.Add(second, "z", 5, -1, none);
  timers.CancelAll(first);
  EXPECT_FALSE(timers.HasAny(first));
  EXPECT_TRUE(timers.HasAny(second));
}

namespace {
class TimersLogTest : public testing_support::SceneFixture {};
}  // namespace

TEST_F(TimersLogTest, AThrowingTimerIsLoggedAndTheNextOneStillRuns) {
  BootScene("S", [](Scene&) { GameObject::Create("p").AddComponent<Probe>(); });
  Probe& owner = *Find("p").GetComponent<Probe>();
  Timers timers;
  bool nextRan = false;
  timers.Add(owner, "bad", 1, -1, [] { throw std::runtime_error("boom"); });
  timers.Add(owner, "good", 1, -1, [&] { nextRan = true; });
  timers.RunDue(1);
  EXPECT_TRUE(log.Contains(LogType::Error, "Probe on 'p' failed in Invoke: boom"));
  EXPECT_TRUE(nextRan);
}
