#pragma once
// ServiceProcess: the real lumvero-service program on 127.0.0.1 for a test. It gets a fresh
// folder with its own SQLite database, the process's self-signed certificate for 127.0.0.1
// (made once per test process with the openssl command), a free port, and a clock file that
// the test can set. The destructor stops it with SIGTERM.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/support/temp_folder.h"

namespace testing_support {

class ServiceProcess {
 public:
  struct Options {
    int videoAllowance = 5;          // --video-allowance
    std::size_t bodyLimit = 65536;   // --body-limit
    std::string bundlesFolder;       // --bundles; empty: bundles/ in the service's folder
    std::string timeZone = "Asia/Tehran";
    std::string database;                // --db; empty: service.db in the service's folder
    std::vector<std::string> extraArgs;  // more "serve" options, as they are
  };

  struct AdminResult {
    int exitCode = -1;
    std::string out;  // standard output (standard error goes to the test's log)
  };

  ServiceProcess();
  explicit ServiceProcess(Options options);
  ~ServiceProcess();
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  // "127.0.0.1:PORT", as the game's --server takes it.
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  // The certificate to trust (the service's own, self-signed).
  std::string caFile() const;
  std::string dbPath() const { return (folder_ / "service.db").string(); }
  // What --db names: Options::database, else dbPath().
  std::string database() const { return options_.database.empty() ? dbPath() : options_.database; }
  const std::filesystem::path& folder() const { return folder_.path(); }
  std::string bundlesFolder() const;

  // Runs "lumvero-service admin --db <db> args..." and waits for it.
  AdminResult Admin(const std::vector<std::string>& args) const;
  template <typename... A>
    requires(std::is_convertible_v<A, std::string> && ...)
  AdminResult Admin(A&&... args) const {
    return Admin(std::vector<std::string>{std::string(std::forward<A>(args))...});
  }

  // Sets the service's clock (seconds since 1970), effective from the next request; the
  // clock runs from the system clock until this is called.
  void SetClock(std::int64_t unixSeconds) const;
  // The service's standard error: one line per start, stop and refused request.
  std::string logFile() const { return (folder_ / "service.log").string(); }
  std::string Log() const;

  // Sends SIGTERM and waits; returns the exit status (as from waitpid), -1 when not running.
  int Stop();
  // Sends SIGTERM without waiting; Wait() then collects the exit status.
  void Terminate() const;
  int Wait();
  // Stops (if running) and starts again on the same database and port.
  void Restart();

 private:
  void Start();

  Options options_;
  TempFolder folder_;
  int port_ = 0;
  pid_t pid_ = -1;
};

// The lumvero-service executable this build made.
std::string ServiceBinary();

}  // namespace testing_support
