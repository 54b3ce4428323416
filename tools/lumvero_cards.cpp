// lumvero-cards: builds, validates and prints Lumvero's riddle card sets.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/content/card_json.h"
#include "game/content/card_loader.h"
#include "game/content/extended_game_card.h"
#include "game/content/game_card_blank_word.h"
#include "game/content/game_card_equivalent.h"
#include "game/content/multi_lang_game_card.h"
#include "sdk/engine/application.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/asset_files.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/text_bounds.h"
#include "sdk/l10n/localization_manager.h"
#include "tools/cards/card_builder.h"
#include "tools/cards/card_table.h"
#include "tools/cards/content_rules.h"
#include "tools/cards/keypad_maker.h"
#include "tools/cards/pool_rules.h"

namespace fs = std::filesystem;
using namespace lumvero;

namespace {

const char* kHelp = R"(lumvero-cards: build, check and print Lumvero's riddle card sets.

Usage:
  lumvero-cards build TABLE OUT_DIR [--make-keypad] [--decoys N] [--seed N] [--draft] [--pool LEVELS]
  lumvero-cards validate DIR [--draft] [--pool LEVELS]
  lumvero-cards stats DIR
  lumvero-cards show DIR LEVEL [--language NAME]
  lumvero-cards show FILE [--language NAME]
  lumvero-cards keypad ANSWER [--decoys N] [--seed N] [--language CODE]
  lumvero-cards --help

build     reads a UTF-8 table (TSV, or CSV with "quoted" cells; by the extension, else tabs in
          the first line mean TSV) with one row per card, runs FixProblems and RtlFix on every
          card, writes one JSON file per card (OUT_DIR/level_0001.json, ...) after removing the
          *.json files already in OUT_DIR, then validates the folder as the game loads it.
          Nothing is written when the table has problems.
          The readings go to OUT_DIR/readings.tsv (columns level, reading), where the narrator
          finds them, the alternatives and repeatWhy notes to OUT_DIR/notes.tsv, and the
          lexicon beside the table (lexicon.tsv, columns concept and words) to OUT_DIR.
validate  loads a card folder as the game does and prints one line per problem, naming its file,
          then checks the set against the content rules (with DIR/readings.tsv, DIR/notes.tsv
          and DIR/lexicon.tsv).
stats     prints how the riddles are framed, the share of each frame per language and season,
          and the share of plain descriptions (the style column).
show      prints what play shows of a card: kind label, question, keypad, answer slots and
          answer text (multi-language cards in the language of --language, else Fazari).
keypad    prints the keypad --make-keypad would make for an answer (seed used as given); with
          --language (faz, fa, az, tr, en), the decoys are letters of that language's alphabet,
          as for that text of a multi-language card.

Table columns (a header row names them, in any order; only level is required):
  level             the level, from 1; the set must run 1, 2, 3 ... without gaps
  kind              GameCard (when empty), GameCardBlankWord, GameCardEquivalent,
                    ExtendedGameCard, MultiLangGameCard or MultiLangExtendedGameCard
  question          the question in typing order; \t is a tab, \n a line break
  answer            the answer; words separated by spaces (spaces are no slots, except on
                    multi-language cards, where a space is a key of its own)
  keypad            the letters on the keypad, e.g. "ابپتسر"; a letter may repeat
  shortDescription  shown after the answer on the win page, in brackets
  clip, clipLength  the narration's path under assets/ and its length in seconds
  muteStartTime, muteLength          blank word: when the word is heard, in seconds
  startIndex, length                 blank word: the word's place in the question in 16-bit
                    code units. When left empty the answer is looked up in the question, or an
                    empty answer is taken from "[word]" in the question. FixProblems puts the
                    answer in place and length becomes the answer's length.
  guide             equivalent card: an authoring note
  soundTimes        extended cards: when the head talks, "start:length start:length ..."
  reading           the Latin-script reading of an Azerbaijani question written in Persian
                    script, spoken by the Azerbaijani voice; a blank word's reading marks the
                    hidden word as [word]. A multi-language card gives it on its faz row, else
                    its az question is read.
  language          multi-language card: faz, fa, az, tr, en (or Fazari, Persian, Azerbaijani,
                    Turkish, English); one row per language with the same level and kind, each
                    imported (Import) as that language's text; every language needs a text
  alternatives      other good answers, one word each, separated by spaces: no keypad of the
                    card may type one of them in the answer's slots
  repeatWhy         why the card may ask an answer (or note, or asked word) that another card
                    asks: without it an answer is asked once in the set
  style             how a riddle is told: "description" for one that only describes its answer
                    (stats counts them)
Lines whose first cell starts with # are comments.

Content rules (build and validate; --draft skips them, for a set being written):
  - no answer twice in the set unless the later card's repeatWhy says why (a riddle's one- or
    two-word note and the word an equivalent card asks about count as its answers);
  - no two near-identical questions or sayings (normalised words; a note that repeats another
    card's question or saying counts), and no riddle told again in another language: two
    cards whose texts and readings name mostly the same concepts of the lexicon;
  - no win-page note naming the answer of a later card, and no keypad that types a riddle's
    one-word note or one of the card's alternatives in as many slots (a second answer that
    would be called wrong);
  - a keypad holds letters of its text's alphabet only (Persian; Azerbaijani in Persian
    script, with ۆ ؤ ئ; Azerbaijani, Turkish or English in Latin script);
  - a saying's blank covers one whole word, the table's saying holds the answer where the
    blank stands, and a reading marks the same word as [word] (the word the narration mutes);
  - an answer is one word of letters: a second word could be typed in another order on the same
    keys, and a compound's zero-width non-joiner would be a key of its own;
  - Persian-script texts: no Arabic ي ك ة ى, no vowel marks; a zero-width non-joiner stands only
    between two letters; Persian plurals in ها and the prefix می are
    joined with one, never written apart or run together;
  - every card but the equivalent is narrated: it needs a question, and an Azerbaijani question in
    Persian script needs a reading of as many words (unless it has a clip of its own);
  - the set holds whole seasons of 100 levels.

Options:
  --make-keypad     give cards with an empty keypad cell the answer's distinct letters plus
                    decoy letters of the same script (look-alikes of the answer's letters
                    first, rare letters last), shuffled; reproducible for a seed
  --decoys N        decoy letters per keypad (default 4)
  --seed N          the set's seed (default 1); each card's keypad seed mixes in its level
  --draft           build, validate: only the checks the game makes when it loads the set
  --pool LEVELS     build, validate: the set is the daily riddles' pool, checked by the same
                    rules but for whole seasons, and besides: no answer twice in the pool and
                    none that a card of the level set in LEVELS stands for
  --language NAME   show: the current language (Persian, Fazari, Azerbaijani, Turkish, English);
                    keypad: the alphabet of the decoys (faz, fa, az, tr, en)

Exit status: 0 when all is well, 1 when there are problems (one line each on stderr), 2 for
wrong usage.
)";

struct Args {
  std::vector<std::string> positional;
  bool makeKeypad = false;
  bool draft = false;
  int decoys = 4;
  std::uint32_t seed = 1;
  std::string language;
  std::string pool;  // the level set a daily riddles' pool must not repeat
  bool help = false;
  // Empty while parsing goes well; main turns any text here into a usage message and exit status
  // 2.
  std::string error;
};

Args Parse(int argc, char** argv) {
  Args a;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= argc) {
        a.error = std::string(name) + " needs a value";
        return "";
      }
      return argv[++i];
    };
    auto number = [&](const char* name, long long low, long long high) -> long long {
      const std::string v = value(name);
      if (!a.error.empty()) return low;
      char* end = nullptr;
      const long long n = std::strtoll(v.c_str(), &end, 10);
      if (v.empty() || *end || n < low || n > high) a.error = std::string(name) + " takes a number, not \"" + v + "\"";
      return n;
    };
    if (arg == "--help" || arg == "-h") {
      a.help = true;
    } else if (arg == "--make-keypad") {
      a.makeKeypad = true;
    } else if (arg == "--draft") {
      a.draft = true;
    } else if (arg == "--decoys") {
      a.decoys = static_cast<int>(number("--decoys", 0, 100));
    } else if (arg == "--seed") {
      a.seed = static_cast<std::uint32_t>(number("--seed", 0, 4294967295LL));
    } else if (arg == "--language") {
      a.language = value("--language");
    } else if (arg == "--pool") {
      a.pool = value("--pool");
    } else if (arg.rfind("--", 0) == 0) {
      a.error = "unknown option " + arg;
    } else {
      a.positional.push_back(arg);
    }
    if (!a.error.empty()) break;
  }
  return a;
}

bool ReadFile(const fs::path& path, std::string& text) {
  std::optional<std::string> read = engine::ReadAssetFile(path);
  if (read) text = std::move(*read);
  return read.has_value();
}

// Turns a list of problems into the exit status, so a command can end with "return Report(...)":
// one line each on stderr and 1, or silence and 0 for an empty list.
int Report(const std::vector<std::string>& problems) {
  for (const std::string& p : problems) std::cerr << p << "\n";
  return problems.empty() ? 0 : 1;
}

// The lexicon found in a folder (none when it has no lexicon file).
tools::Lexicon ReadLexicon(const fs::path& folder, std::vector<std::string>& problems) {
  std::string text;
  const fs::path file = folder / tools::kLexiconFile;
  return ReadFile(file, text) ? tools::LexiconFromText(text, file.string(), problems) : tools::Lexicon{};
}

// What the rules read beside a built card folder.
tools::SetExtras ReadExtras(const fs::path& folder, std::vector<std::string>& problems) {
  tools::SetExtras extras;
  std::string text;
  if (const fs::path file = folder / tools::kReadingsFile; ReadFile(file, text))
    extras.readings = tools::ReadingsFromText(text, file.string(), problems);
  if (const fs::path file = folder / tools::kNotesFile; ReadFile(file, text))
    extras.notes = tools::NotesFromText(text, file.string(), problems);
  extras.lexicon = ReadLexicon(folder, problems);
  return extras;
}

// The content rules of a set; a daily riddles' pool (poolOf: its level set) has rules of its own.
std::vector<std::string> CheckSet(const std::vector<std::unique_ptr<GameCard>>& cards, const tools::SetExtras& extras,
                                  const std::string& poolOf, const std::function<std::string(int)>& where) {
  std::vector<std::string> problems = tools::CheckContent(cards, extras, where, poolOf.empty());
  if (poolOf.empty()) return problems;
  const CardSet levels = LoadCardFolder(poolOf);
  if (levels.cards.empty()) problems.push_back(poolOf + ": --pool names no card set");
  for (std::string& p : tools::CheckPool(cards, levels.cards, where)) problems.push_back(std::move(p));
  return problems;
}

int Validate(const fs::path& folder, bool draft, const std::string& poolOf) {
  CardSet set = LoadCardFolder(folder);
  if (!draft) {
    const tools::SetExtras extras = ReadExtras(folder, set.problems);
    for (std::string& p :
         CheckSet(set.cards, extras, poolOf, [&](int level) { return (folder / CardFileName(level)).string(); }))
      set.problems.push_back(std::move(p));
  }
  // The game trusts the index and opens a card file only when its level is played: every card
  // must be the file the index lists, of its size and kind.
  std::string index;
  if (ReadFile(folder / kCardIndexFile, index)) {
    std::set<std::string> named;  // files that have a problem line already
    for (const std::string& p : set.problems) named.insert(p.substr(0, p.find(": ")));
    std::vector<std::string> notAsIndexed;
    if (const auto indexed = IndexedCardFolder::Open(folder)) {
      notAsIndexed = indexed->set.problems;  // the index's own lines
      for (std::string& line : indexed->FilesNotAsIndexed())
        if (!named.count(line.substr(0, line.find(": ")))) notAsIndexed.push_back(std::move(line));
      std::map<int, const GameCard*> byLevel;
      for (const auto& card : set.cards) byLevel.emplace(card->level, card.get());
      for (const auto& listed : indexed->set.cards) {
        const std::string file = (folder / CardFileName(listed->level)).string();
        const auto found = byLevel.find(listed->level);
        if (found != byLevel.end() && CardKind(*listed) != CardKind(*found->second) && !named.count(file))
          notAsIndexed.push_back(file + ": a " + CardKind(*found->second) + " where the index says " +
                                 CardKind(*listed) + "; build the set again");
      }
    } else {
      notAsIndexed.push_back((folder / kCardIndexFile).string() +
                             ": lists fewer cards than the folder holds; build the set again");
    }
    const bool listsOthers = set.problems.empty() && notAsIndexed.empty() && index != CardIndexText(set.cards);
    set.problems.insert(set.problems.end(), notAsIndexed.begin(), notAsIndexed.end());
    if (listsOthers)
      set.problems.push_back((folder / kCardIndexFile).string() + ": does not list the cards as they are; build the set again");
  }
  if (set.problems.empty()) std::cout << folder.string() << ": " << set.cards.size() << " cards, no problems\n";
  return Report(set.problems);
}

// A warning for every line of the table that is not UTF-8: its bad bytes become U+FFFD.
void WarnOfMalformedLines(const std::string& text, const std::string& tableName) {
  // Lines are counted from 1 and split at \n alone. The warnings do not enter the problem list, so
  // they neither stop a build nor change its exit status.
  std::size_t line = 1, start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (!engine::IsValidUtf8(std::string_view(text).substr(start, end - start)))
      std::cerr << "warning: " << tableName << ":" << line << ": not UTF-8; the bad bytes are replaced by U+FFFD\n";
    // Steps over the line break; after a last line without one, start lands beyond the text and
    // ends the loop.
    start = end + 1;
    ++line;
  }
}

int Build(const Args& a) {
  const fs::path tablePath = a.positional[1];
  const fs::path outDir = a.positional[2];
  std::string text;
  if (!ReadFile(tablePath, text)) return Report({tablePath.string() + ": cannot be read"});
  WarnOfMalformedLines(text, tablePath.string());
  std::vector<std::string> problems;
  const tools::Table table = tools::ReadTable(text, tools::GuessFormat(tablePath.string(), text), tablePath.string(), problems);
  tools::BuildOptions options;
  options.makeKeypad = a.makeKeypad;
  options.decoys = a.decoys;
  options.seed = a.seed;
  tools::BuiltSet built = tools::BuildCards(table, tablePath.string(), options);
  problems.insert(problems.end(), built.problems.begin(), built.problems.end());
  std::string lexicon;
  const bool hasLexicon = ReadFile(fs::path(tablePath).replace_filename(tools::kLexiconFile), lexicon);
  tools::SetExtras extras{built.readings, built.notes, ReadLexicon(fs::path(tablePath).parent_path(), problems)};
  if (problems.empty() && !a.draft)
    problems = CheckSet(built.cards, extras, a.pool,
                        [&](int level) { return tablePath.string() + ": level " + std::to_string(level); });
  if (!problems.empty()) return Report(problems);

  std::error_code ec;
  fs::create_directories(outDir, ec);
  if (!fs::is_directory(outDir, ec)) return Report({outDir.string() + ": cannot make the folder"});
  for (const auto& entry : fs::directory_iterator(outDir, ec))
    if (entry.path().extension() == ".json") fs::remove(entry.path(), ec);
  for (const auto& card : built.cards) {
    const fs::path file = outDir / CardFileName(card->level);
    std::ofstream out(file, std::ios::binary);
    out << CardToText(*card);
    if (!out) return Report({file.string() + ": cannot be written"});
  }
  // The side files: written when there is something to say, else removed.
  const std::pair<const char*, std::string> sideFiles[] = {
      {tools::kReadingsFile, built.readings.empty() ? "" : tools::ReadingsToText(built.readings)},
      {tools::kNotesFile, built.notes.empty() ? "" : tools::NotesToText(built.notes)},
      {tools::kLexiconFile, hasLexicon ? lexicon : ""}};
  for (const auto& [name, text] : sideFiles) {
    const fs::path file = outDir / name;
    if (fs::exists(file, ec) && fs::exists(tablePath, ec) &&
        fs::equivalent(file.parent_path(), tablePath.parent_path(), ec) && std::string(name) == tools::kLexiconFile)
      continue;  // the lexicon is the table's own
    if (text.empty()) {
      fs::remove(file, ec);
      continue;
    }
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) return Report({file.string() + ": cannot be written"});
  }
  fs::remove(outDir / kCardIndexFile, ec);
  if (const int checked = Validate(outDir, a.draft, a.pool); checked != 0) return checked;
  // The checked set's index (each file's level, kind and size): the game makes its card
  // list from it and reads a card when it is played.
  const fs::path index = outDir / kCardIndexFile;
  std::ofstream out(index, std::ios::binary);
  out << CardIndexText(built.cards);
  if (!out) return Report({index.string() + ": cannot be written"});
  return 0;
}

// Joins characters with single spaces and shows a space key as a visible sign: the keys a, space,
// b print as "a ␣ b".
std::string Letters(const std::vector<char16_t>& chars) {
  std::string out;
  for (char16_t c : chars) out += (out.empty() ? "" : " ") + (c == u' ' ? std::string("␣") : ToUtf8(c));
  return out;
}

std::string Seconds(float s) {
  std::ostringstream o;
  o << s << " s";
  return o.str();
}

// The common lines go through the IGameCard interface. The blocks after them are separate tests
// rather than an else chain, so a card that matches several types prints each block that fits.
void Print(const GameCard& card, const std::string& file) {
  const IGameCard& shown = card;
  std::cout << "file:          " << file << "\n"
            << "kind:          " << CardKind(card) << "\n"
            << "type name:     " << shown.TypeName() << "\n"
            << "level:         " << shown.GetLevelNumber() << "\n"
            << "question:      " << ToUtf8(shown.GetQuestion()) << "\n"
            << "keypad:        " << Letters(shown.GetKeypadChars()) << " (" << shown.GetKeypadChars().size()
            << " keys)\n"
            << "answer slots:  " << shown.GetAnswer().size() << ": " << Letters(shown.GetAnswer()) << "\n"
            << "answer text:   " << ToUtf8(shown.AnswerText()) << "\n"
            << "clip:          "
            << (shown.GetClip() ? shown.GetClip()->path + " (" + Seconds(shown.GetClip()->length) + ")" : "none") << "\n";
  if (const auto* blank = dynamic_cast<const GameCardBlankWord*>(&card))
    std::cout << "full question: " << ToUtf8(blank->GetFullQuestion()) << "\n"
              << "missing word:  startIndex " << blank->extra.startIndex << ", length " << blank->extra.length
              << ", muted from " << Seconds(blank->extra.muteStartTime) << " for " << Seconds(blank->extra.muteLength)
              << "\n";
  if (const auto* equivalent = dynamic_cast<const GameCardEquivalent*>(&card))
    std::cout << "guide:         " << equivalent->guide << "\n";
  if (const auto* extended = dynamic_cast<const ExtendedGameCard*>(&card)) {
    std::cout << "sound times:  ";
    for (const auto& t : extended->soundTimes) std::cout << " " << t.start << ":" << t.length;
    // An empty list is spelled out as the whole clip, so it does not look like missing output.
    std::cout << (extended->soundTimes.empty() ? " the whole clip" : "") << "\n";
  }
  if (const auto* multi = dynamic_cast<const MultiLangGameCard*>(&card)) {
    std::cout << "texts:        ";
    for (const auto& t : multi->texts) std::cout << " " << LanguageCode(t.language);
    std::cout << "\n";
  }
}

// With two arguments the path is a card file itself; with three it is a folder and a level, from
// which the file name is made.
int Show(const Args& a) {
  if (!a.language.empty()) {
    const std::vector<std::string> names{"Persian", "Fazari", "Azerbaijani", "Turkish", "English"};
    if (std::find(names.begin(), names.end(), a.language) == names.end())
      return Report({"--language: one of Persian, Fazari, Azerbaijani, Turkish, English, not " + a.language});
    // Stored before the card is read and printed, so that a multi-language card gives its texts in
    // this language. The setting lands in the scratch folder that main has set up.
    engine::PlayerPrefs::SetString(l10n::LocalizationManager::kLanguagePreference, a.language);
  }
  fs::path file = a.positional[1];
  if (a.positional.size() == 3) {
    char* end = nullptr;
    const long level = std::strtol(a.positional[2].c_str(), &end, 10);
    // Empty text parses as 0 and is refused by the lower bound; "12x" is refused because end stops
    // at the x.
    if (*end || level < 1) return Report({"show: LEVEL must be a number from 1"});
    file /= CardFileName(static_cast<int>(level));
  }
  std::string text;
  if (!ReadFile(file, text)) return Report({file.string() + ": cannot be read"});
  std::vector<std::string> problems;
  std::unique_ptr<GameCard> card = CardFromText(text, file.string(), problems);
  if (!card) return Report(problems);
  Print(*card, file.string());
  // The card is printed before its check, so a faulty one can still be looked at; its problems
  // follow on stderr and make the status 1.
  return Report(CheckCard(*card, file.string()));
}

int Stats(const fs::path& folder) {
  CardSet set = LoadCardFolder(folder);
  const tools::SetExtras extras = ReadExtras(folder, set.problems);
  std::cout << tools::VarietyReport(set.cards, extras.readings, extras.notes);
  return Report(set.problems);
}

int Keypad(const Args& a) {
  const std::vector<char16_t> answer = ToChars(a.positional[1]);
  if (a.language.empty()) {
    std::cout << ToUtf8(tools::MakeKeypad(answer, a.decoys, a.seed)) << "\n";
    return 0;
  }
  const std::optional<Languages> language = LanguageFromCode(a.language);
  if (!language) return Report({"--language: one of faz, fa, az, tr, en, not " + a.language});
  std::cout << ToUtf8(tools::MakeKeypad(answer, a.decoys, a.seed, tools::AlphabetOf(*language))) << "\n";
  return 0;
}

// The tool keeps its preferences (the language for show) in a folder of its own.
class ScratchDataFolder {
 public:
  // Two random draws in the name keep tools running at the same time out of each other's folder.
  // The folder has to be set before any preference is used.
  ScratchDataFolder() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("lumvero-cards-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
    engine::Application::SetDataFolder(path_.string());
  }
  // Preferences are closed before their folder is deleted. The error code form of remove_all keeps
  // a failed removal from throwing out of the destructor; the folder is then left behind.
  ~ScratchDataFolder() {
    engine::PlayerPrefs::Close();
    std::error_code ec;
    fs::remove_all(path_, ec);
  }

 private:
  fs::path path_;
};

}  // namespace

int main(int argc, char** argv) {
  engine::Debug::SetEcho(false);
  const Args a = Parse(argc, argv);
  if (a.help) {
    std::cout << kHelp;
    return 0;
  }
  auto usage = [](const std::string& why) {
    std::cerr << "lumvero-cards: " << why << " (see lumvero-cards --help)\n";
    return 2;
  };
  if (!a.error.empty()) return usage(a.error);
  if (a.positional.empty()) return usage("no command");
  const std::string& command = a.positional[0];
  const std::size_t n = a.positional.size();
  ScratchDataFolder scratch;
  if (command == "build" && n == 3) return Build(a);
  if (command == "validate" && n == 2) return Validate(a.positional[1], a.draft, a.pool);
  if (command == "show" && (n == 2 || n == 3)) return Show(a);
  if (command == "stats" && n == 2) return Stats(a.positional[1]);
  if (command == "keypad" && n == 2) return Keypad(a);
  return usage("wrong command or number of arguments: " + command);
}
