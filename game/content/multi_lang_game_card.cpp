/*
 * Looks up question, keypad and answer by language in two ways: one card scans a list of texts it
 * owns, the other goes through a map of pointers to extended cards. In the first card, the
 * overloads without a language pass the current one to those that take it, so both forms share one
 * lookup.
 */
#include "game/content/multi_lang_game_card.h"

namespace lumvero {
namespace {

// The keypad getters return a reference, so a miss needs a vector that outlives the call.
const std::vector<char16_t>& NoChars() {
  static const std::vector<char16_t> none;
  return none;
}

}  // namespace

// The pointer leads into texts and holds only until that vector changes. With duplicate languages
// the first entry wins.
const GameCard::Text* MultiLangGameCard::Find(Languages language) const {
  for (const CardLanguageText& t : texts)
    if (t.language == language) return &t.text;
  return nullptr;
}

const std::vector<char16_t>& MultiLangGameCard::GetKeypadChars(Languages language) const {
  const GameCard::Text* t = Find(language);
  return t ? t->keypad : NoChars();
}

std::vector<char16_t> MultiLangGameCard::GetAnswerChars(Languages language) const {
  const GameCard::Text* t = Find(language);
  return t ? t->answer : std::vector<char16_t>{};
}

std::u16string MultiLangGameCard::GetQuestion(Languages language) const {
  const GameCard::Text* t = Find(language);
  return t ? t->question : std::u16string{};
}

std::u16string MultiLangGameCard::AnswerText() const {
  // Kept in a local because GetAnswer returns by value: begin and end must come from the same
  // vector.
  const std::vector<char16_t> answer = GetAnswer();
  return {answer.begin(), answer.end()};
}

std::u16string MultiLangGameCard::GetQuestion() const { return GetQuestion(CurrentCardLanguage()); }

const std::vector<char16_t>& MultiLangGameCard::GetKeypadChars() const { return GetKeypadChars(CurrentCardLanguage()); }

std::vector<char16_t> MultiLangGameCard::GetAnswer() const { return GetAnswerChars(CurrentCardLanguage()); }

void MultiLangGameCard::Import(Languages lang, std::vector<char16_t> keypad, std::u16string question,
                               std::vector<char16_t> answer) {
  // Question goes before keypad here, unlike in the parameters. Keypad and answer share a type, so
  // swapping them would still compile.
  texts.push_back({lang, {std::move(question), std::move(keypad), std::move(answer)}});
}

const std::vector<char16_t>& MultiLangExtendedGameCard::GetKeypadChars(Languages language) const {
  auto it = card.find(language);
  // A key stored with a null pointer counts as no card.
  return it != card.end() && it->second ? it->second->GetKeypadChars() : NoChars();
}

std::vector<char16_t> MultiLangExtendedGameCard::GetAnswerChars(Languages language) const {
  auto it = card.find(language);
  return it != card.end() && it->second ? it->second->GetAnswer() : std::vector<char16_t>{};
}

std::u16string MultiLangExtendedGameCard::GetQuestion(Languages language) const {
  auto it = card.find(language);
  return it != card.end() && it->second ? it->second->GetQuestion() : std::u16string{};
}

}  // namespace lumvero
