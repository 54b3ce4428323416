#pragma once
// RtlText: keeps the plain label beside it showing the one-line shaping of rtlText, renewed every
// frame (the engine's pass for immediate-mode interfaces).
#include <string>

#include "sdk/engine/core/game_object.h"
#include "sdk/engine/ui.h"

namespace lumvero {

class RtlText : public engine::Component {
 public:
  engine::Ref<engine::Text> t;  // the label beside it, found at Start
  std::string rtlText;          // the source text; nothing in the game sets it yet

  void Start() override;
  void Update() override;

 private:
  std::string shapedFrom_;
  std::string shaped_;
};

}  // namespace lumvero
