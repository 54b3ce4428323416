#include "game/service/online_failure.h"

#include "game/platform/android_utility.h"
#include "sdk/l10n/localization_manager.h"

namespace lumvero::online {

namespace {
constexpr double kDefaultInteractiveTimeout = 15;
double interactiveTimeout = kDefaultInteractiveTimeout;
bool reachable = true;
}  // namespace

const char* TermOf(OnlineFailure failure) {
  switch (failure) {
    case OnlineFailure::Offline: return "online_offline";
    case OnlineFailure::Unreachable: return "online_unreachable";
    case OnlineFailure::Refused: return "online_refused";
    case OnlineFailure::TimedOut: return "online_timed_out";
  }
  return "online_unreachable";
}

void Tell(OnlineFailure failure) {
  AndroidUtility::ShowToast(l10n::LocalizationManager::GetTranslation(TermOf(failure)));
}

FailAction TellAnd(std::function<void()> then) {
  return [then = std::move(then)](OnlineFailure failure) {
    Tell(failure);
    if (then) then();
  };
}

double InteractiveTimeoutSeconds() { return interactiveTimeout; }
void SetInteractiveTimeoutSeconds(double seconds) {
  interactiveTimeout = seconds > 0 ? seconds : kDefaultInteractiveTimeout;
}

bool ServiceReachable() { return reachable; }
void ReportReached(bool reached) { reachable = reached; }

}  // namespace lumvero::online
