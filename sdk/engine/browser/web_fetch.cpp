#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <string>
#include <vector>

#include "sdk/engine/web_transport.h"

// The browser's transport: emscripten_fetch (XMLHttpRequest underneath). The page's own origin
// needs no CORS; TLS, redirects and cookies are the browser's.
namespace engine {

namespace {

// One transfer: the fetch, and its outcome as the browser told it, kept until the next frame.
struct FetchTransfer {
  WebRequest* request = nullptr;
  emscripten_fetch_t* fetch = nullptr;
  double startedMs = 0;
  bool ended = false;
  bool tooLarge = false;
  std::string error;  // the transport's failure; "" when a whole reply came
};

FetchTransfer& TransferOf(emscripten_fetch_t* fetch) { return *static_cast<FetchTransfer*>(fetch->userData); }

std::vector<FetchTransfer*> g_transfers;

constexpr const char* kFormHeaders[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};

void Ended(emscripten_fetch_t* fetch, bool transferred) {
  FetchTransfer& t = TransferOf(fetch);
  t.ended = true;
  if (transferred || fetch->status != 0) return;
  // No status: the browser gave up (offline, refused, a blocked origin) or the time ran out.
  const long timeoutSeconds = WebRequest::Impl::Settings(*t.request).timeoutSeconds;
  if (emscripten_get_now() - t.startedMs >= timeoutSeconds * 1000.0 - 50)
    t.error = "timed out after " + std::to_string(timeoutSeconds) + " s";
  else
    t.error = "the request did not reach the server (network error)";
}

void Succeeded(emscripten_fetch_t* fetch) { Ended(fetch, true); }
void Failed(emscripten_fetch_t* fetch) { Ended(fetch, false); }

void Progressed(emscripten_fetch_t* fetch) {
  FetchTransfer& t = TransferOf(fetch);
  const std::size_t limit = WebRequest::Impl::Settings(*t.request).maxBodyBytes;
  const unsigned long long loaded = fetch->dataOffset + fetch->numBytes;
  WebRequest::Impl::SetProgress(*t.request, loaded,
                                fetch->totalBytes > 0 ? static_cast<long long>(fetch->totalBytes) : -1);
  if (loaded > limit || fetch->totalBytes > limit) t.tooLarge = true;
}

// Moves an ended transfer's reply into its request and completes it.
void Finish(FetchTransfer& t) {
  WebRequest& r = *t.request;
  emscripten_fetch_t* fetch = t.fetch;
  WebRequest::Impl::SetStatus(r, fetch->status);
  if (t.tooLarge || !WebRequest::Impl::Append(r, fetch->data, static_cast<std::size_t>(fetch->numBytes)))
    WebRequest::Impl::MarkTooLarge(r);
  const std::string error = t.error;
  WebRequest::Impl::Get().Detach(r);  // t is gone from here on
  WebRequest::Impl::Complete(r, error);
}

}  // namespace

bool WebRequest::Impl::StartTransfer(WebRequest& r, std::string* why) {
  const WebSettings& s = Settings(r);
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, r.isPost() ? "POST" : "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(s.timeoutSeconds * 1000);
  attr.onsuccess = &Succeeded;
  attr.onerror = &Failed;
  attr.onprogress = &Progressed;
  if (r.isPost()) {
    attr.requestHeaders = kFormHeaders;
    attr.requestData = r.postBody().data();
    attr.requestDataSize = r.postBody().size();
  }
  auto* t = new FetchTransfer();
  t->request = &r;
  t->startedMs = emscripten_get_now();
  attr.userData = t;
  r.transfer_ = t;
  t->fetch = emscripten_fetch(&attr, r.url().c_str());
  if (!t->fetch) {
    delete t;
    r.transfer_ = nullptr;
    *why = "cannot start a transfer";
    return false;
  }
  g_transfers.push_back(t);
  return true;
}

void WebRequest::Impl::CancelTransfer(WebRequest& r) {
  auto* t = static_cast<FetchTransfer*>(r.transfer_);
  std::erase(g_transfers, t);
  emscripten_fetch_close(t->fetch);  // stops it when it still runs
  delete t;
  r.transfer_ = nullptr;
}

void WebRequest::Impl::PumpTransfers() {
  // A reply that outgrows the limit is stopped now; one that ended is told, in start order.
  for (FetchTransfer* t : std::vector<FetchTransfer*>(g_transfers)) {
    if (t->tooLarge && !t->ended) {
      t->ended = true;
      t->error = "too large";
    }
    if (t->ended) Finish(*t);
  }
}

}  // namespace engine
