/*
 * Gives the base card its behaviour. GetQuestion and GetAnswer return copies worked out from the
 * authored text, which stays unchanged, while GetKeypadChars hands out the stored array itself.
 * RtlFix calls the virtual methods, so it shapes what a variant shows.
 */
#include "game/content/game_card.h"

#include "sdk/rtl/rtl_fix.h"

namespace lumvero {

std::u16string ExpandTabs(std::u16string_view question) {
  std::u16string out;
  out.reserve(question.size());
  for (char16_t c : question) {
    if (c == u'\t')
      out += u"    ";
    else
      out += c;
  }
  return out;
}

std::string GameCard::TypeName() const { return "لومورو"; }

void GameCard::FixProblems() {}

std::u16string GameCard::AnswerText() const {
  std::u16string shown(text.answer.begin(), text.answer.end());
  if (!shortDescription.empty()) shown += u" (" + ToUtf16(shortDescription) + u")";
  return shown;
}

std::u16string GameCard::GetQuestion() const { return ExpandTabs(text.question); }

const std::vector<char16_t>& GameCard::GetKeypadChars() const { return text.keypad; }

std::vector<char16_t> GameCard::GetAnswer() const {
  std::vector<char16_t> letters;
  letters.reserve(text.answer.size());
  // Only U+0020 goes, as it separates words and gets no slot: "a b" gives two letters.
  for (char16_t c : text.answer)
    if (c != u' ') letters.push_back(c);
  return letters;
}

void GameCard::RtlFix() {
  rtlQuestion = rtl::Fix(ToUtf8(GetQuestion()));
  rtlAnswer = rtl::Fix(ToUtf8(AnswerText()));
}

}  // namespace lumvero
