#pragma once
// Overlays: toasts, the prompt (with a text field of its own) and the alert, drawn over the game
// in its look. While a dialog is open it takes every tap and key; the game sees none of them.
#include <optional>
#include <string>
#include <vector>

#include "app/overlay_model.h"
#include "app/text_wrap.h"
#include "sdk/engine/input.h"
#include "sdk/engine/core/math.h"

namespace app {

class Renderer;

class Overlays {
 public:
  explicit Overlays(OverlayModel& model) : model_(model) {}

  // Takes the model's state for this frame: a new prompt starts with an empty field.
  void Sync();
  bool modal() const { return prompt_.has_value() || alert_.has_value(); }
  // Whether anything is shown: a toast (they fade in and out) or a dialog.
  bool showing() const { return modal() || !model_.toasts().empty(); }

  // Each returns whether the overlay took the input.
  bool Tap(engine::Vector2 canvasPoint);
  bool Key(engine::KeyCode key);
  bool TypeText(const std::string& utf8);

  void Draw(Renderer& renderer, double gameTime, bool caretVisible);

  const std::string& fieldText() const { return field_; }
  // The prompt's field takes at most this many letters.
  static constexpr std::size_t kFieldLetters = 500;

  struct DialogLayout {
    engine::Rect panel, title, message, field, positive, negative;
  };
  // Where the open dialog's parts are, in canvas units (the alert has no field and one button).
  DialogLayout Layout() const;
  // Where a toast of text of this size goes: the lowest place (from 200 up) that covers none of
  // the controls (canvas boxes); 200 when every place covers one.
  static engine::Rect ToastBox(engine::Vector2 size, const std::vector<engine::Rect>& controls);
  // The canvas boxes of the controls the loaded scenes show.
  static std::vector<engine::Rect> ShownControls();

 private:
  void Accept();
  void Cancel();
  bool PositiveOnLeft() const;

  OverlayModel& model_;
  std::optional<OverlayPrompt> prompt_;
  std::optional<OverlayAlert> alert_;
  std::string field_;
};

}  // namespace app
