#include "app/keyboard.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

#include "app/ui_layout.h"
#include "sdk/engine/core/scene.h"
#include "sdk/engine/key_letter.h"
#include "sdk/engine/core/object.h"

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

// The last two are the zero-width non-joiner and the byte order mark; they are invisible, so a
// label holding one beside its letter still counts as a single letter.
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

// The key or slot button that a tap on a graphic of this object goes to, if any: taps go to
// the nearest selectable at or above the graphic.
engine::Button* KeyboardButtonOf(engine::GameObject* g) {
  for (; g; g = g->parent())
    if (auto* selectable = g->GetComponent<engine::Selectable>()) {
      if (!g->GetComponent<engine::KeyLetter>() && !g->GetComponent<engine::LetterSlot>()) return nullptr;
      return dynamic_cast<engine::Button*>(selectable);
    }
  return nullptr;
}

// The keys and slots of one layout of the screen, for the handling of one input: the layout
// points at objects that the end of a frame may destroy. Whether a button is interactable, and a
// slot filled, is read when asked; whether a tap could reach it, once.
class Targets {
 public:
  Targets();
  engine::Button* Key(char32_t typed);
  engine::Button* LastFilledSlot();

 private:
  struct Target {
    engine::Ref<engine::Button> button;
    std::vector<std::size_t> graphics;  // its own graphics that take taps, in the layout
    std::optional<bool> reachable;
  };
  engine::Button* Usable(Target& target);

  std::vector<DrawItem> items_;
  std::vector<Target> keys_, slots_;  // in tree order
};

Targets::Targets() : items_(LayoutLoadedScenes()) {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (!items_[i].graphic || !items_[i].graphic->raycastTarget) continue;
    engine::Button* button = KeyboardButtonOf(items_[i].object);
    if (!button) continue;
    auto& list = button->GetComponent<engine::LetterSlot>() ? slots_ : keys_;
    // A button's graphics come together in the layout: the last target is the likely one.
    auto it = std::find_if(list.rbegin(), list.rend(), [&](const Target& t) { return t.button.get() == button; });
    if (it == list.rend())
      list.push_back({button, {i}, std::nullopt});
    else
      it->graphics.push_back(i);
  }
}

// The target's button when it is active and interactable and a tap on the middle of one of its
// graphics lands on it, not on a window drawn over it.
engine::Button* Targets::Usable(Target& target) {
  engine::Button* button = target.button.get();
  if (!button || !button->IsInteractable() || !button->gameObject().activeInHierarchy()) return nullptr;
  if (!target.reachable) {
    target.reachable = std::any_of(target.graphics.begin(), target.graphics.end(), [&](std::size_t i) {
      return HitTest(items_, items_[i].toCanvas.Apply(items_[i].size * 0.5f)).target == button;
    });
  }
  return *target.reachable ? button : nullptr;
}

engine::Button* Targets::Key(char32_t typed) {
  for (char32_t letter : Readings(typed))
    for (Target& key : keys_)
      if (const auto* types = key.button ? key.button->GetComponent<engine::KeyLetter>() : nullptr;
          types && types->letter == letter && Usable(key))
        return key.button.get();
  return nullptr;
}

engine::Button* Targets::LastFilledSlot() {
  for (auto it = slots_.rbegin(); it != slots_.rend(); ++it)
    if (const auto* slot = it->button ? it->button->GetComponent<engine::LetterSlot>() : nullptr;
        slot && slot->filled && Usable(*it))
      return it->button.get();
  return nullptr;
}

}  // namespace

char32_t PersianLetterForKey(char32_t latin) {
  for (const KeyLetterPair& k : kPersianLayout)
    if (static_cast<char32_t>(static_cast<unsigned char>(k.key)) == latin) return k.letter;
  // Shifted letters without a letter of their own type the unshifted one.
  if (latin >= 'A' && latin <= 'Z') return PersianLetterForKey(latin - 'A' + 'a');
  return 0;
}

engine::Button* FindKeypadButton(char32_t typed) { return Targets().Key(typed); }

engine::Button* FindLastFilledSlot() { return Targets().LastFilledSlot(); }

int PressKeypadLetters(const std::string& utf8) {
  const std::u32string letters = DecodeUtf8(utf8);
  if (std::all_of(letters.begin(), letters.end(), IsSpace)) return 0;
  Targets targets;  // one layout for the whole text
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
