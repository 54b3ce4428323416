#include "game/service/http_post.h"

#include <algorithm>
#include <exception>

#include "game/service/requests.h"
#include "sdk/engine/application.h"
#include "sdk/engine/log.h"
#include "sdk/engine/web.h"

namespace lumvero {

namespace {
// Carrier and local network both count.
bool HasInternet() {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}
}  // namespace

void HttpPost::Send(const std::string& url, DataList dataList, ReplyAction action, const std::string& requestKey) {
  if (HasInternet() || requestKey == kNotImportant) {
    Post(Request(url, std::move(dataList), std::move(action)));
    return;
  }
  Store(url, dataList, requestKey);
}

bool HttpPost::Resend(const std::string& url, DataList dataList, FinishAction onAnswered) {
  if (!HasInternet()) return false;
  Post(Request(url, std::move(dataList), nullptr, std::move(onAnswered)));
  return true;
}

void HttpPost::Post(Request request) {
  if (finished) {
    finished = false;
    StartCoroutine(Transfer(std::move(request), [this](bool status) { OnFinish(status); }));
  } else {
    requests.push(std::move(request));
  }
}

void HttpPost::Send(const std::string& url, DataList dataList, ReplyAction action, FinishAction onFinished) {
  StartCoroutine(Upload(url, std::move(dataList), std::move(action), std::move(onFinished)));
}

HttpPost& HttpPost::EnqueueRequest(Request request) {
  requests.push(std::move(request));
  return *this;
}

void HttpPost::SendAll() {
  if (requests.empty()) return;
  Request head = std::move(requests.front());
  requests.pop();
  StartCoroutine(Transfer(std::move(head), [this](bool) {
    if (!requests.empty()) SendAll();
  }));
}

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
  co_await request->Wait();

  const auto result = request->result();
  const bool success = result == engine::WebRequest::Result::Success;
  if (!success) engine::Debug::LogWarning("request to " + r.Url() + " failed: " + request->error());
  if (success && r.Action()) {
    try {
      r.Action()(request->text());
    } catch (const std::exception& ex) {
      engine::Debug::LogWarning("The reply handler of " + r.Url() + " failed: " + ex.what());
    } catch (...) {
      engine::Debug::LogWarning("The reply handler of " + r.Url() + " failed");
    }
  }
  if (r.Answered()) r.Answered()(success || result == engine::WebRequest::Result::ProtocolError);
  if (onFinished) onFinished(success);
}

void HttpPost::Store(const std::string& url, const DataList& dataList, const std::string& requestKey) {
  Requests stored = Requests::Load(R"({"requests":[]})");
  Requests::Request entry{requestKey, url, dataList ? *dataList : std::vector<Pair>{}};
  auto same = std::find_if(stored.requests.begin(), stored.requests.end(),
                           [&](const Requests::Request& r) { return r.key == requestKey; });
  if (same != stored.requests.end())
    *same = std::move(entry);
  else
    stored.requests.push_back(std::move(entry));
  stored.Save();
}

}  // namespace lumvero
