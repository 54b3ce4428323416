#include "game/play/char_manager.h"

#include <string>

#include "game/content/scene_names.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/key_letter.h"
#include "sdk/rtl/unicode.h"

namespace lumvero {

void CharManager::SetChar(char16_t myChar) {
  if (textBox) textBox->text = rtl::Utf16ToUtf8(std::u16string(1, myChar));
  if (auto* slot = GetComponent<engine::LetterSlot>()) slot->filled = true;
}

void CharManager::CharClear() {
  if (textBox) textBox->text.clear();
  if (auto* slot = GetComponent<engine::LetterSlot>()) slot->filled = false;
}

void CharManager::ErrorMode() {
  if (auto* animator = GetComponent<engine::Animator>()) animator->SetTrigger(kErrorTrigger);
}

void CharManager::WinMode() {
  if (auto* animator = GetComponent<engine::Animator>()) animator->SetTrigger(kSuccessTrigger);
}

}  // namespace lumvero
