#pragma once
// Server: the game service client. It knows the service's base address, has one operation per
// exchange, and hands every request to the queue in `post`. When it starts it re-submits the
// requests stored while the device was offline.
#include <cstdint>
#include <string>
#include <vector>

#include "game/service/base_response.h"
#include "game/service/claims.h"
#include "game/service/http_post.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"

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
  void QuestionRateResponse(const ServiceReply& response);
  // Never stored: goes out at once through a drain of its own.
  void LoadLeaderBoard(DataList dataList, ReplyAction action, FailAction failed = nullptr);
  // Appends "unique_id" to the caller's list.
  void SendPersonalInformation(std::vector<Pair>& data, ReplyAction action, FailAction failed = nullptr);
  void GetUserInfo(ReplyAction action);
  void SendReport(DataList data, ReplyAction action, FailAction failed = nullptr);
  void SendAdsActivity(const std::string& type);
  void HasVideo(ReplyAction action);
  void UseAdvertise();
  // The one door to the service. `server` is the one a component was handed by its scene; false,
  // with the error "<who> has no service client; "<what>" not sent", when it was handed none.
  static bool Reaches(const Server* server, const std::string& who, const std::string& what);
  // Every exchange goes out through here: the fields, then "language" (the player's language,
  // in which the service writes its messages). False, with the error logged, without a queue.
  bool Send(const std::string& endpoint, DataList data, ReplyAction action, const std::string& requestKey);
  // A claim (see claims.h): kept in the store as pending until its answer is credited, once.
  bool Claim(const std::string& endpoint, std::vector<Pair> fields, const engine::Json& terms,
             claims::Live live = nullptr, FailAction failed = nullptr);
  static DataList InPlayersLanguage(DataList data);
  // A request that changes state on the service: kept in the store until it is answered.
  void Keep(const std::string& endpoint, std::vector<Pair> data, ReplyAction action, const std::string& requestKey,
            FailAction failed = nullptr);

  // The daily riddle of a day solved: kept while offline under "daily_solve_" and the day, and
  // sent with a request id so that a second sending is known as the same solve.
  void SolveDailyRiddle(std::int64_t day, const std::string& answer);
  // Today's riddle and this device's streak on the service.
  void GetDailyRiddle(ReplyAction action);

  void Start() override;

  // From the first start on, a save that fails shows the toast "save_failed" once a run; the
  // game plays on. True once the player has been told.
  static void WatchSaveFailures();
  static bool saveFailureTold;

 private:
  static Pair UniqueId();
  // The queue, or nullptr with the error "Server has no request queue; "<what>" not sent".
  HttpPost* Queue(const std::string& what) const;
};

}  // namespace lumvero
