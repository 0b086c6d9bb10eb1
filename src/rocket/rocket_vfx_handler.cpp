/*
 * Scales the rocket's two jets up on the first ignition: Awake subscribes to the manager, and Jets
 * or OnDestroy, whichever comes first, unsubscribes.
 */
#include "rocket/rocket_vfx_handler.h"

#include "platform/engine/templates.h"
#include "platform/engine/world.h"
#include "platform/tween/tween_manager.h"
#include "platform/render/particle_system.h"
#include "rocket/rocket_manager.h"

namespace gobble {

void RocketVfxHandler::Awake() {
  if (!_manager) return;
  _manager->OnIgnition.Subscribe(RocketManager::Ignition::Bind<&RocketVfxHandler::Jets>(this));
  _subscribedTo.Reset(_manager);
}

void RocketVfxHandler::OnDestroy() {
  // After Jets has run the reference is null, so nothing is removed twice.
  if (RocketManager* m = _subscribedTo.Get()) m->OnIgnition.Unsubscribe(RocketManager::Ignition::Bind<&RocketVfxHandler::Jets>(this));
  _subscribedTo.Reset(nullptr);
}

void RocketVfxHandler::Jets(float duration) {
  // Bind builds a new delegate here; removal relies on it comparing equal to the one Awake added.
  if (RocketManager* m = _subscribedTo.Get()) m->OnIgnition.Unsubscribe(RocketManager::Ignition::Bind<&RocketVfxHandler::Jets>(this));
  _subscribedTo.Reset(nullptr);
  TweenManager& tweens = world().tweens();
  // The target scale is 1, so growth shows only if the jets start smaller.
  for (ParticleSystem* jet : {_leftJet, _rightJet})
    if (jet) tweens.Scale(jet->transform(), 1.0f, duration).SetTarget(&jet->transform());
}

void RocketVfxHandler::RemapReferences(const CloneMap& map) {
  _manager = map.Map(_manager);
  _leftJet = map.Map(_leftJet);
  _rightJet = map.Map(_rightJet);
}

}  // namespace gobble
