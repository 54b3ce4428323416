#pragma once
// Serves the game service over HTTPS on an event loop (Boost.Beast over Asio, TLS by OpenSSL):
// form POSTs under "/apps/Lumvero.php/Service/<endpoint>", bundle files under
// "/apps/Lumvero/AssetBundles/Android/<name>", "/healthz", "/readyz" and "/metrics". Slow and
// idle clients are cut by deadlines, connections are capped overall and per address, database
// work runs on a bounded pool, and SIGTERM drains the requests in flight before exiting.
#include <cstddef>
#include <string>
#include <vector>

#include "server/core/service.h"

namespace service {

struct HttpOptions {
  std::string host = "127.0.0.1";
  int port = 8443;                          // 0: any free port
  std::string portFile;                     // written with the bound port once listening
  std::string certFile, keyFile;            // PEM; both empty only with plainHttp
  bool plainHttp = false;                   // no TLS (behind a TLS-terminating proxy)
  std::size_t bodyLimit = 64 * 1024;        // larger request bodies get 413
  std::string bundlesFolder;                // empty: no bundle files are served
  int threads = 16;                         // database workers
  int ioThreads = 0;                        // event loop threads; 0: one per core, at most 8
  std::size_t queueLimit = 1024;            // requests waiting for a worker; more get 503
  int keepAliveSeconds = 15;                // an idle keep-alive connection is closed after this
  int headSeconds = 10;                     // the whole request head (and a TLS handshake) within this, or 408
  int bodySeconds = 30;                     // the whole body within this, or 408
  int drainSeconds = 10;                    // on SIGTERM, requests in flight may finish within this
  int maxConnections = 10000;               // open client connections at most
  int maxConnectionsPerAddress = 256;       // from one address (trusted proxies are not limited)
  std::vector<std::string> trustedProxies;  // CIDRs whose Forwarded/X-Forwarded-For are read
  std::vector<std::string> allowOrigins;    // origins given CORS headers; "*" for any
  std::string metricsListen;                // "ADDR:PORT": /metrics there (plain HTTP), not on the main port
  std::string metricsPortFile;              // written with the metrics port once listening
  std::string webFolder;                    // the browser build's site, served under /play/
};

// Blocks SIGTERM and SIGINT for the calling thread and the threads it starts; call first in main.
void BlockStopSignals();

// Returns the exit code: 0 after a stop signal, 1 when the server could not start.
int Serve(Service& service, Database& db, const HttpOptions& options);

// The options' own checks (CIDRs, the metrics address); returns "" or what is wrong.
std::string CheckHttpOptions(const HttpOptions& options);

}  // namespace service
