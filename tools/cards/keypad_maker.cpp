#include "tools/cards/keypad_maker.h"

#include <algorithm>
#include <random>
#include <string_view>

namespace lumvero::tools {
namespace {

constexpr std::u16string_view kPersian = u"آابپتثجچحخدذرزژسشصضطظعغفقکگلمنوهی";
constexpr std::u16string_view kAzerbaijaniPersian = u"ۆۇؤئ";
constexpr std::u16string_view kLatin = u"abcdefghijklmnopqrstuvwxyz";
constexpr std::u16string_view kAzerbaijaniLatin = u"çəğıöşü";

bool Contains(std::u16string_view set, char16_t c) { return set.find(c) != std::u16string_view::npos; }

std::u16string AlphabetFor(const std::vector<char16_t>& answer) {
  bool arabic = false, azerbaijani = false, upper = false;
  for (char16_t c : answer) {
    arabic |= c >= 0x0600 && c <= 0x06FF;
    azerbaijani |= Contains(kAzerbaijaniLatin, c) || Contains(kAzerbaijaniPersian, c);
    upper |= c >= u'A' && c <= u'Z';
  }
  std::u16string alphabet;
  if (arabic) {
    alphabet = kPersian;
    if (azerbaijani) alphabet += kAzerbaijaniPersian;
    return alphabet;
  }
  alphabet = kLatin;
  if (azerbaijani) alphabet += kAzerbaijaniLatin;
  if (upper)
    for (char16_t& c : alphabet)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return alphabet;
}

}  // namespace

std::vector<char16_t> MakeKeypad(const std::vector<char16_t>& answer, int decoys, std::uint32_t seed) {
  std::vector<char16_t> keypad;
  for (char16_t c : answer)
    if (std::find(keypad.begin(), keypad.end(), c) == keypad.end()) keypad.push_back(c);

  std::mt19937 rng(seed);  // mt19937's sequence is fixed by the standard; only % is used on it
  std::u16string pool;
  for (char16_t c : AlphabetFor(answer))
    if (std::find(keypad.begin(), keypad.end(), c) == keypad.end()) pool += c;
  for (int i = 0; i < decoys && !pool.empty(); ++i) {
    const std::size_t pick = rng() % pool.size();
    keypad.push_back(pool[pick]);
    pool.erase(pick, 1);
  }
  for (std::size_t i = keypad.size(); i > 1; --i) std::swap(keypad[i - 1], keypad[rng() % i]);
  return keypad;
}

}  // namespace lumvero::tools
