// lumvero-service: the game service (serve) and its operator's commands (admin).
#include <algorithm>
#include <cstdint>
#include <functional>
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

const char* kUsageHead =
    "Usage: lumvero-service serve [options]\n"
    "       lumvero-service admin --db URL COMMAND [options]   (admin --help lists the commands)\n"
    "       lumvero-service migrate --db URL [--create] status|up\n"
    "       lumvero-service --version\n"
    "Serve options (also read from --config FILE, one \"name = value\" a line; the command line wins):\n";

// What a serve command line sets.
struct ServeConfig {
  std::string db = "lumvero-service.db";
  std::string zone = "Asia/Tehran";
  std::string pool = service::DefaultDailyPool();
  std::string clockFile;
  bool accessLog = true;
  int answerRetentionDays = 30;
  service::HttpOptions http;
  service::Settings settings;
};

// Reads one option, by its name, into the configuration; errors go to Args::error().
using Read = std::function<void(service::Args&, const std::string& name, ServeConfig&)>;

Read Text(std::string ServeConfig::*field) {
  return [field](service::Args& a, const std::string& n, ServeConfig& c) { c.*field = a.Get(n, c.*field); };
}
Read Http(std::string service::HttpOptions::*field) {
  return [field](service::Args& a, const std::string& n, ServeConfig& c) { c.http.*field = a.Get(n, c.http.*field); };
}
Read Http(std::vector<std::string> service::HttpOptions::*field) {
  return [field](service::Args& a, const std::string& n, ServeConfig& c) { c.http.*field = a.GetAll(n); };
}
// A whole number from min to max; the field's own value when the option is absent.
template <typename Owner, typename Value>
Read WholeNumber(Value Owner::*field, Owner ServeConfig::*owner, std::int64_t min, std::int64_t max) {
  return [=](service::Args& a, const std::string& n, ServeConfig& c) {
    Value& value = (c.*owner).*field;
    value = static_cast<Value>(a.Int(n, static_cast<std::int64_t>(value), min, max));
  };
}
template <typename Value>
Read Http(Value service::HttpOptions::*field, std::int64_t min, std::int64_t max) {
  return WholeNumber(field, &ServeConfig::http, min, max);
}
Read Setting(int service::Settings::*field, std::int64_t min, std::int64_t max) {
  return WholeNumber(field, &ServeConfig::settings, min, max);
}

// The serve command's options, each named once: what it takes (nothing for a flag), its help and
// how it is read (in this order; --config is read first, beneath the command line).
struct ServeOption {
  const char* name;
  const char* value;  // e.g. "FILE"; "" for a flag
  const char* help;
  Read read;
};
const ServeOption kServeOptions[] = {
    {"--config", "FILE", "read options from FILE", nullptr},
    {"--db", "URL", "SQLite file (default lumvero-service.db) or postgresql://...", Text(&ServeConfig::db)},
    {"--host", "ADDR", "address to listen on (default 127.0.0.1)", Http(&service::HttpOptions::host)},
    {"--port", "N", "port (default 8443; 0 picks a free one)", Http(&service::HttpOptions::port, 0, 65535)},
    {"--port-file", "FILE", "write the port there once listening", Http(&service::HttpOptions::portFile)},
    {"--cert", "FILE", "TLS certificate chain (PEM)", Http(&service::HttpOptions::certFile)},
    {"--key", "FILE", "its private key (PEM)", Http(&service::HttpOptions::keyFile)},
    {"--plain-http", "", "serve without TLS (only behind a TLS proxy)",
     [](service::Args& a, const std::string& n, ServeConfig& c) { c.http.plainHttp = a.Has(n); }},
    {"--bundles", "DIR", "folder of the music bundle files (default: bundles/ beside an SQLite db)",
     [](service::Args& a, const std::string& n, ServeConfig& c) {
       c.http.bundlesFolder = a.Get(n, service::DefaultBundlesFolder(c.db));
     }},
    {"--body-limit", "BYTES", "largest request body (default 65536)",
     Http(&service::HttpOptions::bodyLimit, 64, 64 * 1024 * 1024)},
    {"--video-allowance", "N", "rewarded videos per device and day (default 5)",
     Setting(&service::Settings::videoAllowance, 0, 1000)},
    {"--daily-reward", "N", "coins of the daily reward (default 25)",
     Setting(&service::Settings::dailyRewardCoins, 0, 1000000)},
    {"--invite-gift", "N", "coins for entering a friend's code (default 100)",
     Setting(&service::Settings::inviteGiftCoins, 0, 1000000)},
    {"--inviter-reward", "N", "coins for the friend, per new player (default 100)",
     Setting(&service::Settings::inviterCoins, 0, 1000000)},
    {"--leaderboard-size", "N", "rows per leaderboard (default 10)",
     Setting(&service::Settings::leaderboardSize, 1, 1000)},
    {"--daily-riddle", "N", "coins for solving the daily riddle (default 30)",
     Setting(&service::Settings::dailyRiddleCoins, 0, 1000000)},
    {"--daily-streak-bonus", "N", "more coins for each day of the streak before today's (default 10)",
     Setting(&service::Settings::dailyStreakBonus, 0, 1000000)},
    {"--daily-streak-cap", "N", "the streak's days that count for the bonus (default 7)",
     Setting(&service::Settings::dailyStreakCap, 1, 3650)},
    {"--daily-pool", "DIR", "the shipped daily riddle cards (default: the installed assets/daily)",
     Text(&ServeConfig::pool)},
    {"--answer-retention-days", "N",
     "answers kept for repeated requests are forgotten after N days (default 30)",
     [](service::Args& a, const std::string& n, ServeConfig& c) {
       c.answerRetentionDays = static_cast<int>(a.Int(n, c.answerRetentionDays, 1, 36500));
     }},
    {"--time-zone", "ZONE", "the calendar of daily limits and boards (default Asia/Tehran)", Text(&ServeConfig::zone)},
    {"--threads", "N", "database workers (default 16)", Http(&service::HttpOptions::threads, 1, 1024)},
    {"--io-threads", "N", "event loop threads (default: one per core, at most 8)",
     Http(&service::HttpOptions::ioThreads, 0, 256)},
    {"--queue-limit", "N", "requests waiting for a worker; more are answered 503 (default 1024)",
     Http(&service::HttpOptions::queueLimit, 1, 1000000)},
    {"--keep-alive", "SECONDS", "close idle keep-alive connections after this (default 15)",
     Http(&service::HttpOptions::keepAliveSeconds, 1, 3600)},
    {"--head-seconds", "N", "the request head must arrive within this, or 408 (default 10)",
     Http(&service::HttpOptions::headSeconds, 1, 3600)},
    {"--body-seconds", "N", "the request body must arrive within this, or 408 (default 30)",
     Http(&service::HttpOptions::bodySeconds, 1, 3600)},
    {"--drain-seconds", "N", "on SIGTERM, requests in flight may finish within this (default 10)",
     Http(&service::HttpOptions::drainSeconds, 0, 3600)},
    {"--max-connections", "N", "open client connections at most (default 10000)",
     Http(&service::HttpOptions::maxConnections, 1, 1000000)},
    {"--max-connections-per-address", "N", "from one client address (default 256)",
     Http(&service::HttpOptions::maxConnectionsPerAddress, 1, 1000000)},
    {"--trusted-proxy", "CIDR", "read Forwarded/X-Forwarded-For from these peers (repeatable)",
     Http(&service::HttpOptions::trustedProxies)},
    {"--allow-origin", "ORIGIN", "add CORS headers for this browser origin, or * (repeatable)",
     Http(&service::HttpOptions::allowOrigins)},
    {"--metrics-listen", "ADDR:PORT", "serve /metrics there (plain HTTP) instead of on the main port",
     Http(&service::HttpOptions::metricsListen)},
    {"--metrics-port-file", "FILE", "write the metrics port there once listening",
     Http(&service::HttpOptions::metricsPortFile)},
    {"--web", "DIR", "serve the browser build's site in DIR under /play/", Http(&service::HttpOptions::webFolder)},
    {"--console-listen", "ADDR:PORT", "serve the operators' web console there (TLS, with --cert/--key)",
     Http(&service::HttpOptions::consoleListen)},
    {"--console-port-file", "FILE", "write the console's port there once listening",
     Http(&service::HttpOptions::consolePortFile)},
    {"--no-access-log", "", "no line per request",
     [](service::Args& a, const std::string& n, ServeConfig& c) { c.accessLog = !a.Has(n); }},
    {"--clock-file", "FILE", "tests only: read the time (seconds since 1970) from FILE at each request",
     Text(&ServeConfig::clockFile)},
};

// The usage text: the commands, then a line per serve option.
std::string Usage() {
  std::string text = kUsageHead;
  for (const ServeOption& o : kServeOptions) {
    std::string left = std::string("  ") + o.name + (*o.value ? std::string(" ") + o.value : "");
    left.resize(std::max<std::size_t>(left.size() + 2, 24), ' ');
    text += left + o.help + "\n";
  }
  return text;
}

// The names of the options that take a value, or of the flags.
std::set<std::string> ServeNames(bool flags) {
  std::set<std::string> names;
  for (const ServeOption& o : kServeOptions)
    if ((*o.value == '\0') == flags) names.insert(o.name);
  return names;
}

ServeConfig ReadServeConfig(service::Args& a) {
  ServeConfig c;
  for (const ServeOption& o : kServeOptions)
    if (o.read) o.read(a, o.name, c);
  return c;
}

int ServeCommand(const std::vector<std::string>& args) {
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") return std::cout << Usage(), 0;
  service::Args a(args, ServeNames(false), ServeNames(true));
  if (a.error().empty() && a.Has("--config")) a.AddConfigFile(a.Get("--config"));
  const ServeConfig config = ReadServeConfig(a);
  const service::HttpOptions& http = config.http;
  if (!a.error().empty()) return std::cerr << "lumvero-service: " << a.error() << "\n", 2;
  if (!http.plainHttp && (http.certFile.empty() || http.keyFile.empty()))
    return std::cerr << "lumvero-service: --cert and --key are needed (or --plain-http)\n", 2;
  if (const std::string wrong = service::CheckHttpOptions(http); !wrong.empty())
    return std::cerr << "lumvero-service: " << wrong << "\n", 2;
  if (!service::SetTimeZone(config.zone))
    return std::cerr << "lumvero-service: unknown time zone " << config.zone << "\n", 2;
  service::SetAccessLog(config.accessLog);
  try {
    auto database = service::Database::Open(config.db);
    service::Migrate(*database);
    std::string poolError;
    const std::string& pool = config.pool;
    if (service::LoadDailyPool(*database, pool, poolError) < 0)
      std::cerr << "lumvero-service: no daily riddle cards at " << pool << "\n";
    if (!poolError.empty()) return std::cerr << "lumvero-service: daily riddles: " << poolError << "\n", 1;
    const service::Clock clock(config.clockFile);
    service::Service svc(*database, config.settings, clock);
    std::unique_ptr<service::console::Console> console;
    auto makeConsole = [&](const service::Metrics& metrics) -> service::ConsoleHandler {
      service::console::ConsoleOptions options;
      options.clock = clock;
      console = std::make_unique<service::console::Console>(*database, metrics, options);
      return [c = console.get()](const service::HttpRequest& r) { return c->Handle(r); };
    };
    service::UpkeepOptions upkeepOptions;
    upkeepOptions.clock = clock;
    upkeepOptions.answerRetentionDays = config.answerRetentionDays;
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
    std::cout << Usage();
    return args.empty() ? 2 : 0;
  }
  const std::string command = args[0];
  args.erase(args.begin());
  if (command == "--version") return std::cout << "lumvero-service " << LUMVERO_VERSION << "\n", 0;
  if (command == "serve") return ServeCommand(args);
  if (command == "admin") return service::RunAdmin(args, std::cout, std::cerr);
  if (command == "migrate") return service::RunMigrate(args, std::cout, std::cerr);
  std::cerr << "lumvero-service: unknown command " << command << "\n" << Usage();
  return 2;
}
