/*
 * Destroys its own object at Start unless Utility reports a first run.
 */
#include "game/screens/is_first_time.h"

#include "game/progress/utility.h"

namespace lumvero {

void IsFirstTime::Start() {
  if (!Utility::IsFirstTimeStartGame()) engine::Destroy(gameObject());
}

}  // namespace lumvero
