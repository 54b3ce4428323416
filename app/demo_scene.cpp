/*
 * Builds a single scene in code from three helpers that place a box, give it an image and put a
 * label on it. Keypad buttons pass their letter to the Answer component, which fills the first
 * empty slot and tags it as filled; a tap on a slot clears both again. The remaining buttons
 * update the status line or call the Android backend for a toast, a prompt or an alert. Click
 * handlers hold references to scene components, so those must live as long as the buttons do.
 */
#include "app/demo_scene.h"

#include <memory>
#include <string>

#include "app/keyboard.h"
#include "sdk/android/backend.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/input.h"
#include "sdk/engine/log.h"
#include "sdk/engine/rect_transform.h"
#include "sdk/engine/ui.h"
#include "sdk/rtl/rtl_fix.h"

namespace app {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// With both anchors on one point, sizeDelta is the box's real size and position is its offset from
// that point. The sun, anchored at {1, 1} with {-170, -190}, sits in from the top right corner of
// its parent.
GameObject& Box(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position, Vector2 size) {
  GameObject& g = GameObject::Create(name, parent);
  auto& rt = g.transform();
  rt.anchorMin = rt.anchorMax = anchor;
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return g;
}

engine::Image& Fill(GameObject& g, Color color, const std::string& sprite = "") {
  auto& image = g.AddComponent<engine::Image>();
  image.color = color;
  image.sprite = sprite;
  return image;
}

// The text goes on a child stretched over the parent, so the parent can carry an image and a
// button of its own.
engine::Text& Label(GameObject& parent, const std::string& text, int size, Color color) {
  GameObject& g = GameObject::Create(parent.name() + " Label", &parent);
  g.transform().StretchToParent();
  auto& label = g.AddComponent<engine::Text>();
  label.text = text;
  label.fontSize = size;
  label.color = color;
  // Lets a tap pass through the text to the button behind it.
  label.raycastTarget = false;
  return label;
}

struct Spinner : engine::Component {
  // Added per Update and not scaled by time, so the speed follows the frame rate: at 30 frames a
  // second it comes to 45 a second.
  void Update() override { transform().rotationZ += 1.5f; }
};

// Answer slots in typing order (the first on the right, as Persian is written); a filled slot
// empties on a tap.
struct Answer : engine::Component {
  // Points at texts that the scene owns; their order here is the order in which Put fills them.
  std::vector<engine::Text*> slots;
  // Scans from the start each time, so a slot emptied in the middle is the next one filled. With
  // no empty slot the letter is dropped.
  void Put(const std::string& letter) {
    for (engine::Text* slot : slots)
      if (slot->text.empty()) {
        slot->text = letter;
        // The text sits on the label child, so its parent is the slot box that carries the tag.
        slot->gameObject().parent()->set_tag(kFilledSlotTag);
        return;
      }
  }
};

struct BackKey : engine::Component {
  // Has to be set after the component is added; while it is null the key does nothing.
  engine::Text* status = nullptr;
  void Update() override {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && status) status->text = "Back key pressed";
  }
};

const Color kInk{0.25f, 0.15f, 0.08f, 1};
const Color kPaper{0.98f, 0.94f, 0.84f, 1};
const Color kTeal{0.16f, 0.52f, 0.56f, 1};
const Color kSun{0.96f, 0.70f, 0.22f, 1};

void Build(engine::Scene&) {
  GameObject& root = GameObject::Create("Canvas");
  root.transform().StretchToParent();
  Fill(root, {0.20f, 0.42f, 0.55f, 1});

  GameObject& sun = Box("Sun", &root, {1, 1}, {-170, -190}, {220, 220});
  Fill(sun, kSun).raycastTarget = false;
  sun.AddComponent<Spinner>();
  // A child of the sun, so it turns along with it.
  Fill(Box("Ray", &sun, {0.5f, 0.5f}, {0, 0}, {300, 40}), kSun).raycastTarget = false;

  GameObject& title = Box("Title", &root, {0.5f, 1}, {0, -420}, {960, 200});
  auto& titleText = Label(title, rtl::Fix("لومورو: چیستان‌های فارسی"), 84, Color::white());
  titleText.rightToLeft = true;
  GameObject& subtitle = Box("Subtitle", &root, {0.5f, 1}, {0, -560}, {960, 90});
  Label(subtitle, "Lumvero desktop preview", 48, {0.9f, 0.95f, 1, 1});

  GameObject& panel = Box("Panel", &root, {0.5f, 0.5f}, {0, -80}, {960, 1040});
  Fill(panel, kPaper);

  GameObject& status = Box("Status", &panel, {0.5f, 1}, {0, -80}, {880, 100});
  auto& statusText = Label(status, "Taps: 0", 52, kInk);

  GameObject& button = Box("Tap Button", &panel, {0.5f, 1}, {-200, -230}, {380, 130});
  Fill(button, kTeal);
  Label(button, "Tap me", 56, Color::white());
  auto& clicks = button.AddComponent<engine::Button>();
  auto controller = std::make_shared<engine::AnimatorController>();
  // The rule's name has to match the one the click handler passes to SetTrigger.
  controller->rules.push_back({"pulse", 1, {engine::TweenKind::Pulse, 0.3f}});
  auto& animator = button.AddComponent<engine::Animator>();
  animator.controller = controller;
  auto& burst = Box("Burst", &button, {0.5f, 0.5f}, {0, 0}, {10, 10}).AddComponent<engine::ParticleSystem>();
  burst.startColor = kSun;
  burst.duration = 0.8f;
  // Shared with the handler by value, because the count must outlive Build, which has returned
  // long before the first click.
  auto taps = std::make_shared<int>(0);
  clicks.onClick.AddListener([taps, &statusText, &animator, &burst] {
    statusText.text = "Taps: " + std::to_string(++*taps);
    animator.SetTrigger("pulse");
    burst.Play();
  });

  GameObject& toast = Box("Toast Button", &panel, {0.5f, 1}, {200, -230}, {380, 130});
  Fill(toast, kSun);
  Label(toast, "Toast", 56, kInk);
  toast.AddComponent<engine::Button>().onClick.AddListener([] {
    // The plugin and the activity are looked up at each click, so the scene can be built without
    // touching the backend.
    auto& b = android::backend();
    b.ShowToast(b.GetPluginInstance(b.FindClass(android::settings().pluginName)), b.currentActivity(),
                "سلام! این یک پیام کوتاه است", android::kLengthShort);
  });

  GameObject& prompt = Box("Prompt Button", &root, {0.5f, 0}, {-200, 160}, {380, 120});
  Fill(prompt, kSun);
  Label(prompt, "Prompt", 52, kInk);
  prompt.AddComponent<engine::Button>().onClick.AddListener([] {
    auto& b = android::backend();
    b.ShowPromptBox(b.GetPluginInstance(b.FindClass(android::settings().pluginName)), b.currentActivity(),
                    "سیزین سوزلریز", "انتقاد و پیشنهاد یا مرحله ی گؤره سوزلریزی بورا یازین ...", 2, "گؤندر",
                    "لغو");
  });
  GameObject& alert = Box("Alert Button", &root, {0.5f, 0}, {200, 160}, {380, 120});
  Fill(alert, kSun);
  Label(alert, "Alert", 52, kInk);
  alert.AddComponent<engine::Button>().onClick.AddListener([] {
    auto& b = android::backend();
    b.ShowAlert(b.GetPluginInstance(b.FindClass(android::settings().pluginName)), b.currentActivity(), "Lumvero",
                "A desktop alert, drawn by the front end.");
  });

  GameObject& toggleRow = Box("Sound Toggle", &panel, {0.5f, 1}, {0, -380}, {560, 110});
  // Almost fully transparent: the row looks empty but still has an image across its width to catch
  // a tap.
  Fill(toggleRow, {1, 1, 1, 0.001f});
  GameObject& box = Box("Box", &toggleRow, {0, 0.5f}, {60, 0}, {90, 90});
  Fill(box, kInk);
  GameObject& check = Box("Check", &box, {0.5f, 0.5f}, {0, 0}, {60, 60});
  Fill(check, kSun);
  GameObject& toggleLabel = Box("Toggle Text", &toggleRow, {0, 0.5f}, {330, 0}, {400, 100});
  auto& toggleText = Label(toggleLabel, "Sound on", 48, kInk);
  toggleText.alignment = engine::TextAnchor::MiddleLeft;
  auto& toggle = toggleRow.AddComponent<engine::Toggle>();
  toggle.graphic = &check;
  toggle.onValueChanged.AddListener([&toggleText](bool on) { toggleText.text = on ? "Sound on" : "Sound off"; });

  GameObject& answerRow = Box("Answer", &panel, {0.5f, 1}, {0, -540}, {600, 130});
  auto& answer = answerRow.AddComponent<Answer>();
  for (int i = 0; i < 4; ++i) {
    // Counts from the right: slot 0 is centred at x 525 and slot 3 at 75. Being 130 wide and 150
    // apart, the slots leave gaps of 20 and fit the row's 600.
    GameObject& slot = Box("Slot " + std::to_string(i), &answerRow, {0, 0.5f}, {75 + 150.0f * (3 - i), 0}, {130, 130});
    Fill(slot, {0.88f, 0.80f, 0.66f, 1});
    slot.set_tag(kEmptySlotTag);
    auto& letter = Label(slot, "", 72, kInk);
    answer.slots.push_back(&letter);
    // letter and slot are references, so the captures stay bound to this slot's own objects after
    // the loop moves on. Text and tag are reset together because Put goes by the text while the
    // tag marks the slot's state for others.
    slot.AddComponent<engine::Button>().onClick.AddListener([&letter, &slot] {
      letter.text.clear();
      slot.set_tag(kEmptySlotTag);
    });
  }

  GameObject& keypad = Box("Keypad", &panel, {0.5f, 0}, {0, 280}, {880, 300});
  auto& grid = keypad.AddComponent<engine::GridLayoutGroup>();
  grid.cellSize = {130, 130};
  grid.spacing = {20, 20};
  grid.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  // Five cells of 130, four gaps of 20 and the two paddings of 75 add up to the keypad's width of
  // 880. The ten letters make two rows, 280 of the 300 in height.
  grid.constraintCount = 5;
  // Starts at the top right, so the first letter of the list is the rightmost key.
  grid.startCorner = engine::GridLayoutGroup::Corner::UpperRight;
  grid.paddingLeft = grid.paddingRight = 75;
  for (const char* letter : {"ک", "ت", "ا", "ب", "س", "ل", "م", "ر", "گ", "ی"}) {
    GameObject& key = GameObject::Create(std::string("Key ") + letter, &keypad);
    Fill(key, kTeal);
    Label(key, rtl::Fix(letter), 72, Color::white());
    // The answer gets the letter as listed, while the key shows what rtl::Fix makes of it. The
    // handler keeps its own copy of the string.
    std::string typed = letter;
    key.AddComponent<engine::Button>().onClick.AddListener([&answer, typed] { answer.Put(typed); });
  }

  GameObject& hint = Box("Hint", &panel, {0.5f, 0}, {0, 65}, {900, 80});
  Label(hint, "Keys type the letters (Persian layout), Backspace undoes, Escape is back", 32, kInk);

  root.AddComponent<BackKey>().status = &statusText;
}

}  // namespace

std::vector<engine::SceneEntry> DemoBuildList() { return {{"Demo", Build}}; }

}  // namespace app
