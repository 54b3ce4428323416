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
    if (finished) {
      finished = false;
      StartCoroutine(Upload(url, std::move(dataList), std::move(action), [this](bool status) { OnFinish(status); }));
    } else {
      requests.emplace(url, std::move(dataList), std::move(action));
    }
    return;
  }
  Store(url, dataList, requestKey);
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
  StartCoroutine(Upload(head.Url(), head.Data(), head.Action(), [this](bool) {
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
  StartCoroutine(Upload(head.Url(), head.Data(), head.Action(), [this](bool status) { OnFinish(status); }));
}

engine::Routine HttpPost::Upload(std::string url, DataList dataList, ReplyAction action, FinishAction onFinished) {
  std::vector<std::pair<std::string, std::string>> form;
  if (dataList)
    for (const Pair& p : *dataList) form.emplace_back(p.first, p.second);
  auto request = engine::WebRequest::Post(url, form);
  request->SendWebRequest();
  co_await request->Wait();

  const bool success = request->result() == engine::WebRequest::Result::Success;
  if (success && action) {
    try {
      action(request->text());
    } catch (const std::exception& ex) {
      engine::Debug::LogWarning("The reply handler of " + url + " failed: " + ex.what());
    } catch (...) {
      engine::Debug::LogWarning("The reply handler of " + url + " failed");
    }
  }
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
