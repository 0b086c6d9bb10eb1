/*
 * Feeds a caller's callback with increments instead of absolute values, so several linear motions
 * can add up on one component. Start gives each motion a slot in _shares whose tween drives it,
 * and SetTimeScale and Kill reach the running tweens through those slots.
 */
#include "level/additive_motion.h"

#include "platform/engine/world.h"

namespace gobble {

void AdditiveMotion::Start(Component& owner, float amount, float duration, float timeScale, Apply apply) {
  size_t slot = 0;
  while (slot < _shares.size() && _shares[slot].tween.IsActive()) ++slot;
  if (slot == _shares.size()) _shares.emplace_back();
  _shares[slot].done = 0;
  // The callbacks keep the slot's index because emplace_back may move the shares. This object must
  // itself stay at its address while a tween runs.
  AdditiveMotion* self = this;
  Component* target = &owner;
  _shares[slot].tween = owner.world()
                            .tweens()
                            .To([self, slot] { return self->_shares[slot].done; },
                                [self, slot, target, apply](float v) {
                                  Share& s = self->_shares[slot];
                                  // With done at 30 and v at 45 the owner moves by 15.
                                  const float delta = v - s.done;
                                  s.done = v;
                                  apply(*target, delta);
                                },
                                amount, duration)
                            .SetEase(Ease::Linear)
                            .SetTimeScale(timeScale)
                            .SetTarget(&owner);
}

void AdditiveMotion::SetTimeScale(float scale) {
  for (Share& s : _shares)
    if (s.tween.IsActive()) s.tween.SetTimeScale(scale);
}

void AdditiveMotion::Kill() {
  for (Share& s : _shares) s.tween.Kill();
}

bool AdditiveMotion::IsActive() const {
  for (const Share& s : _shares)
    if (s.tween.IsActive()) return true;
  return false;
}

}  // namespace gobble
