#pragma once
// What each path of the service answers, apart from the transport: the endpoints' form POSTs,
// the bundle files, health, readiness and metrics, and the browser's CORS headers. Runs on a
// database worker; every answer is complete (status, type, body or file, headers).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/core/service.h"
#include "server/http/metrics.h"

namespace service {

struct HttpRequest {
  std::string method, target, body;
  std::string client;            // the client's address (after trusted proxies)
  std::string contentType;       // the Content-Type header
  std::string origin;            // the Origin header, or empty
  std::string acceptEncoding, ifNoneMatch;  // for the site's files
  bool metricsListener = false;  // arrived on the separate metrics address
};

struct HttpReply {
  int status = 200;
  std::string contentType;
  std::string body;
  std::string file;  // not empty: the body is this file's bytes
  std::uint64_t fileSize = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string endpoint = "other";  // the metrics' and access log's name for what was asked
  std::string device;              // a short hash of the device id, or empty
};

struct RouteOptions {
  std::string bundlesFolder;              // empty: no bundle files are served
  std::vector<std::string> allowOrigins;  // origins given CORS headers; "*" for any
  bool metricsOnMainListener = true;      // false when metrics have their own address
  std::string webFolder;                  // the browser build's site, served under /play/; empty: none
};

class WebFiles;

class Router {
 public:
  Router(Service& service, Database& db, Metrics& metrics, RouteOptions options);

  HttpReply Handle(const HttpRequest& request) const;
  // A refusal before any handler ran (408, 413, 503...), with the JSON body of every refusal.
  HttpReply Refusal(const HttpRequest& request, int status, const std::string& why) const;
  // True for what needs no database and must answer even when the workers are busy (health,
  // metrics, CORS preflights): the event loop answers it at once.
  static bool AnswersAtOnce(const HttpRequest& request);
  // The name under which a target is counted: an endpoint's name, "bundle", "healthz"...
  static std::string EndpointOf(const std::string& method, const std::string& target);

 private:
  HttpReply Route(const HttpRequest& request) const;
  HttpReply Refuse(const HttpRequest& request, int status, const std::string& why) const;  // no CORS yet
  HttpReply ServicePost(const HttpRequest& request, const std::string& endpoint) const;
  HttpReply Bundle(const HttpRequest& request, const std::string& name) const;
  HttpReply Ready() const;
  void AddCors(const HttpRequest& request, HttpReply& reply) const;

  Service& service_;
  Database& db_;
  std::shared_ptr<const WebFiles> web_;
  Metrics& metrics_;
  RouteOptions options_;
};

// The path of a request target, percent-decoded; nullopt when an escape is broken.
std::optional<std::string> DecodedPath(const std::string& target);

}  // namespace service
