// The schema's version on the real program's command line: serve refuses a database newer than
// it knows, admin and migrate never make a database they were not asked to, and migrate
// reports and applies the migrations.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/storage/migrations.h"
#include "tests/server/db_snapshot.h"
#include "tests/support/service_process.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exit = -1;
  std::string out, err;
};

// Runs lumvero-service with args; its standard output and error are kept.
Outcome Service(const std::vector<std::string>& args, const fs::path& folder) {
  std::vector<std::string> full = {testing_support::ServiceBinary()};
  full.insert(full.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : full) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string outFile = (folder / "out.txt").string(), errFile = (folder / "err.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  Outcome r;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return r;
  int status = 0;
  waitpid(pid, &status, 0);
  r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto read = [](const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  r.out = read(outFile);
  r.err = read(errFile);
  return r;
}

class Schema : public ::testing::Test {
 protected:
  // "--db" with this test's database file, then args.
  Outcome Db(const std::string& command, std::vector<std::string> args) {
    args.insert(args.begin(), {command, "--db", db});
    return Service(args, temp.path());
  }
  // Sets the database's recorded schema version as a later program would leave it.
  void RecordVersion(int version) {
    auto database = service::Database::Open(db);
    database->Transaction([&](service::Connection& c) {
      c.Exec("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, 'later')", {std::int64_t{version}});
    });
  }

  testing_support::TempFolder temp{"lumvero-schema"};
  std::string db = (temp / "service.db").string();
  const std::string latest = std::to_string(service::LatestSchemaVersion());
};

TEST_F(Schema, ServeRefusesANewerSchemaNamingBothVersions) {
  ASSERT_EQ(Db("migrate", {"up", "--create"}).exit, 0);
  const int newer = service::LatestSchemaVersion() + 3;
  RecordVersion(newer);
  const std::string before = server_testing::Snapshot(db);
  Outcome serve = Db("serve", {"--plain-http", "--port", "0", "--port-file", (temp / "port").string()});
  EXPECT_EQ(serve.exit, 1) << serve.err;
  EXPECT_NE(serve.err.find("version " + std::to_string(newer)), std::string::npos) << serve.err;
  EXPECT_NE(serve.err.find("version " + latest), std::string::npos) << serve.err;
  EXPECT_FALSE(fs::exists(temp / "port"));  // it never listened
  EXPECT_EQ(server_testing::Snapshot(db), before);
  Outcome admin = Db("admin", {"devices"});
  EXPECT_EQ(admin.exit, 1);
  EXPECT_NE(admin.err.find("version " + std::to_string(newer)), std::string::npos) << admin.err;
  Outcome status = Db("migrate", {"status"});
  EXPECT_EQ(status.exit, 0);
  EXPECT_NE(status.out.find("database schema version: " + std::to_string(newer)), std::string::npos) << status.out;
  EXPECT_EQ(Db("migrate", {"up"}).exit, 1);
  EXPECT_EQ(server_testing::Snapshot(db), before);
}

TEST_F(Schema, AdminAndMigrateRefuseAMissingDatabaseUnlessAskedToCreateIt) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const std::vector<Case> refused = {{"admin", {"admin", "--db", db, "devices"}},
                                     {"admin, --db after the command", {"admin", "devices", "--db", db}},
                                     {"admin prize", {"admin", "--db", db, "prize", "--device", "x", "--coins", "5"}},
                                     {"migrate status", {"migrate", "--db", db, "status"}},
                                     {"migrate up", {"migrate", "--db", db, "up"}}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    Outcome r = Service(c.args, temp.path());
    EXPECT_EQ(r.exit, 1) << r.out;
    EXPECT_NE(r.err.find("--create"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(db));
  }
  // An empty file is no database of the service either, and stays as it was.
  std::ofstream(db).flush();
  Outcome empty = Db("admin", {"devices"});
  EXPECT_EQ(empty.exit, 1);
  EXPECT_NE(empty.err.find("--create"), std::string::npos) << empty.err;
  EXPECT_EQ(fs::file_size(db), 0u);

  Outcome made = Db("admin", {"--create", "devices"});
  EXPECT_EQ(made.exit, 0) << made.err;
  EXPECT_EQ(made.out.rfind("unique_id\t", 0), 0u) << made.out;
  Outcome again = Db("admin", {"devices"});
  EXPECT_EQ(again.exit, 0) << again.err;
}

TEST_F(Schema, MigrateReportsAndAppliesThePendingMigrations) {
  {
    auto database = service::Database::Open(db);
    ASSERT_EQ(service::Migrate(*database, 1), 1);  // as the first release left it
  }
  Outcome status = Db("migrate", {"status"});
  EXPECT_EQ(status.exit, 0) << status.err;
  EXPECT_NE(status.out.find("database schema version: 1\n"), std::string::npos) << status.out;
  EXPECT_NE(status.out.find("program schema version: " + latest + "\n"), std::string::npos) << status.out;
  EXPECT_NE(status.out.find("pending"), std::string::npos) << status.out;

  Outcome up = Db("migrate", {"up"});
  EXPECT_EQ(up.exit, 0) << up.err;
  EXPECT_NE(up.out.find("from schema version 1 to " + latest), std::string::npos) << up.out;
  auto database = service::Database::Open(db);
  EXPECT_EQ(service::SchemaVersion(*database), service::LatestSchemaVersion());

  status = Db("migrate", {"status"});
  EXPECT_NE(status.out.find("database schema version: " + latest + "\n"), std::string::npos) << status.out;
  EXPECT_NE(status.out.find("up to date"), std::string::npos) << status.out;
  up = Db("migrate", {"up"});
  EXPECT_EQ(up.exit, 0);
  EXPECT_NE(up.out.find("already at schema version " + latest), std::string::npos) << up.out;
}

TEST_F(Schema, MigrateTakesOnlyStatusOrUp) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"migrate", "--db", db},
                                               {"migrate", "--db", db, "down"},
                                               {"migrate", "--db", db, "up", "status"},
                                               {"migrate", "--create", "status"}}) {
    Outcome r = Service(args, temp.path());
    EXPECT_EQ(r.exit, 2) << args.back();
  }
  EXPECT_FALSE(fs::exists(db));
}

}  // namespace
