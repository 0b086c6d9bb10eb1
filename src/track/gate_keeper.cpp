/*
 * Both components look up the signal bus in Awake and answer a contact in Trigger by firing
 * through it, so Awake has to run first. One sends a callback along with its signal and runs its
 * bound action when that callback is called; the other switches its objects at once, then fires
 * and disables its colliders.
 */
#include "track/gate_keeper.h"

#include "core/signals.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"

namespace gobble {

void GateKeeper::Awake() { _signalFireable = Cast<ISignalFireable>(_signalBus); }

void GateKeeper::Trigger() {
  // Off before the request goes out, so further contact with this collider does not ask again.
  if (_trigger) _trigger->SetEnabled(false);
  // The reward may come long after the contact, or never: the action runs only while this
  // keeper still exists.
  Ref<GateKeeper> self(this);
  _signalFireable->Fire(RewardedSignal(_placement, [self] {
    if (GateKeeper* k = self.Get()) k->_action.Invoke(k, "action");
  }));
}

void GateKeeper::RemapReferences(const CloneMap& map) {
  _trigger = map.Map(_trigger);
  _action.RemapTargets(map);
}

void Materializer::Awake() { _signalFireable = Cast<ISignalFireable>(_signalBus); }

void Materializer::Trigger() {
  if (_icon) _icon->SetActive(false);
  if (_object) _object->SetActive(true);
  _signalFireable->Fire(VibrationSignal(100));
  _signalFireable->Fire(SoundSignal(SFx::GateSummon));
  for (Collider* c : _colliders)
    if (c) c->SetEnabled(false);
}

void Materializer::RemapReferences(const CloneMap& map) {
  _object = map.Map(_object);
  _icon = map.Map(_icon);
  for (auto*& c : _colliders) c = map.Map(c);
}

}  // namespace gobble
