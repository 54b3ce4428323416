// Fuzzes the card loader: any bytes, read as a set of card documents, must give cards or
// problem lines, never a crash; every card read must survive its play-time operations and
// write itself back to the same document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/card_json.h"
#include "game/content/card_loader.h"
#include "game/content/game_card_blank_word.h"
#include "game/content/multi_lang_game_card.h"
#include "sdk/engine/json.h"
#include "sdk/engine/core/log.h"
#include "sdk/rtl/rtl_fix.h"

namespace {

// Documents are separated by a line holding only "---", so one input can be a whole set.
std::vector<lumvero::CardDocument> Split(std::string_view input) {
  std::vector<lumvero::CardDocument> docs;
  while (docs.size() < 8) {
    const std::size_t cut = input.find("\n---\n");
    docs.push_back({"level_" + std::to_string(docs.size() + 1) + ".json", std::string(input.substr(0, cut))});
    if (cut == std::string_view::npos) break;
    input.remove_prefix(cut + 5);
  }
  return docs;
}

void Exercise(const lumvero::GameCard& card) {
  if (const auto* multi = dynamic_cast<const lumvero::MultiLangGameCard*>(&card)) {
    for (lumvero::Languages l : lumvero::kAllLanguages) {
      (void)rtl::Fix(lumvero::ToUtf8(multi->GetQuestion(l)));
      (void)multi->GetAnswerChars(l);
      (void)multi->GetKeypadChars(l);
    }
  } else {
    (void)rtl::Fix(lumvero::ToUtf8(card.GetQuestion()));
    (void)rtl::FixLine(lumvero::ToUtf8(card.AnswerText()));
    (void)card.GetAnswer();
    (void)card.GetKeypadChars();
  }
  (void)card.TypeName();
  (void)card.GetLevelNumber();
  (void)lumvero::CheckCard(card, "x");

  std::vector<std::string> problems;
  const engine::Json written = lumvero::CardToJson(card);
  auto again = lumvero::CardFromText(lumvero::CardToText(card), "again.json", problems);
  if (!again || lumvero::CardToJson(*again) != written) std::abort();  // the format must round-trip

  if (const auto* blank = dynamic_cast<const lumvero::GameCardBlankWord*>(&card)) {
    lumvero::GameCardBlankWord copy;
    copy.text = blank->text;
    copy.extra = blank->extra;
    try {
      copy.FixProblems();
    } catch (const std::runtime_error&) {
    }
    (void)copy.GetQuestion();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Debug::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const lumvero::CardSet set = lumvero::LoadCardSet(Split(input));
  for (const auto& card : set.cards) Exercise(*card);
  return 0;
}
