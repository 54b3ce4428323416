#include "game/service/server.h"

#include "game/platform/android_utility.h"
#include "game/service/claims.h"
#include "game/service/requests.h"
#include "sdk/engine/application.h"
#include "sdk/engine/bind.h"
#include "sdk/engine/json.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/prefs.h"
#include "sdk/l10n/localization_manager.h"

namespace lumvero {

namespace {
std::string& Host() {
  // Created at the first call, so it is ready even when the host is set while other static objects
  // are still being built.
  static std::string host = Server::kDefaultServiceHost;
  return host;
}
constexpr int kFirstSecureSdk = 20;
}  // namespace

void Server::PersonalInformation::Read(const engine::Json& j) {
  BaseResponse::Read(j);
  engine::ReadField(j, "gender", gender);
  engine::ReadField(j, "age", age);
  engine::ReadField(j, "phone_number", phone_number);
  engine::ReadField(j, "alias_name", alias_name);
}

const std::string& Server::ServiceHost() { return Host(); }
void Server::SetServiceHost(std::string host) { Host() = std::move(host); }

std::string Server::BaseUrl() const {
  const std::string scheme = AndroidUtility::GetSdkInt() >= kFirstSecureSdk ? "https" : "http";
  return scheme + "://" + Host() + kServicePath;
}

std::string Server::CurrentAddress(const std::string& storedUrl) const {
  const std::size_t path = storedUrl.find(kServicePath);
  // What follows the service path is kept, and everything before it is replaced: an old http
  // address ending in "UseAdvertise" becomes today's scheme, host and path with "UseAdvertise"
  // after it.
  if (path == std::string::npos) return storedUrl;
  return BaseUrl() + storedUrl.substr(path + std::char_traits<char>::length(kServicePath));
}

Pair Server::UniqueId() { return Pair("unique_id", engine::SystemInfo::deviceUniqueIdentifier()); }

bool Server::Reaches(const Server* server, const std::string& who, const std::string& what) {
  if (server) return true;
  engine::Debug::LogError(who + " has no service client; \"" + what + "\" not sent");
  return false;
}

HttpPost* Server::Queue(const std::string& what) const {
  if (!post) engine::Debug::LogError("Server has no request queue; \"" + what + "\" not sent");
  return post.get();
}

bool Server::Send(const std::string& endpoint, DataList data, ReplyAction action, const std::string& requestKey) {
  HttpPost* queue = Queue(endpoint);
  if (queue) queue->Send(BaseUrl() + endpoint, InPlayersLanguage(std::move(data)), std::move(action), requestKey);
  return queue != nullptr;
}

bool Server::Claim(const std::string& endpoint, std::vector<Pair> fields, const engine::Json& terms, claims::Live live,
                   FailAction failed) {
  HttpPost* queue = Queue(endpoint);
  if (queue) claims::Send(*queue, BaseUrl() + endpoint, std::move(fields), terms, std::move(live), std::move(failed));
  return queue != nullptr;
}

DataList Server::InPlayersLanguage(DataList data) {
  if (data) data->emplace_back("language", l10n::LocalizationManager::CurrentLanguage());
  return data;
}

void Server::Keep(const std::string& endpoint, std::vector<Pair> data, ReplyAction action,
                  const std::string& requestKey, FailAction failed) {
  if (HttpPost* queue = Queue(endpoint))
    queue->Keep(Requests::Request::Kept(requestKey, BaseUrl() + endpoint, *InPlayersLanguage(std::move(data))),
                std::move(action), std::move(failed));
}

void Server::AddUserActivity(std::vector<Pair>& data, const std::string& requestKey) {
  data.push_back(UniqueId());
  Keep("AddUserActivity", data, nullptr, requestKey);
}

void Server::SendQuestionRate(int level, int rate) {
  Keep("AddQuestionRate",
       std::vector<Pair>{UniqueId(), Pair("level", std::to_string(level)), Pair("rate", std::to_string(rate))},
       engine::Bind(*this, &Server::QuestionRateResponse), "level_rate_" + std::to_string(level));
}

void Server::QuestionRateResponse(const ServiceReply& response) {
  // Only the message is read, which every reply record shares.
  auto reply = response.Record<BaseResponse>();
  if (reply && !reply->message.empty()) AndroidUtility::ShowToast(reply->message);
}

void Server::LoadLeaderBoard(DataList dataList, ReplyAction action, FailAction failed) {
  if (HttpPost* queue = Queue("LeaderBoard"))
    queue
        ->EnqueueRequest(HttpPost::Request(BaseUrl() + "LeaderBoard", InPlayersLanguage(std::move(dataList)),
                                           std::move(action), nullptr, std::move(failed)))
        .SendAll();
}

void Server::SendPersonalInformation(std::vector<Pair>& data, ReplyAction action, FailAction failed) {
  data.push_back(UniqueId());
  Keep("AddPersonalInformation", data, std::move(action), "personal_info", std::move(failed));
}

void Server::GetUserInfo(ReplyAction action) {
  Send("GetUserInfo", std::vector<Pair>{UniqueId()}, std::move(action), "userInfo");
}

void Server::SendReport(DataList data, ReplyAction action, FailAction failed) {
  Keep("SendReport", data.value_or(std::vector<Pair>{}), std::move(action), "report", std::move(failed));
}

void Server::SendAdsActivity(const std::string& type) {
  Keep("AddUserAdvertiseActivity", std::vector<Pair>{UniqueId(), Pair("type", type)}, nullptr, HttpPost::kNotImportant);
}

void Server::SolveDailyRiddle(std::int64_t day, const std::string& answer) {
  const Pair id = UniqueId();
  const std::string requestId = id.second + "-daily-" + std::to_string(day);
  Send("SolveDailyRiddle",
       std::vector<Pair>{id, Pair("day", std::to_string(day)), Pair("answer", answer), Pair("request_id", requestId)},
       nullptr, "daily_solve_" + std::to_string(day));
}

void Server::GetDailyRiddle(ReplyAction action) {
  Send("GetDailyRiddle", std::vector<Pair>{UniqueId()}, std::move(action), HttpPost::kNotImportant);
}

void Server::HasVideo(ReplyAction action) {
  Send("HasVideoAdvertise", std::vector<Pair>{UniqueId()}, std::move(action), HttpPost::kNotImportant);
}

void Server::UseAdvertise() { Keep("UseAdvertise", std::vector<Pair>{UniqueId()}, nullptr, HttpPost::kNotImportant); }

bool Server::saveFailureTold = false;

void Server::WatchSaveFailures() {
  static bool watching = false;
  // The listener is added once per process, however many Server objects start; without the flag
  // each start would add another.
  if (watching) return;
  watching = true;
  engine::PlayerPrefs::writeFailed().AddListener([](const std::string&) {
    if (saveFailureTold) return;
    saveFailureTold = true;
    AndroidUtility::ShowToast(l10n::LocalizationManager::GetTranslation("save_failed"));
  });
}

void Server::Start() {
  WatchSaveFailures();
  // Without a queue the stored requests stay stored for a Server that has one.
  if (!post) {
    engine::Debug::LogError("Server has no request queue; stored requests kept");
    return;
  }
  // Each entry stays stored until the service has answered its send, so a send that fails (or
  // a crash meanwhile) loses nothing; each goes out once per start, in stored order, with its
  // request id, so the service carries out none twice. A claim's answer is credited here.
  // Offline, all stay as they are.
  Requests stored = Requests::Load("{}");
  if (stored.requests.empty()) {
    engine::PlayerPrefs::SetString(Requests::kPrefsKey, "{}");
    return;
  }
  for (const Requests::Request& r : stored.requests) {
    ReplyAction settle;
    if (!r.claim.empty()) settle = [entry = r](const ServiceReply& reply) { claims::Settle(entry, reply); };
    if (!post->Resend(CurrentAddress(r.url), r.data, std::move(settle), HttpPost::Delivered(r))) break;
  }
}

}  // namespace lumvero
