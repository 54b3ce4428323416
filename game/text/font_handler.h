#pragma once
// Font switches by language: FontHandler on a plain label follows the localisation service's
// language name; RTLFontHandler on a right-to-left text mesh follows the "language" preference.
#include <string>

#include "sdk/engine/core/game_object.h"
#include "sdk/engine/ui.h"
#include "sdk/rtl/rtl_text_mesh.h"

namespace lumvero {

class FontHandler : public engine::Component {
 public:
  engine::Ref<engine::Text> text;  // set in the scene; the label beside it when not set
  std::string rtl;                 // font for right-to-left languages
  std::string ltr;                 // font for left-to-right languages
  bool resizeable = false;
  float ltrRatio = 1;
  float rtlRatio = 1;
  int fontDefaultSize = 0;  // the label's size as laid out, taken at Start

  void Start() override;
  // Persian and Fazari: rtl and rtlRatio; Azerbaijani, Turkish and English: ltr and ltrRatio;
  // any other name, none included: no change. Resizeable labels get ratio x fontDefaultSize.
  void UpdateFont();
};

class RTLFontHandler : public engine::Component {
 public:
  engine::Ref<rtl::RtlTextMesh> text;  // set in the scene; the mesh beside it when not set
  std::string rtl;
  std::string ltr;

  // "fa" or "faz" in the preference "language": rtl; "az", "tr" or "en": ltr; else no change.
  void Start() override;
};

}  // namespace lumvero
