// Synchronize, Register and UseAdvertise at 64 concurrent keep-alive clients for a fixed number
// of requests, against a bare cpp-httplib server and against lumvero-service on SQLite and on
// PostgreSQL, all over TLS on 127.0.0.1. Prints requests per second, p50/p99 latency and the
// ratios to the bare server. Not a test: run it by hand.
// The servers take turns for a few rounds (the machine's load drifts); the medians are printed.
// Then normal clients' latency on the service with and without 2,000 idle and 500 slow
// connections held open.
// Then LeaderBoard on a service holding --reports level reports of --devices registered players, beside
// Synchronize on the same running service, taking turns in the same way.
//   lumvero_service_bench [--requests N] [--clients N] [--threads N] [--rounds N] [--service PROGRAM]
//                         [--reports N (0: no boards)] [--devices N] [--endpoints A,B,... | none]
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/postgres_cluster.h"

// POSIX leaves this declaration to the program; Spawn hands it on so that the servers inherit the
// environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Settings {
  long requests = 100000;
  int clients = 64;
  int threads = 4;
  int rounds = 3;
  std::string program = SERVICE_PROGRAM;  // another build of lumvero-service to compare
  long reports = 100000;                  // level reports stored before LeaderBoard is measured
  long devices = 10000;                   // the players who sent them
  std::vector<std::string> endpoints = {"Synchronize", "Register", "UseAdvertise"};
};

struct Client;
// What the clients post: the endpoint and each request's form.
struct Exchange {
  const char* endpoint;
  std::string (*body)(const Client& c, const Settings& s);
};

// The all-zero default is also what Measure returns for a server that did not start.
struct Figures {
  double perSecond = 0, p50Ms = 0, p99Ms = 0;
  long failures = 0;
};

// One client connection: an easy handle that keeps its connection between requests.
struct Client {
  CURL* easy = nullptr;
  std::string body, reply;
  Clock::time_point sent;
  int device = 0;
  long serial = 0;
  const Exchange* exchange = nullptr;
  const Settings* settings = nullptr;
};

std::string SyncBody(const Client& c, const Settings&) {
  return "unique_id=bench-" + std::to_string(c.device) +
         "&version_code=1.0&money=" + std::to_string(100 + c.serial % 5000) +
         "&level_reached=" + std::to_string(1 + c.serial % 200);
}

// A report of a random player's next level: players end with different numbers of levels
// (about reports / devices on average), all reported today.
std::vector<std::atomic<long>> levelsReported;
std::string ReportBody(const Client& c, const Settings& s) {
  thread_local std::minstd_rand random(static_cast<unsigned>(c.device + 1));
  const long player = static_cast<long>(random() % static_cast<unsigned long>(s.devices));
  const long level = levelsReported[static_cast<std::size_t>(player)].fetch_add(1) + 1;
  return "unique_id=player-" + std::to_string(player) + "&level=" + std::to_string(level) +
         "&levelTimeLength=12.5&helpUseCount=0&wrongAnswerCount=1&startMoney=100&endMoney=110";
}

// Each player in turn registers, as the game does before its first report.
std::atomic<long> playersRegistered{0};
std::string PlayerRegisterBody(const Client&, const Settings&) {
  return "unique_id=player-" + std::to_string(playersRegistered.fetch_add(1)) +
         "&version_code=1.0&device_model=PC&device_name=bench&os=Linux&processor_type=x86&store=Bazaar";
}

// The boards as players all over them ask for them.
std::string BoardsBody(const Client& c, const Settings& s) {
  return "unique_id=player-" + std::to_string((c.device * 7919L + c.serial * 104729L) % s.devices);
}

std::string RegisterBody(const Client& c, const Settings&) {
  return "unique_id=bench-" + std::to_string(c.device) +
         "&version_code=1.0&device_model=PC&device_name=bench&os=Linux&processor_type=x86&store=Bazaar";
}

std::string DeviceBody(const Client& c, const Settings&) { return "unique_id=bench-" + std::to_string(c.device); }

const Exchange kSynchronize{"Synchronize", SyncBody};
const Exchange kRegister{"Register", RegisterBody};
const Exchange kUseAdvertise{"UseAdvertise", DeviceBody};
const Exchange* ExchangeNamed(const std::string& name) {
  for (const Exchange* e : {&kSynchronize, &kRegister, &kUseAdvertise})
    if (name == e->endpoint) return e;
  return nullptr;
}
const Exchange kPlayerRegister{"Register", PlayerRegisterBody};
const Exchange kReport{"AddUserActivity", ReportBody};
const Exchange kBoards{"LeaderBoard", BoardsBody};

// Appends the reply to the client's string. It must return the full byte count, since libcurl
// treats any other number as a write error and aborts the transfer.
size_t Discard(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// Sets what stays the same for all requests of a client. The handle keeps the address of c.reply,
// so the Client must not move afterwards. NOSIGNAL matters because several threads run transfers
// at once.
void Prepare(Client& c, const std::string& url, const std::string& ca) {
  c.easy = curl_easy_init();
  curl_easy_setopt(c.easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c.easy, CURLOPT_CAINFO, ca.c_str());
  curl_easy_setopt(c.easy, CURLOPT_WRITEFUNCTION, &Discard);
  curl_easy_setopt(c.easy, CURLOPT_WRITEDATA, &c.reply);
  curl_easy_setopt(c.easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c.easy, CURLOPT_TCP_NODELAY, 1L);
}

void Send(CURLM* multi, Client& c) {
  ++c.serial;
  c.body = c.exchange->body(c, *c.settings);
  c.reply.clear();
  curl_easy_setopt(c.easy, CURLOPT_POSTFIELDS, c.body.c_str());
  curl_easy_setopt(c.easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(c.body.size()));
  c.sent = Clock::now();
  curl_multi_add_handle(multi, c.easy);
}

// One thread's share: its clients posting until the shared budget of requests is spent.
void Drive(const std::string& url, const std::string& ca, const Exchange& exchange, const Settings& s, int firstDevice,
           int clients, std::atomic<long>& budget, std::vector<double>& latencies, long& failures) {
  CURLM* multi = curl_multi_init();
  std::vector<Client> all(static_cast<std::size_t>(clients));
  int running = 0;
  for (int i = 0; i < clients; ++i) {
    all[i].device = firstDevice + i;
    all[i].exchange = &exchange;
    all[i].settings = &s;
    Prepare(all[i], url, ca);
    curl_easy_setopt(all[i].easy, CURLOPT_PRIVATE, &all[i]);
    if (budget.fetch_sub(1) > 0) Send(multi, all[i]), ++running;
  }
  while (running > 0) {
    int still = 0;
    curl_multi_perform(multi, &still);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      Client* c = nullptr;
      curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &c);
      long code = 0;
      curl_easy_getinfo(m->easy_handle, CURLINFO_RESPONSE_CODE, &code);
      const bool ok = m->data.result == CURLE_OK && code == 200;
      latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - c->sent).count());
      if (!ok) ++failures;
      curl_multi_remove_handle(multi, c->easy);
      --running;
      if (budget.fetch_sub(1) > 0) Send(multi, *c), ++running;
    }
    if (running > 0) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
  }
  for (auto& c : all) curl_easy_cleanup(c.easy);
  curl_multi_cleanup(multi);
}

// base: the service's address up to the endpoint ("https://127.0.0.1:PORT/apps/Lumvero.php/Service/").
Figures Load(const std::string& base, const std::string& ca, const Settings& s,
             const Exchange& exchange = kSynchronize) {
  const std::string url = base + exchange.endpoint;
  std::atomic<long> budget{s.requests};
  std::vector<std::vector<double>> latencies(static_cast<std::size_t>(s.threads));
  std::vector<long> failures(static_cast<std::size_t>(s.threads), 0);
  std::vector<std::thread> threads;
  const auto start = Clock::now();
  const int per = s.clients / s.threads;
  for (int t = 0; t < s.threads; ++t) {
    const int clients = t == s.threads - 1 ? s.clients - per * (s.threads - 1) : per;
    threads.emplace_back(Drive, url, ca, std::cref(exchange), std::cref(s), t * per, clients, std::ref(budget),
                         std::ref(latencies[t]), std::ref(failures[t]));
  }
  for (auto& t : threads) t.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<double> all;
  Figures f;
  for (std::size_t t = 0; t < latencies.size(); ++t) {
    all.insert(all.end(), latencies[t].begin(), latencies[t].end());
    f.failures += failures[t];
  }
  std::sort(all.begin(), all.end());
  f.perSecond = static_cast<double>(all.size()) / seconds;
  f.p50Ms = all.empty() ? 0 : all[all.size() / 2];
  f.p99Ms = all.empty() ? 0 : all[std::min(all.size() - 1, all.size() * 99 / 100)];
  return f;
}

// The pointers refer to the strings in args, which outlive the call. posix_spawn does not search
// PATH, so the first argument must be a path to the program. Returns -1 on failure.
pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// Polls for the port number about every 10 ms, for roughly ten seconds at most. Gives up early
// with -1 if the process has already exited.
int WaitForPort(const fs::path& file, pid_t pid) {
  for (int i = 0; i < 1000; ++i) {
    std::ifstream in(file);
    int port = 0;
    if (in >> port && port > 0) return port;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

void Stop(pid_t pid) {
  kill(pid, SIGTERM);
  int status = 0;
  // Waits for the exit, so that one server is gone before the next is measured.
  waitpid(pid, &status, 0);
}

// Starts the program (whose arguments end with its port file); returns its pid and the base of
// its endpoints' addresses, or pid -1.
std::pair<pid_t, std::string> Start(const std::string& name, const std::vector<std::string>& args,
                                    const fs::path& portFile) {
  fs::remove(portFile);
  pid_t pid = Spawn(args);
  const int port = pid > 0 ? WaitForPort(portFile, pid) : -1;
  if (port < 0) {
    std::cerr << name << ": did not start\n";
    if (pid > 0) Stop(pid);
    return {-1, ""};
  }
  return {pid, "https://127.0.0.1:" + std::to_string(port) + "/apps/Lumvero.php/Service/"};
}

// Starts the program, loads it with exchange, stops it.
Figures Measure(const std::string& name, const Exchange& exchange, std::vector<std::string> args,
                const fs::path& portFile, const std::string& ca, const Settings& s) {
  const auto [pid, url] = Start(name, args, portFile);
  if (pid < 0) return {};
  Settings warm = s;
  warm.requests = std::min<long>(s.requests / 10, 5000);
  Load(url, ca, warm, kRegister);  // connections made, devices registered, caches warm
  Figures f = Load(url, ca, s, exchange);
  Stop(pid);
  return f;
}

// The median of each figure over the rounds.
Figures Median(std::vector<Figures> all) {
  // Each figure is sorted on its own, so one printed row can mix values from different rounds. An
  // even number of rounds takes the upper middle value. Failures are summed below, so that none is
  // hidden.
  auto median = [&](double Figures::*field) {
    std::vector<double> v;
    for (const Figures& f : all) v.push_back(f.*field);
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  Figures m;
  m.perSecond = median(&Figures::perSecond);
  m.p50Ms = median(&Figures::p50Ms);
  m.p99Ms = median(&Figures::p99Ms);
  for (const Figures& f : all) m.failures += f.failures;
  return m;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string line;
  std::getline(in, line);
  return line + "\n";
}

void Print(const std::string& name, const Figures& f, const Figures& bare, const char* reference = "bare") {
  std::printf("%-22s %10.0f req/s   p50 %6.2f ms   p99 %6.2f ms   failures %ld", name.c_str(), f.perSecond, f.p50Ms,
              f.p99Ms, f.failures);
  if (&f != &bare && bare.perSecond > 0) std::printf("   ratio to %s %.2f", reference, f.perSecond / bare.perSecond);
  std::printf("\n");
}

// LeaderBoard on one running service holding s.reports reports, and Synchronize on it as the
// reference, taking turns for the rounds; prints both medians.
void MeasureBoards(const std::string& name, const std::vector<std::string>& args, const fs::path& portFile,
                   const std::string& ca, const Settings& s) {
  const auto [pid, url] = Start(name, args, portFile);
  if (pid < 0) return;
  Settings seed = s;
  seed.requests = s.devices;
  playersRegistered = 0;
  const Figures registered = Load(url, ca, seed, kPlayerRegister);
  seed.requests = s.reports;
  levelsReported = std::vector<std::atomic<long>>(static_cast<std::size_t>(s.devices));
  const auto started = Clock::now();
  const Figures stored = Load(url, ca, seed, kReport);
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  Settings warm = s;
  warm.requests = std::min<long>(s.requests / 10, 5000);
  Load(url, ca, warm);
  Load(url, ca, warm, kBoards);
  std::vector<Figures> sync, boards;
  for (int round = 0; round < s.rounds; ++round) {
    sync.push_back(Load(url, ca, s));
    boards.push_back(Load(url, ca, s, kBoards));
  }
  Stop(pid);
  std::printf("%s: %ld players registered (%ld failures), %ld reports of theirs stored in %.1f s (%ld failures)\n",
              name.c_str(), s.devices, registered.failures, s.reports, seconds, stored.failures);
  const Figures syncMedian = Median(sync);
  Print("  Synchronize", syncMedian, syncMedian);
  Print("  LeaderBoard", Median(boards), syncMedian, "Synchronize");
}

// A loopback connection from source that is never used: the service holds it open.
int Hold(int port, int source) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in local{}, remote{};
  local.sin_family = remote.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(0x7f000000u + static_cast<unsigned>(source));
  remote.sin_port = htons(static_cast<uint16_t>(port));
  remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Normal clients' latency on the service, then the same with 2,000 idle connections and 500
// that send the start of a TLS record a byte at a time.
void HostileRow(const std::vector<std::string>& args, const fs::path& portFile, const std::string& ca,
                const Settings& s) {
  fs::remove(portFile);
  const pid_t pid = Spawn(args);
  const int port = pid > 0 ? WaitForPort(portFile, pid) : -1;
  if (port < 0) return void(std::cerr << "hostile row: the service did not start\n");
  const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/apps/Lumvero.php/Service/";
  Settings normal = s;
  normal.clients = normal.threads = 4;
  normal.requests = 4000;
  Load(url, ca, normal, kRegister);
  std::vector<Figures> quiet, loaded;
  std::vector<int> idle, slow;
  for (int round = 0; round < s.rounds; ++round) {
    quiet.push_back(Load(url, ca, normal));
    for (int i = 0; i < 2000; ++i) idle.push_back(Hold(port, 10 + i / 200));
    for (int i = 0; i < 500; ++i) slow.push_back(Hold(port, 30 + i / 100));
    const unsigned char record[] = {0x16, 0x03, 0x01, 0x02, 0x00};  // a 512-byte handshake record follows
    for (int fd : slow) send(fd, record, sizeof record, MSG_NOSIGNAL);
    std::atomic<bool> trickling{true};
    std::thread trickle([&] {
      while (trickling) {
        for (int fd : slow) send(fd, "\x01", 1, MSG_NOSIGNAL);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
      }
    });
    loaded.push_back(Load(url, ca, normal));
    trickling = false;
    trickle.join();
    for (int fd : idle) close(fd);
    for (int fd : slow) close(fd);
    idle.clear();
    slow.clear();
  }
  Stop(pid);
  const Figures q = Median(quiet), l = Median(loaded);
  std::printf("normal clients (4), quiet          p50 %6.2f ms   p99 %6.2f ms\n", q.p50Ms, q.p99Ms);
  std::printf("with 2,000 idle + 500 slow open    p50 %6.2f ms   p99 %6.2f ms   failures %ld   ratio p50 %.2f  p99 %.2f\n",
              l.p50Ms, l.p99Ms, l.failures, q.p50Ms > 0 ? l.p50Ms / q.p50Ms : 0, q.p99Ms > 0 ? l.p99Ms / q.p99Ms : 0);
}

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const auto comma = text.find(',', start);
    if (comma > start) out.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--requests")) s.requests = std::atol(argv[i + 1]);
    if (!std::strcmp(argv[i], "--clients")) s.clients = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--threads")) s.threads = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--rounds")) s.rounds = std::max(1, std::atoi(argv[i + 1]));
    if (!std::strcmp(argv[i], "--service")) s.program = argv[i + 1];
    if (!std::strcmp(argv[i], "--reports")) s.reports = std::max(0L, std::atol(argv[i + 1]));
    if (!std::strcmp(argv[i], "--devices")) s.devices = std::max(1L, std::atol(argv[i + 1]));
    if (!std::strcmp(argv[i], "--endpoints")) s.endpoints = SplitList(argv[i + 1]);
  }
  if (s.endpoints == std::vector<std::string>{"none"}) s.endpoints.clear();  // LeaderBoard alone
  s.threads = std::clamp(s.threads, 1, s.clients);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  std::random_device rd;
  const fs::path folder = fs::temp_directory_path() / ("lumvero-bench-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
  fs::create_directories(folder);
  const std::string cert = (folder / "cert.pem").string(), key = (folder / "key.pem").string();
  const std::string openssl = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
                              "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " +
                              cert + " 2>/dev/null";
  if (std::system(openssl.c_str()) != 0) return std::cerr << "openssl failed\n", 1;
  const fs::path portFile = folder / "port";
  std::printf("%ld requests an endpoint, %d keep-alive clients on %d threads, TLS on 127.0.0.1, %d rounds, %u cores\n",
              s.requests, s.clients, s.threads, s.rounds, std::thread::hardware_concurrency());
  std::printf("load average at start: %s", LoadAverage().c_str());
  auto service = [&](const std::string& db) {
    return std::vector<std::string>{s.program, "serve", "--db", db, "--port", "0", "--no-access-log",
                                    "--video-allowance", "1000", "--port-file", portFile.string(),
                                    "--cert", cert, "--key", key};
  };
  auto* cluster = server_testing::PostgresCluster::Get();
  for (const std::string& endpoint : s.endpoints) {
    const Exchange* exchange = ExchangeNamed(endpoint);
    if (!exchange) return std::cerr << "no such endpoint in the benchmark: " << endpoint << "\n", 2;
    std::vector<Figures> bare, sqlite, pg;
    for (int round = 0; round < s.rounds; ++round) {
      bare.push_back(Measure("bare", *exchange, {BARE_PROGRAM, cert, key, portFile.string()}, portFile, cert, s));
      const std::string db = (folder / (endpoint + std::to_string(round) + ".db")).string();
      sqlite.push_back(Measure("sqlite", *exchange, service(db), portFile, cert, s));
      if (cluster) pg.push_back(Measure("postgresql", *exchange, service(cluster->NewDatabase()), portFile, cert, s));
    }
    std::printf("%s\n", endpoint.c_str());
    const Figures bareMedian = Median(bare);
    Print("  bare cpp-httplib", bareMedian, bareMedian);
    Print("  service, SQLite", Median(sqlite), bareMedian);
    if (cluster)
      Print("  service, PostgreSQL", Median(pg), bareMedian);
    else
      std::printf("  service, PostgreSQL  skipped: %s\n", server_testing::PostgresCluster::why().c_str());
  }
  if (!s.endpoints.empty()) {
    std::printf("\n");
    HostileRow(service((folder / "hostile.db").string()), portFile, cert, s);
    std::printf("load average at end: %s", LoadAverage().c_str());
  }
  if (s.reports > 0) {
    std::printf("\nLeaderBoard beside Synchronize on the same service, %ld requests each, %d rounds\n", s.requests,
                s.rounds);
    std::printf("load average at start: %s", LoadAverage().c_str());
    MeasureBoards("service, SQLite", service((folder / "boards.db").string()), portFile, cert, s);
    if (cluster) MeasureBoards("service, PostgreSQL", service(cluster->NewDatabase()), portFile, cert, s);
    std::printf("load average at end: %s", LoadAverage().c_str());
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  return 0;
}
