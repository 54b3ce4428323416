#include "sdk/engine/visible_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/engine/animator.h"
#include "sdk/engine/ui.h"
#include "tests/support/scene_fixture.h"

using namespace engine;

namespace {

GameObject& Named(const std::string& name) { return *FindGameObject(name); }
template <class T>
T& Of(const std::string& name) {
  return *Named(name).GetComponent<T>();
}

// A card with an image, a label, a button, a field, a grid of two cells, an animated badge, sparks,
// an inactive note and a popup its animator hides.
class VisibleStateTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    BootScene("Card", [](Scene&) {
      GameObject& card = GameObject::Create("Card");
      card.AddComponent<Image>().sprite = "card";
      GameObject& label = GameObject::Create("Label", &card);
      label.AddComponent<Text>().text = "hello";
      GameObject::Create("Button", &card).AddComponent<Button>();
      GameObject& field = GameObject::Create("Field", &card);
      field.AddComponent<InputField>().textComponent = &GameObject::Create("FieldText", &field).AddComponent<Text>();
      GameObject& grid = GameObject::Create("Grid", &card);
      grid.AddComponent<GridLayoutGroup>();
      GameObject::Create("Cell1", &grid).AddComponent<Image>();
      GameObject::Create("Cell2", &grid).AddComponent<Image>();
      auto controller = std::make_shared<const AnimatorController>(
          AnimatorController{"badge", {{"Pop", 1, Tween{TweenKind::SlideIn, 0.3f}}}, false});
      GameObject::Create("Badge", &card).AddComponent<Animator>().controller = controller;
      GameObject::Create("Sparks", &card).AddComponent<ParticleSystem>();
      GameObject& note = GameObject::Create("Note", &card);
      note.AddComponent<Text>().text = "later";
      note.SetActive(false);
      auto hidden = std::make_shared<const AnimatorController>(AnimatorController{"popup", {}, true});
      GameObject& popup = GameObject::Create("Popup", &card);
      popup.AddComponent<Animator>().controller = hidden;
      GameObject::Create("PopupText", &popup).AddComponent<Text>().text = "closed";
    });
    Step(3);
  }
};

}  // namespace

TEST_F(VisibleStateTest, AStillSceneKeepsItsDigest) {
  const std::uint64_t before = VisibleStateDigest();
  EXPECT_NE(before, 0u);
  Step(30);
  EXPECT_EQ(VisibleStateDigest(), before);
}

TEST_F(VisibleStateTest, EveryVisibleChangeChangesTheDigest) {
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"moved", [] { Named("Label").transform().anchoredPosition.x += 1; }},
      {"resized", [] { Named("Label").transform().sizeDelta.y += 1; }},
      {"scaled",
       [] {
         Named("Card").transform().localScale = {1.1f, 1.1f};
       }},
      {"turned", [] { Named("Card").transform().rotationZ = 5; }},
      {"anchored",
       [] {
         Named("Label").transform().anchorMax = {1, 1};
       }},
      {"pivoted",
       [] {
         Named("Label").transform().pivot = {0, 0};
       }},
      {"colour", [] { Of<Image>("Card").color = Color::black(); }},
      {"sprite", [] { Of<Image>("Card").sprite = "other"; }},
      {"fill", [] { Of<Image>("Card").fillAmount = 0.5f; }},
      {"aspect", [] { Of<Image>("Card").preserveAspect = true; }},
      {"text", [] { Of<Text>("Label").text = "hullo"; }},
      {"font", [] { Of<Text>("Label").font = "bold"; }},
      {"font size", [] { Of<Text>("Label").fontSize = 50; }},
      {"alignment", [] { Of<Text>("Label").alignment = TextAnchor::UpperLeft; }},
      {"direction", [] { Of<Text>("Label").rightToLeft = true; }},
      {"text colour", [] { Of<Text>("Label").color = Color::white(); }},
      {"hidden", [] { Named("Label").SetActive(false); }},
      {"shown", [] { Named("Card").transform().GetChild(6).gameObject().SetActive(true); }},
      {"disabled", [] { Of<Text>("Label").set_enabled(false); }},
      {"not interactable", [] { Of<Button>("Button").interactable = false; }},
      {"button colour", [] { Of<Button>("Button").normalColor = Color::black(); }},
      {"typed", [] { Of<InputField>("Field").set_text("abc"); }},
      {"focused", [] { Of<InputField>("Field").ActivateInputField(); }},
      {"placeholder", [] { Of<InputField>("Field").placeholder = "name"; }},
      {"grid spacing",
       [] {
         Of<GridLayoutGroup>("Grid").spacing = {4, 4};
       }},
      {"added", [] { GameObject::Create("New", &Named("Card")); }},
      {"reordered", [] { Named("Label").SetAsLastSibling(); }},
      {"animated", [] { Of<Animator>("Badge").SetTrigger("Pop"); }},
      {"sparks", [] { Of<ParticleSystem>("Sparks").Play(); }},
      {"destroyed", [] { Destroy(Named("Button")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    const std::uint64_t before = VisibleStateDigest();
    c.change();
    Step();
    EXPECT_NE(VisibleStateDigest(), before);
  }
}

TEST_F(VisibleStateTest, ARunningTweenChangesItEveryFrameAndAnEndedOneNoMore) {
  Of<Animator>("Badge").SetTrigger("Pop");
  std::uint64_t last = VisibleStateDigest();
  int changed = 0, frames = 0;
  for (; Of<Animator>("Badge").isPlaying() || frames == 0; ++frames) {
    Step();
    const std::uint64_t now = VisibleStateDigest();
    changed += now != last;
    last = now;
  }
  EXPECT_GE(frames, 8);  // 0.3 s at 30 frames a second
  EXPECT_GE(changed, frames - 1);
  Step(10);
  EXPECT_EQ(VisibleStateDigest(), last);
}

TEST_F(VisibleStateTest, PlayingSparksChangeItEveryFrame) {
  Of<ParticleSystem>("Sparks").Play();
  Step();
  for (int i = 0; i < 10; ++i) {
    const std::uint64_t before = VisibleStateDigest();
    Step();
    EXPECT_NE(VisibleStateDigest(), before) << "frame " << i;
  }
}

TEST_F(VisibleStateTest, WhatHiddenObjectsHoldDoesNotCount) {
  const std::uint64_t before = VisibleStateDigest();
  // Below an inactive object, and below one whose animator hides it (a closed popup).
  Named("Card").transform().GetChild(6).gameObject().GetComponent<Text>()->text = "sooner";
  Named("PopupText").transform().rotationZ += 10;
  Of<Text>("PopupText").text = "still closed";
  Step();
  EXPECT_EQ(VisibleStateDigest(), before);
}
