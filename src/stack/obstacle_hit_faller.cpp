/*
 * Picks the stack items an obstacle signal strikes, takes them off the list and flings them away
 * with tweens that end in their destruction. Each handler first gathers its items in _hit and only
 * then calls LaunchPickups, since removing entries during the index walk would shift the ones
 * still to be checked.
 */
#include "stack/obstacle_hit_faller.h"

#include <cmath>

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/tween/tween_manager.h"
#include "stack/pickup.h"

namespace gobble {

void ObstacleHitFaller::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _pickups = Cast<IReadable<PickupListView>>(_inventory)->Value();
  _pickupsInventory = Cast<IListModifiable<Pickup*>>(_inventory);
  // Room for 256 * 3 + 256 = 1024 tweens.
  world().tweens().Reserve(kLaunchRoom * kTweensPerLaunch + kOtherTweens);
  _hit.reserve(kLaunchRoom);
  _launching.reserve(kLaunchRoom);
}

void ObstacleHitFaller::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<&ObstacleHitFaller::HitLimbo>(this));
  _signalObservable->Subscribe(BindSignal<&ObstacleHitFaller::HitDanda>(this));
  _signalObservable->Subscribe(BindSignal<&ObstacleHitFaller::HitBoulder>(this));
}

void ObstacleHitFaller::OnDisable() {
  if (!_signalObservable) return;
  _signalObservable->Unsubscribe(BindSignal<&ObstacleHitFaller::HitLimbo>(this));
  _signalObservable->Unsubscribe(BindSignal<&ObstacleHitFaller::HitDanda>(this));
  _signalObservable->Unsubscribe(BindSignal<&ObstacleHitFaller::HitBoulder>(this));
}

void ObstacleHitFaller::HitLimbo(LimboSignal signal) {
  _hit.clear();
  // Skips the lowest item and the top one: of five entries, 1 to 3 can be hit. With two or fewer
  // the loop does not run.
  for (int i = 1; i < _pickups.Count() - 1; ++i)
    if (Pickup* p = _pickups[i]; p && p->transform().position().y >= signal.Height) _hit.push_back(p);
  LaunchPickups(_hit);
}

void ObstacleHitFaller::HitDanda(DandaSignal signal) {
  _hit.clear();
  // The reach is exclusive: a pole at height 4 takes items above 3 and below 5.
  for (int i = 1; i < _pickups.Count() - 1; ++i)
    if (Pickup* p = _pickups[i]; p && std::fabs(p->transform().position().y - signal.Height) < kDandaReach) _hit.push_back(p);
  LaunchPickups(_hit);
}

void ObstacleHitFaller::HitBoulder(BoulderSignal) {
  _hit.clear();
  // Starts at 0, so the lowest item falls too.
  for (int i = 0; i < _pickups.Count() - 1; ++i)
    if (Pickup* p = _pickups[i]) _hit.push_back(p);
  LaunchPickups(_hit);
  _signalFireable->Fire(CamShakeSignal());
  _signalFireable->Fire(VibrationSignal(100));
}

// Entries must not be null. The sound plays even when the list is empty.
void ObstacleHitFaller::LaunchPickups(const std::vector<Pickup*>& items) {
  _signalFireable->Fire(SoundSignal(SFx::HitLimbo));
  TweenManager& tweens = world().tweens();
  // A copy: the caller's list may be this component's own scratch list.
  _launching.assign(items.begin(), items.end());
  for (Pickup* item : _launching) {
    _pickupsInventory->Remove(item);
    Transform& t = item->transform();
    // One random vector, at most 1 long, sets both throw and spin: a length of 0.5 gives 3 units
    // and 270 degrees with the default settings.
    Vec3 d = world().random().InsideUnitSphere();
    GameObject* go = &item->gameObject();
    World* w = &world();
    Ref<GameObject> target(go);
    tweens.Sequence()
        .Append(tweens.Move(t, t.position() + d * _launchForce, _launchDuration))
        .Join(tweens.RotateBeyond360(t, d * _launchTorque, _launchDuration).SetRelative())
        .SetTarget(go)
        .OnComplete([w, target] {
          // The item may be destroyed before its tween ends, so the reference is checked first.
          if (GameObject* g = target.Get()) w->Destroy(g);
        });
  }
}

}  // namespace gobble
