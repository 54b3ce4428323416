#include "tools/cards/card_builder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>

#include "game/content/card_json.h"
#include "game/content/card_loader.h"
#include "game/content/extended_game_card.h"
#include "game/content/game_card_blank_word.h"
#include "game/content/game_card_equivalent.h"
#include "game/content/multi_lang_game_card.h"
#include "sdk/engine/data_path.h"
#include "tools/cards/keypad_maker.h"

namespace lumvero::tools {
namespace {

const std::set<std::string> kCommonColumns{
    "level", "kind",       "question",     "answer",    "keypad", "shortDescription",
    "clip",  "clipLength", "alternatives", "repeatWhy", "style"};
// Maps each special column to the kinds that may fill it. A new column has to be entered here or
// above, or BuildCards reports it.
const std::map<std::string, std::set<std::string>> kKindColumns{
    {"muteStartTime", {"GameCardBlankWord"}},
    {"muteLength", {"GameCardBlankWord"}},
    {"startIndex", {"GameCardBlankWord"}},
    {"length", {"GameCardBlankWord"}},
    {"guide", {"GameCardEquivalent"}},
    {"soundTimes", {"ExtendedGameCard", "MultiLangExtendedGameCard"}},
    {"language", {"MultiLangGameCard"}},
    {"reading", {"GameCard", "GameCardBlankWord", "ExtendedGameCard", "MultiLangGameCard", "MultiLangExtendedGameCard"}},
};

// A card language by its code ("fa") or by its language name ("Persian").
std::optional<Languages> LanguageFromCell(const std::string& cell) {
  if (auto language = LanguageFromCode(cell)) return language;
  // Names are compared with this list first, so LanguageFromName is called only with one of these
  // five and other text gives nullopt.
  for (const char* name : {"Fazari", "Persian", "Azerbaijani", "Turkish", "English"})
    if (cell == name) return LanguageFromName(name);
  return std::nullopt;
}

class Builder {
 public:
  Builder(const std::string& tableName, const BuildOptions& options, BuiltSet& out)
      : tableName_(tableName), options_(options), out_(out) {}

  void Problem(const TableRow& row, const std::string& what) {
    out_.problems.push_back(tableName_ + ":" + std::to_string(row.line) + ": " + what);
  }

  // False means either an empty cell, which is not reported, or a malformed one, which is; `out`
  // keeps its value in both cases. The whole cell must be consumed, so "12a" is refused.
  bool Int(const TableRow& row, const char* column, int& out) {
    const std::string cell = row.Get(column);
    if (cell.empty()) return false;
    int value = 0;
    auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    if (ec != std::errc() || end != cell.data() + cell.size()) {
      Problem(row, std::string(column) + " must be a whole number, not \"" + cell + "\"");
      return false;
    }
    out = value;
    return true;
  }

  // Comparing `used` with the cell size refuses trailing text such as "1.5s", and isfinite refuses
  // "inf" and "nan". When stof finds no number or one out of range it throws, and control reaches
  // the same report below.
  bool Seconds(const std::string& cell, const TableRow& row, const std::string& what, float& out) {
    try {
      std::size_t used = 0;
      const float value = std::stof(cell, &used);
      if (used == cell.size() && std::isfinite(value) && value >= 0) {
        out = value;
        return true;
      }
    } catch (const std::exception&) {
    }
    Problem(row, what + " must be a number of seconds from 0, not \"" + cell + "\"");
    return false;
  }

  // An empty cell is no mistake here: the field keeps the default of its card.
  void Seconds(const TableRow& row, const char* column, float& out) {
    const std::string cell = row.Get(column);
    if (!cell.empty()) Seconds(cell, row, column, out);
  }

  std::vector<char16_t> Keypad(const TableRow& row, const std::vector<char16_t>& answer, int level, int languageIndex,
                               std::optional<Alphabet> alphabet = std::nullopt) {
    const std::string cell = row.Get("keypad");
    if (!cell.empty() || !options_.makeKeypad) return ToChars(cell);
    const std::uint32_t seed = KeypadSeed(options_.seed, level, languageIndex);
    return alphabet ? MakeKeypad(answer, options_.decoys, seed, *alphabet) : MakeKeypad(answer, options_.decoys, seed);
  }

  // A saying's blank must stand on its answer: were it anywhere else, the answer would be
  // written over another word and the saying would read wrong.
  bool BlankOnItsWord(GameCardBlankWord& card, const TableRow& row, const std::u16string& answer) {
    const std::u16string& q = card.text.question;
    const auto start = static_cast<std::size_t>(std::max(0, card.extra.startIndex));
    const auto length = static_cast<std::size_t>(std::max(0, card.extra.length));
    if (answer.empty() || start + length > q.size() || q.compare(start, length, answer) == 0) return true;
    const std::u16string read = q.substr(0, start) + answer + q.substr(start + length);
    Problem(row, "level " + std::to_string(card.level) + ": the saying holds «" + ToUtf8(q.substr(start, length)) +
                     "» at startIndex " + std::to_string(start) + ", not the answer «" + ToUtf8(answer) +
                     "»: the card would read «" + ToUtf8(read) + "»");
    return false;
  }

  // An empty cell in a foreign column is fine, which lets cards of different kinds share one
  // table.
  void CheckColumns(const TableRow& row, const std::string& kind) {
    for (const auto& [column, value] : row.cells) {
      auto it = kKindColumns.find(column);
      if (it != kKindColumns.end() && !value.empty() && !it->second.count(kind))
        Problem(row, "column " + column + " does not belong to a " + kind);
    }
  }

  void FillBlankWord(GameCardBlankWord& card, const TableRow& row) {
    Seconds(row, "muteStartTime", card.extra.muteStartTime);
    Seconds(row, "muteLength", card.extra.muteLength);
    if (card.text.question.find(u'\t') != std::u16string::npos) {
      Problem(row, "a blank-word question must not hold tabs (its positions would not match in play)");
      return;
    }
    const bool hasStart = Int(row, "startIndex", card.extra.startIndex);
    const bool hasLength = Int(row, "length", card.extra.length);
    std::u16string answer(card.text.answer.begin(), card.text.answer.end());
    if (answer.empty()) {
      // "[word]" in the question: the word becomes the answer and takes the brackets' place.
      const std::vector<char16_t> bracketed = card.GetAnswer();
      const std::size_t open = card.text.question.find(u'[');
      if (!bracketed.empty() && !hasStart) {
        card.SetAnswer(bracketed);
        answer.assign(bracketed.begin(), bracketed.end());
        card.extra.startIndex = static_cast<int>(open);
        card.extra.length = static_cast<int>(bracketed.size() + 2);
      }
    } else if (!hasStart) {
      const std::size_t at = card.text.question.find(answer);
      if (at == std::u16string::npos) {
        Problem(row, "the answer is not in the question: give startIndex and length");
        return;
      }
      card.extra.startIndex = static_cast<int>(at);
      if (!hasLength) card.extra.length = static_cast<int>(answer.size());
    } else {
      if (!hasLength) card.extra.length = static_cast<int>(answer.size());
      if (!BlankOnItsWord(card, row, answer)) return;
    }
    try {
      card.FixProblems();
    } catch (const std::runtime_error& e) {
      Problem(row, e.what());
      return;
    }
    if (!answer.empty()) card.extra.length = static_cast<int>(answer.size());  // the word now in place
  }

  // Reads pairs separated by spaces: "0:1.5 2:0.8" gives a sound at 0 s lasting 1.5 s and one at 2
  // s lasting 0.8 s. A bad pair is reported and left out, and reading goes on with the next.
  void FillSoundTimes(ExtendedGameCard& card, const TableRow& row) {
    const std::string cell = row.Get("soundTimes");
    std::size_t i = 0;
    while (i < cell.size()) {
      while (i < cell.size() && cell[i] == ' ') ++i;
      if (i >= cell.size()) break;
      std::size_t end = cell.find(' ', i);
      if (end == std::string::npos) end = cell.size();
      const std::string pair = cell.substr(i, end - i);
      const std::size_t colon = pair.find(':');
      ExtendedGameCard::FloatPair times;
      if (colon == std::string::npos) {
        // The conditions below run in order, so a pair whose start is bad is reported once and its
        // length is not looked at.
        Problem(row, "soundTimes are start:length pairs, not \"" + pair + "\"");
      } else if (Seconds(pair.substr(0, colon), row, "a soundTimes start", times.start) &&
                 Seconds(pair.substr(colon + 1), row, "a soundTimes length", times.length)) {
        card.soundTimes.push_back(times);
      }
      i = end;
    }
  }

  std::unique_ptr<GameCard> Build(int level, const std::vector<const TableRow*>& rows) {
    const TableRow& first = *rows.front();
    std::string kind = first.Get("kind");
    if (kind.empty()) kind = "GameCard";
    std::unique_ptr<GameCard> card = MakeCard(kind);
    if (!card) {
      Problem(first, "unknown kind \"" + kind + "\"");
      return nullptr;
    }
    auto* multi = dynamic_cast<MultiLangGameCard*>(card.get());
    for (std::size_t i = 1; i < rows.size(); ++i) {
      const std::string other = rows[i]->Get("kind").empty() ? "GameCard" : rows[i]->Get("kind");
      if (!multi || other != kind)
        Problem(*rows[i], "level " + std::to_string(level) + " appears again (first at line " +
                              std::to_string(first.line) + "); only MultiLangGameCard rows share a level");
    }
    for (const TableRow* row : rows) CheckColumns(*row, kind);

    card->level = level;
    card->name = std::filesystem::path(CardFileName(level)).stem().string();
    card->shortDescription = first.Get("shortDescription");
    const std::string clipProblem = engine::DataPathProblem(first.Get("clip"));
    if (const std::string clip = first.Get("clip"); !clip.empty() && !clipProblem.empty()) {
      Problem(first, "level " + std::to_string(level) + ": clip \"" + engine::PrintablePath(clip) +
                         "\" must name a file under the assets folder: " + clipProblem);
    } else if (!clip.empty()) {
      auto audio = std::make_shared<engine::AudioClip>();
      audio->path = clip;
      audio->name = std::filesystem::path(clip).stem().string();
      Seconds(first, "clipLength", audio->length);
      card->clip = std::move(audio);
    }

    if (multi) {
      std::set<Languages> seen;
      std::string reading, azQuestion;
      for (const TableRow* row : rows) {
        const std::string name = row->Get("language");
        const std::optional<Languages> language = LanguageFromCell(name);
        if (!language) {
          Problem(*row, "language must be faz, fa, az, tr, en or a language name, not \"" + name + "\"");
          continue;
        }
        if (!seen.insert(*language).second) Problem(*row, "a second text for language " + LanguageCode(*language));
        if (*language == Languages::faz) reading = row->Get("reading");
        else if (!row->Get("reading").empty()) Problem(*row, "a multi-language card gives its reading on its faz row");
        if (*language == Languages::az) azQuestion = row->Get("question");
        const std::vector<char16_t> answer = ToChars(row->Get("answer"));
        multi->Import(*language, Keypad(*row, answer, level, static_cast<int>(*language), AlphabetOf(*language)),
                      ToUtf16(row->Get("question")), answer);
      }
      if (reading.empty()) reading = azQuestion;
      if (!reading.empty()) out_.readings[level] = reading;
    } else {
      if (const std::string reading = first.Get("reading"); !reading.empty()) out_.readings[level] = reading;
      card->SetQuestion(ToUtf16(first.Get("question")));
      card->SetAnswer(ToChars(first.Get("answer")));
      if (auto* blank = dynamic_cast<GameCardBlankWord*>(card.get())) FillBlankWord(*blank, first);
      if (auto* equivalent = dynamic_cast<GameCardEquivalent*>(card.get())) equivalent->guide = first.Get("guide");
      if (auto* extended = dynamic_cast<ExtendedGameCard*>(card.get())) FillSoundTimes(*extended, first);
      card->SetKeypad(Keypad(first, card->GetAnswer(), level, 0));
    }
    ReadNotes(level, rows);
    card->RtlFix();
    return card;
  }

 private:
  void ReadNotes(int level, const std::vector<const TableRow*>& rows) {
    CardNotes notes;
    for (const TableRow* row : rows) {
      for (const std::u16string& word : SplitWords(ToUtf16(row->Get("alternatives"))))
        notes.alternatives.push_back(ToUtf8(word));
      if (const std::string why = row->Get("repeatWhy"); !why.empty()) notes.repeatWhy = why;
      if (const std::string style = row->Get("style"); !style.empty()) notes.style = style;
    }
    if (!notes.alternatives.empty() || !notes.repeatWhy.empty() || !notes.style.empty())
      out_.notes[level] = std::move(notes);
  }

  static std::vector<std::u16string> SplitWords(const std::u16string& cell) {
    std::vector<std::u16string> words;
    std::u16string word;
    for (char16_t c : cell + u" ") {
      if (c != u' ' && c != u',' && c != u'،') {
        word.push_back(c);
      } else if (!word.empty()) {
        words.push_back(std::move(word));
        word.clear();
      }
    }
    return words;
  }

  const std::string& tableName_;
  const BuildOptions& options_;
  BuiltSet& out_;
};

}  // namespace

// The same seed, level and language give the same value, so a rebuild repeats its keypad seeds.
// Seed 1, level 2 and language 3 give 1000003 + 62 + 3 = 1000068. Unsigned arithmetic makes
// overflow wrap in a defined way.
std::uint32_t KeypadSeed(std::uint32_t seed, int level, int languageIndex) {
  return seed * 1000003u + static_cast<std::uint32_t>(level) * 31u + static_cast<std::uint32_t>(languageIndex);
}

BuiltSet BuildCards(const Table& table, const std::string& tableName, const BuildOptions& options) {
  BuiltSet out;
  Builder builder(tableName, options, out);
  for (const std::string& column : table.columns)
    if (!kCommonColumns.count(column) && !kKindColumns.count(column))
      out.problems.push_back(tableName + ": unknown column \"" + column + "\"");
  // Without this column no row could be placed, so one message replaces a complaint for each row.
  if (std::find(table.columns.begin(), table.columns.end(), "level") == table.columns.end()) {
    out.problems.push_back(tableName + ": the table has no level column");
    return out;
  }

  // The map puts levels in ascending order whatever the row order, while rows of one level keep
  // theirs. The pointers refer into `table`, which outlives them.
  std::map<int, std::vector<const TableRow*>> byLevel;
  for (const TableRow& row : table.rows) {
    int level = 0;
    if (!builder.Int(row, "level", level)) {
      // Int has already reported a malformed number but stays silent on an empty cell, so only the
      // latter is reported here.
      if (row.Get("level").empty()) builder.Problem(row, "a row without a level");
      continue;
    }
    if (level < 1) {
      builder.Problem(row, "levels count from 1, not " + std::to_string(level));
      continue;
    }
    byLevel[level].push_back(&row);
  }
  int expected = 1;
  for (const auto& [level, rows] : byLevel) {
    // After levels 1 and 2, a level 6 finds `expected` at 3 and reports "levels 3 to 5 missing"; a
    // level 4 would report "level 3 missing".
    if (level != expected)
      out.problems.push_back(tableName + ": level" + (level - expected > 1 ? "s " : " ") + std::to_string(expected) +
                             (level - expected > 1 ? " to " + std::to_string(level - 1) : "") + " missing");
    expected = level + 1;
    // A level whose card could not be made still moves `expected` on, so it isn't reported as
    // missing too.
    if (std::unique_ptr<GameCard> card = builder.Build(level, rows)) out.cards.push_back(std::move(card));
  }
  if (byLevel.empty()) out.problems.push_back(tableName + ": the table has no cards");
  return out;
}

}  // namespace lumvero::tools
