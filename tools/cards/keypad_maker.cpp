#include "tools/cards/keypad_maker.h"

#include <algorithm>
#include <random>
#include <string_view>

namespace lumvero::tools {
namespace {

constexpr std::u16string_view kPersian = u"آابپتثجچحخدذرزژسشصضطظعغفقکگلمنوهی";
constexpr std::u16string_view kAzerbaijaniPersian = u"ۆؤئ";
constexpr std::u16string_view kLatin = u"abcdefghijklmnopqrstuvwxyz";
constexpr std::u16string_view kAzerbaijaniLatin = u"çəğıöşü";
constexpr std::u16string_view kPersianAlphabet = kPersian;
constexpr std::u16string_view kAzerbaijaniPersianAlphabet = u"آابپتثجچحخدذرزژسشصضطظعغفقکگلمنوهیۆؤئ";
constexpr std::u16string_view kAzerbaijaniLatinAlphabet = u"abcçdeəfgğhxıijkqlmnoöprsştuüvyz";
constexpr std::u16string_view kTurkishAlphabet = u"abcçdefgğhıijklmnoöprsştuüvyz";

bool Contains(std::u16string_view set, char16_t c) { return set.find(c) != std::u16string_view::npos; }

// Letters a reader tells apart only by their dots or a small stroke.
constexpr std::u16string_view kLookAlikes[] = {u"بپتثنی", u"جچحخ", u"دذ", u"رزژ", u"سش", u"صض", u"طظ", u"عغ",
                                               u"فق", u"کگ", u"وؤۆۇ", u"اآ", u"یئ", u"bdpq", u"mnu", u"ceo",
                                               u"ilt", u"vwy", u"sşz", u"cç", u"gğq", u"hk", u"aeə", u"iıl",
                                               u"oöu", u"uü"};
// Letters rare enough that a decoy of them gives nothing away.
constexpr std::u16string_view kRare = u"ثذضظژ";

bool LooksLikeAnswer(char16_t c, const std::vector<char16_t>& answerLetters) {
  for (std::u16string_view group : kLookAlikes)
    if (Contains(group, c))
      for (char16_t a : answerLetters)
        if (a != c && Contains(group, a)) return true;
  return false;
}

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

std::vector<char16_t> MakeKeypadFrom(const std::vector<char16_t>& answer, int decoys, std::uint32_t seed,
                                     std::u16string_view alphabet) {
  std::vector<char16_t> keypad;
  for (char16_t c : answer)
    if (std::find(keypad.begin(), keypad.end(), c) == keypad.end()) keypad.push_back(c);
  const std::size_t distinct = keypad.size();

  std::mt19937 rng(seed);  // mt19937's sequence is fixed by the standard; only % is used on it
  // Decoys in three tiers, each drawn in a seeded order: letters that look like the answer's,
  // then the other letters, then the rare letters a player rules out at once (one of them may
  // come earlier, with the look-alikes).
  std::u16string looks, others, rare;
  bool rareLook = false;
  for (char16_t c : alphabet) {
    if (std::find(keypad.begin(), keypad.end(), c) != keypad.end()) continue;
    const bool isRare = Contains(kRare, c);
    if (LooksLikeAnswer(c, keypad) && (!isRare || !rareLook)) {
      looks += c;
      rareLook = rareLook || isRare;
    } else {
      (isRare ? rare : others) += c;
    }
  }
  for (std::u16string* tier : {&looks, &others, &rare}) {
    while (static_cast<int>(keypad.size() - distinct) < decoys && !tier->empty()) {
      const std::size_t pick = rng() % tier->size();
      keypad.push_back((*tier)[pick]);
      tier->erase(pick, 1);
    }
  }
  for (std::size_t i = keypad.size(); i > 1; --i) std::swap(keypad[i - 1], keypad[rng() % i]);
  return keypad;
}

}  // namespace

std::u16string_view LettersOf(Alphabet alphabet) {
  switch (alphabet) {
    case Alphabet::kPersian: return kPersianAlphabet;
    case Alphabet::kAzerbaijaniPersian: return kAzerbaijaniPersianAlphabet;
    case Alphabet::kAzerbaijaniLatin: return kAzerbaijaniLatinAlphabet;
    case Alphabet::kTurkish: return kTurkishAlphabet;
    case Alphabet::kEnglish: break;
  }
  return kLatin;
}

Alphabet AlphabetOf(Languages language) {
  switch (language) {
    case Languages::faz: return Alphabet::kAzerbaijaniPersian;
    case Languages::fa: return Alphabet::kPersian;
    case Languages::az: return Alphabet::kAzerbaijaniLatin;
    case Languages::tr: return Alphabet::kTurkish;
    case Languages::en: break;
  }
  return Alphabet::kEnglish;
}

std::vector<char16_t> MakeKeypad(const std::vector<char16_t>& answer, int decoys, std::uint32_t seed) {
  return MakeKeypadFrom(answer, decoys, seed, AlphabetFor(answer));
}

std::vector<char16_t> MakeKeypad(const std::vector<char16_t>& answer, int decoys, std::uint32_t seed,
                                 Alphabet alphabet) {
  return MakeKeypadFrom(answer, decoys, seed, LettersOf(alphabet));
}

}  // namespace lumvero::tools
