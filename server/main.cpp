// lumvero-service: the game service (serve) and its operator's commands (admin).
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "server/admin/admin.h"
#include "server/admin/migrate.h"
#include "server/console/console.h"
#include "server/core/args.h"
#include "server/core/daily.h"
#include "server/core/service.h"
#include "server/core/upkeep.h"
#include "server/http/http_server.h"
#include "server/http/log.h"
#include "server/storage/migrations.h"

namespace {

const char* kUsage =
    "Usage: lumvero-service serve [options]\n"
    "       lumvero-service admin --db URL COMMAND [options]   (admin --help lists the commands)\n"
    "       lumvero-service migrate --db URL [--create] status|up\n"
    "       lumvero-service --version\n"
    "Serve options (also read from --config FILE, one \"name = value\" a line; the command line wins):\n"
    "  --config FILE         read options from FILE\n"
    "  --db URL              SQLite file (default lumvero-service.db) or postgresql://...\n"
    "  --host ADDR           address to listen on (default 127.0.0.1)\n"
    "  --port N              port (default 8443; 0 picks a free one)\n"
    "  --port-file FILE      write the port there once listening\n"
    "  --cert FILE --key FILE  TLS certificate chain and private key (PEM)\n"
    "  --plain-http          serve without TLS (only behind a TLS proxy)\n"
    "  --bundles DIR         folder of the music bundle files (default: bundles/ beside an SQLite db)\n"
    "  --body-limit BYTES    largest request body (default 65536)\n"
    "  --video-allowance N   rewarded videos per device and day (default 5)\n"
    "  --daily-reward N      coins of the daily reward (default 25)\n"
    "  --invite-gift N       coins for entering a friend's code (default 100)\n"
    "  --inviter-reward N    coins for the friend, per new player (default 100)\n"
    "  --leaderboard-size N  rows per leaderboard (default 10)\n"
    "  --daily-riddle N      coins for solving the daily riddle (default 30)\n"
    "  --daily-streak-bonus N  more coins for each day of the streak before today's (default 10)\n"
    "  --daily-streak-cap N  the streak's days that count for the bonus (default 7)\n"
    "  --daily-pool DIR      the shipped daily riddle cards (default: the installed assets/daily)\n"
    "  --answer-retention-days N  answers kept for repeated requests are forgotten after N days (default 30)\n"
    "  --time-zone ZONE      the calendar of daily limits and boards (default Asia/Tehran)\n"
    "  --threads N           database workers (default 16)\n"
    "  --io-threads N        event loop threads (default: one per core, at most 8)\n"
    "  --queue-limit N       requests waiting for a worker; more are answered 503 (default 1024)\n"
    "  --keep-alive SECONDS  close idle keep-alive connections after this (default 15)\n"
    "  --head-seconds N      the request head must arrive within this, or 408 (default 10)\n"
    "  --body-seconds N      the request body must arrive within this, or 408 (default 30)\n"
    "  --drain-seconds N     on SIGTERM, requests in flight may finish within this (default 10)\n"
    "  --max-connections N   open client connections at most (default 10000)\n"
    "  --max-connections-per-address N  from one client address (default 256)\n"
    "  --trusted-proxy CIDR  read Forwarded/X-Forwarded-For from these peers (repeatable)\n"
    "  --allow-origin ORIGIN add CORS headers for this browser origin, or * (repeatable)\n"
    "  --metrics-listen ADDR:PORT  serve /metrics there (plain HTTP) instead of on the main port\n"
    "  --metrics-port-file FILE    write the metrics port there once listening\n"
    "  --web DIR             serve the browser build's site in DIR under /play/\n"
    "  --console-listen ADDR:PORT  serve the operators' web console there (TLS, with --cert/--key)\n"
    "  --console-port-file FILE    write the console's port there once listening\n"
    "  --no-access-log       no line per request\n"
    "  --clock-file FILE     tests only: read the time (seconds since 1970) from FILE at each request\n";

const std::set<std::string> kServeValues = {"--config",
                                            "--db",
                                            "--host",
                                            "--port",
                                            "--port-file",
                                            "--cert",
                                            "--key",
                                            "--bundles",
                                            "--body-limit",
                                            "--video-allowance",
                                            "--daily-reward",
                                            "--invite-gift",
                                            "--inviter-reward",
                                            "--leaderboard-size",
                                            "--daily-riddle",
                                            "--daily-streak-bonus",
                                            "--daily-streak-cap",
                                            "--daily-pool",
                                            "--answer-retention-days",
                                            "--time-zone",
                                            "--threads",
                                            "--io-threads",
                                            "--queue-limit",
                                            "--keep-alive",
                                            "--head-seconds",
                                            "--body-seconds",
                                            "--drain-seconds",
                                            "--max-connections",
                                            "--max-connections-per-address",
                                            "--trusted-proxy",
                                            "--allow-origin",
                                            "--metrics-listen",
                                            "--metrics-port-file",
                                            "--web",
                                            "--console-listen",
                                            "--console-port-file",
                                            "--clock-file"};
const std::set<std::string> kServeFlags = {"--plain-http", "--no-access-log"};

int AsInt(service::Args& a, const std::string& name, int fallback, int min, int max) {
  return static_cast<int>(a.Int(name, fallback, min, max));
}

service::HttpOptions ReadHttpOptions(service::Args& a, const std::string& db) {
  service::HttpOptions http;
  http.host = a.Get("--host", http.host);
  http.port = AsInt(a, "--port", http.port, 0, 65535);
  http.portFile = a.Get("--port-file");
  http.certFile = a.Get("--cert");
  http.keyFile = a.Get("--key");
  http.plainHttp = a.Has("--plain-http");
  http.bundlesFolder = a.Get("--bundles", service::DefaultBundlesFolder(db));
  http.bodyLimit = static_cast<std::size_t>(a.Int("--body-limit", 65536, 64, 64 * 1024 * 1024));
  http.threads = AsInt(a, "--threads", http.threads, 1, 1024);
  http.ioThreads = AsInt(a, "--io-threads", http.ioThreads, 0, 256);
  http.queueLimit = static_cast<std::size_t>(a.Int("--queue-limit", 1024, 1, 1000000));
  http.keepAliveSeconds = AsInt(a, "--keep-alive", http.keepAliveSeconds, 1, 3600);
  http.headSeconds = AsInt(a, "--head-seconds", http.headSeconds, 1, 3600);
  http.bodySeconds = AsInt(a, "--body-seconds", http.bodySeconds, 1, 3600);
  http.drainSeconds = AsInt(a, "--drain-seconds", http.drainSeconds, 0, 3600);
  http.maxConnections = AsInt(a, "--max-connections", http.maxConnections, 1, 1000000);
  http.maxConnectionsPerAddress = AsInt(a, "--max-connections-per-address", http.maxConnectionsPerAddress, 1, 1000000);
  http.trustedProxies = a.GetAll("--trusted-proxy");
  http.allowOrigins = a.GetAll("--allow-origin");
  http.metricsListen = a.Get("--metrics-listen");
  http.metricsPortFile = a.Get("--metrics-port-file");
  http.webFolder = a.Get("--web");
  http.consoleListen = a.Get("--console-listen");
  http.consolePortFile = a.Get("--console-port-file");
  return http;
}

service::Settings ReadSettings(service::Args& a) {
  service::Settings settings;
  settings.videoAllowance = AsInt(a, "--video-allowance", settings.videoAllowance, 0, 1000);
  settings.dailyRewardCoins = AsInt(a, "--daily-reward", settings.dailyRewardCoins, 0, 1000000);
  settings.inviteGiftCoins = AsInt(a, "--invite-gift", settings.inviteGiftCoins, 0, 1000000);
  settings.inviterCoins = AsInt(a, "--inviter-reward", settings.inviterCoins, 0, 1000000);
  settings.leaderboardSize = AsInt(a, "--leaderboard-size", settings.leaderboardSize, 1, 1000);
  settings.dailyRiddleCoins = AsInt(a, "--daily-riddle", settings.dailyRiddleCoins, 0, 1000000);
  settings.dailyStreakBonus = AsInt(a, "--daily-streak-bonus", settings.dailyStreakBonus, 0, 1000000);
  settings.dailyStreakCap = AsInt(a, "--daily-streak-cap", settings.dailyStreakCap, 1, 3650);
  return settings;
}

int ServeCommand(const std::vector<std::string>& args) {
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") return std::cout << kUsage, 0;
  service::Args a(args, kServeValues, kServeFlags);
  if (a.error().empty() && a.Has("--config")) a.AddConfigFile(a.Get("--config"));
  const std::string db = a.Get("--db", "lumvero-service.db");
  service::HttpOptions http = ReadHttpOptions(a, db);
  service::Settings settings = ReadSettings(a);
  const int retentionDays = AsInt(a, "--answer-retention-days", 30, 1, 36500);
  if (!a.error().empty()) return std::cerr << "lumvero-service: " << a.error() << "\n", 2;
  if (!http.plainHttp && (http.certFile.empty() || http.keyFile.empty()))
    return std::cerr << "lumvero-service: --cert and --key are needed (or --plain-http)\n", 2;
  if (const std::string wrong = service::CheckHttpOptions(http); !wrong.empty())
    return std::cerr << "lumvero-service: " << wrong << "\n", 2;
  const std::string zone = a.Get("--time-zone", "Asia/Tehran");
  if (!service::SetTimeZone(zone)) return std::cerr << "lumvero-service: unknown time zone " << zone << "\n", 2;
  service::SetAccessLog(!a.Has("--no-access-log"));
  try {
    auto database = service::Database::Open(db);
    service::Migrate(*database);
    std::string poolError;
    const std::string pool = a.Get("--daily-pool", service::DefaultDailyPool());
    if (service::LoadDailyPool(*database, pool, poolError) < 0)
      std::cerr << "lumvero-service: no daily riddle cards at " << pool << "\n";
    if (!poolError.empty()) return std::cerr << "lumvero-service: daily riddles: " << poolError << "\n", 1;
    const service::Clock clock(a.Get("--clock-file"));
    service::Service svc(*database, settings, clock);
    std::unique_ptr<service::console::Console> console;
    auto makeConsole = [&](const service::Metrics& metrics) -> service::ConsoleHandler {
      service::console::ConsoleOptions options;
      options.clock = clock;
      console = std::make_unique<service::console::Console>(*database, metrics, options);
      return [c = console.get()](const service::HttpRequest& r) { return c->Handle(r); };
    };
    service::UpkeepOptions upkeepOptions;
    upkeepOptions.clock = clock;
    upkeepOptions.answerRetentionDays = retentionDays;
    upkeepOptions.log = [](const std::string& line) { service::Log(line); };
    const service::Upkeep upkeep(*database, upkeepOptions);
    return service::Serve(svc, *database, http, makeConsole);
  } catch (const std::exception& e) {
    std::cerr << "lumvero-service: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  service::BlockStopSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::cout << kUsage;
    return args.empty() ? 2 : 0;
  }
  const std::string command = args[0];
  args.erase(args.begin());
  if (command == "--version") return std::cout << "lumvero-service " << LUMVERO_VERSION << "\n", 0;
  if (command == "serve") return ServeCommand(args);
  if (command == "admin") return service::RunAdmin(args, std::cout, std::cerr);
  if (command == "migrate") return service::RunMigrate(args, std::cout, std::cerr);
  std::cerr << "lumvero-service: unknown command " << command << "\n" << kUsage;
  return 2;
}
