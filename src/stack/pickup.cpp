/*
 * Takes an item from its place on the track to being eaten, and back for a new level. A contact
 * switches the trigger volume off and fires a PickupSignal carrying the item. Init and Capture
 * record who controls it through flags and events, and Digest ends in Rest, which deactivates the
 * object. Refresh restores the scale that Awake stored, so Awake has to run first.
 */
#include "stack/pickup.h"

#include "core/signals.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_system.h"

namespace gobble {

void Pickup::Awake() {
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _initialScale = transform().localScale();
}

void Pickup::Update() {
  if (_rotate) transform().Rotate({0, _speed * world().time().deltaTime, 0}, Transform::Space::Self);
}

void Pickup::RemapReferences(const CloneMap& map) {
  _trigger = map.Map(_trigger);
  for (auto& fx : _stenchFxs) fx = map.Map(fx);
  _onPickedUp.RemapTargets(map);
  _onCaptured.RemapTargets(map);
}

void Pickup::Trigger() {
  // Off before the signal goes out, so the volume is already disabled when the signal is received.
  if (_trigger) _trigger->SetEnabled(false);
  _signalFireable->Fire(PickupSignal(this));
}

void Pickup::Init() {
  _rotate = false;
  _onPickedUp.Invoke(this, "onPickedUp");
  if (_trigger) _trigger->SetEnabled(false);
  transform().SetRotation(Quat::Identity());
}

void Pickup::Capture() {
  _rotate = false;
  _capturedByCannon = true;
  _onCaptured.Invoke(this, "onCaptured");
}

void Pickup::Digest() {
  HasBeenEaten = true;
  Rest();
}

void Pickup::Rest() {
  if (_taste == gobble::Taste::Terrible) {
    for (ParticleSystem* fx : _stenchFxs) {
      if (!fx) continue;
      // Left behind where it is, so the smell fades out in place.
      fx->transform().SetParent(nullptr, true);
      fx->Stop(true, ParticleStopBehavior::StopEmitting);
    }
  }
  gameObject().SetActive(false);
}

SequenceHandle Pickup::Jump(Vec3 target, float height, float duration, float spin, float scale, bool xLock,
                            std::function<void()> callback) {
  Transform& t = transform();
  // With xLock the hop stays in its lane: an item at x = 2 sent to x = 5 lands at x = 2.
  if (xLock) target.x = t.position().x;
  TweenManager& tweens = world().tweens();
  Vec3 spinTo = world().random().InsideUnitSphere() * spin;
  SequenceHandle seq = tweens.Sequence();
  // The joined tweens run alongside the jump. The end scale is relative: a factor of 0.5 on an
  // item at scale 2 ends at 1.
  seq.Append(tweens.Jump(t, target, height, duration).SetEase(Ease::Linear))
      .Join(tweens.RotateBeyond360(t, spinTo, duration).SetEase(Ease::Linear))
      .Join(tweens.Scale(t, t.localScale() * scale, duration).SetEase(Ease::Linear))
      .SetTarget(this);
  if (callback) seq.OnComplete([callback = std::move(callback)] { callback(); });
  return seq;
}

void Pickup::Refresh() {
  HasBeenEaten = false;
  _capturedByCannon = false;
  gameObject().SetActive(true);
  // GetComponent looks at the item's own object, so a trigger volume on a child keeps its
  // collider.
  if (auto* collider = gameObject().GetComponent<Collider>()) world().Destroy(collider);
  transform().SetLocalScale(_initialScale);
}

void PickupContact::Trigger() {
  if (auto* pickup = gameObject().GetComponentInParent<Pickup>()) pickup->Trigger();
}

}  // namespace gobble
