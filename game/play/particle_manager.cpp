/*
 * Drives a group of particle systems together and aims them by turning their transforms, skipping
 * empty references.
 */
#include "game/play/particle_manager.h"

#include <cmath>
#include <numbers>

namespace lumvero {

void ParticleManager::Play() {
  for (auto& system : p)
    if (system) system->Play();
}

void ParticleManager::Stop() {
  for (auto& system : p)
    if (system) system->Stop();
}

void ParticleManager::SetTarget() {
  if (!winParticleTarget) return;
  const engine::Vector2 target = winParticleTarget->position();
  for (auto& system : p) {
    if (!system) continue;
    engine::RectTransform& rect = system->transform();
    const engine::Vector2 from = rect.position();
    const engine::Vector2 d = target - from;
    if (d.x == 0 && d.y == 0) continue;
    // The systems emit along their local up axis.
    const float degrees = static_cast<float>(std::atan2(d.y, d.x) * 180.0 / std::numbers::pi) - 90.0f;
    // rotationZ is relative to the parent, so the parent's total rotation comes off: a target
    // straight to the right gives -90, and under a parent turned by 30 it becomes -120.
    const float parentRotation = rect.parent() ? rect.parent()->totalRotation() : 0.0f;
    rect.rotationZ = degrees - parentRotation;
  }
}

}  // namespace lumvero
