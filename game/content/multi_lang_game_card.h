#pragma once
// Cards that hold their texts in several languages and show the one of the current language
// (the localisation service's, through CurrentCardLanguage). A language a card has no text for
// gives empty texts.
#include <map>
#include <vector>

#include "game/content/extended_game_card.h"
#include "game/content/game_card.h"
#include "game/content/languages.h"

namespace lumvero {

class IMultiLanguageGameCard {
 public:
  virtual ~IMultiLanguageGameCard() = default;
  virtual const std::vector<char16_t>& GetKeypadChars(Languages language) const = 0;
  virtual std::vector<char16_t> GetAnswerChars(Languages language) const = 0;
  virtual std::u16string GetQuestion(Languages language) const = 0;
};

struct CardLanguageText {
  Languages language = Languages::faz;
  GameCard::Text text;
};

class MultiLangGameCard : public GameCard, public IMultiLanguageGameCard {
 public:
  std::vector<CardLanguageText> texts;  // the base card's own text is not used

  // As stored: the question without tab replacement, the answer with its spaces.
  const std::vector<char16_t>& GetKeypadChars(Languages language) const override;
  std::vector<char16_t> GetAnswerChars(Languages language) const override;
  std::u16string GetQuestion(Languages language) const override;

  // The current language's texts. The answer keeps its spaces: a space is a slot of its own.
  std::u16string AnswerText() const override;
  std::u16string GetQuestion() const override;
  const std::vector<char16_t>& GetKeypadChars() const override;
  std::vector<char16_t> GetAnswer() const override;

  void Import(Languages lang, std::vector<char16_t> keypad, std::u16string question, std::vector<char16_t> answer);

 private:
  const GameCard::Text* Find(Languages language) const;
};

class MultiLangExtendedGameCard : public ExtendedGameCard, public IMultiLanguageGameCard {
 public:
  // Per-language extended cards; not stored with the asset, empty until something fills it.
  std::map<Languages, const ExtendedGameCard*> card;

  const std::vector<char16_t>& GetKeypadChars(Languages language) const override;
  std::vector<char16_t> GetAnswerChars(Languages language) const override;
  std::u16string GetQuestion(Languages language) const override;

  // Without a language: the extended card's own operations on its own text.
  using ExtendedGameCard::GetKeypadChars;
  using ExtendedGameCard::GetQuestion;
};

}  // namespace lumvero
