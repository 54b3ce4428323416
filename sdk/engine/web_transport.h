#pragma once
// The side of WebRequest that a transport back end sees: the requests in flight and how a
// transfer ends. desktop/web_curl.cpp (libcurl) and browser/web_fetch.cpp (emscripten_fetch)
// each define StartTransfer, CancelTransfer and PumpTransfers.
#include <string>
#include <utility>
#include <vector>

#include "sdk/engine/web.h"

namespace engine {

struct WebRequest::Impl {
  int transfers = 0;
  bool hooked = false;
  // Requests that fail without a transfer, told in the next frame.
  std::vector<std::pair<WebRequest*, std::string>> failing;

  static Impl& Get();
  void Hook();
  void Start(WebRequest& r);
  void Detach(WebRequest& r);
  void Pump();

  // Transport: starts r's transfer (setting r.transfer_), or false with why none could start.
  bool StartTransfer(WebRequest& r, std::string* why);
  // Transport: stops r's transfer and lets go of its handle.
  void CancelTransfer(WebRequest& r);
  // Transport: drives the transfers and completes those that ended.
  void PumpTransfers();

  // Where a reply's bytes go: false (and the request marked) once it outgrows the body limit.
  static bool Append(WebRequest& r, const char* data, std::size_t n);
  static void MarkTooLarge(WebRequest& r) { r.tooLarge_ = true; }
  static void SetStatus(WebRequest& r, long status) { r.responseCode_ = status; }
  static void SetExpectedBytes(WebRequest& r, long long bytes) { r.expectedBytes_ = bytes; }
  // A transport that learns of the reply before its bytes: received so far, and the whole (-1).
  static void SetProgress(WebRequest& r, std::size_t received, long long expected) {
    r.received_ = received;
    r.expectedBytes_ = expected;
  }
  static void*& Transfer(WebRequest& r) { return r.transfer_; }
  static const WebSettings& Settings(const WebRequest& r) { return r.settings_; }
  // Ends r: transportError is "" when the whole reply arrived (its status then decides).
  static void Complete(WebRequest& r, const std::string& transportError);
};

}  // namespace engine
