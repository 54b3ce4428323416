#pragma once
// The localisation service: one term table (a row per term, a column per language), the current
// language kept in a device preference of its own, and translation of terms with named
// parameters, optionally shaped right to left. Localised labels listen to OnLanguageChanged.
//
// Table format (UTF-8, tab separated): a header row "Term", then one language name per column;
// an optional row "@direction" with "rtl" or "ltr" per language; then one row per term. Empty
// lines and lines starting with "#" are skipped. In a text, \n is a line break, \t a tab and a
// doubled backslash one backslash; {NAME} is the place of the named parameter NAME.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/engine/event.h"

namespace l10n {

using Parameters = std::map<std::string, std::string>;

struct TranslateOptions {
  bool fixForRTL = false;    // shape for right-to-left display when the language runs right to left
                             // or the text holds right-to-left letters
  bool keepNumbers = false;  // when shaping, leave 0-9 as they are
  const Parameters* parameters = nullptr;
};

class LocalizationManager {
 public:
  static constexpr const char* kLanguagePreference = "l10n.language";
  static constexpr const char* kTableAsset = "l10n/terms.tsv";  // under the assets folder

  // Replaces the table; returns one line per problem (the rows with problems are skipped).
  static std::vector<std::string> LoadTableText(std::string_view tsv, const std::string& source = "terms");
  // Replaces the table with a file's; false (and logged) when it cannot be read.
  static bool LoadTable(const std::string& path);
  // Forgets the table: the next use reads the assets' table.
  static void Unload();

  static const std::vector<std::string>& GetAllLanguages();
  static bool HasLanguage(const std::string& language);
  static bool IsRightToLeft(const std::string& language);
  static bool HasTerm(const std::string& term);
  // Every term of the table, sorted.
  static std::vector<std::string> GetAllTerms();
  // The term's text in a language of the table as written there; empty when either is unknown.
  static std::string GetTermText(const std::string& term, const std::string& language);

  // The stored preference: a language name, empty when none was ever chosen.
  static std::string StoredLanguage();
  // The language texts are taken from: the stored one when the table has it, else the table's first.
  static std::string CurrentLanguage();
  // Makes a language of the table current, stores it and tells the labels; false for others.
  static bool SetCurrentLanguage(const std::string& language);
  static engine::Event<>& OnLanguageChanged();

  // The term's text in the current language, parameters put in, then shaped if asked; empty
  // (and logged) for an unknown term.
  static std::string GetTranslation(const std::string& term, const TranslateOptions& options = {});
  // Puts {NAME} values into text; places without a value are left as they are.
  static std::string ApplyParameters(const std::string& text, const Parameters& parameters);
};

}  // namespace l10n
