#pragma once
// PlayerPrefs: integer, float and string preferences by key, durable when a set returns.
// Stored in one SQLite database (WAL journal) in the data folder, which one process at a time
// holds (a lock file beside it). A file that is not a usable store is renamed aside with a time
// stamp, an error naming both paths is logged, and a fresh store is used.
#include <cstdint>
#include <functional>
#include <string>

#include "sdk/engine/event.h"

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

  // Runs fn so that all its sets and deletes (nested transactions join this one) become one
  // durable commit when it returns; reads inside see the pending values. If fn throws, nothing
  // of it is written and the exception goes on. Other threads' calls wait until it ends.
  static void Transaction(std::function<void()> fn);

  // Heard each time a change cannot be stored (a failed transaction counts once), with the
  // reason; the game tells the player.
  static Event<const std::string&>& writeFailed();
  // Heard after changes reached the store: once for each set or delete outside a transaction,
  // once for a committed transaction. A back end whose files need a flush (the browser's) listens.
  static Event<>& committed();
  // Grows with every change this process makes, commits, rolls back or drops (closing the store
  // included): a reader that keeps a value it read compares it to know the value may be stale.
  static std::uint64_t changes();

  // The database file, "<data folder>/prefs.db"; opened on first use.
  static std::string path();
  // Closes the store; the next call opens the one of the current data folder.
  static void Close();
  // Opens the data folder's store now and keeps it this process's own for as long as it is open.
  // False, with the reason in why, when another process holds it: this run then keeps its
  // preferences in memory only. The app calls it at start and refuses to run on false.
  static bool Claim(std::string* why = nullptr);

  // How this run's store came to be: the data folder's own (Kept); a fresh one in place of a
  // damaged file, which was moved aside and kept (Recovered; stateDetail() is its new name); or
  // none that can be written (NotKept; stateDetail() says why): this run then plays the values
  // the folder's store holds, when it can be read, from memory, and never writes the file.
  enum class StoreState { Kept, Recovered, NotKept };
  static StoreState state();
  static std::string stateDetail();
};

}  // namespace engine
