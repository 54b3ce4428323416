#include "app/overlays.h"

#include <gtest/gtest.h>

#include "app/keyboard.h"
#include "sdk/android/desktop_backend.h"
#include "tests/support/scene_fixture.h"

namespace {

using engine::KeyCode;

class FakeModel : public app::OverlayModel {
 public:
  std::vector<app::OverlayToast> toasts() const override { return shownToasts; }
  std::optional<app::OverlayPrompt> prompt() const override { return openPrompt; }
  std::optional<app::OverlayAlert> alert() const override { return openAlert; }
  // Closing the prompt is the model's job. Without the reset the overlays would find it still open
  // after it was answered.
  void AcceptPrompt(const std::string& text) override {
    answers.push_back(text);
    openPrompt.reset();
  }
  void CancelPrompt() override {
    ++cancels;
    openPrompt.reset();
  }
  void DismissAlert() override {
    ++dismissals;
    openAlert.reset();
  }
  std::vector<app::OverlayToast> shownToasts;
  std::optional<app::OverlayPrompt> openPrompt;
  std::optional<app::OverlayAlert> openAlert;
  std::vector<std::string> answers;
  int cancels = 0, dismissals = 0;
};

class OverlaysTest : public ::testing::Test {
 protected:
  void OpenPrompt(const std::string& title = "Remarks") {
    // The request code is 2 whatever the title, so two prompts opened here differ only in their
    // title.
    model.openPrompt = app::OverlayPrompt{2, title, "Tell us", "Send", "Cancel"};
    overlays.Sync();
  }
  FakeModel model;
  app::Overlays overlays{model};
};

TEST_F(OverlaysTest, WithNothingOpenInputPassesToTheGame) {
  model.shownToasts.push_back({"hello", 0, 2});
  overlays.Sync();
  // A toast is only shown: taps, keys and text return false, which leaves them to the game.
  EXPECT_FALSE(overlays.modal());
  EXPECT_FALSE(overlays.Tap({540, 960}));
  EXPECT_FALSE(overlays.Key(KeyCode::Escape));
  EXPECT_FALSE(overlays.TypeText("a"));
}

TEST_F(OverlaysTest, ThePromptTakesTypingAndSendsTheFieldOnItsPositiveButton) {
  OpenPrompt();
  EXPECT_TRUE(overlays.modal());
  EXPECT_TRUE(overlays.TypeText("Nice "));
  EXPECT_TRUE(overlays.TypeText("سؤال\n"));  // control characters stay out of the field
  // Backspace takes a whole letter, not a byte: the final lam is two bytes in UTF-8 and both must
  // go.
  EXPECT_TRUE(overlays.Key(KeyCode::Backspace));
  EXPECT_EQ(overlays.fieldText(), "Nice سؤا");
  auto layout = overlays.Layout();
  EXPECT_TRUE(overlays.Tap(layout.panel.center()));  // a tap on the panel does nothing but is taken
  EXPECT_TRUE(model.answers.empty());
  EXPECT_TRUE(overlays.Tap(layout.positive.center()));
  EXPECT_EQ(model.answers, std::vector<std::string>{"Nice سؤا"});
  // No Sync comes between the tap and this check, so the answer itself has to end the modal state.
  EXPECT_FALSE(overlays.modal());
  EXPECT_EQ(overlays.fieldText(), "");
}

TEST_F(OverlaysTest, APasteOfMegabytesStopsAtTheFieldsBound) {
  OpenPrompt();
  EXPECT_TRUE(overlays.TypeText("ab"));
  EXPECT_TRUE(overlays.TypeText(std::string(7 * 1024 * 1024, 'x')));
  // The bound counts letters, not bytes, hence the decoding. What was typed first stays and the
  // end of the paste is dropped.
  EXPECT_EQ(app::DecodeUtf8(overlays.fieldText()).size(), app::Overlays::kFieldLetters);
  EXPECT_EQ(overlays.fieldText().substr(0, 3), "abx");
  // Typing into a full field still counts as taken, or the text would fall through to the game.
  EXPECT_TRUE(overlays.TypeText("more"));
  EXPECT_EQ(app::DecodeUtf8(overlays.fieldText()).size(), app::Overlays::kFieldLetters);
}

TEST_F(OverlaysTest, KeysAnswerTheOpenDialog) {
  struct Case {
    bool alert;
    KeyCode key;
    int answers, cancels, dismissals;
  };
  // Return accepts a prompt even with an empty field, while an alert has one way out and closes on
  // either key.
  const Case cases[] = {
      {false, KeyCode::Return, 1, 0, 0},
      {false, KeyCode::Escape, 0, 1, 0},
      {true, KeyCode::Return, 0, 0, 1},
      {true, KeyCode::Escape, 0, 0, 1},
  };
  for (const Case& c : cases) {
    // A fresh model for each row keeps the counters at zero.
    FakeModel m;
    app::Overlays o{m};
    if (c.alert)
      m.openAlert = app::OverlayAlert{"Note", "Body"};
    else
      m.openPrompt = app::OverlayPrompt{7, "T", "M", "Yes", "No"};
    o.Sync();
    EXPECT_TRUE(o.Key(c.key));
    EXPECT_EQ(static_cast<int>(m.answers.size()), c.answers);
    EXPECT_EQ(m.cancels, c.cancels);
    EXPECT_EQ(m.dismissals, c.dismissals);
    EXPECT_FALSE(o.modal());
  }
}

TEST_F(OverlaysTest, TheNegativeButtonCancelsAndANewPromptStartsEmpty) {
  OpenPrompt();
  overlays.TypeText("draft");
  EXPECT_TRUE(overlays.Tap(overlays.Layout().negative.center()));
  EXPECT_EQ(model.cancels, 1);
  EXPECT_TRUE(model.answers.empty());
  OpenPrompt("Another");
  EXPECT_EQ(overlays.fieldText(), "");
  overlays.TypeText("kept");
  // Sync runs every frame, so it may clear the field only when the prompt has changed.
  overlays.Sync();  // the same prompt next frame keeps the field
  EXPECT_EQ(overlays.fieldText(), "kept");
}

TEST_F(OverlaysTest, RightToLeftDialogsMirrorTheirButtons) {
  OpenPrompt();
  EXPECT_GT(overlays.Layout().positive.x, overlays.Layout().negative.x);
  // The new prompt replaces the open one directly; the side of the buttons follows its text, not a
  // setting.
  model.openPrompt = app::OverlayPrompt{2, "سیزین سوزلریز", "بورا یازین", "گؤندر", "لغو"};
  overlays.Sync();
  EXPECT_LT(overlays.Layout().positive.x, overlays.Layout().negative.x);
}

TEST_F(OverlaysTest, TheAlertIgnoresTypingAndClosesOnItsButton) {
  model.openAlert = app::OverlayAlert{"Note", "Body"};
  overlays.Sync();
  // The alert has no field, but it still swallows the text so that the game below does not get it.
  EXPECT_TRUE(overlays.TypeText("x"));
  EXPECT_EQ(overlays.fieldText(), "");
  EXPECT_TRUE(overlays.Tap(overlays.Layout().positive.center()));
  EXPECT_EQ(model.dismissals, 1);
}

TEST(DisplayText, ShapesTypedPersianAndKeepsShapedText) {
  app::DisplayText latin = app::ForDisplay("No internet");
  EXPECT_EQ(latin.visual, "No internet");
  EXPECT_FALSE(latin.rightToLeft);

  app::DisplayText typed = app::ForDisplay("سلام");
  EXPECT_TRUE(typed.rightToLeft);
  // Visual order starts with the last letter's final form.
  EXPECT_EQ(app::DecodeUtf8(typed.visual).front(), U'\uFEE1');

  // Presentation forms mark text that is already shaped and in visual order; a second pass would
  // turn it round again.
  std::string shaped = "\uFEE1\uFEFC\uFEB3";
  app::DisplayText kept = app::ForDisplay(shaped);
  EXPECT_EQ(kept.visual, shaped);
  EXPECT_TRUE(kept.rightToLeft);
}

class AndroidOverlays : public testing_support::SceneFixture {
 protected:
  void TearDown() override {
    // The backend is global, so it must not outlive the test that set it.
    android::SetBackend(nullptr);
    SceneFixture::TearDown();
  }
};

TEST_F(AndroidOverlays, TheDesktopBackendIsTheModel) {
  auto owned = std::make_unique<android::DesktopBackend>();
  // Taken before the move, after which the global backend owns the object.
  android::DesktopBackend& desktop = *owned;
  android::SetBackend(std::move(owned));
  BootScene("Empty", [](engine::Scene&) {});
  auto model = app::MakeAndroidOverlayModel();
  EXPECT_FALSE(model->prompt());
  desktop.ShowToast({}, {}, "saved", android::kLengthShort);
  desktop.ShowPromptBox({}, {}, "Title", "Message", 2, "OK", "Cancel");
  desktop.ShowAlert({}, {}, "A", "B");
  // Stops the test here if the list is empty, because the next line indexes it.
  ASSERT_EQ(model->toasts().size(), 1u);
  EXPECT_EQ(model->toasts()[0].text, "saved");
  ASSERT_TRUE(model->prompt());
  EXPECT_EQ(model->prompt()->requestCode, 2);
  EXPECT_EQ(model->prompt()->positiveButtonText, "OK");
  ASSERT_TRUE(model->alert());
  EXPECT_EQ(model->alert()->title, "A");
  model->DismissAlert();
  EXPECT_FALSE(model->alert());
  model->AcceptPrompt("hi");
  EXPECT_FALSE(model->prompt());
  // Toasts run out with engine time, so stepping just past the short length is enough.
  StepSeconds(android::DesktopBackend::kShortSeconds + 0.1);
  EXPECT_TRUE(model->toasts().empty());
}

}  // namespace

namespace {

// A toast goes low on the canvas unless a control is there: then to the first place above that
// covers none; where every place covers one, low again.
TEST(ToastPlace, KeepsClearOfTheControls) {
  const engine::Vector2 size{400, 60};
  struct Case {
    const char* name;
    std::vector<engine::Rect> controls;
    float bottom;
  };
  const engine::Rect badgeRow{40, 245, 1000, 120}, keypad{40, 390, 1000, 380}, wide{0, 0, 1080, 1920};
  for (const Case& c : std::vector<Case>{{"nothing", {}, 200},
                                         {"a control aside", {{0, 200, 100, 100}}, 200},
                                         {"the badge row", {badgeRow}, 380},
                                         {"the badge row and the keypad", {badgeRow, keypad}, 780},
                                         {"everywhere", {wide}, 200}}) {
    const engine::Rect box = app::Overlays::ToastBox(size, c.controls);
    EXPECT_EQ(box.y, c.bottom) << c.name;
    EXPECT_EQ(box.width, 480) << c.name;
    EXPECT_FLOAT_EQ(box.x + box.width / 2, 540) << c.name;
  }
}

}  // namespace
