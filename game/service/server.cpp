#include "game/service/server.h"

#include "game/platform/android_utility.h"
#include "game/service/requests.h"
#include "sdk/engine/application.h"
#include "sdk/engine/bind.h"
#include "sdk/engine/json.h"
#include "sdk/engine/log.h"
#include "sdk/engine/prefs.h"
#include "sdk/l10n/localization_manager.h"

namespace lumvero {

namespace {
std::string& Host() {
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
  if (path == std::string::npos) return storedUrl;
  return BaseUrl() + storedUrl.substr(path + std::char_traits<char>::length(kServicePath));
}

Pair Server::UniqueId() { return Pair("unique_id", engine::SystemInfo::deviceUniqueIdentifier()); }

void Server::Send(const std::string& endpoint, DataList data, ReplyAction action, const std::string& requestKey) {
  if (!post) {
    engine::Debug::LogError("Server has no request queue; \"" + endpoint + "\" not sent");
    return;
  }
  post->Send(BaseUrl() + endpoint, InPlayersLanguage(std::move(data)), std::move(action), requestKey);
}

DataList Server::InPlayersLanguage(DataList data) {
  if (data) data->emplace_back("language", l10n::LocalizationManager::CurrentLanguage());
  return data;
}

void Server::AddUserActivity(std::vector<Pair>& data, const std::string& requestKey) {
  data.push_back(UniqueId());
  Send("AddUserActivity", data, nullptr, requestKey);
}

void Server::SendQuestionRate(int level, int rate) {
  Send("AddQuestionRate",
       std::vector<Pair>{UniqueId(), Pair("level", std::to_string(level)), Pair("rate", std::to_string(rate))},
       engine::Bind(*this, &Server::QuestionRateResponse), "level_rate_" + std::to_string(level));
}

void Server::QuestionRateResponse(const std::string& response) {
  // Only the message is read, which every reply record shares.
  auto reply = engine::ReadRecord<BaseResponse>(response);
  if (reply && !reply->message.empty()) AndroidUtility::ShowToast(reply->message);
}

void Server::LoadLeaderBoard(DataList dataList, ReplyAction action) {
  if (!post) {
    engine::Debug::LogError("Server has no request queue; \"LeaderBoard\" not sent");
    return;
  }
  post->EnqueueRequest(
          HttpPost::Request(BaseUrl() + "LeaderBoard", InPlayersLanguage(std::move(dataList)), std::move(action)))
      .SendAll();
}

void Server::SendPersonalInformation(std::vector<Pair>& data, ReplyAction action) {
  data.push_back(UniqueId());
  Send("AddPersonalInformation", data, std::move(action), "personal_info");
}

void Server::GetUserInfo(ReplyAction action) {
  Send("GetUserInfo", std::vector<Pair>{UniqueId()}, std::move(action), "userInfo");
}

void Server::SendReport(DataList data, ReplyAction action) {
  Send("SendReport", std::move(data), std::move(action), "report");
}

void Server::SendAdsActivity(const std::string& type) {
  Send("AddUserAdvertiseActivity", std::vector<Pair>{UniqueId(), Pair("type", type)}, nullptr,
       HttpPost::kNotImportant);
}

void Server::HasVideo(ReplyAction action) {
  Send("HasVideoAdvertise", std::vector<Pair>{UniqueId()}, std::move(action), HttpPost::kNotImportant);
}

void Server::UseAdvertise() {
  Send("UseAdvertise", std::vector<Pair>{UniqueId()}, nullptr, HttpPost::kNotImportant);
}

bool Server::saveFailureTold = false;

void Server::WatchSaveFailures() {
  static bool watching = false;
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
  // a crash meanwhile) loses nothing; each goes out once per start. Offline, all stay as they are.
  Requests stored = Requests::Load("{}");
  if (stored.requests.empty()) {
    engine::PlayerPrefs::SetString(Requests::kPrefsKey, "{}");
    return;
  }
  for (const Requests::Request& r : stored.requests) {
    const bool sent = post->Resend(CurrentAddress(r.url), r.data, [entry = r](bool answered) {
      if (answered) Requests::Forget(entry);
    });
    if (!sent) break;
  }
}

}  // namespace lumvero
