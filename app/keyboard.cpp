#include "app/keyboard.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "app/ui_layout.h"
#include "sdk/engine/core/scene.h"

namespace app {

namespace {

struct KeyLetter {
  char key;
  char32_t letter;
};

// Standard Persian layout: the letter keys and the punctuation keys that carry letters, then
// the shifted keys that carry a letter of their own, then the digits.
constexpr KeyLetter kPersianLayout[] = {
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

// Runs of presentation forms: the first form, how many forms, and the letter.
struct FormRun {
  char32_t first;
  int count;
  char32_t letter;
};

constexpr FormRun kForms[] = {
    {0xFE80, 1, 0x0621}, {0xFE81, 2, 0x0622}, {0xFE83, 2, 0x0623}, {0xFE85, 2, 0x0624}, {0xFE87, 2, 0x0625},
    {0xFE89, 4, 0x0626}, {0xFE8D, 2, 0x0627}, {0xFE8F, 4, 0x0628}, {0xFE93, 2, 0x0629}, {0xFE95, 4, 0x062A},
    {0xFE99, 4, 0x062B}, {0xFE9D, 4, 0x062C}, {0xFEA1, 4, 0x062D}, {0xFEA5, 4, 0x062E}, {0xFEA9, 2, 0x062F},
    {0xFEAB, 2, 0x0630}, {0xFEAD, 2, 0x0631}, {0xFEAF, 2, 0x0632}, {0xFEB1, 4, 0x0633}, {0xFEB5, 4, 0x0634},
    {0xFEB9, 4, 0x0635}, {0xFEBD, 4, 0x0636}, {0xFEC1, 4, 0x0637}, {0xFEC5, 4, 0x0638}, {0xFEC9, 4, 0x0639},
    {0xFECD, 4, 0x063A}, {0xFED1, 4, 0x0641}, {0xFED5, 4, 0x0642}, {0xFED9, 4, 0x0643}, {0xFEDD, 4, 0x0644},
    {0xFEE1, 4, 0x0645}, {0xFEE5, 4, 0x0646}, {0xFEE9, 4, 0x0647}, {0xFEED, 2, 0x0648}, {0xFEEF, 2, 0x0649},
    {0xFEF1, 4, 0x064A},
    {0xFB56, 4, 0x067E}, {0xFB7A, 4, 0x0686}, {0xFB8A, 2, 0x0698}, {0xFB8E, 4, 0x06A9}, {0xFB92, 4, 0x06AF},
    {0xFBFC, 4, 0x06CC}, {0xFBD3, 4, 0x06AD}, {0xFBD7, 2, 0x06C7}, {0xFBD9, 2, 0x06C6}, {0xFBDB, 2, 0x06C8},
    {0xFBDE, 2, 0x06CB}, {0xFBE4, 4, 0x06D0}, {0xFBA4, 2, 0x06C0}, {0xFBAA, 4, 0x06BE},
};

char32_t Persianise(char32_t c) {
  switch (c) {
    case 0x064A: case 0x0649: return 0x06CC;  // Arabic yeh and alef maksura: Persian yeh
    case 0x0643: return 0x06A9;               // Arabic kaf: keheh
    default: return c;
  }
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x200C || c == 0xFEFF; }

// The label's one letter, normalised; U+0000 when the label is not one letter.
char32_t LabelLetter(const engine::Button& button) {
  auto* text = button.GetComponentInChildren<engine::Text>();
  if (!text) return 0;
  std::u32string letters;
  for (char32_t c : DecodeUtf8(text->text))
    if (!IsSpace(c)) letters += c;
  return letters.size() == 1 ? BaseLetter(letters[0]) : 0;
}

// Whether a tap could reach the button: a tap on one of its graphics lands on it, not on a
// window drawn over it.
bool Reachable(const engine::Button& button, const std::vector<DrawItem>& items) {
  for (const DrawItem& item : items) {
    if (!item.graphic || !item.graphic->raycastTarget) continue;
    bool own = false;
    for (const engine::GameObject* g = item.object; g && !own; g = g->parent()) own = g == &button.gameObject();
    if (own && HitTest(items, item.toCanvas.Apply(item.size * 0.5f)).target == &button) return true;
  }
  return false;
}

engine::Button* FindByLetter(char32_t letter, const std::vector<DrawItem>& items) {
  for (auto* button : engine::FindObjectsOfType<engine::Button>())
    if (button->IsInteractable() && !button->gameObject().CompareTag(kFilledSlotTag) &&
        !button->gameObject().CompareTag(kEmptySlotTag) && LabelLetter(*button) == letter && Reachable(*button, items))
      return button;
  return nullptr;
}

}  // namespace

char32_t PersianLetterForKey(char32_t latin) {
  for (const KeyLetter& k : kPersianLayout)
    if (static_cast<char32_t>(static_cast<unsigned char>(k.key)) == latin) return k.letter;
  // Shifted letters without a letter of their own type the unshifted one.
  if (latin >= 'A' && latin <= 'Z') return PersianLetterForKey(latin - 'A' + 'a');
  return 0;
}

char32_t BaseLetter(char32_t c) {
  for (const FormRun& run : kForms)
    if (c >= run.first && c < run.first + static_cast<char32_t>(run.count)) return Persianise(run.letter);
  return Persianise(c);
}

engine::Button* FindKeypadButton(char32_t typed) {
  std::vector<char32_t> candidates{BaseLetter(typed)};
  if (char32_t persian = PersianLetterForKey(typed)) candidates.push_back(BaseLetter(persian));
  if (typed < 0x80 && std::isalpha(static_cast<int>(typed))) {
    int c = static_cast<int>(typed);
    candidates.push_back(static_cast<char32_t>(std::isupper(c) ? std::tolower(c) : std::toupper(c)));
  }
  const std::vector<DrawItem> items = LayoutLoadedScenes();
  for (char32_t letter : candidates)
    if (auto* button = FindByLetter(letter, items)) return button;
  return nullptr;
}

engine::Button* FindLastFilledSlot() {
  const std::vector<DrawItem> items = LayoutLoadedScenes();
  engine::Button* last = nullptr;
  for (auto* button : engine::FindObjectsOfType<engine::Button>()) {
    const engine::GameObject& g = button->gameObject();
    bool filled = g.CompareTag(kFilledSlotTag) || (g.CompareTag(kEmptySlotTag) && LabelLetter(*button) != 0);
    if (filled && button->IsInteractable() && Reachable(*button, items)) last = button;
  }
  return last;
}

int PressKeypadLetters(const std::string& utf8) {
  int pressed = 0;
  for (char32_t c : DecodeUtf8(utf8)) {
    if (IsSpace(c)) continue;
    if (auto* button = FindKeypadButton(c)) {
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
