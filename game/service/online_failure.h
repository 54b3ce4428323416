#pragma once
// How an online action failed, the short message the player is told for it, and whether the
// game service could be reached by the last exchange (the menu's offline mark).
#include <functional>
#include <string>

namespace lumvero {

enum class OnlineFailure {
  Offline,      // the device has no network
  Unreachable,  // no answer: connection refused or reset, bad certificate, a reply too large
  Refused,      // the service answered with an error, or with something that is not its answer
  TimedOut,     // no whole answer within the time allowed
};

using FailAction = std::function<void(OnlineFailure)>;

namespace online {

// The term of the message for a failure ("online_offline", "online_unreachable", ...).
const char* TermOf(OnlineFailure failure);
// Shows that message in a toast, in the player's language.
void Tell(OnlineFailure failure);
// A fail action that tells the player and then runs `then` (when set).
FailAction TellAnd(std::function<void()> then = nullptr);

// Seconds an interactive request (one the player waits on) may take; 15 unless set.
double InteractiveTimeoutSeconds();
void SetInteractiveTimeoutSeconds(double seconds);

// False from an exchange that got no answer until one that gets an answer (any HTTP status).
bool ServiceReachable();
void ReportReached(bool reached);

}  // namespace online
}  // namespace lumvero
