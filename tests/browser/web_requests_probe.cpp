// The engine's web requests as the browser build makes them (emscripten_fetch), for
// web_requests.test.cjs: each case starts a request to the test's own server, the frame hooks
// are run once per animation frame until all have ended, and the results go to the page as JSON.
#include <emscripten/emscripten.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sdk/engine/core/engine.h"
#include "sdk/engine/json.h"
#include "sdk/engine/web.h"

namespace {

struct Case {
  std::string name;
  std::unique_ptr<engine::WebRequest> request;
};
std::vector<Case> g_cases;

// clang-format off
EM_JS(void, Report, (const char* json), { window.probeResults = JSON.parse(UTF8ToString(json)); });
// clang-format on

const char* KindName(engine::WebRequest::Result r) {
  switch (r) {
    case engine::WebRequest::Result::InProgress: return "InProgress";
    case engine::WebRequest::Result::Success: return "Success";
    case engine::WebRequest::Result::ConnectionError: return "ConnectionError";
    case engine::WebRequest::Result::ProtocolError: return "ProtocolError";
  }
  return "?";
}

// Starts a case with the settings its request is made under.
void Start(std::string name, std::unique_ptr<engine::WebRequest> request) {
  request->SendWebRequest();
  g_cases.push_back({std::move(name), std::move(request)});
}

void Turn() {
  engine::Engine::Get().RunFrameStartHooks();
  for (const Case& c : g_cases)
    if (!c.request->isDone()) return;
  engine::Json results = engine::Json::object();
  for (const Case& c : g_cases) {
    const engine::WebRequest& r = *c.request;
    results[c.name] = {
        {"result", KindName(r.result())},    {"status", r.responseCode()},   {"error", r.error()}, {"body", r.text()},
        {"downloaded", r.downloadedBytes()}, {"expected", r.expectedBytes()}};
  }
  emscripten_cancel_main_loop();
  Report(results.dump().c_str());
}

}  // namespace

int main() {
  using engine::WebRequest;
  const engine::WebSettings defaults = WebRequest::settings();
  Start("get", WebRequest::Get("/probe-api/text"));
  Start("post", WebRequest::Post("/probe-api/echo", {{"a", "1"}, {"name", "سلام & ="}}));
  Start("notFound", WebRequest::Get("/probe-api/missing"));
  Start("progress", WebRequest::Get("/probe-api/big"));
  Start("refused", WebRequest::Get("http://127.0.0.1:9/"));
  WebRequest::settings().maxBodyBytes = 1024;
  Start("tooLarge", WebRequest::Get("/probe-api/big"));
  WebRequest::settings() = defaults;
  WebRequest::settings().timeoutSeconds = 1;
  Start("timeout", WebRequest::Get("/probe-api/slow"));
  WebRequest::settings() = defaults;
  emscripten_set_main_loop(Turn, 0, 0);
  return 0;
}
