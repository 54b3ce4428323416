#include "game/content/card_loader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "game/content/card_json.h"
#include "game/content/extended_game_card.h"
#include "game/content/game_card_blank_word.h"
#include "game/content/game_card_equivalent.h"
#include "game/content/multi_lang_game_card.h"
#include "sdk/engine/asset_files.h"
#include "sdk/engine/data_path.h"
#include "sdk/engine/json.h"
#include "sdk/engine/core/log.h"

namespace lumvero {
namespace {

// Besides ordinary white space this covers the no-break space, the zero-width characters and the
// byte order mark. GameCard::GetAnswer drops only U+0020, so the others can still arrive here and
// make an answer look filled.
bool IsSpaceLike(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0x00A0 || c == 0x200B || c == 0x200C ||
         c == 0x200D || c == 0xFEFF;
}

// Half of a UTF-16 pair. Keypad and answer are compared one code unit at a time, so a character
// above U+FFFF would count as two letters.
bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The letter b becomes "b" (U+0062) with the quotes, a tab just U+0009.
std::string Describe(char16_t c) {
  // The longest result, such as U+FFFF, takes six characters and the terminator.
  char code[8];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  // Half a pair has no UTF-8 form of its own, and a control character could break the problem line
  // in two, so these show the code alone.
  if (IsSurrogate(c) || c < 0x20) return code;
  return "\"" + ToUtf8(c) + "\" (" + code + ")";
}

// Checks one answer against its keypad; where names the text ("" or "texts[fa] ").
void CheckTypable(const std::vector<char16_t>& answer, const std::vector<char16_t>& keypad, const std::string& where,
                  const std::string& file, std::vector<std::string>& problems) {
  auto problem = [&](const std::string& what) { problems.push_back(file + ": " + where + what); };
  // The address of the vector tells the two apart when the message is worded.
  for (const auto* chars : {&keypad, &answer}) {
    if (std::any_of(chars->begin(), chars->end(), IsSurrogate)) {
      problem(std::string(chars == &keypad ? "the keypad" : "the answer") +
              " holds a character beyond the 16-bit range; a letter must be one code unit");
    }
  }
  // all_of is true for an empty range, so an answer with no characters at all is reported here
  // too.
  if (std::all_of(answer.begin(), answer.end(), IsSpaceLike)) {
    problem("the answer has no letter");
    return;
  }
  // Only the presence of a letter counts, not how many keys carry it.
  const std::set<char16_t> offered(keypad.begin(), keypad.end());
  // A vector keeps the missing letters in answer order, once each: the answer "caba" with only b
  // on the keypad lists c, then a.
  std::vector<char16_t> missing;
  for (char16_t c : answer)
    if (!offered.count(c) && std::find(missing.begin(), missing.end(), c) == missing.end()) missing.push_back(c);
  if (missing.empty()) return;
  std::string list;
  for (char16_t c : missing) list += (list.empty() ? "" : ", ") + Describe(c);
  problem("the answer cannot be typed from the keypad: it lacks " + list);
}

}  // namespace

std::vector<std::string> CheckCard(const GameCard& card, const std::string& fileName) {
  std::vector<std::string> problems;
  // A multi-language card is judged by its texts alone and returns before the single-text checks
  // below.
  if (const auto* multi = dynamic_cast<const MultiLangGameCard*>(&card)) {
    std::set<Languages> seen;
    for (const CardLanguageText& t : multi->texts) {
      // insert reports false when the language was already there, so the second and later texts
      // for it each give a line.
      if (!seen.insert(t.language).second)
        problems.push_back(fileName + ": two texts for language " + LanguageCode(t.language) + "; the first is used");
    }
    // The loop runs over the known languages and not over the texts, which is how an absent one is
    // found.
    for (Languages language : kAllLanguages) {
      if (!seen.count(language)) {
        problems.push_back(fileName + ": no text for language " + LanguageCode(language));
        // Without a text there are no letters to compare, so the missing language gives one line
        // and not several.
        continue;
      }
      CheckTypable(multi->GetAnswerChars(language), multi->GetKeypadChars(language),
                   "texts[" + LanguageCode(language) + "] ", fileName, problems);
    }
    return problems;
  }
  CheckTypable(card.GetAnswer(), card.GetKeypadChars(), "", fileName, problems);
  if (const auto* blank = dynamic_cast<const GameCardBlankWord*>(&card)) {
    // The size is that of the question with its tabs expanded, the same text GetQuestion cuts:
    // "a", a tab and "b" count as 6 code units.
    const auto size = static_cast<std::int64_t>(blank->GetFullQuestion().size());
    const auto& e = blank->extra;
    // The sum is made in 64 bits because two large int values could overflow. Start 4 with length
    // 3 fits a question of 7 units but not one of 6.
    if (e.startIndex < 0 || e.length < 0 || std::int64_t{e.startIndex} + e.length > size) {
      problems.push_back(fileName + ": the missing word at startIndex " + std::to_string(e.startIndex) + " with length " +
                         std::to_string(e.length) + " does not fit the question of " + std::to_string(size) +
                         " code units");
    }
  }
  return problems;
}

CardSet LoadCardSet(const std::vector<CardDocument>& documents) {
  CardSet set;
  for (std::size_t i = 0; i < documents.size(); ++i) {
    const CardDocument& doc = documents[i];
    std::unique_ptr<GameCard> card = CardFromText(doc.text, doc.fileName, set.problems);
    // The parser has been given set.problems for its lines; the document just adds no card.
    if (!card) continue;
    // Counted from the document and not from set.cards: if the first of three documents gives no
    // card, the third must still have level 3, though its card lands at position 1.
    const int expected = static_cast<int>(i) + 1;
    if (card->level != expected)
      set.problems.push_back(doc.fileName + ": level " + std::to_string(card->level) + " stands at position " +
                             std::to_string(i) + " of the set, where level " + std::to_string(expected) + " belongs");
    // A card that breaks a rule is still added to the set. Callers must look at ok() before
    // relying on the list.
    for (std::string& p : CheckCard(*card, doc.fileName)) set.problems.push_back(std::move(p));
    set.cards.push_back(std::move(card));
  }
  return set;
}

CardSet LoadCardFolder(const std::filesystem::path& folder) {
  if (!engine::IsAssetFolder(folder)) {
    CardSet set;
    set.problems.push_back(folder.string() + ": not a card folder");
    return set;
  }
  std::vector<std::string> names = engine::AssetFileNames(folder, ".json");
  // The order decides which level belongs to which file, so it has to be settled before the
  // documents are built. Plain string order would put level_10.json before level_2.json.
  std::sort(names.begin(), names.end(), NaturalLess);

  std::vector<CardDocument> documents;
  std::vector<std::string> unreadable;
  for (const std::string& name : names) {
    const std::filesystem::path path = folder / name;
    // A card file that cannot be read keeps its place, so that the cards after it keep theirs.
    std::optional<std::string> text = engine::ReadAssetFile(path);
    if (!text) unreadable.push_back(path.string() + ": cannot be read");
    documents.push_back({path.string(), text ? std::move(*text) : std::string()});
  }
  CardSet set = LoadCardSet(documents);
  // These lines were gathered before the set existed, so they are put in front of those from
  // parsing.
  set.problems.insert(set.problems.begin(), unreadable.begin(), unreadable.end());
  // Without this line an empty folder would give a set with no problems, and ok() would be true.
  if (names.empty()) set.problems.push_back(folder.string() + ": holds no card files (*.json)");
  return set;
}

namespace {

// Moves what a card read from its file holds into the card made from the index, keeping the
// narration the build gave the indexed card (it overrides the file's, as at a whole load).
void TakeContent(GameCard& into, GameCard& from) {
  // Taken before into.clip is overwritten, and used below to decide whose timings are kept. The
  // level is left alone, so the card keeps the one from the index.
  const engine::ClipRef narration = into.clip;
  into.name = std::move(from.name);
  into.rtlQuestion = std::move(from.rtlQuestion);
  into.rtlAnswer = std::move(from.rtlAnswer);
  into.text = std::move(from.text);
  into.shortDescription = std::move(from.shortDescription);
  into.clip = narration ? narration : std::move(from.clip);
  if (auto* blank = dynamic_cast<GameCardBlankWord*>(&into)) {
    // The mute times belong to the recording, so they stay with the kept clip, while the word's
    // position and length come from the file along with the question they point into.
    const GameCardBlankWord::Text kept = blank->extra;
    // A cast to a reference throws std::bad_cast when the kinds differ, so the caller must compare
    // kinds first, as Read does.
    blank->extra = dynamic_cast<GameCardBlankWord&>(from).extra;
    if (narration) {
      blank->extra.muteStartTime = kept.muteStartTime;
      blank->extra.muteLength = kept.muteLength;
    }
  }
  if (auto* equivalent = dynamic_cast<GameCardEquivalent*>(&into))
    equivalent->guide = std::move(dynamic_cast<GameCardEquivalent&>(from).guide);
  // Stretches already on the card are kept only together with its narration. A narrated card that
  // has none takes those of the file.
  if (auto* extended = dynamic_cast<ExtendedGameCard*>(&into); extended && (!narration || extended->soundTimes.empty()))
    extended->soundTimes = std::move(dynamic_cast<ExtendedGameCard&>(from).soundTimes);
  if (auto* multi = dynamic_cast<MultiLangGameCard*>(&into))
    multi->texts = std::move(dynamic_cast<MultiLangGameCard&>(from).texts);
  if (auto* multi = dynamic_cast<MultiLangExtendedGameCard*>(&into))
    multi->card = std::move(dynamic_cast<MultiLangExtendedGameCard&>(from).card);
}

// The name is joined to the card folder, so a separator or ".." could lead out of it, and a null
// character could end the name early where it is passed on as a C string.
bool PlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

// The byte count is the length of what CardToText gives, not of a file on disk. FilesNotAsIndexed
// later compares the two.
std::string CardIndexText(const std::vector<std::unique_ptr<GameCard>>& cards) {
  std::string text = "# level\tfile\tkind\tbytes\n";
  for (const auto& card : cards)
    text += std::to_string(card->level) + "\t" + CardFileName(card->level) + "\t" + CardKind(*card) + "\t" +
            std::to_string(CardToText(*card).size()) + "\n";
  return text;
}

std::unique_ptr<IndexedCardFolder> IndexedCardFolder::Open(const std::filesystem::path& folder) {
  const std::filesystem::path indexPath = folder / kCardIndexFile;
  const std::optional<std::string> indexText = engine::ReadAssetFile(indexPath);
  if (!indexText) return nullptr;
  auto indexed = std::unique_ptr<IndexedCardFolder>(new IndexedCardFolder());
  indexed->folder_ = folder;
  CardSet& set = indexed->set;
  auto problem = [&](int line, const std::string& what) {
    set.problems.push_back(indexPath.string() + ": line " + std::to_string(line) + ": " + what);
  };
  const std::string_view all(*indexText);
  const std::size_t lines = static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')) + 1;
  set.cards.reserve(lines);
  indexed->files_.reserve(lines);
  indexed->bytes_.reserve(lines);
  std::size_t at = 0;
  int lineNumber = 0;
  while (at < all.size()) {
    std::size_t end = all.find('\n', at);
    if (end == std::string_view::npos) end = all.size();
    const std::string_view line = all.substr(at, end - at);
    at = end + 1;
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    std::string_view fields[4];
    std::size_t count = 0;
    for (std::size_t from = 0; count < 5;) {
      const std::size_t tab = line.find('\t', from);
      if (count < 4) fields[count] = line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from);
      ++count;
      if (tab == std::string_view::npos) break;
      from = tab + 1;
    }
    const std::string_view bytesText = fields[3];
    if (count != 4 || bytesText.empty() || bytesText.size() > 12 ||
        !std::all_of(bytesText.begin(), bytesText.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      problem(lineNumber, "not \"<level>\t<file>\t<kind>\t<bytes>\"");
      continue;
    }
    std::uintmax_t bytes = 0;
    for (char c : bytesText) bytes = bytes * 10 + static_cast<std::uintmax_t>(c - '0');
    const std::string_view levelText = fields[0];
    const std::string_view file = fields[1];
    const std::string_view kind = fields[2];
    const int expected = static_cast<int>(set.cards.size()) + 1;
    if (levelText != std::to_string(expected)) {
      problem(lineNumber, "level " + std::string(levelText) + " where level " + std::to_string(expected) + " belongs");
      continue;
    }
    if (!PlainFileName(file)) {
      problem(lineNumber,
              "the file \"" + engine::PrintablePath(file) + "\" must be a file name in the card folder");
      continue;
    }
    std::unique_ptr<GameCard> card = MakeCard(kind);
    if (!card) {
      problem(lineNumber, "unknown kind \"" + std::string(kind) + "\"");
      continue;
    }
    card->level = expected;
    card->name = file.substr(0, file.rfind('.'));  // the file name is plain: its stem
    set.cards.push_back(std::move(card));
    indexed->files_.emplace_back(file);
    indexed->bytes_.push_back(bytes);
  }
  // Cards added after the index was written: the folder is read whole. A broken index is named
  // instead, whatever lies beside it.
  if (set.problems.empty() && engine::AssetExists(folder / CardFileName(static_cast<int>(set.cards.size()) + 1)))
    return nullptr;
  if (set.cards.empty() && set.problems.empty()) set.problems.push_back(indexPath.string() + ": lists no cards");
  indexed->read_.assign(set.cards.size(), false);
  indexed->broken_.assign(set.cards.size(), false);
  return indexed;
}

// Relies on the sizes coming back in the order of files_. A file without a size gives no line
// here, and Read reports it if it cannot be opened.
std::vector<std::string> IndexedCardFolder::FilesNotAsIndexed() const {
  std::vector<std::string> lines;
  const auto sizes = engine::AssetFileSizes(folder_, files_);
  for (std::size_t i = 0; i < sizes.size(); ++i)
    if (sizes[i] && *sizes[i] != bytes_[i])
      lines.push_back((folder_ / files_[i]).string() + ": " + std::to_string(*sizes[i]) + " bytes where the index says " +
                      std::to_string(bytes_[i]) + "; build the set again");
  return lines;
}

std::vector<std::string> IndexedCardFolder::Read(std::size_t position) {
  std::vector<std::string> problems;
  // An empty result can also mean out of range or read before, so it does not prove the card good;
  // IsSound does.
  if (position >= read_.size() || read_[position]) return problems;
  // Set before the file is opened, so a file that fails is not tried again on each call.
  read_[position] = true;
  GameCard& card = *set.cards[position];
  const std::filesystem::path path = folder_ / files_[position];
  const std::optional<std::string> text = engine::ReadAssetFile(path);
  if (!text) {
    problems.push_back(path.string() + ": cannot be read");
  } else if (std::unique_ptr<GameCard> fresh = CardFromText(*text, path.string(), problems)) {
    // A wrong level is reported and marks the card broken, but its content is still taken over.
    if (fresh->level != card.level)
      problems.push_back(path.string() + ": level " + std::to_string(fresh->level) + " stands at position " +
                         std::to_string(position) + " of the set, where level " + std::to_string(card.level) +
                         " belongs");
    // Content moves only between cards of one kind, because the casts in TakeContent throw
    // otherwise.
    if (CardKind(*fresh) != CardKind(card)) {
      problems.push_back(path.string() + ": a " + CardKind(*fresh) + " where the index says " + CardKind(card));
    } else {
      // The check comes first, since TakeContent moves the texts out of the fresh card and leaves
      // nothing to check.
      for (std::string& p : CheckCard(*fresh, path.string())) problems.push_back(std::move(p));
      TakeContent(card, *fresh);
    }
  }
  broken_[position] = !problems.empty();
  // Copied and not moved, because the same lines are also returned.
  set.problems.insert(set.problems.end(), problems.begin(), problems.end());
  return problems;
}

std::string CardFileName(int level) {
  // Room for the longest int: 6 characters before it, 11 for the number, 5 after and the
  // terminator make 23. The width of 4 is a minimum, so level 12345 gives level_12345.json.
  char name[32];
  std::snprintf(name, sizeof name, "level_%04d.json", level);
  return name;
}

bool NaturalLess(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      std::size_t ei = i, ej = j;
      while (ei < a.size() && digit(a[ei])) ++ei;
      while (ej < b.size() && digit(b[ej])) ++ej;
      // The last digit is never skipped, so "000" is compared as "0".
      std::size_t si = i, sj = j;  // skip leading zeros, then the longer run is the larger number
      while (si + 1 < ei && a[si] == '0') ++si;
      while (sj + 1 < ej && b[sj] == '0') ++sj;
      // "007" against "12" compares one digit with two, so 7 comes first. Numbers are never
      // converted, so a run of any length is fine.
      if (ei - si != ej - sj) return ei - si < ej - sj;
      const int c = a.compare(si, ei - si, b, sj, ej - sj);
      if (c != 0) return c < 0;
      // The numbers are equal but their runs may differ in length, as "07" and "7" do, so each
      // index jumps to its own end.
      i = ei, j = ej;
    } else {
      // Compared as unsigned so that UTF-8 bytes from 0x80 up sort after ASCII even where char is
      // signed.
      if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
      ++i, ++j;
    }
  }
  // One name has run out here; the one with less left goes first, as "level" before "level_2".
  if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
  return a < b;  // equal up to leading zeros: keep a total order
}

int ApplyNarration(std::vector<std::unique_ptr<GameCard>>& cards, const std::string& manifestText) {
  const auto manifest = engine::ParseJson(manifestText);
  if (!manifest || !manifest->is_array()) return 0;
  // The pointers refer into manifest, which must live until the last of them is used. When two
  // entries name one level, the later replaces the earlier.
  std::map<int, const engine::Json*> byLevel;
  for (const engine::Json& entry : *manifest) {
    int level = 0;
    if (entry.is_object() && engine::ReadField(entry, "level", level)) byLevel[level] = &entry;
  }
  // In a set whose cards stand at their levels the manifest's entries find their cards directly;
  // otherwise every card looks its level up.
  const bool inOrder = std::all_of(cards.begin(), cards.end(), [&, level = 0](const auto& card) mutable {
    // The captured level goes up with each card, so levels 1, 2, 3 pass and 1, 3 stop at the
    // second card.
    return card->level == ++level;
  });
  std::vector<std::pair<GameCard*, const engine::Json*>> narrations;
  // Level 3 is cards[2] here. Entries below 1 or beyond the list are dropped by the range test.
  if (inOrder) {
    for (const auto& [level, entry] : byLevel)
      if (level >= 1 && level <= static_cast<int>(cards.size()))
        narrations.emplace_back(cards[static_cast<std::size_t>(level - 1)].get(), entry);
  } else {
    for (auto& card : cards)
      if (auto it = byLevel.find(card->level); it != byLevel.end()) narrations.emplace_back(card.get(), it->second);
  }
  int narrated = 0;
  for (const auto& [card, at] : narrations) {
    const engine::Json& entry = *at;
    engine::AudioClip clip;
    // Path and length are both required. An entry without them leaves the card's present clip in
    // place and is not counted.
    if (!engine::ReadField(entry, "path", clip.path) || !engine::ReadField(entry, "length", clip.length)) continue;
    if (const std::string why = engine::DataPathProblem(clip.path); !why.empty()) {
      engine::Debug::LogWarning("Narration of level " + std::to_string(card->level) + " (card " + card->name +
                                ") is not played: its path \"" + engine::PrintablePath(clip.path) +
                                "\" must name a file under the assets folder: " + why);
      continue;
    }
    // The name is optional, so the result is not looked at.
    engine::ReadField(entry, "name", clip.name);
    card->clip = std::make_shared<const engine::AudioClip>(clip);
    if (auto* extended = dynamic_cast<ExtendedGameCard*>(card); extended && entry.contains("soundTimes") &&
                                                                       entry.at("soundTimes").is_array()) {
      // The recorded stretches replace the card's own and are not added to them. An empty array
      // leaves the list empty, which means talking for the whole clip.
      extended->soundTimes.clear();
      for (const engine::Json& stretch : entry.at("soundTimes")) {
        // A stretch lacking its start or length is dropped, and the others are still taken.
        ExtendedGameCard::FloatPair pair{};
        if (engine::ReadField(stretch, "start", pair.start) && engine::ReadField(stretch, "length", pair.length))
          extended->soundTimes.push_back(pair);
      }
    }
    if (auto* blank = dynamic_cast<GameCardBlankWord*>(card)) {
      engine::ReadField(entry, "muteStartTime", blank->extra.muteStartTime);
      engine::ReadField(entry, "muteLength", blank->extra.muteLength);
    }
    ++narrated;
  }
  return narrated;
}

}  // namespace lumvero
