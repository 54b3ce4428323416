#include "sdk/l10n/localization_manager.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "sdk/engine/application.h"
#include "sdk/engine/asset_files.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/prefs.h"
#include "sdk/rtl/rtl_fix.h"

namespace l10n {
namespace {

// languages, rightToLeft and each term's texts share one index, the column of the language. The
// loader keeps their lengths equal, so lookups index without checking again.
struct Table {
  bool loaded = false;
  std::vector<std::string> languages;
  std::vector<bool> rightToLeft;
  std::unordered_map<std::string, std::vector<std::string>> terms;  // term -> text per language
};

Table& table() {
  static auto* t = new Table();  // lives to the end of the process, past every label
  return *t;
}

// Keeps empty cells, so columns do not shift: "a", tab, tab, "b" gives "a", "" and "b". Even an
// empty line gives one cell, so front() on the result is valid.
std::vector<std::string> SplitTabs(std::string_view line) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    cells.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return cells;
    start = tab + 1;
  }
}

// Reads left to right and consumes both characters of a known pair, so a doubled backslash
// followed by n gives a backslash and an n, not a line break. An unknown pair or a lone backslash
// at the end is kept as it is.
std::string Unescape(const std::string& cell) {
  std::string out;
  for (std::size_t i = 0; i < cell.size(); ++i) {
    if (cell[i] == '\\' && i + 1 < cell.size()) {
      const char next = cell[i + 1];
      if (next == 'n' || next == 't' || next == '\\') {
        out += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
        ++i;
        continue;
      }
    }
    out += cell[i];
  }
  return out;
}

// Called first by the lookups. A table loaded earlier by hand is left in place, and a failed read
// is not tried again until Unload.
void EnsureLoaded() {
  if (table().loaded) return;
  LocalizationManager::LoadTable(engine::Application::assetsFolder() + "/" + LocalizationManager::kTableAsset);
  table().loaded = true;  // a missing table was logged once; translations are empty
}

// Names must match exactly, including case. If a name heads two columns, the first is used.
int LanguageIndex(const std::string& language) {
  const auto& langs = table().languages;
  for (std::size_t i = 0; i < langs.size(); ++i)
    if (langs[i] == language) return static_cast<int>(i);
  return -1;
}

}  // namespace

std::vector<std::string> LocalizationManager::LoadTableText(std::string_view tsv, const std::string& source) {
  Table fresh;
  fresh.loaded = true;
  std::vector<std::string> problems;
  auto problem = [&](int line, const std::string& what) {
    problems.push_back(source + ":" + std::to_string(line) + ": " + what);
  };
  std::istringstream in{std::string(tsv)};
  std::string line;
  int number = 0;
  bool header = false;
  while (std::getline(in, line)) {
    // Counts skipped lines too, so the numbers in the problem texts are those an editor shows.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Removes a UTF-8 byte order mark, which would otherwise be part of the first cell and make
    // the "Term" test fail.
    if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells = SplitTabs(line);
    if (!header) {
      if (cells.front() != "Term" || cells.size() < 2) {
        problem(number, "the first row must be \"Term\" followed by the language names");
        // Without a header there is no column count to check the other rows against, so reading
        // stops and the table ends up empty.
        break;
      }
      fresh.languages.assign(cells.begin() + 1, cells.end());
      // Languages run left to right unless a "@direction" row says otherwise.
      fresh.rightToLeft.assign(fresh.languages.size(), false);
      header = true;
      continue;
    }
    // With two languages a row needs 3 cells. This check comes before the rows are used because
    // the code below relies on one cell per language when it indexes.
    if (cells.size() != fresh.languages.size() + 1) {
      problem(number, "expected " + std::to_string(fresh.languages.size() + 1) + " cells, found " +
                          std::to_string(cells.size()));
      continue;
    }
    if (cells.front() == "@direction") {
      for (std::size_t i = 1; i < cells.size(); ++i) {
        if (cells[i] != "rtl" && cells[i] != "ltr") problem(number, "direction must be rtl or ltr, not \"" + cells[i] + "\"");
        fresh.rightToLeft[i - 1] = cells[i] == "rtl";
      }
      continue;
    }
    if (cells.front().empty()) {
      problem(number, "a row without a term");
      continue;
    }
    // The first row with a term is kept and later ones are reported and dropped.
    if (fresh.terms.count(cells.front())) {
      problem(number, "term \"" + cells.front() + "\" appears twice");
      continue;
    }
    std::vector<std::string> texts;
    for (std::size_t i = 1; i < cells.size(); ++i) texts.push_back(Unescape(cells[i]));
    fresh.terms.emplace(cells.front(), std::move(texts));
  }
  // Covers input that is empty or holds only comments; a wrong header has already been reported.
  if (!header && problems.empty()) problems.push_back(source + ": no header row");
  // The new table takes over even when there were problems, with the rows that were good.
  table() = std::move(fresh);
  for (const std::string& p : problems) engine::Debug::LogError(p);
  return problems;
}

bool LocalizationManager::LoadTable(const std::string& path) {
  const std::optional<std::string> text = engine::ReadAssetFile(path);
  if (!text) {
    engine::Debug::LogError("l10n: cannot read the term table " + path);
    table() = Table{};
    table().loaded = true;
    return false;
  }
  LoadTableText(*text, path);
  return true;
}

// The stored language stays, and listeners are not told.
void LocalizationManager::Unload() { table() = Table{}; }

const std::vector<std::string>& LocalizationManager::GetAllLanguages() {
  // The reference is to the live table, so its contents change with the next load or Unload.
  EnsureLoaded();
  return table().languages;
}

bool LocalizationManager::HasLanguage(const std::string& language) {
  EnsureLoaded();
  return LanguageIndex(language) >= 0;
}

bool LocalizationManager::IsRightToLeft(const std::string& language) {
  EnsureLoaded();
  const int i = LanguageIndex(language);
  return i >= 0 && table().rightToLeft[static_cast<std::size_t>(i)];
}

bool LocalizationManager::HasTerm(const std::string& term) {
  EnsureLoaded();
  return table().terms.count(term) > 0;
}

std::vector<std::string> LocalizationManager::GetAllTerms() {
  EnsureLoaded();
  std::vector<std::string> terms;
  terms.reserve(table().terms.size());
  for (const auto& [term, texts] : table().terms) terms.push_back(term);
  std::sort(terms.begin(), terms.end());
  return terms;
}

// Escapes are already resolved here, but parameters are not put in and nothing is shaped. Unlike
// GetTranslation, it logs nothing for an unknown term.
std::string LocalizationManager::GetTermText(const std::string& term, const std::string& language) {
  EnsureLoaded();
  auto it = table().terms.find(term);
  const int column = LanguageIndex(language);
  if (it == table().terms.end() || column < 0) return {};
  return it->second[static_cast<std::size_t>(column)];
}

// The stored language as last read, kept until the preferences change: every lookup asks for it.
std::string LocalizationManager::StoredLanguage() {
  static std::mutex mutex;
  static bool known = false;
  static std::uint64_t readAt = 0;
  static std::string language;
  std::lock_guard<std::mutex> lock(mutex);
  const std::uint64_t now = engine::PlayerPrefs::changes();
  if (!known || readAt != now) {
    language = engine::PlayerPrefs::GetString(kLanguagePreference, "");
    readAt = now;
    known = true;
  }
  return language;
}

std::string LocalizationManager::CurrentLanguage() {
  EnsureLoaded();
  const std::string stored = StoredLanguage();
  // A stored language that this table lacks is passed over but not erased, so it applies again
  // once a table has it.
  if (LanguageIndex(stored) >= 0) return stored;
  return table().languages.empty() ? std::string() : table().languages.front();
}

bool LocalizationManager::SetCurrentLanguage(const std::string& language) {
  if (!HasLanguage(language)) {
    engine::Debug::LogWarning("l10n: no language \"" + language + "\" in the term table");
    return false;
  }
  // Stored before the event runs, because listeners that ask for a translation read the language
  // from the preference. The event also runs when the language was current already.
  engine::PlayerPrefs::SetString(kLanguagePreference, language);
  OnLanguageChanged().Invoke();
  return true;
}

engine::Event<>& LocalizationManager::OnLanguageChanged() {
  static auto* event = new engine::Event<>();  // outlives every listener
  return *event;
}

std::string LocalizationManager::GetTranslation(const std::string& term, const TranslateOptions& options) {
  EnsureLoaded();
  const std::string language = CurrentLanguage();
  auto it = table().terms.find(term);
  if (it == table().terms.end()) {
    engine::Debug::LogWarning("l10n: unknown term \"" + term + "\"");
    return {};
  }
  const int column = LanguageIndex(language);
  if (column < 0) return {};
  std::string text = it->second[static_cast<std::size_t>(column)];
  // Parameters go in before shaping, so that the test for right-to-left letters and the shaping
  // itself also cover the inserted values.
  if (options.parameters) text = ApplyParameters(text, *options.parameters);
  // Text with right-to-left letters is shaped in every language (a Persian name in English).
  if (options.fixForRTL && (IsRightToLeft(language) || rtl::HasRtlScript(text)))
    text = rtl::Fix(text, false, !options.keepNumbers);
  return text;
}

// With NAME set to "Ada", "Hi {NAME}, {X}" becomes "Hi Ada, {X}". Inserted values are not searched
// again, so braces inside a value stay as text.
std::string LocalizationManager::ApplyParameters(const std::string& text, const Parameters& parameters) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find('{', i);
    if (open == std::string::npos) break;
    const std::size_t close = text.find('}', open + 1);
    if (close == std::string::npos) break;
    out.append(text, i, open - i);
    auto value = parameters.find(text.substr(open + 1, close - open - 1));
    if (value != parameters.end()) {
      out += value->second;
      i = close + 1;
    } else {
      out += '{';
      // Moves past the brace only, not the whole place, so a known name further in is still found:
      // "{{NAME}" gives "{Ada".
      i = open + 1;
    }
  }
  // Adds what follows the last place handled, which is the whole text when it has no complete pair
  // of braces.
  out.append(text, i, std::string::npos);
  return out;
}

}  // namespace l10n
