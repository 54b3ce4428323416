#pragma once
// RtlTextMesh: a label that shapes whatever text is set on it (Fix with its two flags) and draws
// the shaped form. Set text through SetText; `text` holds the shaped form the front end draws.
#include <string>

#include "sdk/engine/ui.h"

namespace rtl {

class RtlTextMesh : public engine::Text {
 public:
  RtlTextMesh() { rightToLeft = true; }

  void SetText(const std::string& source);
  // Shows text as it stands, left to right: for text without right-to-left letters in a
  // left-to-right interface, where shaping would only move its punctuation and digits.
  void SetUnshaped(const std::string& source);
  bool shaped() const { return shaped_; }
  // The text as it was set, before shaping.
  const std::string& sourceText() const { return source_; }

  // Changing a flag reshapes the current text.
  void set_showTashkeel(bool on);
  void set_useHinduNumbers(bool on);
  bool showTashkeel() const { return showTashkeel_; }
  bool useHinduNumbers() const { return useHinduNumbers_; }

 private:
  void Reshape();
  std::string source_;
  bool showTashkeel_ = false;
  bool useHinduNumbers_ = true;
  bool shaped_ = true;
};

}  // namespace rtl
