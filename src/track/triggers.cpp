/*
 * Routes contacts to behaviour: through an interface on the object that was hit, through a bound
 * event, or through a list of tags. The animator component needs no contact and acts in Awake.
 */
#include "track/triggers.h"

#include "platform/anim/animator.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"

namespace gobble {

void Triggerer::OnTriggerEnter(Collider& other) {
  // Objects without an ITriggerable are passed over.
  if (auto* t = other.attachedObject().GetComponent<ITriggerable>()) t->Trigger();
}

void Triggerable::Trigger() { _onTrigger.Invoke(this, "onTrigger"); }

void Trigger::OnTriggerEnter(Collider& other) {
  for (auto& target : _targets) {
    if (target.Tag != other.attachedObject().tag) continue;
    target.Action.Invoke(this, "Action", other);
    // Stopping here makes the list order matter: a later entry with the same tag is not reached.
    return;
  }
}

void Trigger::RemapReferences(const CloneMap& map) {
  for (auto& target : _targets) target.Action.RemapTargets(map);
}

void AnimatorAwakeTrigger::Awake() {
  if (_anim) _anim->SetTrigger(_key);
}

void AnimatorAwakeTrigger::RemapReferences(const CloneMap& map) { _anim = map.Map(_anim); }

}  // namespace gobble
