#include "sdk/engine/bind.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sdk/engine/core/engine.h"
#include "tests/support/scene_fixture.h"

using namespace engine;

namespace {

struct Counter : Component {
  std::vector<std::string> calls;
  void Tap() { calls.push_back("tap"); }
  void Rate(int stars) { calls.push_back("rate " + std::to_string(stars)); }
  void Pair(Counter& other, bool on) { calls.push_back(other.gameObject().name() + (on ? " on" : " off")); }
};

class BindTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    BootScene("S", [this](Scene&) {
      owner = &GameObject::Create("owner").AddComponent<Counter>();
      other = &GameObject::Create("other").AddComponent<Counter>();
    });
  }
  // Destroys the object and lets the frame end, so that it is gone.
  void Gone(Counter& c) {
    Destroy(c.gameObject());
    Step();
  }
  // Both pointers are set by the scene's boot and dangle once Gone has run on their object, so a
  // test may read only the surviving counter.
  Counter* owner = nullptr;
  Counter* other = nullptr;
};

}  // namespace

TEST_F(BindTest, CallsTheOwnersMethodWithTheBoundValuesUntilTheOwnerIsGone) {
  std::function<void()> tap = Bind(*owner, &Counter::Tap);
  std::function<void()> rate = Bind(*owner, &Counter::Rate, 3);
  tap();
  rate();
  EXPECT_EQ(owner->calls, (std::vector<std::string>{"tap", "rate 3"}));
  Destroy(owner->gameObject());
  tap();  // destruction waits for the end of the frame
  // The third call still arrives, because the owner lives until the Step below.
  EXPECT_EQ(owner->calls.size(), 3u);
  Step();
  tap();  // the owner is gone: nothing to call, and nothing touched
  rate();
}

TEST_F(BindTest, ABoundObjectMustLiveTooAndTheEventsOwnArgumentsFollow) {
  Event<bool> toggled;
  // Pair takes its counter from Bind and its bool from each Invoke, bound values first.
  toggled.AddListener(Bind(*owner, &Counter::Pair, *other));
  toggled.Invoke(true);
  EXPECT_EQ(owner->calls, std::vector<std::string>{"other on"});
  Gone(*other);
  toggled.Invoke(false);
  EXPECT_EQ(owner->calls, std::vector<std::string>{"other on"});
}

TEST_F(BindTest, ABodyOfItsOwnGetsTheOwnerWhileItLives) {
  int seen = 0;
  Event<int> ev;
  ev.AddListener(Bind(*owner, [&seen](Counter& c, int v) {
    c.Tap();
    seen += v;
  }));
  ev.Invoke(2);
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(owner->calls, std::vector<std::string>{"tap"});
  Gone(*owner);
  ev.Invoke(5);
  // Judged by the local variable, since the owner and its list no longer exist.
  EXPECT_EQ(seen, 2);
}
