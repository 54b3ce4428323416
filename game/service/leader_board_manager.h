#pragma once
// The leaderboard screen: the day, week and month lists of top players kept by the game service,
// fetched when the screen opens and shown one row per player in the service's order.
#include <string>
#include <vector>

#include "game/service/base_response.h"
#include "game/service/server.h"
#include "game/text/custom_text.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"

namespace lumvero {

// The reply of "LeaderBoard".
struct LeaderBoardResponse {
  struct Face {
    int eye = 0, mouth = 0, hair = 0, extra = 0;
    void Read(const engine::Json& j);
  };
  struct Player {
    int rank = 0;
    std::string name;
    int age = 0;
    int sex = 0;
    std::string money;  // shown as the service sent it
    int level = 0;
    Face face;
    void Read(const engine::Json& j);
  };
  std::vector<Player> monthTopPlayers;
  std::vector<Player> weekTopPlayers;
  std::vector<Player> dayTopPlayers;
  void Read(const engine::Json& j);
};

// A row of a list.
class Player : public engine::Component {
 public:
  static constexpr std::size_t kLongestName = 20;
  static constexpr std::size_t kLongestMoney = 16;

  engine::Ref<CustomText> name, rate, money, level;

  // Rank and level in decimal, the name and the money as sent (each bounded to one short line).
  void Synchronize(const LeaderBoardResponse::Player& player);
};

class LeaderBoardManager : public engine::Component {
 public:
  static constexpr std::size_t kMostRows = 100;

  engine::Ref<Server> server;           // the scene's, set in the scene
  engine::Prefab playerInstance;        // the row copied for every entry; it holds a Player
  std::size_t mostRows = kMostRows;     // per list, as many as the screen has room for; the rest is cut
  engine::Ref<engine::GameObject> dayTopPlayersHolder, weekTopPlayersHolder, monthTopPlayersHolder;
  // Shown while the last ask failed ("could not load — try again"); its button calls Reload.
  engine::Ref<engine::GameObject> failedNote;

  // Asks for the lists (never stored for later); the reply fills day, week and month in turn.
  void Load();
  // Removes the rows shown and asks again (the screen opened once more); a reply to an earlier
  // ask is then dropped.
  void Reload();
  void LoadPlayers(const std::vector<LeaderBoardResponse::Player>& players, engine::GameObject* holder);

  void Start() override { Load(); }

 private:
  void OnReply(const ServiceReply& reply, int ask);
  void OnFailed(int ask);
  int ask_ = 0;
};

}  // namespace lumvero
