#pragma once
// Claims: requests whose answer gives (or takes) coins or progress. A claim is written to the
// store as pending, with what it credits, before it is sent; its answer is credited in one commit
// with forgetting it, so a claim is credited once however often it is asked. A claim still
// stored at the next start is asked again with the same request id (Server re-sends it), and the
// service answers a repeat as it answered the first.
#include <functional>
#include <string>
#include <vector>

#include "game/service/http_post.h"
#include "game/service/requests.h"
#include "sdk/engine/json_fwd.h"

namespace lumvero::claims {

// Kinds of claim, with the terms each keeps beside "kind".
constexpr const char* kDailyReward = "daily_reward";  // coins come with the answer
constexpr const char* kFriendCode = "friend_code";    // coins come with the answer
constexpr const char* kPayout = "payout";             // "coins" (the answer's own "coins" wins)
constexpr const char* kPrize = "prize";               // "action_id", "coins"
constexpr const char* kPenalty = "penalty";           // "action_id", "coins"
constexpr const char* kProgress = "progress";         // "action_id", "level_reached", "money"

// Called with the reply once a live claim is answered; settledNow is false when the reply could
// not be read or the claim had already been settled.
using Live = std::function<void(const std::string& reply, bool settledNow)>;

// Keeps and sends a claim of terms["kind"]; live runs in this scene only.
// With `failed`, the claim is interactive (HttpPost::Request); it stays kept all the same.
void Send(HttpPost& post, const std::string& url, std::vector<Pair> fields, const engine::Json& terms,
          Live live = nullptr, FailAction failed = nullptr);
// Credits a stored claim's answer and forgets the claim, in one commit. False when the reply is
// not readable (the claim stays, to be asked again) or the claim was settled already.
bool Settle(const Requests::Request& entry, const ServiceReply& reply);
// True while a claim of this kind waits for its answer; with an action id, a claim for that action.
bool IsPending(const std::string& kind, int actionId = 0);

}  // namespace lumvero::claims
