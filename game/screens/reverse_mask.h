#pragma once
// ReverseMask: the tutorial's darkened overlay: four dark panels around a clear hole (the
// spotlight), and the move of the hole onto a control with the tip box beside it.
#include <functional>
#include <string>

#include "game/screens/menu_tutorial.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/core/rect_transform.h"
#include "sdk/engine/core/routine.h"

namespace lumvero {

class ReverseMask : public engine::Component {
 public:
  static constexpr float kHelpBoxGap = 10;  // between the hole and the help box beside it

  engine::Ref<engine::RectTransform> transparent;  // the hole
  engine::Ref<engine::RectTransform> left;
  engine::Ref<engine::RectTransform> right;
  engine::Ref<engine::RectTransform> top;
  engine::Ref<engine::RectTransform> bottom;
  engine::Ref<engine::RectTransform> helpBox;  // the tip box; its object carries the help box
  float width = 0;   // the overlay's own size, measured when the scene starts
  float height = 0;

  // Sizes the four panels around the hole.
  void UpdateMask();
  // The spotlight move over `time` seconds after `delay`, linear in time; run it as a routine.
  engine::Routine GoTo(MenuTutorial::Help::HelpItem item, double time, double delay);

  // How the tip reaches the help box: the scene binds the component type on the box's object,
  // which offers SetMessage(text).
  template <class Box>
  void BindHelpBox() {
    setMessage_ = [](engine::GameObject& box, const std::string& message) {
      if (Box* b = box.GetComponent<Box>()) b->SetMessage(message);
    };
  }

  void Start() override;  // measures the overlay, logs "(W,H)" and lays the panels out

 private:
  void PlaceHelpBox();
  std::function<void(engine::GameObject&, const std::string&)> setMessage_;
};

}  // namespace lumvero
