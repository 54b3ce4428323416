#pragma once
// Serves the game service over HTTPS (cpp-httplib): form POSTs under
// "/apps/Lumvero.php/Service/<endpoint>" and bundle files under
// "/apps/Lumvero/AssetBundles/Android/<name>". Runs until SIGTERM or SIGINT, finishing the
// requests in flight.
#include <cstddef>
#include <string>

#include "server/core/service.h"

namespace service {

struct HttpOptions {
  std::string host = "127.0.0.1";
  int port = 8443;                    // 0: any free port
  std::string portFile;               // written with the bound port once listening
  std::string certFile, keyFile;      // PEM; both empty only with plainHttp
  bool plainHttp = false;             // no TLS (behind a TLS-terminating proxy)
  std::size_t bodyLimit = 64 * 1024;  // larger request bodies get 413
  std::string bundlesFolder;          // empty: no bundle files are served
  int threads = 64;                   // worker threads (each keeps one connection)
  int keepAliveSeconds = 2;           // an idle connection is closed after this; a stop waits for it
};

// Blocks SIGTERM and SIGINT for the calling thread and the threads it starts; call first in main.
void BlockStopSignals();

// Returns the exit code: 0 after a stop signal, 1 when the server could not start.
int Serve(Service& service, Database& db, const HttpOptions& options);

}  // namespace service
