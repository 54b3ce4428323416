/*
 * Shapes the source text again when it changes, but writes the label every frame, so text set on
 * that label elsewhere is overwritten.
 */
#include "game/text/rtl_text.h"

#include "sdk/rtl/rtl_fix.h"

namespace lumvero {

void RtlText::Start() { t = GetComponent<engine::Text>(); }

void RtlText::Update() {
  engine::Text* label = t.get();
  if (!label) return;
  if (shaped_.empty() || shapedFrom_ != rtlText) {
    shapedFrom_ = rtlText;
    shaped_ = rtl::FixLine(rtlText);
  }
  label->text = shaped_;
}

}  // namespace lumvero
