/*
 * Shows dashes where the missing word stands, and can write the authored answer into that place.
 * For display, GetQuestion clamps positions that do not fit, while FixProblems throws on them
 * before it changes the text.
 */
#include "game/content/game_card_blank_word.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace lumvero {
namespace {

// The positions clamped to the text, so that content the loader would reject still shows.
std::size_t Clamp(std::int64_t position, std::size_t size) {
  return static_cast<std::size_t>(std::clamp<std::int64_t>(position, 0, static_cast<std::int64_t>(size)));
}

}  // namespace

std::string GameCardBlankWord::TypeName() const { return "آتا سوزلری"; }

void GameCardBlankWord::FixProblems() {
  const std::u16string& q = text.question;
  const std::int64_t end = std::int64_t{extra.startIndex} + extra.length;
  if (extra.startIndex < 0 || extra.length < 0 || end > static_cast<std::int64_t>(q.size()))
    throw std::runtime_error("card " + name + " has error.");
  const auto start = static_cast<std::size_t>(extra.startIndex);
  text.question = q.substr(0, start) + std::u16string(text.answer.begin(), text.answer.end()) +
                  q.substr(static_cast<std::size_t>(end));
}

std::u16string GameCardBlankWord::GetQuestion() const {
  const std::u16string q = GameCard::GetQuestion();
  const std::size_t start = Clamp(extra.startIndex, q.size());
  // max keeps the end from falling before the start when the length is negative.
  const std::size_t end = std::max(start, Clamp(std::int64_t{extra.startIndex} + extra.length, q.size()));
  // The dashes follow the number of answer letters, not the length: start 3 and length 3 in "ab
  // cde f" with a two-letter answer give "ab -- f".
  return q.substr(0, start) + std::u16string(GetAnswer().size(), u'-') + q.substr(end);
}

std::vector<char16_t> GameCardBlankWord::GetAnswer() const {
  std::vector<char16_t> answer = GameCard::GetAnswer();
  if (!answer.empty()) return answer;
  // The base version is needed, since this class's GetQuestion calls GetAnswer and the two would
  // recurse without end.
  const std::u16string q = GameCard::GetQuestion();
  const std::size_t open = q.find(u'[');
  const std::size_t close = q.find(u']');
  if (open == std::u16string::npos || close == std::u16string::npos || close < open) return {};
  return {q.begin() + static_cast<std::ptrdiff_t>(open) + 1, q.begin() + static_cast<std::ptrdiff_t>(close)};
}

}  // namespace lumvero
