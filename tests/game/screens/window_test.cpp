/*
 * Exercises popup windows that open by firing an animation trigger and close through a button
 * holding an open or closed flag. BootPopup builds the whole popup and keeps pointers to its
 * window and close button; tests then call the window, tap the buttons and read three things: the
 * flag, the "Action" trigger counts and the number of times the close button's click ran. Show
 * clears the flag, while Close acts only when the flag says open. The alert's action button and
 * texts are checked on the same popup, and a plain Window is checked without a close button.
 */
#include "game/screens/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/action_alert.h"
#include "game/screens/close_button.h"
#include "game/text/custom_text.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/ui.h"
#include "tests/support/scene_fixture.h"

namespace lumvero {
namespace {

// A popup as the scenes carry it: an animated root with an animated panel, and a close button
// whose scene-configured click hides the popup.
class WindowTest : public testing_support::SceneFixture {
 protected:
  // Builds the popup inside the boot callback and then steps one frame so its components have
  // started before a test uses them. The flag is set during the build, so startClosed is the state
  // the components begin with. window_ and closeButton_ point into the scene booted last, so a
  // test that resets the engine must call this again before using them.
  void BootPopup(bool startClosed = true) {
    BootScene("Game Scene", [this, startClosed](engine::Scene&) {
      auto& root = engine::GameObject::Create("Store Help");
      root.AddComponent<engine::Animator>();
      window_ = &root.AddComponent<ActionAlert>();
      auto& panel = engine::GameObject::Create("Panel", &root);
      panel.AddComponent<engine::Animator>();
      auto& close = engine::GameObject::Create("Close", &panel);
      auto& closeClick = close.AddComponent<engine::Button>();
      // Stands in for the scene's hide action: hides_ goes up once for each time the click's
      // listeners run, whether by a tap or through Close.
      closeClick.onClick.AddListener([this] { hides_++; });
      closeButton_ = &close.AddComponent<CloseButton>();
      closeButton_->closed = startClosed;
      window_->closeButton = closeButton_;
      for (const char* label : {"Title", "Content"}) {
        auto& object = engine::GameObject::Create(label, &panel);
        object.AddComponent<engine::Text>().text = "unset";
        object.AddComponent<CustomText>();
      }
      // Looked up by name, so this has to follow the loop that creates both labels.
      window_->titleText = Find("Title").GetComponent<CustomText>();
      window_->contentText = Find("Content").GetComponent<CustomText>();
      auto& action = engine::GameObject::Create("Action", &panel);
      window_->button = &action.AddComponent<engine::Button>();
    });
    Step();
  }

  int Triggers(const std::string& object) { return Find(object).GetComponent<engine::Animator>()->TriggerCount("Action"); }
  engine::Button& CloseClick() { return *Find("Close").GetComponent<engine::Button>(); }

  ActionAlert* window_ = nullptr;
  CloseButton* closeButton_ = nullptr;
  int hides_ = 0;
};

// The flag's transitions: each row starts from a flag, applies one event, and reads the flag and
// how many times the popup's own click actions ran.
TEST_F(WindowTest, CloseFlagTransitions) {
  // Tap goes through the engine button, WindowClose through the window and ButtonClose straight to
  // the close button, so the rows show that the two Close calls agree. A tap flips the flag either
  // way and always runs the click actions; Close does both only from open. From closed, Tap gives
  // open with 1 hide, while Close stays closed with 0.
  enum class Event { Show, Tap, WindowClose, ButtonClose };
  struct Case {
    const char* name;
    bool startClosed;
    Event event;
    bool closedAfter;
    int hides;
  } cases[] = {
      {"show a closed popup", true, Event::Show, false, 0},
      {"show an open popup", false, Event::Show, false, 0},
      {"tap an open popup's close button", false, Event::Tap, true, 1},
      {"tap a closed popup's close button", true, Event::Tap, false, 1},
      {"close an open window", false, Event::WindowClose, true, 1},
      {"close a closed window", true, Event::WindowClose, true, 0},
      {"close an open close button", false, Event::ButtonClose, true, 1},
      {"close a closed close button", true, Event::ButtonClose, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs a fresh engine and a zeroed counter, or the previous row's popup and hides
    // would leak into its result.
    engine::Engine::Reset();
    hides_ = 0;
    BootPopup(c.startClosed);
    switch (c.event) {
      case Event::Show: window_->Show(); break;
      case Event::Tap: CloseClick().Click(); break;
      case Event::WindowClose: window_->Close(); break;
      case Event::ButtonClose: closeButton_->Close(); break;
    }
    EXPECT_EQ(closeButton_->closed, c.closedAfter);
    EXPECT_EQ(hides_, c.hides);
  }
}

TEST_F(WindowTest, ShowTwiceStaysOpenAndTriggersEveryActiveAnimatorTwice) {
  BootPopup();
  window_->Show();
  window_->Show();
  EXPECT_FALSE(closeButton_->closed);
  // Show has no guard against an open window: two calls fire the trigger twice on the root and
  // twice on the panel below it.
  EXPECT_EQ(Triggers("Store Help"), 2);
  EXPECT_EQ(Triggers("Panel"), 2);
}

TEST_F(WindowTest, ShowSkipsInactiveParts) {
  BootPopup();
  // Switched off after the boot, so the parts have already started and only their inactive state
  // keeps Show from reaching them.
  Find("Panel").SetActive(false);
  window_->Show();
  EXPECT_EQ(Triggers("Store Help"), 1);
  EXPECT_EQ(Find("Panel").GetComponent<engine::Animator>()->TriggerCount("Action"), 0);
  EXPECT_TRUE(closeButton_->closed);  // the close button is inactive with its panel
}

TEST_F(WindowTest, CloseTwiceClosesOnce) {
  BootPopup();
  window_->Show();
  window_->Close();
  window_->Close();
  EXPECT_TRUE(closeButton_->closed);
  // The first Close sets the flag and runs the click; the second finds it set and does nothing.
  EXPECT_EQ(hides_, 1);
}

TEST_F(WindowTest, PopupOpenedByItsAnimationOnlyFlipsOpenOnTapAndBackOnClose) {
  BootPopup();
  // Show was never called, so the flag still says closed although the popup may be visible. The
  // tap flips it to open and hides once; Close then sees an open popup, flips it back and hides
  // again, which makes 2.
  CloseClick().Click();
  EXPECT_FALSE(closeButton_->closed);
  closeButton_->Close();
  EXPECT_TRUE(closeButton_->closed);
  EXPECT_EQ(hides_, 2);
}

TEST_F(WindowTest, WindowWithoutCloseButtonStillShows) {
  BootScene("Game Scene", [](engine::Scene&) {
    auto& root = engine::GameObject::Create("Notice");
    root.AddComponent<engine::Animator>();
    root.AddComponent<Window>();
  });
  Step();
  auto* window = Find("Notice").GetComponent<Window>();
  window->Show();
  window->Close();
  // closeButton is left unset here. Show still fires the trigger, and Close neither fails nor
  // fires another, so the count stays at 1.
  EXPECT_EQ(Triggers("Notice"), 1);
}

TEST_F(WindowTest, ActionRunsOnceAfterOneSetAction) {
  BootPopup();
  int runs = 0;
  window_->SetAction([&] { runs++; });
  window_->button->Click();
  window_->button->Click();
  // An action is used up by the click that runs it; the second click finds none left.
  EXPECT_EQ(runs, 1);
}

TEST_F(WindowTest, TwoSetActionsRunInOrderOnTheNextClick) {
  BootPopup();
  std::vector<std::string> runs;
  window_->SetAction([&] { runs.push_back("first"); });
  // A second SetAction before any click adds to the first instead of replacing it, and one click
  // runs and clears both.
  window_->SetAction([&] { runs.push_back("second"); });
  window_->button->Click();
  window_->button->Click();
  EXPECT_EQ(runs, (std::vector<std::string>{"first", "second"}));
}

TEST_F(WindowTest, ActionThatClosesItsAlert) {
  BootPopup();
  int runs = 0;
  window_->Show();
  window_->SetAction([&] {
    runs++;
    // Close runs while the action button is still working through its click, so closing from
    // inside an action must not disturb that click or run the action again.
    window_->Close();
  });
  window_->button->Click();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(closeButton_->closed);
  EXPECT_EQ(hides_, 1);
}

TEST_F(WindowTest, AlertTextsAreSetWithoutOpeningIt) {
  BootPopup();
  window_->Set("Not enough coins", "Visit the store");
  EXPECT_EQ(Label("Title"), "Not enough coins");
  EXPECT_EQ(Label("Content"), "Visit the store");
  // Changes the content alone; the title must keep its earlier text.
  window_->SetContent("Or win a level");
  EXPECT_EQ(Label("Title"), "Not enough coins");
  EXPECT_EQ(Label("Content"), "Or win a level");
  window_->SetTitle("Store");
  EXPECT_EQ(Label("Title"), "Store");
  EXPECT_TRUE(closeButton_->closed);
  // Setting texts fires no trigger and leaves the flag closed, so a caller has to call Show
  // separately.
  EXPECT_EQ(Triggers("Store Help"), 0);
}

}  // namespace
}  // namespace lumvero
