#pragma once
// Server: the game service client. It knows the service's base address, has one operation per
// exchange, and hands every request to the queue in `post`. When it starts it re-submits the
// requests stored while the device was offline.
#include <string>
#include <vector>

#include "game/service/base_response.h"
#include "game/service/http_post.h"
#include "sdk/engine/game_object.h"
#include "sdk/engine/object.h"

namespace lumvero {

class Server : public engine::Component {
 public:
  // The reply of "GetUserInfo".
  struct PersonalInformation : BaseResponse {
    std::string gender;  // "male", "female", or empty when the service has no profile
    int age = 0;
    std::string phone_number;
    std::string alias_name;

    void Read(const engine::Json& j);
  };

  static constexpr const char* kServicePath = "/apps/Lumvero.php/Service/";
  static constexpr const char* kDefaultServiceHost = "qelno.com";
  // The service host, a build setting ("host" or "host:port"); tests and the command line set it.
  static const std::string& ServiceHost();
  static void SetServiceHost(std::string host);

  engine::Ref<HttpPost> post;  // set in the scene

  // "https" from API level 20 up, else "http"; then "://", the host and the service path.
  std::string BaseUrl() const;
  // A stored request's address on today's service host: the service may have moved since it was
  // stored (a new port, another host); addresses outside the service path are kept.
  std::string CurrentAddress(const std::string& storedUrl) const;
  HttpPost* GetHttp() const { return post.get(); }

  // Appends "unique_id" to the caller's list, then sends it without a callback.
  void AddUserActivity(std::vector<Pair>& data, const std::string& requestKey);
  void SendQuestionRate(int level, int rate);
  // Shows the reply's message in a toast when there is one.
  void QuestionRateResponse(const std::string& response);
  // Never stored: goes out at once through a drain of its own.
  void LoadLeaderBoard(DataList dataList, ReplyAction action);
  // Appends "unique_id" to the caller's list.
  void SendPersonalInformation(std::vector<Pair>& data, ReplyAction action);
  void GetUserInfo(ReplyAction action);
  void SendReport(DataList data, ReplyAction action);
  void SendAdsActivity(const std::string& type);
  void HasVideo(ReplyAction action);
  void UseAdvertise();
  // Every exchange goes out through here: the fields, then "language" (the player's language,
  // in which the service writes its messages).
  void Send(const std::string& endpoint, DataList data, ReplyAction action, const std::string& requestKey);
  static DataList InPlayersLanguage(DataList data);

  void Start() override;

  // From the first start on, a save that fails shows the toast "save_failed" once a run; the
  // game plays on. True once the player has been told.
  static void WatchSaveFailures();
  static bool saveFailureTold;

 private:
  static Pair UniqueId();
};

}  // namespace lumvero
