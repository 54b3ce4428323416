/*
 * Puts the service behind cpp-httplib: Serve creates the server, sets limits and routes, binds,
 * writes the port file, and then listens until a stop signal. POSTs pass through HandleService to
 * Service::Handle, and GETs through HandleBundle to a streamed file. Refusals made at this level
 * go through Refuse, which sends the JSON body and logs the reason. BlockStopSignals has to run
 * before any thread starts, because a separate thread waits for those signals.
 */
#include "server/http/http_server.h"

#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

#include "server/core/bundles.h"

namespace service {
namespace {

const char* kServicePath = R"(/apps/Lumvero\.php/Service/([^/]*))";
// Unlike the service path, this group also matches slashes, so RegisteredBundlePath receives the
// whole rest of the path as the name.
const char* kBundlePath = R"(/apps/Lumvero/AssetBundles/Android/(.*))";
const char* kJson = "application/json; charset=utf-8";

// Keeps lines from the worker threads and the signal thread from mixing on std::cerr.
std::mutex logMutex;

// One line per event; control characters from the request (a decoded path, a field name) are
// shown as '?' so that a request cannot forge log lines.
void Log(std::string line) {
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  std::lock_guard lock(logMutex);
  std::cerr << "lumvero-service: " << line << std::endl;
}

std::string Peer(const httplib::Request& req) { return req.remote_addr; }

bool IsForm(const httplib::Request& req) {
  // An empty body needs no Content-Type; the form parser then decides whether fields are missing.
  if (req.body.empty()) return true;
  const std::string type = req.get_header_value("Content-Type");
  // Compares only the start, so a suffix such as "; charset=UTF-8" is accepted.
  return type.rfind("application/x-www-form-urlencoded", 0) == 0;
}

void Refuse(const httplib::Request& req, httplib::Response& res, int status, const std::string& why) {
  res.status = status;
  res.set_content(Service::RefusalBody(status), kJson);
  Log("refused " + req.method + " " + req.path.substr(0, 128) + " from " + Peer(req) + " (" +
      std::to_string(status) + "): " + why);
}

void HandleService(Service& service, const httplib::Request& req, httplib::Response& res) {
  if (!IsForm(req)) return Refuse(req, res, 415, "not a URL-encoded form");
  Reply reply = service.Handle(req.matches[1], req.body, Peer(req));
  res.status = reply.status;
  res.set_content(reply.body, kJson);
  // A successful reply has an empty logLine, so only refusals and failures are logged.
  if (!reply.logLine.empty())
    Log("refused " + req.path.substr(0, 128) + " from " + Peer(req) + " (" + std::to_string(reply.status) +
        "): " + reply.logLine);
}

void HandleBundle(Database& db, const std::string& folder, const httplib::Request& req, httplib::Response& res) {
  auto path = RegisteredBundlePath(db, folder, req.matches[1]);
  std::error_code ec;
  // With the error_code overload a file system error yields false and a 404 instead of an
  // exception.
  if (!path || !std::filesystem::is_regular_file(*path, ec)) return Refuse(req, res, 404, "no such bundle");
  // Shared ownership keeps the file open after this function returns, as the library calls the
  // provider later, while sending.
  auto in = std::make_shared<std::ifstream>(*path, std::ios::binary);
  const auto size = std::filesystem::file_size(*path, ec);
  if (!*in || ec) return Refuse(req, res, 500, "cannot read the bundle");
  // Streamed in pieces, so that large bundles are never held in memory whole.
  res.set_content_provider(static_cast<std::size_t>(size), "application/octet-stream",
                           [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                             std::array<char, 64 * 1024> buffer;
                             // A read that reached the end leaves failbit set, and seekg would
                             // then fail.
                             in->clear();
                             in->seekg(static_cast<std::streamoff>(offset));
                             // Sends at most 64 KiB per call; the library asks again from the new
                             // offset. A file of 150000 bytes goes out as 65536, 65536 and 18928.
                             const auto n = static_cast<std::streamsize>(std::min(length, buffer.size()));
                             // A short read still sends the bytes it got; only a read of nothing
                             // returns false and ends the transfer.
                             if (!in->read(buffer.data(), n) && in->gcount() == 0) return false;
                             return sink.write(buffer.data(), static_cast<std::size_t>(in->gcount()));
                           });
}

// Fills in the JSON refusal for errors cpp-httplib answers itself (413, 404, 400...).
httplib::Server::HandlerResponse OnError(const httplib::Request& req, httplib::Response& res) {
  // A body means that a handler has already written its refusal, which must not be replaced or
  // logged twice.
  if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
  Refuse(req, res, res.status, "HTTP " + std::to_string(res.status));
  return httplib::Server::HandlerResponse::Handled;
}

std::unique_ptr<httplib::Server> MakeServer(const HttpOptions& o) {
  if (o.plainHttp) return std::make_unique<httplib::Server>();
  auto tls = std::make_unique<httplib::SSLServer>(o.certFile.c_str(), o.keyFile.c_str());
  if (!tls->is_valid()) {
    Log("cannot use the certificate " + o.certFile + " with the key " + o.keyFile);
    return nullptr;
  }
  return tls;
}

void Configure(httplib::Server& server, const HttpOptions& o) {
  const int threads = o.threads;
  // The count is captured by value, since the library calls this later, when it starts listening.
  server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  server.set_payload_max_length(o.bodyLimit);
  server.set_tcp_nodelay(true);
  server.set_keep_alive_max_count(10000);
  server.set_keep_alive_timeout(o.keepAliveSeconds);
  server.set_read_timeout(10);
  server.set_write_timeout(10);
  server.set_error_handler(httplib::Server::HandlerWithResponse(OnError));
  // HandleBundle catches nothing itself, so a database error thrown there arrives here and becomes
  // a 500.
  server.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr e) {
    std::string why = "unknown error";
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      why = x.what();
    } catch (...) {
    }
    Refuse(req, res, 500, why);
  });
}

bool WritePortFile(const std::string& file, int port) {
  if (file.empty()) return true;
  // Written under another name and then renamed, so that a program waiting for the port file never
  // reads it half written.
  const std::string partial = file + ".partial";
  {
    std::ofstream out(partial, std::ios::trunc);
    out << port << "\n";
    // Flushing here brings out a write error, such as a full disk, before the rename.
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(partial, file, ec);
  return !ec;
}

// Stops the server on the first SIGTERM or SIGINT.
void WatchStopSignals(httplib::Server& server) {
  std::thread([&server] {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    int signal = 0;
    // sigwait needs the signals blocked in all threads; otherwise their default action could end
    // the process before the server is stopped.
    sigwait(&set, &signal);
    Log(std::string("stopping on ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT"));
    server.stop();
  }).detach();
}

}  // namespace

void BlockStopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  // Threads started later inherit this mask.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // Writing to a connection the client has closed then returns an error instead of killing the
  // process.
  signal(SIGPIPE, SIG_IGN);
}

int Serve(Service& service, Database& db, const HttpOptions& o) {
  auto server = MakeServer(o);
  if (!server) return 1;
  Configure(*server, o);
  server->Post(kServicePath, [&](const httplib::Request& req, httplib::Response& res) { HandleService(service, req, res); });
  const std::string folder = o.bundlesFolder;
  server->Get(kBundlePath,
              [&db, folder](const httplib::Request& req, httplib::Response& res) { HandleBundle(db, folder, req, res); });
  int port = o.port;
  if (port == 0) {
    port = server->bind_to_any_port(o.host);
    // Brings both ways of binding to one failure value, -1, for the check below.
    if (port <= 0) port = -1;
  } else if (!server->bind_to_port(o.host, port)) {
    port = -1;
  }
  if (port < 0) {
    Log("cannot listen on " + o.host + ":" + std::to_string(o.port));
    return 1;
  }
  // Comes after binding, because with port 0 the real number is known only then.
  if (!WritePortFile(o.portFile, port)) {
    Log("cannot write the port file " + o.portFile);
    return 1;
  }
  WatchStopSignals(*server);
  Log(std::string("listening on ") + (o.plainHttp ? "http" : "https") + "://" + o.host + ":" + std::to_string(port));
  // Blocks until the signal thread calls stop.
  server->listen_after_bind();
  Log("stopped");
  return 0;
}

}  // namespace service
