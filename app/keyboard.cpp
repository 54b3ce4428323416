#include "app/keyboard.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "sdk/engine/key_letter.h"

namespace app {

namespace {

struct KeyLetterPair {
  char key;
  char32_t letter;
};

// Standard Persian layout: the letter keys and the punctuation keys that carry letters, then
// the shifted keys that carry a letter of their own, then the digits.
// clang-format off
constexpr KeyLetterPair kPersianLayout[] = {
    {'q', U'ض'}, {'w', U'ص'}, {'e', U'ث'}, {'r', U'ق'}, {'t', U'ف'}, {'y', U'غ'}, {'u', U'ع'},
    {'i', U'ه'}, {'o', U'خ'}, {'p', U'ح'}, {'[', U'ج'}, {']', U'چ'}, {'a', U'ش'}, {'s', U'س'},
    {'d', U'ی'}, {'f', U'ب'}, {'g', U'ل'}, {'h', U'ا'}, {'j', U'ت'}, {'k', U'ن'}, {'l', U'م'},
    {';', U'ک'}, {'\'', U'گ'}, {'z', U'ظ'}, {'x', U'ط'}, {'c', U'ز'}, {'v', U'ر'}, {'b', U'ذ'},
    {'n', U'د'}, {'m', U'پ'}, {',', U'و'}, {'\\', U'پ'},
    {'C', U'ژ'}, {'H', U'آ'}, {'M', U'ء'}, {'V', U'ؤ'}, {'B', U'إ'}, {'N', U'أ'}, {'Z', U'ة'},
    {'X', U'ي'}, {'G', U'ۀ'},
    {'0', U'۰'}, {'1', U'۱'}, {'2', U'۲'}, {'3', U'۳'}, {'4', U'۴'},
    {'5', U'۵'}, {'6', U'۶'}, {'7', U'۷'}, {'8', U'۸'}, {'9', U'۹'},
};
// clang-format on

// Latin capitals whose small letter is no ASCII one (Azerbaijani and Turkish), and I, whose
// small letter there is the dotless ı.
constexpr std::pair<char32_t, char32_t> kOtherCases[] = {
    {U'Ç', U'ç'}, {U'Ə', U'ə'}, {U'Ğ', U'ğ'}, {U'I', U'ı'}, {U'İ', U'i'}, {U'Ö', U'ö'}, {U'Ş', U'ş'}, {U'Ü', U'ü'},
};

// An Arabic keyboard's yeh, alef maksura and kaf type the Persian letters; others stay.
char32_t Persianise(char32_t c) {
  switch (c) {
    case U'ي':
    case U'ى': return U'ی';
    case U'ك': return U'ک';
    default: return c;
  }
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x200C || c == 0xFEFF; }

// The letters a typed character may mean, the likeliest first: as typed, in the other case, and
// as the Persian layout reads the key (for a player whose system keyboard is a Latin one).
std::vector<char32_t> Readings(char32_t typed) {
  std::vector<char32_t> readings{typed};
  if (Persianise(typed) != typed) readings.push_back(Persianise(typed));
  if (typed < 0x80 && std::isalpha(static_cast<int>(typed))) {
    const int c = static_cast<int>(typed);
    readings.push_back(static_cast<char32_t>(std::isupper(c) ? std::tolower(c) : std::toupper(c)));
  }
  for (const auto& [upper, lower] : kOtherCases) {
    if (typed == upper) readings.push_back(lower);
    if (typed == lower) readings.push_back(upper);
  }
  if (char32_t persian = PersianLetterForKey(typed)) readings.push_back(persian);
  return readings;
}

// The key or slot button that a graphic belongs to, if any.
engine::Button* KeyboardButtonOf(engine::GameObject* g) {
  for (; g; g = g->parent())
    if (g->GetComponent<engine::KeyLetter>() || g->GetComponent<engine::LetterSlot>())
      return g->GetComponent<engine::Button>();
  return nullptr;
}

bool Usable(const engine::Button* button) {
  return button && button->IsInteractable() && button->gameObject().activeInHierarchy();
}

}  // namespace

char32_t PersianLetterForKey(char32_t latin) {
  for (const KeyLetterPair& k : kPersianLayout)
    if (static_cast<char32_t>(static_cast<unsigned char>(k.key)) == latin) return k.letter;
  // Shifted letters without a letter of their own type the unshifted one.
  if (latin >= 'A' && latin <= 'Z') return PersianLetterForKey(latin - 'A' + 'a');
  return 0;
}

KeyboardTargets KeyboardTargets::OfLoadedScenes() { return KeyboardTargets(LayoutLoadedScenes()); }

KeyboardTargets::KeyboardTargets(const std::vector<DrawItem>& items) {
  // A button is reachable when a tap on the middle of one of its graphics lands on it, not on a
  // window drawn over it. Items come in tree order, so the lists do too.
  std::vector<const engine::Button*> seen;
  for (const DrawItem& item : items) {
    if (!item.graphic || !item.graphic->raycastTarget) continue;
    engine::Button* button = KeyboardButtonOf(item.object);
    if (!button || std::find(seen.begin(), seen.end(), button) != seen.end()) continue;
    if (HitTest(items, item.toCanvas.Apply(item.size * 0.5f)).target != button) continue;
    seen.push_back(button);
    (button->GetComponent<engine::LetterSlot>() ? slots_ : keys_).emplace_back(button);
  }
}

engine::Button* KeyboardTargets::Key(char32_t typed) const {
  for (char32_t letter : Readings(typed))
    for (const auto& key : keys_)
      if (engine::Button* button = key.get();
          Usable(button) && button->GetComponent<engine::KeyLetter>()->letter == letter)
        return button;
  return nullptr;
}

engine::Button* KeyboardTargets::LastFilledSlot() const {
  for (auto it = slots_.rbegin(); it != slots_.rend(); ++it)
    if (engine::Button* button = it->get(); Usable(button) && button->GetComponent<engine::LetterSlot>()->filled)
      return button;
  return nullptr;
}

engine::Button* FindKeypadButton(char32_t typed) { return KeyboardTargets::OfLoadedScenes().Key(typed); }

engine::Button* FindLastFilledSlot() { return KeyboardTargets::OfLoadedScenes().LastFilledSlot(); }

int PressKeypadLetters(const std::string& utf8) {
  const std::u32string letters = DecodeUtf8(utf8);
  if (std::all_of(letters.begin(), letters.end(), IsSpace)) return 0;
  const KeyboardTargets targets = KeyboardTargets::OfLoadedScenes();
  int pressed = 0;
  for (char32_t c : letters) {
    if (IsSpace(c)) continue;
    if (auto* button = targets.Key(c)) {
      button->Click();
      ++pressed;
    }
  }
  return pressed;
}

bool TakeBackLastLetter() {
  auto* slot = FindLastFilledSlot();
  if (!slot) return false;
  slot->Click();
  return true;
}

}  // namespace app
