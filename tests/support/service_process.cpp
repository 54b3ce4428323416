#include "tests/support/service_process.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// Runs argv and waits; stdout into *out when given, else to /dev/null.
int Run(const std::vector<std::string>& args, std::string* out = nullptr) {
  int pipeFds[2] = {-1, -1};
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  // Only a caller that takes no output has stderr silenced; otherwise the child writes it to the
  // test's own stderr.
  if (!out) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this process held the write end, the read loop below would never see the end of the
  // output.
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    throw std::runtime_error("cannot start " + args[0]);
  }
  std::array<char, 4096> buffer;
  ssize_t n;
  // Reads to the end before waiting, since a child with more output than the pipe holds would
  // block and never exit. Output nobody asked for is still drained.
  while ((n = read(pipeFds[0], buffer.data(), buffer.size())) > 0)
    if (out) out->append(buffer.data(), static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The self-signed certificate of this test process, made on first use and removed at exit.
struct Certificate {
  TempFolder folder{"lumvero-cert"};
  Certificate() {
    int rc = Run({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                  "-nodes", "-days", "7", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                  "-keyout", (folder / "key.pem").string(), "-out", (folder / "cert.pem").string()});
    if (rc != 0) throw std::runtime_error("openssl could not make a certificate");
  }
};

// One certificate serves every ServiceProcess here, so caFile() stays valid across restarts. If
// making it throws, the static stays unset and the next call tries again.
const fs::path& CertificateFolder() {
  static const Certificate certificate;
  return certificate.folder.path();
}

bool Accepts(int port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

}  // namespace

std::string ServiceBinary() { return LUMVERO_SERVICE_BINARY; }

ServiceProcess::ServiceProcess() : ServiceProcess(Options{}) {}

// Returns only once the service accepts connections. When Start throws, the destructor does not
// run, so Start collects the child itself before throwing.
ServiceProcess::ServiceProcess(Options options) : options_(std::move(options)), folder_("lumvero-service") {
  Start();
}

ServiceProcess::~ServiceProcess() { Stop(); }

std::string ServiceProcess::caFile() const { return (CertificateFolder() / "cert.pem").string(); }

std::string ServiceProcess::bundlesFolder() const {
  return options_.bundlesFolder.empty() ? (folder_ / "bundles").string() : options_.bundlesFolder;
}

void ServiceProcess::Start() {
  const fs::path portFile = folder_ / "port";
  fs::remove(portFile);
  std::vector<std::string> args = {ServiceBinary(), "serve", "--db", database(),
                                   "--host", "127.0.0.1", "--port", std::to_string(port_),
                                   "--port-file", portFile.string(), "--cert", (CertificateFolder() / "cert.pem").string(),
                                   "--key", (CertificateFolder() / "key.pem").string(),
                                   "--clock-file", (folder_ / "clock").string(),
                                   "--video-allowance", std::to_string(options_.videoAllowance),
                                   "--body-limit", std::to_string(options_.bodyLimit),
                                   "--bundles", bundlesFolder(), "--time-zone", options_.timeZone,
                                   "--threads", "8", "--keep-alive", "1"};
  args.insert(args.end(), options_.extraArgs.begin(), options_.extraArgs.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string log = logFile();
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("cannot start " + args[0]);
  if (pid_ == 0) {
    // The service ends with the test process even when that one dies without its destructors.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) dup2(fd, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  for (int i = 0; i < 1000; ++i) {  // up to 10 s
    std::ifstream in(portFile);
    int port = 0;
    if (in >> port && port > 0 && Accepts(port)) {
      port_ = port;
      return;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("lumvero-service exited at start: " + Log());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Stop();
  throw std::runtime_error("lumvero-service did not start listening");
}

// Returns the raw wait status, to be read with WIFEXITED and the like, or -1 when no child was
// running.
int ServiceProcess::Stop() {
  Terminate();
  return Wait();
}

// Only asks the child to end; pid_ stays set so that Wait can collect it, and a test can act in
// between.
void ServiceProcess::Terminate() const {
  if (pid_ > 0) kill(pid_, SIGTERM);
}

int ServiceProcess::Wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return status;
}

std::string ServiceProcess::Log() const {
  std::ifstream in(logFile());
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void ServiceProcess::Restart() {
  Stop();
  Start();
}

ServiceProcess::AdminResult ServiceProcess::Admin(const std::vector<std::string>& args) const {
  std::vector<std::string> full = {ServiceBinary(), "admin", "--db", database()};
  full.insert(full.end(), args.begin(), args.end());
  AdminResult r;
  r.exitCode = Run(full, &r.out);
  return r;
}

// The clock is written to a second file and renamed over the first, so the service never reads
// half a number. The inner block closes the stream, which flushes it, before the rename.
void ServiceProcess::SetClock(std::int64_t unixSeconds) const {
  const fs::path file = folder_ / "clock", partial = folder_ / "clock.partial";
  {
    std::ofstream out(partial, std::ios::trunc);
    out << unixSeconds << "\n";
  }
  fs::rename(partial, file);
}

}  // namespace testing_support
