#include "game/service/leader_board_manager.h"

#include "game/platform/bounded_text.h"
#include "sdk/engine/application.h"
#include "sdk/engine/bind.h"
#include "sdk/engine/json.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/core/scene.h"

namespace lumvero {

void LeaderBoardResponse::Face::Read(const engine::Json& j) {
  engine::ReadField(j, "eye", eye);
  engine::ReadField(j, "mouth", mouth);
  engine::ReadField(j, "hair", hair);
  engine::ReadField(j, "extra", extra);
}

void LeaderBoardResponse::Player::Read(const engine::Json& j) {
  engine::ReadField(j, "rank", rank);
  engine::ReadField(j, "name", name);
  engine::ReadField(j, "age", age);
  engine::ReadField(j, "sex", sex);
  engine::ReadField(j, "money", money);
  engine::ReadField(j, "level", level);
  engine::ReadField(j, "face", face);
}

void LeaderBoardResponse::Read(const engine::Json& j) {
  engine::ReadField(j, "monthTopPlayers", monthTopPlayers);
  engine::ReadField(j, "weekTopPlayers", weekTopPlayers);
  engine::ReadField(j, "dayTopPlayers", dayTopPlayers);
}

void Player::Synchronize(const LeaderBoardResponse::Player& player) {
  if (rate) rate->SetText(player.rank);
  // Name and money are passed through BoundedLine, each with its own limit, before they reach
  // their labels.
  if (name) name->SetText(BoundedLine(player.name, kLongestName));
  if (money) money->SetText(BoundedLine(player.money, kLongestMoney));
  if (level) level->SetText(player.level);
}

void LeaderBoardManager::Load() {
  if (!Server::Reaches(server.get(), "LeaderBoardManager", "LeaderBoard")) return;
  const int ask = ++ask_;
  if (failedNote) failedNote->SetActive(false);
  server->LoadLeaderBoard(
      std::vector<Pair>{Pair("unique_id", engine::SystemInfo::deviceUniqueIdentifier())},
      engine::Bind(*this,
                   [ask](LeaderBoardManager& manager, const ServiceReply& reply) { manager.OnReply(reply, ask); }),
      engine::Bind(*this, [ask](LeaderBoardManager& manager, OnlineFailure) { manager.OnFailed(ask); }));
}

void LeaderBoardManager::Reload() {
  for (engine::GameObject* holder : {dayTopPlayersHolder.get(), weekTopPlayersHolder.get(), monthTopPlayersHolder.get()})
    if (holder)
      for (const auto& row : holder->children()) engine::Destroy(*row);
  Load();
}

void LeaderBoardManager::OnReply(const ServiceReply& reply, int ask) {
  if (ask != ask_) return;  // an earlier ask; a newer one is on its way
  std::optional<LeaderBoardResponse> response = reply.Record<LeaderBoardResponse>();
  if (!response) return;
  LoadPlayers(response->dayTopPlayers, dayTopPlayersHolder.get());
  LoadPlayers(response->weekTopPlayers, weekTopPlayersHolder.get());
  LoadPlayers(response->monthTopPlayers, monthTopPlayersHolder.get());
}

void LeaderBoardManager::OnFailed(int ask) {
  if (ask != ask_) return;
  if (failedNote) failedNote->SetActive(true);
}

// Only adds rows; removing old ones is left to Reload.
void LeaderBoardManager::LoadPlayers(const std::vector<LeaderBoardResponse::Player>& players,
                                     engine::GameObject* holder) {
  if (!holder || !playerInstance) return;
  std::size_t shown = 0;
  for (const LeaderBoardResponse::Player& entry : players) {
    // The count is compared before it is raised: with a limit of 3, entries 0, 1 and 2 get rows
    // and the fourth ends the loop.
    if (shown++ == mostRows) break;
    engine::GameObject& row = engine::Instantiate(playerInstance, *holder);
    if (Player* p = row.GetComponent<Player>()) p->Synchronize(entry);
  }
}

}  // namespace lumvero
