#include "game/service/http_post.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <exception>
#include <optional>

#include "game/service/requests.h"
#include "sdk/engine/application.h"
#include "sdk/engine/json.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/web.h"

namespace lumvero {

namespace {
// Carrier and local network both count.
bool HasInternet() {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}
// How a finished exchange failed for the player, if it did: a reply that is not a JSON object
// is not the service's answer.
bool LooksLikeAnObject(const std::string& body) {
  const std::size_t first = body.find_first_not_of(" \t\r\n");
  return first != std::string::npos && body[first] == '{';
}

std::optional<OnlineFailure> FailureOf(const engine::WebRequest& request, bool readable) {
  switch (request.result()) {
    case engine::WebRequest::Result::Success:
      if (readable && LooksLikeAnObject(request.text())) return std::nullopt;
      return OnlineFailure::Refused;
    case engine::WebRequest::Result::ProtocolError: return OnlineFailure::Refused;
    default: break;
  }
  if (!HasInternet()) return OnlineFailure::Offline;
  const std::string& error = request.error();
  if (error.find("imed out") != std::string::npos || error.find("imeout") != std::string::npos)
    return OnlineFailure::TimedOut;
  return OnlineFailure::Unreachable;
}
}  // namespace

const engine::Json* ServiceReply::Document() const {
  if (!parsed_) {
    document_ = engine::ParseJson(text_);
    parsed_ = true;
  }
  return document_ ? &*document_ : nullptr;
}

// Counts open brackets for the depth, and opening brackets plus commas for the values: [1,2,3] has
// depth 1 and counts 3. Strings are skipped whole, so brackets and commas inside them don't count.
bool HttpPost::IsReadableReply(std::string_view text) {
  int depth = 0;
  long values = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    switch (*p) {
      case '"':
        // Skip the string; a quote after an odd run of backslashes does not end it.
        for (const char* q = p + 1;; q = p + 1) {
          p = static_cast<const char*>(std::memchr(q, '"', static_cast<std::size_t>(end - q)));
          // An unterminated string runs to the end of the text, which leaves nothing more to
          // count.
          if (!p) return true;
          std::size_t slashes = 0;
          while (p - slashes > q && p[-1 - static_cast<std::ptrdiff_t>(slashes)] == '\\') ++slashes;
          if (slashes % 2 == 0) break;
        }
        break;
      case '{':
      case '[':
        if (++depth > kMaxReplyDepth || ++values > kMaxReplyValues) return false;
        break;
      case '}':
      case ']':
        // Stray closing brackets can't take the depth below zero and so make room for deeper
        // nesting later.
        if (depth > 0) --depth;
        break;
      case ',':
        if (++values > kMaxReplyValues) return false;
        break;
      default:
        break;
    }
    ++p;
  }
  return true;
}

void HttpPost::Send(const std::string& url, DataList dataList, ReplyAction action, const std::string& requestKey,
                    FailAction failed) {
  if (HasInternet() || requestKey == kNotImportant) {
    Post(Request(url, std::move(dataList), std::move(action), nullptr, std::move(failed)));
    return;
  }
  Store(url, dataList, requestKey);
}

bool HttpPost::Resend(const std::string& url, DataList dataList, ReplyAction action, AnswerAction onAnswered) {
  if (!HasInternet()) return false;
  Post(Request(url, std::move(dataList), std::move(action), std::move(onAnswered)));
  return true;
}

void HttpPost::Keep(const Requests::Request& entry, ReplyAction action, FailAction failed) {
  const bool post = HasInternet() || entry.key == kNotImportant;
  Requests::Remember(entry, !post);
  if (!post) return;
  Post(Request(entry.url, entry.data, std::move(action), Delivered(entry), std::move(failed)));
}

AnswerAction HttpPost::Delivered(const Requests::Request& entry) {
  constexpr long kFirstServiceError = 500;
  constexpr long kFirstRefusal = 400;
  return [entry](long status) {
    const bool answered = status > 0 && status < kFirstServiceError;
    const bool refused = status >= kFirstRefusal && status < kFirstServiceError;
    if (entry.claim.empty() ? answered : refused) Requests::Forget(entry);
  };
}

void HttpPost::Post(Request request) {
  if (finished) {
    // Cleared before the transfer starts, so a Send made from its reply handler waits in line
    // instead of starting a second chain.
    finished = false;
    StartCoroutine(Transfer(std::move(request), [this](bool status) { OnFinish(status); }));
  } else {
    requests.push(std::move(request));
  }
}

void HttpPost::Send(const std::string& url, DataList dataList, ReplyAction action, FinishAction onFinished) {
  StartCoroutine(Upload(url, std::move(dataList), std::move(action), std::move(onFinished)));
}

// Only queues; the request goes out once SendAll or a running Send chain reaches it.
HttpPost& HttpPost::EnqueueRequest(Request request) {
  requests.push(std::move(request));
  return *this;
}

void HttpPost::SendAll() {
  if (requests.empty()) return;
  Request head = std::move(requests.front());
  requests.pop();
  // Calls SendAll again after each transfer, successful or not, until the queue is empty.
  StartCoroutine(Transfer(std::move(head), [this](bool) {
    if (!requests.empty()) SendAll();
  }));
}

// Ignores the status, so a failed post doesn't hold up the ones behind it. The flag stays false
// between two queued requests, which keeps later calls behind them.
void HttpPost::OnFinish(bool /*status*/) {
  if (requests.empty()) {
    finished = true;
    return;
  }
  Request head = std::move(requests.front());
  requests.pop();
  StartCoroutine(Transfer(std::move(head), [this](bool status) { OnFinish(status); }));
}

engine::Routine HttpPost::Upload(std::string url, DataList dataList, ReplyAction action, FinishAction onFinished) {
  return Transfer(Request(std::move(url), std::move(dataList), std::move(action)), std::move(onFinished));
}

engine::Routine HttpPost::Transfer(Request r, FinishAction onFinished) {
  std::vector<std::pair<std::string, std::string>> form;
  if (r.Data())
    for (const Pair& p : *r.Data()) form.emplace_back(p.first, p.second);
  auto request = engine::WebRequest::Post(r.Url(), form);
  request->SendWebRequest();
  if (r.Failed()) {
    // The player waits on it: given up after the interactive time-out.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(online::InteractiveTimeoutSeconds());
    co_await engine::WaitUntil([&] { return request->isDone() || std::chrono::steady_clock::now() >= deadline; });
    if (!request->isDone()) {
      engine::Debug::LogWarning("request to " + r.Url() + " given up: no answer in time");
      request.reset();
      online::ReportReached(false);
      r.Failed()(OnlineFailure::TimedOut);
      if (r.Answered()) r.Answered()(0);
      if (onFinished) onFinished(false);
      co_return;
    }
  } else {
    co_await request->Wait();
  }

  const auto result = request->result();
  const bool success = result == engine::WebRequest::Result::Success;
  online::ReportReached(result != engine::WebRequest::Result::ConnectionError);
  if (!success) engine::Debug::LogWarning("request to " + r.Url() + " failed: " + request->error());
  bool readable = true;
  std::optional<ServiceReply> reply;
  if (success && r.Action()) {
    const std::string& body = request->text();
    if (body.size() <= kForegroundReplyBytes) {
      readable = IsReadableReply(body);
      reply.emplace(body);
    } else {
      // Judged and parsed on a worker; the handler is given the ready document.
      engine::BackgroundParse parse(body, &HttpPost::IsReadableReply);
      co_await engine::WaitUntil([&parse] { return parse.ready(); });
      readable = parse.admitted();
      if (readable) reply.emplace(body, parse.Take());
    }
    if (!readable)
      engine::Debug::LogWarning("the reply of " + r.Url() + " is nested too deeply or holds too many values; ignored");
  }
  if (success && r.Action() && readable) {
    try {
      r.Action()(*reply);
    } catch (const std::exception& ex) {
      engine::Debug::LogWarning("The reply handler of " + r.Url() + " failed: " + ex.what());
    } catch (...) {
      engine::Debug::LogWarning("The reply handler of " + r.Url() + " failed");
    }
  }
  reply.reset();
  if (r.Failed()) {
    if (const auto failure = FailureOf(*request, readable)) r.Failed()(*failure);
  }
  // A 2xx that is not a JSON object did not come from the service (a portal, a proxy's page):
  // as good as no answer.
  const bool answered =
      (success && LooksLikeAnObject(request->text())) || result == engine::WebRequest::Result::ProtocolError;
  if (r.Answered()) r.Answered()(answered ? request->responseCode() : 0);
  if (onFinished) onFinished(success);
}

void HttpPost::Store(const std::string& url, const DataList& dataList, const std::string& requestKey) {
  Requests::Remember(Requests::Request{requestKey, url, dataList ? *dataList : std::vector<Pair>{}, ""}, true);
}

}  // namespace lumvero
