#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>
#include <stdexcept>

#include "sdk/engine/application.h"
#include "sdk/engine/event.h"
#include "sdk/engine/prefs.h"
#include "tests/support/scene_fixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PrefsTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    // Points the store at the fixture's own folder before anything can open it.
    Application::SetDataFolder(dataFolder().string());
  }
  void TearDown() override {
    // Close the store while its folder is still set and the fixture still stands.
    PlayerPrefs::Close();
    Application::SetDataFolder("");
    SceneFixture::TearDown();
  }

  fs::path store() const { return dataFolder() / "prefs.db"; }

  std::vector<fs::path> BrokenFiles() const {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dataFolder())) {
      const std::string name = e.path().filename().string();
      // A store moved aside can have a -wal file next to it. Leaving that out makes each damaged
      // store count once.
      if (name.rfind("prefs.db.broken-", 0) == 0 && name.find("-wal") == std::string::npos) found.push_back(e.path());
    }
    return found;
  }
};

std::string ReadAll(const fs::path& p) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void RunSql(const fs::path& db, const char* sql) {
  sqlite3* h = nullptr;
  // A failed ASSERT returns from this helper only, and the calling test carries on.
  ASSERT_EQ(sqlite3_open(db.string().c_str(), &h), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
  sqlite3_close(h);
}

struct TypedCase {
  const char* name;
  // Writes the key "k". The three fields after it are what each getter must then return, which is
  // its own default unless the type matches.
  std::function<void()> set;
  int asInt;
  float asFloat;
  std::string asString;
};

}  // namespace

TEST_F(PrefsTest, EachTypeReadsBackOnlyAsItself) {
  // With 42 stored as an int, GetFloat gives its default -1.5 and GetString gives "default". The
  // string "12" is likewise not read as a number. The lowest int is written as -2147483647 - 1
  // because 2147483648 does not fit an int.
  const TypedCase cases[] = {
      {"int", [] { PlayerPrefs::SetInt("k", 42); }, 42, -1.5f, "default"},
      {"negative int", [] { PlayerPrefs::SetInt("k", -2147483647 - 1); }, -2147483647 - 1, -1.5f, "default"},
      {"float", [] { PlayerPrefs::SetFloat("k", 0.1f); }, -7, 0.1f, "default"},
      {"string", [] { PlayerPrefs::SetString("k", "سلام دنیا"); }, -7, -1.5f, "سلام دنیا"},
      {"empty string", [] { PlayerPrefs::SetString("k", ""); }, -7, -1.5f, ""},
      {"numeric string", [] { PlayerPrefs::SetString("k", "12"); }, -7, -1.5f, "12"},
      {"int over a string", [] { PlayerPrefs::SetString("k", "x"); PlayerPrefs::SetInt("k", 3); }, 3, -1.5f, "default"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this a key left by the row before could satisfy the checks.
    PlayerPrefs::DeleteAll();
    c.set();
    EXPECT_TRUE(PlayerPrefs::HasKey("k"));
    EXPECT_EQ(PlayerPrefs::GetInt("k", -7), c.asInt);
    // Compared exactly, so the float must come back unchanged and not merely close.
    EXPECT_EQ(PlayerPrefs::GetFloat("k", -1.5f), c.asFloat);
    EXPECT_EQ(PlayerPrefs::GetString("k", "default"), c.asString);
  }
}

TEST_F(PrefsTest, MissingAndDeletedKeysGiveDefaults) {
  EXPECT_FALSE(PlayerPrefs::HasKey("absent"));
  EXPECT_EQ(PlayerPrefs::GetInt("absent", 9), 9);
  EXPECT_EQ(PlayerPrefs::GetString("absent", "d"), "d");

  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  // Deleting one key must leave its neighbour alone.
  PlayerPrefs::DeleteKey("a");
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PrefsTest, SetIsCommittedWhenItReturnsAndSurvivesReopening) {
  PlayerPrefs::SetInt("level", 12);
  PlayerPrefs::SetString("name", "Ali");

  // Another connection sees the value while ours is still open.
  sqlite3* other = nullptr;
  // This connection shares nothing with ours but the files, so a value it finds has been
  // committed.
  ASSERT_EQ(sqlite3_open_v2(store().string().c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT value FROM prefs WHERE key = 'level'", -1, &s, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), 12);
  // A statement must be finalized first, or sqlite3_close refuses to close the connection.
  sqlite3_finalize(s);
  ASSERT_EQ(sqlite3_prepare_v2(other, "PRAGMA journal_mode", -1, &s, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  // In WAL mode a reader does not block the writer, nor the writer a reader, which the tests with
  // a second connection depend on.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
  sqlite3_finalize(s);
  sqlite3_close(other);

  // The next read opens the store anew, so the values can only come from the file.
  PlayerPrefs::Close();
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 12);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "Ali");
}

TEST_F(PrefsTest, ChangingTheDataFolderOpensThatFoldersStore) {
  PlayerPrefs::SetInt("where", 1);
  // The folder does not exist yet and is made when its store is first opened.
  const fs::path other = dataFolder() / "other";
  // No Close is needed in between. The next access notices the new folder.
  Application::SetDataFolder(other.string());
  EXPECT_EQ(PlayerPrefs::path(), (other / "prefs.db").string());
  EXPECT_FALSE(PlayerPrefs::HasKey("where"));
  EXPECT_TRUE(fs::exists(other / "prefs.db"));
  Application::SetDataFolder(dataFolder().string());
  EXPECT_EQ(PlayerPrefs::GetInt("where"), 1);
}

TEST_F(PrefsTest, KeysAndValuesAreDataNeverSql) {
  // Keys that would end a quoted text, add a row or name a parameter if they were pasted into the
  // SQL. The empty string is a valid key as well.
  const std::string keys[] = {"a'; DROP TABLE prefs; --", "\" OR 1=1 --", "k'), ('x', 0, 0); --", "?1", ""};
  PlayerPrefs::SetInt("canary", 7);
  int n = 0;
  // The running number makes each value different, so two keys mixed up would show.
  for (const auto& key : keys) PlayerPrefs::SetString(key, key + " value " + std::to_string(n++));
  n = 0;
  for (const auto& key : keys) {
    SCOPED_TRACE(key);
    EXPECT_EQ(PlayerPrefs::GetString(key), key + " value " + std::to_string(n++));
  }
  EXPECT_EQ(PlayerPrefs::GetInt("canary"), 7);
  // The third key would add a row named "x" if it were run as SQL.
  EXPECT_FALSE(PlayerPrefs::HasKey("x"));
}

namespace {
struct DamageCase {
  const char* name;
  std::function<void(const fs::path&)> make;
  // False for the empty file, which is reported but not kept.
  bool movedAside;
};
}  // namespace

TEST_F(PrefsTest, AnUnusableFileIsMovedAsideReportedAndReplaced) {
  const DamageCase cases[] = {
      {"random bytes", [](const fs::path& p) { WriteAll(p, std::string("\x13\x37 not a database \xff\xfe", 21)); },
       true},
      {"text file", [](const fs::path& p) { WriteAll(p, std::string(4096, 'x')); }, true},
      {"database with a table of another shape", [](const fs::path& p) { RunSql(p, "CREATE TABLE prefs(a, b)"); },
       true},
      {"database with a view in the table's place",
       [](const fs::path& p) { RunSql(p, "CREATE VIEW prefs AS SELECT 1 AS key"); }, true},
      {"empty file", [](const fs::path& p) { WriteAll(p, ""); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The store must be closed before its file is replaced, so that the next access opens the
    // damaged one.
    PlayerPrefs::Close();
    for (const auto& f : BrokenFiles()) fs::remove(f);
    fs::remove(store());
    c.make(store());
    const std::string before = ReadAll(store());
    // Messages from the row before would otherwise satisfy the log checks.
    log.Clear();

    // This first access finds the damage, moves the file aside and sets up a new store, and still
    // has to save its own value.
    PlayerPrefs::SetInt("fresh", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 5);

    const auto broken = BrokenFiles();
    if (!c.movedAside) {
      // Nothing to keep of an empty file, but its lost progress is reported.
      EXPECT_TRUE(broken.empty());
      EXPECT_TRUE(log.Contains(LogType::Error, store().string() + " is empty"));
      continue;
    }
    ASSERT_EQ(broken.size(), 1u);
    // Compared inside EXPECT_TRUE, so a failure does not print the raw bytes.
    EXPECT_TRUE(ReadAll(broken[0]) == before) << "the damaged file is kept unchanged";
    EXPECT_TRUE(log.Contains(LogType::Error, store().string())) << "the log names the store";
    EXPECT_TRUE(log.Contains(LogType::Error, broken[0].string())) << "the log names where it went";
    PlayerPrefs::Close();
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 5) << "the fresh store is a real file";
  }
}

TEST_F(PrefsTest, AFileDamagedTwiceKeepsBothCopies) {
  // The second round damages the store made by the first, so the second copy needs a name of its
  // own and must not overwrite the earlier one.
  for (const char* bytes : {"first garbage bytes, long enough", "second garbage bytes, long enough"}) {
    PlayerPrefs::Close();
    WriteAll(store(), bytes);
    PlayerPrefs::SetInt("k", 1);
  }
  auto broken = BrokenFiles();
  ASSERT_EQ(broken.size(), 2u);
  std::vector<std::string> contents = {ReadAll(broken[0]), ReadAll(broken[1])};
  // A folder is listed in no fixed order, so sort before comparing.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first garbage bytes, long enough", "second garbage bytes, long enough"}));
}

TEST_F(PrefsTest, OtherTablesOfAnExistingDatabaseAreKept) {
  // A valid database that merely lacks the prefs table is not damaged: the table is added beside
  // the existing one.
  RunSql(store(), "CREATE TABLE other(x); INSERT INTO other VALUES(5)");
  PlayerPrefs::SetInt("k", 1);
  PlayerPrefs::Close();
  EXPECT_TRUE(BrokenFiles().empty());
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
  PlayerPrefs::Close();
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(store().string().c_str(), &h), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(h, "SELECT x FROM other", -1, &s, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), 5);
  sqlite3_finalize(s);
  sqlite3_close(h);
}

TEST_F(PrefsTest, AStoreThatCannotBeOpenedIsReportedAndTheRunGoesOn) {
  WriteAll(dataFolder() / "plain-file", "not a folder");
  // The parent is a regular file, so this folder cannot be created and no store can be opened in
  // it.
  const fs::path unusable = dataFolder() / "plain-file" / "lumvero";
  Application::SetDataFolder(unusable.string());
  PlayerPrefs::SetInt("k", 4);
  // With no file behind it, the value is kept in memory for the run.
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 4);
  EXPECT_TRUE(log.Contains(LogType::Error, (unusable / "prefs.db").string()));
  EXPECT_TRUE(fs::is_regular_file(dataFolder() / "plain-file")) << "nothing is moved aside for this";
}

namespace {
// The value of a key as another connection sees it; -1 when absent.
int CommittedInt(const fs::path& db, const char* key) {
  sqlite3* h = nullptr;
  // Stays -1 as well when the store cannot be opened or has no such table.
  int value = -1;
  if (sqlite3_open_v2(db.string().c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
      // SQLITE_STATIC makes no copy, so the key must stay in place until the statement is
      // finalized.
      sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
      if (sqlite3_step(s) == SQLITE_ROW) value = sqlite3_column_int(s, 0);
    }
    sqlite3_finalize(s);
  }
  // Also needed after a failed open, since SQLite usually hands out a handle even then.
  sqlite3_close(h);
  return value;
}
}  // namespace

TEST_F(PrefsTest, ATransactionIsOneCommitWhoseReadsSeeItsOwnSets) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("gone", 9);
  PlayerPrefs::Transaction([&] {
    PlayerPrefs::SetInt("a", 2);
    PlayerPrefs::SetInt("b", 3);
    PlayerPrefs::DeleteKey("gone");
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 3);
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    // Our own connection already reads 2 here, while one outside the transaction still sees the
    // old value.
    EXPECT_EQ(CommittedInt(store(), "a"), 1) << "nothing is committed before the end";
    EXPECT_EQ(CommittedInt(store(), "b"), -1);
  });
  EXPECT_EQ(CommittedInt(store(), "a"), 2);
  EXPECT_EQ(CommittedInt(store(), "b"), 3);
  EXPECT_EQ(CommittedInt(store(), "gone"), -1);
  PlayerPrefs::Close();
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 3);
}

TEST_F(PrefsTest, ATransactionThatThrowsWritesNothingAndTheExceptionGoesOn) {
  PlayerPrefs::SetInt("a", 1);
  EXPECT_THROW(PlayerPrefs::Transaction([] {
                 PlayerPrefs::SetInt("a", 2);
                 PlayerPrefs::SetString("s", "x");
                 throw std::runtime_error("midway");
               }),
               std::runtime_error);
  // The set inside the transaction is undone, so the value from before it is back.
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("s"));
  PlayerPrefs::SetInt("after", 4);  // the store is usable and out of the transaction
  // Seen from outside, so this set was committed at once and not left in a transaction still open.
  EXPECT_EQ(CommittedInt(store(), "after"), 4);
}

TEST_F(PrefsTest, NestedTransactionsJoinTheOuterOne) {
  PlayerPrefs::Transaction([&] {
    PlayerPrefs::SetInt("outer", 1);
    PlayerPrefs::Transaction([] { PlayerPrefs::SetInt("inner", 2); });
    EXPECT_EQ(CommittedInt(store(), "inner"), -1) << "the inner end commits nothing";
    EXPECT_EQ(PlayerPrefs::GetInt("inner"), 2);
    // An inner one that throws is undone alone when the outer one carries on.
    try {
      PlayerPrefs::Transaction([] {
        // Overwrites a key the outer transaction has already set, so undoing must bring back the
        // outer's 1 and not just remove the key.
        PlayerPrefs::SetInt("outer", 5);
        PlayerPrefs::SetInt("undone", 3);
        throw std::runtime_error("inner");
      });
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(PlayerPrefs::GetInt("outer"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("undone"));
  });
  EXPECT_EQ(CommittedInt(store(), "outer"), 1);
  EXPECT_EQ(CommittedInt(store(), "inner"), 2);
  EXPECT_EQ(CommittedInt(store(), "undone"), -1);

  // An inner throw that escapes undoes the outer one too.
  EXPECT_THROW(PlayerPrefs::Transaction([] {
                 PlayerPrefs::SetInt("outer", 7);
                 PlayerPrefs::Transaction([] { throw std::logic_error("deep"); });
               }),
               std::logic_error);
  // The 7 goes as well, leaving the 1 committed by the first transaction.
  EXPECT_EQ(PlayerPrefs::GetInt("outer"), 1);
}

namespace {
// Holds a file's flock through an open file description of its own, as another process would.
class HeldLock {
 public:
  explicit HeldLock(const fs::path& file) : fd_(::open(file.c_str(), O_RDWR | O_CREAT, 0600)) {
    // LOCK_NB makes a refused lock return at once, so a caller reads locked() as false and does
    // not hang.
    locked_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~HeldLock() {
    // Closing the descriptor also releases the lock.
    if (fd_ >= 0) ::close(fd_);
  }
  bool locked() const { return locked_; }

 private:
  int fd_;
  bool locked_ = false;
};
}  // namespace

TEST_F(PrefsTest, AStoreHeldByAnotherProcessIsRefusedAndLeftUntouched) {
  PlayerPrefs::SetInt("progress", 12);
  PlayerPrefs::Close();
  {
    // The lock is on a separate .lock file and not on the database, so CommittedInt can still read
    // the store while it is held.
    HeldLock other(store().string() + ".lock");
    ASSERT_TRUE(other.locked());
    std::string why;
    EXPECT_FALSE(PlayerPrefs::Claim(&why));
    EXPECT_NE(why.find(store().string()), std::string::npos) << why;
    EXPECT_NE(why.find("in use"), std::string::npos) << why;
    EXPECT_TRUE(log.Contains(LogType::Error, "in use by another"));
    PlayerPrefs::SetInt("progress", 99);  // this run plays on in memory
    EXPECT_EQ(PlayerPrefs::GetInt("progress"), 99);
    EXPECT_EQ(CommittedInt(store(), "progress"), 12) << "the other process's store is not written";
    // Ends the run in memory, so the next Claim tries the file again and the 99 is dropped.
    PlayerPrefs::Close();
  }
  // Starts as "unset" to show that a successful Claim empties the text.
  std::string why = "unset";
  EXPECT_TRUE(PlayerPrefs::Claim(&why));
  EXPECT_EQ(why, "");
  EXPECT_EQ(PlayerPrefs::GetInt("progress"), 12);
  HeldLock late(store().string() + ".lock");
  EXPECT_FALSE(late.locked()) << "a claimed store is held for as long as it is open";
}

TEST_F(PrefsTest, AWriteLockedOutFailsFastAndIsReported) {
  PlayerPrefs::SetInt("k", 1);
  std::vector<std::string> heard;
  // The listener goes out with the test, so the shared event does not keep a call into heard, a
  // local variable.
  ScopedListener<const std::string&> listener(PlayerPrefs::writeFailed(),
                                              [&](const std::string& why) { heard.push_back(why); });
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store().string().c_str(), &other), SQLITE_OK);
  // Takes the write lock without changing anything. Readers are still let in, so only our commits
  // fail.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  // The time covers both refused writes, the single set and the transaction.
  const auto start = std::chrono::steady_clock::now();
  PlayerPrefs::SetInt("k", 2);
  PlayerPrefs::Transaction([] {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
  });
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 1.0) << "a locked store must not stall the frame";
  // The transaction holds two sets but is one commit, so it is reported once.
  EXPECT_EQ(heard.size(), 2u) << "the set and the transaction each fail once";
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // The run plays on with what it wrote; the next commit saves it all.
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
  EXPECT_EQ(CommittedInt(store(), "k"), 1);
  EXPECT_EQ(CommittedInt(store(), "a"), -1);
  // This commit also carries k = 2, a = 1 and b = 2, which the lock had kept out.
  PlayerPrefs::SetInt("c", 3);
  EXPECT_EQ(CommittedInt(store(), "c"), 3) << "writes work again once the lock is gone";
  EXPECT_EQ(CommittedInt(store(), "k"), 2) << "and take the unsaved ones along";
  EXPECT_EQ(CommittedInt(store(), "a"), 1);
  EXPECT_EQ(CommittedInt(store(), "b"), 2);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(PrefsTest, ChangesALockRefusedAreWrittenWhenTheStoreCloses) {
  PlayerPrefs::SetInt("k", 1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store().string().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  PlayerPrefs::SetInt("k", 2);  // refused: the other writer holds the lock
  EXPECT_EQ(CommittedInt(store(), "k"), 1);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  PlayerPrefs::Close();  // as the game does when it ends
  EXPECT_EQ(CommittedInt(store(), "k"), 2) << "the run's value is written at the end";
}

// A damaged store is moved aside and kept, and the run knows it, to tell the player.
TEST_F(PrefsTest, ARecoveredStoreSaysWhereTheDamagedFileWent) {
  PlayerPrefs::SetInt("k", 1);
  EXPECT_EQ(PlayerPrefs::state(), PlayerPrefs::StoreState::Kept);
  PlayerPrefs::Close();
  WriteAll(store(), "garbage bytes where a store was");
  EXPECT_EQ(PlayerPrefs::state(), PlayerPrefs::StoreState::Recovered);
  const auto broken = BrokenFiles();
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_EQ(PlayerPrefs::stateDetail(), broken[0].string());
  PlayerPrefs::Close();
  EXPECT_EQ(PlayerPrefs::state(), PlayerPrefs::StoreState::Kept) << "the next start finds the fresh store";
}

// A store that can be read but not opened for writing: the run plays its values from memory and
// the file is never written.
TEST_F(PrefsTest, AStoreThatCannotBeWrittenIsPlayedFromMemoryAndLeftWhole) {
  PlayerPrefs::SetInt("LevelReached", 12);
  PlayerPrefs::SetString("name", "Sara");
  PlayerPrefs::Close();
  fs::remove(store().string() + "-wal");
  fs::create_directory(store().string() + "-wal");  // its write-ahead log cannot be made
  const std::string before = ReadAll(store());
  EXPECT_EQ(PlayerPrefs::state(), PlayerPrefs::StoreState::NotKept);
  EXPECT_FALSE(PlayerPrefs::stateDetail().empty());
  EXPECT_EQ(PlayerPrefs::GetInt("LevelReached"), 12) << "not a new player";
  EXPECT_EQ(PlayerPrefs::GetString("name"), "Sara");
  PlayerPrefs::SetInt("LevelReached", 13);
  EXPECT_EQ(PlayerPrefs::GetInt("LevelReached"), 13);
  PlayerPrefs::Close();
  EXPECT_TRUE(ReadAll(store()) == before) << "the file is never overwritten";
  EXPECT_TRUE(BrokenFiles().empty());
}

TEST_F(PrefsTest, UnsavedChangesAreReadBackAndSavedByTheNextCommit) {
  PlayerPrefs::SetInt("keep", 1);
  PlayerPrefs::SetString("gone", "x");
  PlayerPrefs::Close();
  ASSERT_TRUE(fs::exists(store()));
  // The triggers refuse any insert, update or delete unless the key is 'open'. The database itself
  // still opens normally, so the changes fail one by one while the store stays in use.
  RunSql(store(),
         "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key <> 'open' BEGIN SELECT RAISE(ABORT, 'full'); END;"
         "CREATE TRIGGER refuse_update BEFORE UPDATE ON prefs WHEN NEW.key <> 'open' BEGIN SELECT RAISE(ABORT, 'full'); END;"
         "CREATE TRIGGER refuse_delete BEFORE DELETE ON prefs WHEN OLD.key <> 'open' BEGIN SELECT RAISE(ABORT, 'full'); END;");
  int failures = 0;
  ScopedListener<const std::string&> listener(PlayerPrefs::writeFailed(), [&](const std::string&) { ++failures; });
  PlayerPrefs::SetInt("keep", 5);
  PlayerPrefs::SetFloat("f", 2.5f);
  PlayerPrefs::DeleteKey("gone");
  // One report for each refused change: the update, the insert and the delete.
  EXPECT_EQ(failures, 3);
  EXPECT_EQ(PlayerPrefs::GetInt("keep"), 5);
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), 2.5f);
  EXPECT_EQ(PlayerPrefs::GetInt("f", -1), -1) << "an unsaved value reads only as its own type";
  // The row is still in the file, but the unsaved deletion hides it.
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  EXPECT_EQ(PlayerPrefs::GetString("gone", "d"), "d");
  // A transaction that throws leaves the unsaved changes as they were.
  EXPECT_THROW(PlayerPrefs::Transaction([] {
                 PlayerPrefs::SetInt("keep", 9);
                 EXPECT_EQ(PlayerPrefs::GetInt("keep"), 9) << "a refused set still reads as pending";
                 throw std::runtime_error("x");
               }),
               std::runtime_error);
  // Back to the unsaved 5, neither the 9 from inside the transaction nor the 1 still in the file.
  EXPECT_EQ(PlayerPrefs::GetInt("keep"), 5);

  RunSql(store(), "DROP TRIGGER refuse; DROP TRIGGER refuse_update; DROP TRIGGER refuse_delete;");
  // A set of an unrelated key is enough to write the pending ones too. Closing afterwards makes
  // the reads below come from the file.
  PlayerPrefs::SetInt("open", 1);
  PlayerPrefs::Close();
  EXPECT_EQ(PlayerPrefs::GetInt("keep"), 5) << "saved with the next commit";
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), 2.5f);
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  // Still three: neither the transaction that threw nor the last commit was reported as a failed
  // write.
  EXPECT_EQ(failures, 3);
}

// A back end that must flush its files after a commit hears each commit once, and no failed one.
TEST_F(PrefsTest, CommittedIsHeardOncePerCommitAndNeverForAFailedOne) {
  int commits = 0;
  ScopedListener<> listener(PlayerPrefs::committed(), [&] { ++commits; });
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::DeleteKey("a");
  EXPECT_EQ(commits, 2) << "each change outside a transaction is its own commit";
  PlayerPrefs::Transaction([] {
    PlayerPrefs::SetInt("b", 1);
    PlayerPrefs::Transaction([] { PlayerPrefs::SetString("c", "x"); });
    PlayerPrefs::DeleteAll();
  });
  EXPECT_EQ(commits, 3) << "a transaction, nested ones and all, commits once";
  EXPECT_THROW(PlayerPrefs::Transaction([] {
                 PlayerPrefs::SetInt("d", 1);
                 throw std::runtime_error("no");
               }),
               std::runtime_error);
  EXPECT_EQ(commits, 3) << "a rolled-back transaction commits nothing";

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store().string().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  PlayerPrefs::SetInt("e", 1);
  EXPECT_EQ(commits, 3) << "a refused write is no commit";
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  PlayerPrefs::DeleteAll();
  EXPECT_EQ(commits, 4);
}
