#include "server/http/routes.h"

#include <filesystem>

#include "server/core/bundles.h"
#include "server/http/log.h"
#include "server/http/web_files.h"
#include "server/storage/migrations.h"

namespace service {
namespace {

const std::string kServicePrefix = "/apps/Lumvero.php/Service/";
const std::string kBundlePrefix = "/apps/Lumvero/AssetBundles/Android/";
const char* kJson = "application/json; charset=utf-8";
const char* kText = "text/plain; charset=utf-8";

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

bool IsForm(const HttpRequest& r) {
  return r.body.empty() || StartsWith(r.contentType, "application/x-www-form-urlencoded");
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The raw value of the form's unique_id, for the access log's short hash.
std::string DeviceField(const std::string& body) {
  std::size_t at = 0;
  while (at < body.size()) {
    const auto end = std::min(body.find('&', at), body.size());
    if (body.compare(at, 10, "unique_id=") == 0 && at + 10 <= end) return body.substr(at + 10, end - at - 10);
    at = end + 1;
  }
  return "";
}

HttpReply Plain(int status, std::string body, std::string endpoint) {
  HttpReply r;
  r.status = status;
  r.contentType = kText;
  r.body = std::move(body);
  r.endpoint = std::move(endpoint);
  return r;
}

}  // namespace

std::optional<std::string> DecodedPath(const std::string& target) {
  const std::string path = target.substr(0, target.find('?'));
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') {
      out += path[i];
      continue;
    }
    if (i + 2 >= path.size() || Hex(path[i + 1]) < 0 || Hex(path[i + 2]) < 0) return std::nullopt;
    out += static_cast<char>(Hex(path[i + 1]) * 16 + Hex(path[i + 2]));
    i += 2;
  }
  return out;
}

Router::Router(Service& service, Database& db, Metrics& metrics, RouteOptions options)
    : service_(service), db_(db), metrics_(metrics), options_(std::move(options)) {
  if (!options_.webFolder.empty()) web_ = std::make_shared<const WebFiles>(options_.webFolder);
}

std::string Router::EndpointOf(const std::string& method, const std::string& target) {
  auto path = DecodedPath(target);
  if (!path) return "other";
  if (StartsWith(*path, kServicePrefix)) {
    const std::string name = path->substr(kServicePrefix.size());
    return method == "POST" && Service::IsEndpoint(name) ? name : "unknown";
  }
  if (StartsWith(*path, kBundlePrefix)) return "bundle";
  if (WebFiles::IsSitePath(*path)) return "web";
  for (const char* known : {"/healthz", "/readyz", "/metrics"})
    if (*path == known) return known + 1;
  return "other";
}

bool Router::AnswersAtOnce(const HttpRequest& r) {
  if (r.method == "OPTIONS") return true;
  const std::string path = r.target.substr(0, r.target.find('?'));
  return r.method == "GET" && (path == "/healthz" || path == "/metrics");
}

HttpReply Router::Handle(const HttpRequest& request) const {
  HttpReply reply;
  try {
    reply = Route(request);
  } catch (const std::exception& e) {
    reply = Refuse(request, 500, e.what());
  }
  AddCors(request, reply);
  return reply;
}

HttpReply Router::Refusal(const HttpRequest& request, int status, const std::string& why) const {
  HttpReply r = Refuse(request, status, why);
  AddCors(request, r);
  return r;
}

HttpReply Router::Refuse(const HttpRequest& request, int status, const std::string& why) const {
  HttpReply r;
  r.status = status;
  r.contentType = kJson;
  r.body = Service::RefusalBody(status);
  r.endpoint = EndpointOf(request.method, request.target);
  if (status == 503) r.headers.emplace_back("Retry-After", "1");
  Log("refused " + request.method + " " + request.target.substr(0, 128) + " from " + request.client + " (" +
      std::to_string(status) + "): " + why);
  return r;
}

HttpReply Router::Route(const HttpRequest& request) const {
  auto path = DecodedPath(request.target);
  if (!path) return Refuse(request, 400, "a broken escape in the path");
  if (request.method == "OPTIONS") {
    HttpReply r;
    r.status = 204;
    r.endpoint = "options";
    return r;
  }
  if (request.metricsListener || options_.metricsOnMainListener) {
    if (*path == "/metrics" && request.method == "GET") return Plain(200, metrics_.Text(), "metrics");
  }
  if (*path == "/healthz" && request.method == "GET") return Plain(200, "ok\n", "healthz");
  if (*path == "/readyz" && request.method == "GET") return Ready();
  if (request.metricsListener) return Refuse(request, 404, "not on the metrics address");
  if (StartsWith(*path, kServicePrefix) && request.method == "POST")
    return ServicePost(request, path->substr(kServicePrefix.size()));
  if (StartsWith(*path, kBundlePrefix) && request.method == "GET")
    return Bundle(request, path->substr(kBundlePrefix.size()));
  if (web_ && WebFiles::IsSitePath(*path) && request.method == "GET")
    return web_->Get(*path, request.acceptEncoding, request.ifNoneMatch);
  return Refuse(request, 404, "no such path");
}

HttpReply Router::ServicePost(const HttpRequest& request, const std::string& endpoint) const {
  if (!IsForm(request)) return Refuse(request, 415, "not a URL-encoded form");
  Reply reply = service_.Handle(endpoint, request.body, request.client);
  HttpReply r;
  r.status = reply.status;
  r.contentType = kJson;
  r.body = std::move(reply.body);
  r.endpoint = Service::IsEndpoint(endpoint) ? endpoint : "unknown";
  if (const std::string device = DeviceField(request.body); !device.empty()) r.device = ShortHash(device);
  if (!reply.logLine.empty())
    Log("refused " + request.target.substr(0, 128) + " from " + request.client + " (" + std::to_string(reply.status) +
        "): " + reply.logLine);
  return r;
}

HttpReply Router::Bundle(const HttpRequest& request, const std::string& name) const {
  if (options_.bundlesFolder.empty()) return Refuse(request, 404, "no such bundle");
  auto path = RegisteredBundlePath(db_, options_.bundlesFolder, name);
  std::error_code ec;
  if (!path || !std::filesystem::is_regular_file(*path, ec)) return Refuse(request, 404, "no such bundle");
  const auto size = std::filesystem::file_size(*path, ec);
  if (ec) return Refuse(request, 500, "cannot read the bundle");
  HttpReply r;
  r.contentType = "application/octet-stream";
  r.file = *path;
  r.fileSize = size;
  r.endpoint = "bundle";
  return r;
}

HttpReply Router::Ready() const {
  std::int64_t version = 0;
  try {
    version = SchemaVersion(db_);
  } catch (const std::exception& e) {
    return Plain(503, std::string("database unreachable: ") + e.what() + "\n", "readyz");
  }
  if (version != LatestSchemaVersion())
    return Plain(
        503, "schema version " + std::to_string(version) + ", expected " + std::to_string(LatestSchemaVersion()) + "\n",
        "readyz");
  return Plain(200, "ready\n", "readyz");
}

void Router::AddCors(const HttpRequest& request, HttpReply& reply) const {
  if (request.origin.empty() || options_.allowOrigins.empty()) return;
  bool any = false, listed = false;
  for (const std::string& o : options_.allowOrigins) {
    any |= o == "*";
    listed |= o == request.origin;
  }
  if (!any && !listed) return;
  // A wildcard is never sent with credentials; a listed origin is echoed and the reply varies by it.
  reply.headers.emplace_back("Access-Control-Allow-Origin", listed ? request.origin : "*");
  if (listed) reply.headers.emplace_back("Vary", "Origin");
  if (request.method == "OPTIONS") {
    reply.headers.emplace_back("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
    reply.headers.emplace_back("Access-Control-Allow-Headers", "Content-Type");
    reply.headers.emplace_back("Access-Control-Max-Age", "600");
  }
}

}  // namespace service
