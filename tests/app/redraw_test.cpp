// The window draws and presents a frame only when what it shows changed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop_app.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/ui.h"
#include "tests/support/scene_fixture.h"

namespace {

using engine::GameObject;

// Sets the panel's label a second after it starts.
struct LateLabel : engine::Component {
  void Start() override {
    Invoke("Later", 1.0, [this] { gameObject().GetComponentInChildren<engine::Text>()->text = "later"; });
  }
};

void BuildPanel(engine::Scene&) {
  GameObject& panel = GameObject::Create("Panel");
  panel.transform().sizeDelta = {600, 400};
  panel.AddComponent<engine::Image>().color = engine::Color::white();
  auto controller = std::make_shared<const engine::AnimatorController>(
      engine::AnimatorController{"panel", {{"Open", 1, engine::Tween{engine::TweenKind::SlideIn, 0.5f}}}, false});
  panel.AddComponent<engine::Animator>().controller = controller;
  GameObject& label = GameObject::Create("Label", &panel);
  label.transform().sizeDelta = {500, 100};
  label.AddComponent<engine::Text>().text = "now";
}

class RedrawTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    app::Options options;
    options.dataFolder = dataFolder().string();
    options.offline = true;
    options.mute = true;
    options.windowWidth = 180;
    options.windowHeight = 320;
    desktop = std::make_unique<app::DesktopApp>(options, [] {
      return std::vector<engine::SceneEntry>{{"Panel", BuildPanel}};
    });
    ASSERT_TRUE(desktop->Open());
  }
  void TearDown() override {
    desktop.reset();
    SceneFixture::TearDown();
  }

  // Frames presented over n frames.
  std::int64_t Presented(int frames) {
    const std::int64_t before = desktop->framesPresented();
    for (int i = 0; i < frames; ++i) EXPECT_TRUE(desktop->Frame(desktop->FrameSeconds()));
    return desktop->framesPresented() - before;
  }
  engine::Text& label() { return *Find("Label").GetComponent<engine::Text>(); }

  std::unique_ptr<app::DesktopApp> desktop;
};

}  // namespace

TEST_F(RedrawTest, TheFirstFrameIsPresentedAndAStillScreenNoMore) {
  EXPECT_EQ(Presented(1), 1);
  EXPECT_EQ(Presented(20), 0);
  EXPECT_EQ(desktop->framesStepped(), 21);
}

TEST_F(RedrawTest, EveryFrameOfAnAnimationIsPresented) {
  Presented(3);
  auto* animator = Find("Panel").GetComponent<engine::Animator>();
  animator->SetTrigger("Open");
  std::int64_t stepped = 0, presented = 0;
  do {
    presented += Presented(1);
    ++stepped;
  } while (animator->isPlaying());
  EXPECT_GE(stepped, 15);  // half a second at 30 frames a second
  EXPECT_EQ(presented, stepped);
  EXPECT_EQ(Presented(10), 0);  // it rests where it ended
}

TEST_F(RedrawTest, AChangedTextIsPresentedOnce) {
  Presented(3);
  label().text = "changed";
  EXPECT_EQ(Presented(1), 1);
  EXPECT_EQ(Presented(10), 0);
}

TEST_F(RedrawTest, ATimerThatChangesTheScreenIsPresentedOnce) {
  Find("Panel").AddComponent<LateLabel>();
  // The timer is due a second after its Start: 30 frames, with some to spare on each side.
  EXPECT_EQ(Presented(45), 1 + 1);  // the first frame, and the one that shows "later"
  EXPECT_EQ(label().text, "later");
  EXPECT_EQ(Presented(10), 0);
}

TEST_F(RedrawTest, AnEventIsPresentedOnceAndAPointerMovingIsNot) {
  Presented(3);
  struct Case {
    const char* what;
    std::function<void(SDL_Event&)> fill;
    int presented;
  };
  const std::vector<Case> cases = {
      {"key",
       [](SDL_Event& e) {
         e.type = SDL_KEYDOWN;
         e.key.keysym.sym = SDLK_a;
       },
       1},
      {"press",
       [](SDL_Event& e) {
         e.type = SDL_MOUSEBUTTONDOWN;
         e.button.button = SDL_BUTTON_LEFT;
         e.button.x = 5, e.button.y = 5;
       },
       1},
      {"window uncovered",
       [](SDL_Event& e) {
         e.type = SDL_WINDOWEVENT;
         e.window.event = SDL_WINDOWEVENT_EXPOSED;
       },
       1},
      {"pointer moved",
       [](SDL_Event& e) {
         e.type = SDL_MOUSEMOTION;
         e.motion.x = 40, e.motion.y = 40;
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Event event{};
    c.fill(event);
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    EXPECT_EQ(Presented(1), c.presented);
    EXPECT_EQ(Presented(5), 0);
  }
}
