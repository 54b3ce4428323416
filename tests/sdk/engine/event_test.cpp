#include "sdk/engine/event.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/engine/core/engine.h"
#include "tests/support/scene_fixture.h"

using namespace engine;

namespace {

struct Hearer : Component {
  std::vector<int> heard;
  void Hear(int v) { heard.push_back(v); }
};

class OwnedListenerTest : public testing_support::SceneFixture {};

TEST_F(OwnedListenerTest, AListenerOfAnOwnerGoesWithTheOwner) {
  Event<int> ev;
  Hearer* kept = nullptr;
  Hearer* gone = nullptr;
  BootScene("S", [&](Scene&) {
    kept = &GameObject::Create("kept").AddComponent<Hearer>();
    gone = &GameObject::Create("gone").AddComponent<Hearer>();
  });
  ev.AddListener(*gone, &Hearer::Hear);
  ev.AddListener(*kept, &Hearer::Hear);
  ev.Invoke(1);
  EXPECT_EQ(gone->heard, std::vector<int>{1});
  Destroy(gone->gameObject());
  ev.Invoke(2);  // destruction waits for the end of the frame: it still hears
  EXPECT_EQ(gone->heard, (std::vector<int>{1, 2}));
  Step();
  EXPECT_EQ(ev.listenerCount(), 2u);  // until an Invoke finds the owner gone
  ev.Invoke(3);
  EXPECT_EQ(ev.listenerCount(), 1u);
  EXPECT_EQ(kept->heard, (std::vector<int>{1, 2, 3}));
}

TEST(EventTest, AThrowingListenerLeavesTheEventWhole) {
  Event<> ev;
  std::vector<int> calls;
  ListenerId first = 0;
  first = ev.AddListener([&] {
    calls.push_back(1);
    // The removal comes before the throw, so it has to be completed although the Invoke ends by an
    // exception. The throw also ends that run, so 2 is first recorded by the second Invoke.
    ev.RemoveListener(first);
    throw std::runtime_error("listener failed");
  });
  ev.AddListener([&] { calls.push_back(2); });
  EXPECT_THROW(ev.Invoke(), std::runtime_error);
  EXPECT_EQ(ev.listenerCount(), 1u);
  ev.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST(EventTest, AnInvokeWithinAnInvokeRunsTheListenersPresentThen) {
  Event<int> ev;
  std::vector<std::string> calls;
  ListenerId last = 0;
  ev.AddListener([&](int depth) {
    calls.push_back("a" + std::to_string(depth));
    if (depth == 0) {
      ev.AddListener([&](int d) { calls.push_back("new" + std::to_string(d)); });
      ev.Invoke(1);  // sees the listener just added
      ev.RemoveListener(last);
    }
  });
  last = ev.AddListener([&](int depth) { calls.push_back("b" + std::to_string(depth)); });
  ev.Invoke(0);
  // The outer run records a0, then the nested one gives a1, b1 and new1. After that b is removed,
  // so there is no b0, and there is no new0 because that listener joined after the outer run
  // began.
  EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1", "b1", "new1"}));
  EXPECT_EQ(ev.listenerCount(), 2u);
  calls.clear();
  ev.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a2", "new2"}));
}

TEST(EventTest, ListenersRemovedDuringInvokeAreDroppedAfterIt) {
  Event<> ev;
  int runs = 0;
  std::vector<ListenerId> ids;
  for (int i = 0; i < 100; ++i) ids.push_back(ev.AddListener([&] { ++runs; }));
  ev.AddListener([&] {
    // The remover was added last, so all 100 others have already run once when it drops them.
    for (ListenerId id : ids) ev.RemoveListener(id);
  });
  ev.Invoke();
  EXPECT_EQ(runs, 100);
  EXPECT_EQ(ev.listenerCount(), 1u);
  ev.Invoke();
  EXPECT_EQ(runs, 100);
}

}  // namespace
