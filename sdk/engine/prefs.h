#pragma once
// PlayerPrefs: integer, float and string preferences by key, durable when a set returns.
// Stored in one SQLite database (WAL journal) in the data folder. A file that is not a usable
// store is renamed aside with a time stamp, an error naming both paths is logged, and a fresh
// store is used.
#include <string>

namespace engine {

class PlayerPrefs {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static void Save() {}  // every set is already durable

  // The database file, "<data folder>/prefs.db"; opened on first use.
  static std::string path();
  // Closes the store; the next call opens the one of the current data folder.
  static void Close();
};

}  // namespace engine
