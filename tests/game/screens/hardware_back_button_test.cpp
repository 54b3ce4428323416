#include "game/screens/hardware_back_button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/screens/exit_scene.h"
#include "game/screens/scene_fader.h"
#include "game/screens/window.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/core/scene.h"
#include "tests/game/screens/screens_fixture.h"

namespace lumvero::testing {
namespace {

// A popup: a window root with an animator and a close button child.
Window& AddPopup(const std::string& name) {
  // The window has to be given its close button, because the tests show a popup through the window
  // but read its state from the button's closed flag.
  engine::GameObject& root = engine::GameObject::Create(name);
  root.AddComponent<engine::Animator>();
  auto& window = root.AddComponent<Window>();
  engine::GameObject& close = engine::GameObject::Create(name + " Close", &root);
  close.AddComponent<engine::Button>();
  window.closeButton = &close.AddComponent<CloseButton>();
  return window;
}

// Every scene of the test game: a music player, a fader, the back key, an exit dialog and two
// popups.
void BuildScene(engine::Scene&) {
  ScreensFixture::AddMusicPlayer();
  engine::GameObject& faderObject = engine::GameObject::Create("Fader");
  auto& fader = faderObject.AddComponent<SceneFader>();
  fader.animator = &faderObject.AddComponent<engine::Animator>();

  engine::GameObject& dialog = engine::GameObject::Create("Exit Dialog");
  dialog.AddComponent<engine::Animator>();
  dialog.AddComponent<ExitScene>();
  // The panel has its own animator so that the tests can count its "Action" trigger apart from the
  // one on the dialog.
  engine::GameObject& panel = engine::GameObject::Create("Exit Panel", &dialog);
  panel.AddComponent<engine::Animator>();
  engine::GameObject& no = engine::GameObject::Create("Exit No", &dialog);
  no.AddComponent<engine::Button>();
  // This button's closed flag tells whether the exit dialog is open; the back key gets a pointer
  // to the same button below.
  auto& noClose = no.AddComponent<CloseButton>();
  engine::GameObject& yes = engine::GameObject::Create("Exit Yes", &dialog);
  auto& yesButton = yes.AddComponent<engine::Button>();

  engine::GameObject& leaving = engine::GameObject::Create("Leaving");
  auto& leavingAnimator = leaving.AddComponent<engine::Animator>();

  engine::GameObject& backObject = engine::GameObject::Create("Back Key");
  auto& back = backObject.AddComponent<HardwareBackButton>();
  back.exitSceneCloseButton = &noClose;
  back.exitAnimator = &leavingAnimator;
  // The Ref is captured by value, since the local name back ends with this function while the
  // listener runs on a later click.
  yesButton.onClick.AddListener([ref = engine::Ref<HardwareBackButton>(&back)] { ref->Exit(); });

  AddPopup("Popup A");
  AddPopup("Popup B");
}

class HardwareBackButtonTest : public ScreensFixture {
 protected:
  void Boot(int buildIndex) {
    engine::SceneManager::SetBuildList({{"Main Menu", BuildScene},
                                        {"Choose Mission", BuildScene},
                                        {"Game Scene", BuildScene},
                                        {"Credits", BuildScene}});
    engine::Engine::Get().Boot(buildIndex);
    Step();
    // Messages from start-up are dropped, so the log checks see just what follows the key press.
    log.Clear();
  }
  static std::string Active() { return engine::SceneManager::GetActiveScene().name(); }
  CloseButton& Closer(const std::string& name) { return *Find(name).GetComponent<CloseButton>(); }
  engine::Animator& AnimatorOf(const std::string& name) { return *Find(name).GetComponent<engine::Animator>(); }
  static int Clicks() { return static_cast<int>(std::count(Effects().begin(), Effects().end(), "click")); }
};

// One row for each entry of the build list in Boot: 0 is the main menu, 1 the map, 2 the game and
// 3 the credits.
struct BackCase {
  int buildIndex;
  bool opensExitDialog;
  const char* fadesTo;  // nullptr: no fade
  int clicks;
};

class BackStepTest : public HardwareBackButtonTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackStepTest, WithNothingOpenActsByBuildIndex) {
  const BackCase& c = GetParam();
  Boot(c.buildIndex);
  const std::string scene = Active();
  PressBack();
  EXPECT_TRUE(log.Contains("exit called"));
  EXPECT_TRUE(log.Contains("not find closable"));
  EXPECT_EQ(!Closer("Exit No").closed, c.opensExitDialog);
  EXPECT_EQ(AnimatorOf("Exit Dialog").TriggerCount("Action"), c.opensExitDialog ? 1 : 0);
  EXPECT_EQ(AnimatorOf("Exit Panel").TriggerCount("Action"), c.opensExitDialog ? 1 : 0);
  EXPECT_EQ(AnimatorOf("Fader").TriggerCount("FadeOut"), c.fadesTo ? 1 : 0);
  EXPECT_EQ(Clicks(), c.clicks);
  // Time enough for a fade to end and load its target. Rows without a fade wait as well, to show
  // that the scene stays.
  StepSeconds(1.5);
  EXPECT_EQ(Active(), c.fadesTo ? std::string(c.fadesTo) : scene);
}

// Scenes 0 and 2 ask before leaving, while 1 and 3 step back to another scene. The step from the
// credits is the one that plays no click.
INSTANTIATE_TEST_SUITE_P(Scenes, BackStepTest,
                         ::testing::Values(BackCase{0, true, nullptr, 1}, BackCase{1, false, "Main Menu", 1},
                                           BackCase{2, true, nullptr, 1}, BackCase{3, false, "Choose Mission", 0}));

// One press closes both popups and is used up by that: although the map would otherwise fade to
// the menu, no fade starts and no click sounds.
TEST_F(HardwareBackButtonTest, ClosesEveryOpenPopupAndDoesNothingElse) {
  Boot(1);
  Find("Popup A").GetComponent<Window>()->Show();
  Find("Popup B").GetComponent<Window>()->Show();
  PressBack();
  EXPECT_TRUE(Closer("Popup A Close").closed);
  EXPECT_TRUE(Closer("Popup B Close").closed);
  EXPECT_TRUE(log.Contains("find closeable"));
  EXPECT_FALSE(log.Contains("not find closable"));
  EXPECT_EQ(AnimatorOf("Fader").TriggerCount("FadeOut"), 0);
  EXPECT_EQ(Clicks(), 0);

  PressBack();  // nothing open now: the map goes back to the menu
  EXPECT_EQ(AnimatorOf("Fader").TriggerCount("FadeOut"), 1);
  StepSeconds(1.5);
  EXPECT_EQ(Active(), "Main Menu");
}

TEST_F(HardwareBackButtonTest, ASecondBackKeyClosesTheExitDialog) {
  Boot(2);
  PressBack();
  ASSERT_FALSE(Closer("Exit No").closed);
  PressBack();
  EXPECT_TRUE(Closer("Exit No").closed);
  EXPECT_TRUE(log.Contains("find closeable"));
  // The dialog was triggered once by the first press. A count of 2 would mean that the closing
  // press also went on to the step for scene 2.
  EXPECT_EQ(AnimatorOf("Exit Dialog").TriggerCount("Action"), 1) << "closing does not show it again";
}

// An open dialog is left as it is: a repeated call must neither trigger the animators again nor
// close it.
TEST_F(HardwareBackButtonTest, ShowingAnOpenExitDialogAgainDoesNothing) {
  Boot(0);
  auto& dialog = *Find("Exit Dialog").GetComponent<ExitScene>();
  dialog.Show(Closer("Exit No"));
  dialog.Show(Closer("Exit No"));
  EXPECT_EQ(AnimatorOf("Exit Dialog").TriggerCount("Action"), 1);
  EXPECT_FALSE(Closer("Exit No").closed);
}

TEST_F(HardwareBackButtonTest, TheExitDialogTriggersOnlyItsActiveObjects) {
  Boot(0);
  // Switched off before the press, because the dialog picks its targets when it is shown.
  Find("Exit Panel").SetActive(false);
  PressBack();
  EXPECT_EQ(AnimatorOf("Exit Dialog").TriggerCount("Action"), 1);
  EXPECT_EQ(AnimatorOf("Exit Panel").TriggerCount("Action"), 0);
}

TEST_F(HardwareBackButtonTest, ConfirmingTheExitQuitsOneSecondLater) {
  Boot(0);
  PressBack();
  ASSERT_TRUE(Click("Exit Yes"));
  EXPECT_EQ(AnimatorOf("Leaving").TriggerCount("exit"), 1);
  EXPECT_NE(std::find(Effects().begin(), Effects().end(), "exit"), Effects().end());
  // The two waits bracket the delay: no quit request after 0.9 seconds, and one after 1.0.
  StepSeconds(0.9);
  EXPECT_FALSE(engine::Application::quitRequested());
  StepSeconds(0.1);
  EXPECT_TRUE(engine::Application::quitRequested());
}

// The exit button counts as closed from the start, so a scene with no key press has nothing open.
TEST_F(HardwareBackButtonTest, NoKeyNoStep) {
  Boot(0);
  Step(5);
  EXPECT_FALSE(log.Contains("exit called"));
  EXPECT_TRUE(Closer("Exit No").closed);
}

}  // namespace
}  // namespace lumvero::testing
