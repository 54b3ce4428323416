#include "game/service/offline_mark.h"

#include "game/progress/utility.h"
#include "game/service/online_failure.h"

namespace lumvero {

bool OfflineMark::Offline() { return !Utility::HasInternet() || !online::ServiceReachable(); }

void OfflineMark::Update() {
  if (!mark) return;
  const bool offline = Offline();
  if (mark->activeSelf() != offline) mark->SetActive(offline);
}

}  // namespace lumvero
