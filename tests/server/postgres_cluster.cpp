/*
 * Starts at most one PostgreSQL server for the whole test program and hands out a new database on
 * each request. Get() runs Start() on first use, which finds the programs, creates the data folder
 * with initdb and starts the server with pg_ctl. Missing programs lead to a null cluster and a
 * reason in Why(), so tests can skip; any later failure throws. NewDatabase() connects over the
 * Unix socket, and the destructor stops the server.
 */
#include "tests/server/postgres_cluster.h"

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace server_testing {
namespace {

namespace fs = std::filesystem;

// Kept outside the class object because Get() destroys the cluster when Start() returns false, and
// the reason has to outlive it.
std::string& Why() {
  static std::string why;
  return why;
}

// The folder holding initdb and pg_ctl: on PATH, else Debian's /usr/lib/postgresql/N/bin.
std::string FindBinaries() {
  if (const char* path = std::getenv("PATH")) {
    std::string p = path;
    // Walks the parts between colons. For "/a:/b" it takes "/a" at 0, then "/b" at 3, and ends
    // with start at 6, past the length of 5. Empty parts are skipped.
    for (std::size_t start = 0; start <= p.size();) {
      std::size_t colon = p.find(':', start);
      if (colon == std::string::npos) colon = p.size();
      fs::path dir = p.substr(start, colon - start);
      std::error_code ec;
      // Both programs must be in the same folder. The path is then resolved through links, so a
      // link in a general folder leads to the real program folder.
      if (!dir.empty() && fs::exists(dir / "initdb", ec) && fs::exists(dir / "pg_ctl", ec))
        return fs::canonical(dir / "initdb", ec).parent_path().string();
      start = colon + 1;
    }
  }
  // With an error code, a missing folder gives an empty iteration instead of an exception, and the
  // result stays empty. Among several versions the greatest path in text order wins, for example
  // 17 over 16.
  std::error_code ec;
  std::string best;
  for (const auto& version : fs::directory_iterator("/usr/lib/postgresql", ec))
    if (fs::exists(version.path() / "bin/initdb", ec) && fs::exists(version.path() / "bin/pg_ctl", ec))
      best = std::max(best, (version.path() / "bin").string());
  return best;
}

// Runs argv, as the "postgres" user when we are root; true on exit status 0.
bool RunAsServerUser(const std::vector<std::string>& args) {
  // Looked up before the fork, so that a missing user is reported as a plain false and the child
  // has only to switch over.
  const passwd* pw = geteuid() == 0 ? getpwnam("postgres") : nullptr;
  if (geteuid() == 0 && !pw) return false;
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups. The child leaves with _exit so that it does not run the parent's exit handlers and
    // static destructors, which include the cluster's own.
    if (pw && (setgroups(0, nullptr) != 0 || setgid(pw->pw_gid) != 0 || setuid(pw->pw_uid) != 0)) _exit(126);
    // Only standard output is silenced; error messages from the programs still reach the test's
    // output.
    if (int quiet = open("/dev/null", O_WRONLY); quiet >= 0) dup2(quiet, 1);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Does no PATH search, so args[0] must be a full path. It returns only on failure, which the
    // parent then sees as exit status 127.
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs one statement on a connection of its own. Only statements that return no rows pass, since a
// query's result has another status and throws. The message is copied into the exception before
// the connection is freed.
void Execute(const std::string& url, const std::string& sql) {
  std::unique_ptr<PGconn, decltype(&PQfinish)> c(PQconnectdb(url.c_str()), PQfinish);
  if (PQstatus(c.get()) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(c.get()));
  std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(c.get(), sql.c_str()), PQclear);
  if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) throw std::runtime_error(PQerrorMessage(c.get()));
}

}  // namespace

const std::string& PostgresCluster::why() { return Why(); }

PostgresCluster* PostgresCluster::Get() {
  // A function-local static is initialized once, even with several threads, so a null result is
  // remembered too. If Start() throws, the initialization does not count and the next call tries
  // again.
  static std::unique_ptr<PostgresCluster> cluster = [] {
    // Uses new because the constructor is private and out of reach for std::make_unique.
    std::unique_ptr<PostgresCluster> c(new PostgresCluster());
    if (!c->Start()) c.reset();
    return c;
  }();
  return cluster.get();
}

bool PostgresCluster::Start() {
  bin_ = FindBinaries();
  if (bin_.empty()) {
    Why() = "PostgreSQL's initdb and pg_ctl are not installed (scripts/install-deps installs them)";
    return false;
  }
  temp_ = std::make_unique<testing_support::TempFolder>("lumvero-pg");
  folder_ = temp_->string();
  socketDir_ = folder_ + "/socket";
  fs::create_directories(socketDir_);
  // As root, this process owns the new folders, but the server runs as another user that must be
  // able to write there, so both are handed over before initdb runs.
  if (geteuid() == 0) {
    const passwd* pw = getpwnam("postgres");
    if (!pw) throw std::runtime_error("running as root and there is no postgres user for the test cluster");
    for (const auto& p : {folder_, socketDir_})
      if (chown(p.c_str(), pw->pw_uid, pw->pw_gid) != 0) throw std::runtime_error("cannot chown " + p);
  }
  const std::string data = folder_ + "/data";
  if (!RunAsServerUser({bin_ + "/initdb", "-D", data, "-A", "trust", "-U", "lumvero", "-E", "UTF8", "--no-locale",
                        "--no-sync", "--no-instructions"}))
    throw std::runtime_error("initdb failed for the test cluster in " + folder_);
  // Waits (-w) until the server accepts connections, so NewDatabase() can connect straight away.
  // The empty listen_addresses turns TCP off, -k places the socket, and -F skips flushing to disk,
  // which throwaway data does not need.
  if (!RunAsServerUser({bin_ + "/pg_ctl", "-D", data, "-l", folder_ + "/server.log", "-w", "-s", "-o",
                        "-c listen_addresses='' -k " + socketDir_ + " -F -c max_connections=200", "start"}))
    throw std::runtime_error("pg_ctl could not start the test cluster (see " + folder_ + "/server.log)");
  // Set only after a successful start, so the destructor does not try to stop a server that never
  // ran.
  started_ = true;
  return true;
}

std::string PostgresCluster::NewDatabase() {
  const std::string base = "postgresql:///postgres?host=" + socketDir_ + "&user=lumvero";
  // The counter makes names unique within this cluster, starting with test_1. The name is joined
  // into the statement because CREATE DATABASE takes no bound parameters.
  const std::string name = "test_" + std::to_string(++databases_);
  Execute(base, "CREATE DATABASE " + name);
  return "postgresql:///" + name + "?host=" + socketDir_ + "&user=lumvero";
}

PostgresCluster::~PostgresCluster() {
  // Immediate mode skips an orderly shutdown, as the data is thrown away anyway. Waiting for the
  // stop matters: temp_ is destroyed after this body, and by then the server must have let go of
  // the folder.
  if (started_) RunAsServerUser({bin_ + "/pg_ctl", "-D", folder_ + "/data", "-m", "immediate", "-s", "-w", "stop"});
}

}  // namespace server_testing
