/*
 * Each setter stores its input and then rebuilds the drawn text from source_, so changing a flag
 * starts from the text as it was set and not from shaped output.
 */
#include "sdk/rtl/rtl_text_mesh.h"

#include "sdk/rtl/rtl_fix.h"

namespace rtl {

void RtlTextMesh::SetText(const std::string& source) {
  source_ = source;
  shaped_ = true;
  Reshape();
}

void RtlTextMesh::SetUnshaped(const std::string& source) {
  source_ = source;
  shaped_ = false;
  Reshape();
}

void RtlTextMesh::set_showTashkeel(bool on) {
  showTashkeel_ = on;
  Reshape();
}

void RtlTextMesh::set_useHinduNumbers(bool on) {
  useHinduNumbers_ = on;
  Reshape();
}

void RtlTextMesh::Reshape() {
  rightToLeft = shaped_;
  text = shaped_ ? Fix(source_, showTashkeel_, useHinduNumbers_) : source_;
}

}  // namespace rtl
