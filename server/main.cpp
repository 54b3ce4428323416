// lumvero-service: the game service (serve) and its operator's commands (admin).
#include <iostream>
#include <string>
#include <vector>

#include "server/admin/admin.h"
#include "server/admin/migrate.h"
#include "server/core/args.h"
#include "server/core/service.h"
#include "server/http/http_server.h"
#include "server/storage/migrations.h"

namespace {

const char* kUsage =
    "Usage: lumvero-service serve [options]\n"
    "       lumvero-service admin --db URL COMMAND [options]   (admin --help lists the commands)\n"
    "       lumvero-service migrate --db URL [--create] status|up\n"
    "Serve options:\n"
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
    "  --time-zone ZONE      the calendar of daily limits and boards (default Asia/Tehran)\n"
    "  --threads N           worker threads, one per open connection (default 64)\n"
    "  --keep-alive SECONDS  close idle connections after this (default 2)\n"
    "  --clock-file FILE     tests only: read the time (seconds since 1970) from FILE at each request\n";

int ServeCommand(const std::vector<std::string>& args) {
  service::Args a(args,
                  {"--db", "--host", "--port", "--port-file", "--cert", "--key", "--bundles", "--body-limit",
                   "--video-allowance", "--daily-reward", "--invite-gift", "--inviter-reward", "--leaderboard-size",
                   "--time-zone", "--threads", "--keep-alive", "--clock-file"},
                  {"--plain-http"});
  service::HttpOptions http;
  service::Settings settings;
  const std::string db = a.Get("--db", "lumvero-service.db");
  http.host = a.Get("--host", http.host);
  http.port = static_cast<int>(a.Int("--port", http.port, 0, 65535));
  http.portFile = a.Get("--port-file");
  http.certFile = a.Get("--cert");
  http.keyFile = a.Get("--key");
  http.plainHttp = a.Has("--plain-http");
  http.bundlesFolder = a.Get("--bundles", service::DefaultBundlesFolder(db));
  http.bodyLimit = static_cast<std::size_t>(a.Int("--body-limit", 65536, 64, 64 * 1024 * 1024));
  http.threads = static_cast<int>(a.Int("--threads", http.threads, 1, 1024));
  http.keepAliveSeconds = static_cast<int>(a.Int("--keep-alive", http.keepAliveSeconds, 1, 300));
  settings.videoAllowance = static_cast<int>(a.Int("--video-allowance", settings.videoAllowance, 0, 1000));
  settings.dailyRewardCoins = static_cast<int>(a.Int("--daily-reward", settings.dailyRewardCoins, 0, 1000000));
  settings.inviteGiftCoins = static_cast<int>(a.Int("--invite-gift", settings.inviteGiftCoins, 0, 1000000));
  settings.inviterCoins = static_cast<int>(a.Int("--inviter-reward", settings.inviterCoins, 0, 1000000));
  settings.leaderboardSize = static_cast<int>(a.Int("--leaderboard-size", settings.leaderboardSize, 1, 1000));
  if (!a.error().empty()) return std::cerr << "lumvero-service: " << a.error() << "\n", 2;
  if (!http.plainHttp && (http.certFile.empty() || http.keyFile.empty()))
    return std::cerr << "lumvero-service: --cert and --key are needed (or --plain-http)\n", 2;
  const std::string zone = a.Get("--time-zone", "Asia/Tehran");
  if (!service::SetTimeZone(zone)) return std::cerr << "lumvero-service: unknown time zone " << zone << "\n", 2;
  try {
    auto database = service::Database::Open(db);
    service::Migrate(*database);
    service::Service svc(*database, settings, service::Clock(a.Get("--clock-file")));
    return service::Serve(svc, *database, http);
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
  if (command == "serve") return ServeCommand(args);
  if (command == "admin") return service::RunAdmin(args, std::cout, std::cerr);
  if (command == "migrate") return service::RunMigrate(args, std::cout, std::cerr);
  std::cerr << "lumvero-service: unknown command " << command << "\n" << kUsage;
  return 2;
}
