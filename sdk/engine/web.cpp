#include "sdk/engine/web.h"

#include <algorithm>

#include "sdk/engine/application.h"
#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/web_transport.h"

namespace engine {

// The requests in flight; lives for the whole process.
WebRequest::Impl& WebRequest::Impl::Get() {
  static Impl* impl = new Impl();
  return *impl;
}

void WebRequest::Impl::Hook() {
  if (hooked) return;
  hooked = true;
  Engine::Get().AddFrameStartHook("web", [] { Get().Pump(); });
}

void WebRequest::Impl::Start(WebRequest& r) {
  std::string why;
  if (!StartTransfer(r, &why)) {
    failing.emplace_back(&r, why);
    return;
  }
  ++transfers;
}

void WebRequest::Impl::Detach(WebRequest& r) {
  if (r.transfer_) {
    CancelTransfer(r);
    r.transfer_ = nullptr;
    --transfers;
  }
  failing.erase(std::remove_if(failing.begin(), failing.end(), [&](auto& f) { return f.first == &r; }), failing.end());
}

void WebRequest::Impl::Pump() {
  auto failed = std::move(failing);
  failing.clear();
  for (auto& [r, why] : failed) {
    r->error_ = why;
    r->result_ = Result::ConnectionError;
  }
  if (transfers > 0) PumpTransfers();
}

bool WebRequest::Impl::Append(WebRequest& r, const char* data, std::size_t n) {
  if (r.body_.size() + n > r.settings_.maxBodyBytes) {
    r.tooLarge_ = true;
    return false;
  }
  r.body_.append(data, n);
  return true;
}

void WebRequest::Impl::Complete(WebRequest& r, const std::string& transportError) {
  if (r.tooLarge_) {
    r.body_.clear();
    r.error_ = "reply body larger than " + std::to_string(r.settings_.maxBodyBytes) + " bytes";
    r.result_ = Result::ConnectionError;
  } else if (!transportError.empty()) {
    r.error_ = transportError;
    r.result_ = Result::ConnectionError;
  } else if (r.responseCode_ >= 400) {
    r.error_ = "HTTP " + std::to_string(r.responseCode_);
    r.result_ = Result::ProtocolError;
  } else {
    r.result_ = Result::Success;
  }
}

std::unique_ptr<WebRequest> WebRequest::Post(const std::string& url,
                                             const std::vector<std::pair<std::string, std::string>>& form) {
  // The constructor is private, so std::make_unique cannot be used here.
  std::unique_ptr<WebRequest> r(new WebRequest());
  r->url_ = url;
  r->post_ = true;
  // A copy: later changes to the shared settings do not affect this request.
  r->settings_ = settings();
  // The pairs {"a", "1 2"} and {"b", "x&y"} become "a=1%202&b=x%26y". Escaping both sides keeps a
  // '&' or '=' inside a value from being read as a separator.
  for (const auto& [name, value] : form) {
    if (!r->postBody_.empty()) r->postBody_ += '&';
    r->postBody_ += Escape(name) + '=' + Escape(value);
  }
  return r;
}

std::unique_ptr<WebRequest> WebRequest::Get(const std::string& url) {
  std::unique_ptr<WebRequest> r(new WebRequest());
  r->url_ = url;
  r->settings_ = settings();
  return r;
}

WebRequest::~WebRequest() {
  // A request that was never sent is not known to Impl, so there is nothing to undo.
  if (sent_) Impl::Get().Detach(*this);
}

void WebRequest::SendWebRequest() {
  if (sent_) {
    Debug::LogWarning("web request to " + url_ + " was already sent");
    return;
  }
  // Set before the outcome is known, so a request that failed cannot be sent again either; a retry
  // needs a new object.
  sent_ = true;
  Impl& impl = Impl::Get();
  impl.Hook();
  if (Application::internetReachability() == NetworkReachability::NotReachable) {
    impl.failing.emplace_back(this, "no network");
    return;
  }
  impl.Start(*this);
}

WaitUntil WebRequest::Wait() const {
  // The condition holds a plain pointer to this request. If the request is never sent its result
  // stays InProgress and the wait does not end.
  return WaitUntil([this] { return isDone(); });
}

WebSettings& WebRequest::settings() {
  static WebSettings s;
  return s;
}

std::string WebRequest::Escape(const std::string& value) {
  // Letters, digits and -._~ stay; every other byte is %XX (the form curl_easy_escape makes).
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size() * 3);
  // Taken as unsigned so that bytes above 127 shift to an index from 0 to 15. The two bytes of "é"
  // in UTF-8, C3 and A9, become "%C3%A9".
  for (unsigned char c : value) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

int WebRequest::activeCount() {
  const Impl& impl = Impl::Get();
  // Queued failures count as active until Pump has reported them, so zero means that every request
  // sent and still alive has its result.
  return impl.transfers + static_cast<int>(impl.failing.size());
}

}  // namespace engine
