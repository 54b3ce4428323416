/*
 * Checks how key and text events that arrive between frames appear to code running inside a frame.
 * Tests feed Input, advance the scene with Step, and compare the strings that a Watcher component
 * adds once per update. Input's state is global, so the fixture clears it before and after each
 * test.
 */
#include "sdk/engine/input.h"

#include <gtest/gtest.h>

#include "tests/support/scene_fixture.h"

namespace {

using engine::Input;
using engine::KeyCode;

// Records what the game would see of the back key and of typing, frame by frame.
struct Watcher : engine::Component {
  std::vector<std::string> seen;
  // Adds an entry even for a frame with no input, so the length of seen shows how many frames ran.
  void Update() override {
    std::string frame;
    if (Input::GetKeyDown(KeyCode::Escape)) frame += "down ";
    if (Input::GetKey(KeyCode::Escape)) frame += "held ";
    if (Input::GetKeyUp(KeyCode::Escape)) frame += "up ";
    frame += Input::typedText();
    seen.push_back(frame);
  }
};

class InputTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    Input::Clear();
    BootScene("Input", [](engine::Scene&) { engine::GameObject::Create("Watcher").AddComponent<Watcher>(); });
    watcher = Find("Watcher").GetComponent<Watcher>();
    // Runs the watcher once and drops what it saw, so that seen begins with the test's own first
    // frame.
    Step();
    watcher->seen.clear();
  }
  void TearDown() override {
    Input::Clear();
    SceneFixture::TearDown();
  }
  Watcher* watcher = nullptr;
};

TEST_F(InputTest, AKeyGoesDownForOneFrameAndStaysHeldUntilReleased) {
  Input::PressKey(KeyCode::Escape);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));  // not before the next frame
  Step(2);
  Input::PressKey(KeyCode::Escape);                   // a repeat of a held key is no new press
  Step();
  Input::ReleaseKey(KeyCode::Escape);
  Step(2);
  // Two frames after the press give "down held " and "held "; the repeat adds just "held ". After
  // the release comes "up ", then an empty frame.
  EXPECT_EQ(watcher->seen, (std::vector<std::string>{"down held ", "held ", "held ", "up ", ""}));
}

TEST_F(InputTest, APressAndReleaseBetweenFramesStillGoesDown) {
  Input::PressKey(KeyCode::Escape);
  Input::ReleaseKey(KeyCode::Escape);
  Step(2);
  // Both edges land in the same frame, and "held " is absent because the key is already up when
  // Update runs.
  EXPECT_EQ(watcher->seen, (std::vector<std::string>{"down up ", ""}));
}

TEST_F(InputTest, TypedTextLastsOneFrame) {
  Input::TypeText("س");
  Input::TypeText("ب");
  Step(2);
  // Both pieces arrive before one frame and are joined in typing order.
  EXPECT_EQ(watcher->seen, (std::vector<std::string>{"سب", ""}));
}

TEST_F(InputTest, KeysAreIndependentAndClearForgetsAll) {
  Input::PressKey(KeyCode::A);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::B));
  EXPECT_TRUE(Input::anyKeyDown());
  // Clear takes effect at once, without a Step, and drops both the held state and the press of
  // this frame.
  Input::Clear();
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::None));
}

TEST(KeyNames, RoundTrip) {
  for (KeyCode k : {KeyCode::Escape, KeyCode::Backspace, KeyCode::Return, KeyCode::A, KeyCode::Z, KeyCode::Alpha7,
                    KeyCode::F11})
    EXPECT_EQ(engine::KeyCodeFromName(engine::KeyCodeName(k)), k) << engine::KeyCodeName(k);
  // An unknown name gives None, since the Enter key is called Return here. The name "None" gives
  // the same value, so a caller cannot tell the two apart.
  EXPECT_EQ(engine::KeyCodeFromName("Enter"), KeyCode::None);
  EXPECT_EQ(engine::KeyCodeFromName("None"), KeyCode::None);
}

}  // namespace
