#include "game/service/claims.h"

#include "game/service/server.h"

#include "game/progress/state.h"
#include "game/progress/store.h"
#include "game/progress/wallet.h"
#include "game/service/invitation_system.h"
#include "game/service/server_response.h"
#include "sdk/engine/json.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/core/scene.h"

namespace lumvero::claims {

namespace {

using engine::PlayerPrefs;

constexpr int kFreshLevel = 1;
constexpr int kPenaltyFloor = 100;

int IntTerm(const engine::Json& terms, const char* name) {
  auto it = terms.find(name);
  return it != terms.end() && it->is_number_integer() ? it->get<int>() : 0;
}

std::string Kind(const engine::Json& terms) {
  auto it = terms.find("kind");
  return it != terms.end() && it->is_string() ? it->get<std::string>() : "";
}

engine::Json TermsOf(const Requests::Request& entry) {
  auto terms = engine::ParseJson(entry.claim);
  return terms && terms->is_object() ? *terms : engine::Json::object();
}

void AddCoins(int coins) {
  if (coins != 0) Store::Grant(coins);
}

// Applies an action the service confirmed, once per action id.
void ApplyAction(int actionId, const std::function<void()>& apply) {
  if (InvitationSystem::IsSettled(actionId)) return;
  apply();
  InvitationSystem::MarkSettled(actionId);
}

// A penalty never leaves fewer than kPenaltyFloor coins. Settle counts the labels after its commit.
void Charge(int coins) {
  const int after = State::CurrentMoney < coins + kPenaltyFloor ? kPenaltyFloor : State::CurrentMoney - coins;
  wallet::Pay(wallet::Payment(after - State::CurrentMoney).Uncounted());
}

void Restore(int levelReached, int money) {
  const auto levels = [levelReached] {
    if (levelReached <= kFreshLevel) return;
    State::CurrentLevelReached = levelReached;
    State::LevelFinished = levelReached - 1;
  };
  wallet::Pay(wallet::Payment(money > 0 ? money - State::CurrentMoney : 0).Recording(levels).Uncounted());
}

// The answer's own effect, inside the settling commit. True when progress was replaced.
bool Apply(const engine::Json& terms, const engine::Json& reply) {
  const std::string kind = Kind(terms);
  BaseResponse head;
  head.Read(reply);
  if (!head.status) return false;
  if (kind == kDailyReward || kind == kFriendCode) {
    AddCoins(IntTerm(reply, "coins"));
  } else if (kind == kPayout) {
    AddCoins(reply.contains("coins") ? IntTerm(reply, "coins") : IntTerm(terms, "coins"));
  } else if (kind == kPrize) {
    ApplyAction(IntTerm(terms, "action_id"), [&] { AddCoins(IntTerm(terms, "coins")); });
  } else if (kind == kPenalty) {
    ApplyAction(IntTerm(terms, "action_id"), [&] { Charge(IntTerm(terms, "coins")); });
  } else if (kind == kProgress) {
    bool restored = false;
    ApplyAction(IntTerm(terms, "action_id"), [&] {
      Restore(IntTerm(terms, "level_reached"), IntTerm(terms, "money"));
      restored = true;
    });
    return restored;
  } else {
    engine::Debug::LogWarning("a claim of unknown kind \"" + kind + "\" is dropped unpaid");
  }
  return false;
}

}  // namespace

void Send(HttpPost& post, const std::string& url, std::vector<Pair> fields, const engine::Json& terms, Live live,
          FailAction failed) {
  const Requests::Request entry = Requests::Request::Kept(
      HttpPost::kNotImportant, url, *Server::InPlayersLanguage(std::move(fields)), terms.dump());
  post.Keep(
      entry,
      [entry, live = std::move(live)](const ServiceReply& reply) {
        const bool settled = Settle(entry, reply);
        if (live) live(reply, settled);
      },
      std::move(failed));
}

bool Settle(const Requests::Request& entry, const ServiceReply& reply) {
  const engine::Json* parsed = reply.Document();
  if (!parsed || !parsed->is_object()) {
    engine::Debug::LogWarning("the answer of a claim is not readable; it is asked again at the next start");
    return false;
  }
  const engine::Json terms = TermsOf(entry);
  bool settled = false;
  bool restored = false;
  PlayerPrefs::Transaction([&] {
    if (!Requests::Forget(entry)) return;  // settled by an earlier answer
    restored = Apply(terms, *parsed);
    settled = true;
  });
  if (settled) wallet::Refresh();
  // Every screen starts again from the restored progress.
  if (restored) engine::SceneManager::LoadScene(0);
  return settled;
}

bool IsPending(const std::string& kind, int actionId) {
  for (const Requests::Request& r : Requests::Load("{}").requests) {
    if (r.claim.empty()) continue;
    const engine::Json terms = TermsOf(r);
    if (Kind(terms) == kind && (actionId == 0 || IntTerm(terms, "action_id") == actionId)) return true;
  }
  return false;
}

}  // namespace lumvero::claims
