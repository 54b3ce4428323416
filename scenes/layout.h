#pragma once
// Building blocks of the scenes built in code: boxes on the 1080 x 1920 canvas, labels, buttons,
// popups and the animator controllers they use.
#include <functional>
#include <memory>
#include <string>

#include "sdk/engine/animator.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/math.h"
#include "sdk/engine/core/rect_transform.h"
#include "sdk/engine/ui.h"

namespace lumvero {
class Alert;
}

namespace lumvero::scenes {

// Where an object sits in its parent; a builder edits a copy before making the object.
using Box = engine::RectPlacement;

// Centred in the parent, offset by (x, y), of w x h.
Box At(float x, float y, float w, float h);
// Filling the parent, inset on each side.
Box Fill(float left = 0, float bottom = 0, float right = 0, float top = 0);
// The caption's box on a button of this box: clear of the ornaments near the button's ends.
Box CaptionBox(const Box& button);

engine::GameObject& Node(const std::string& name, engine::GameObject* parent, const Box& box);
engine::Image& Panel(const std::string& name, engine::GameObject& parent, const Box& box, engine::Color color,
                     const std::string& sprite = "");
// A plain label with a CustomText beside it.
engine::Text& Label(const std::string& name, engine::GameObject& parent, const Box& box, const std::string& text,
                    int fontSize = 48);
// A label that shapes its right-to-left text itself, with a CustomText beside it.
engine::Text& RtlLabel(const std::string& name, engine::GameObject& parent, const Box& box, const std::string& text,
                       int fontSize = 48);
// An image button with a caption on it (the caption may be empty; Persian captions shape
// themselves).
engine::Button& MakeButton(const std::string& name, engine::GameObject& parent, const Box& box,
                           const std::string& caption, std::function<void()> onClick = {});
// A round icon button: the sprite drawn at its own aspect inside the box, without a caption.
engine::Button& IconButton(const std::string& name, engine::GameObject& parent, const Box& box,
                           const std::string& sprite, std::function<void()> onClick = {});
engine::Animator& Animate(engine::GameObject& object, std::shared_ptr<const engine::AnimatorController> controller);

// A popup: an Alert with title and body labels and a close button ("CloseButton") whose click
// fades the popup out. It starts closed and hidden; Show fades it in.
Alert& Popup(const std::string& name, engine::GameObject& parent, const std::string& title,
             const std::string& content);

// A click on button closes `from` and then shows `to` (each while it lives).
engine::Button& SwitchPages(engine::Button& button, Alert& from, Alert& to);

// Animator controllers.
namespace controllers {
// Popups: hidden until the trigger "Action" fades them in; the trigger "Close" fades them out.
std::shared_ptr<const engine::AnimatorController> Popup();
// Pages shown and hidden by the bool "open"; hidden at first when startHidden.
std::shared_ptr<const engine::AnimatorController> Page(bool startHidden);
// The question panel: the bool "open" slides it, the trigger "help" pulses it.
std::shared_ptr<const engine::AnimatorController> QuestionPanel();
// A looping pulse while the bool "open" is true (the talking head, the celebration).
std::shared_ptr<const engine::AnimatorController> PulseWhileOpen();
// The narrator's head: while the bool "open" is true it talks, showing sprite + "_open" and
// sprite in turn.
std::shared_ptr<const engine::AnimatorController> TalkingHead(const std::string& sprite);
// Answer slots: "error" shakes in the error look, "success" pulses into the success look.
std::shared_ptr<const engine::AnimatorController> Slot();
// The trigger "Action" pulses once (the question mark, the complete page's pieces).
std::shared_ptr<const engine::AnimatorController> PulseOnAction();
// The coin animation: hidden until the trigger "action" shows the coins and fades them away.
std::shared_ptr<const engine::AnimatorController> CoinCollect();
}  // namespace controllers

// What every dialog is made of: a full-screen dimmed root that fades with controllers::Popup and
// carries the dialog's component T, and the paper frame ("Frame") of the given size in its middle.
template <class T>
struct DialogParts {
  engine::GameObject& root;
  engine::Animator& fade;
  T& dialog;
  engine::GameObject& frame;
};

template <class T>
DialogParts<T> Dialog(const std::string& name, engine::GameObject& parent, engine::Vector2 frameSize,
                      engine::Color dim = {0, 0, 0, 0.6f}) {
  engine::GameObject& root = Node(name, &parent, Fill());
  root.AddComponent<engine::Image>().color = dim;
  auto& fade = Animate(root, controllers::Popup());
  auto& dialog = root.AddComponent<T>();
  engine::GameObject& frame =
      Panel("Frame", root, At(0, 0, frameSize.x, frameSize.y), engine::Color::white(), "ui/popup").gameObject();
  return {root, fade, dialog, frame};
}

}  // namespace lumvero::scenes
