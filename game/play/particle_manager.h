#pragma once
// ParticleManager: the win particles of the play scene, played and stopped as one group.
#include <vector>

#include "sdk/engine/animator.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/core/rect_transform.h"

namespace lumvero {

class ParticleManager : public engine::Component {
 public:
  std::vector<engine::Ref<engine::ParticleSystem>> p;
  engine::Ref<engine::RectTransform> winParticleTarget;  // may be missing

  void Play();
  void Stop();
  // Turns every system in p to face winParticleTarget, when there is one.
  void SetTarget();
};

}  // namespace lumvero
