/*
 * Swaps straight travel for travel along a spline by moving the rig against a follower. Curve
 * takes over the signal's container, creates the follower, hooks its callbacks and switches the
 * straight movement off; LateUpdate then places the rig from the follower's pose each frame. A
 * level refresh undoes all of it and returns the rig to the local position it had in Awake.
 */
#include "level/level_curving.h"

#include "core/signal_binding.h"
#include "level/spline_follower.h"
#include "platform/engine/world.h"
#include "platform/spline/spline_container.h"

namespace gobble {

void LevelCurving::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _moveable = Cast<IMoveable>(_levelMovement);
  _level = Cast<IReadable<Transform*>>(_levelSpawner);
  _injectableDistance = Cast<IInjectable<float>>(_distanceCalculator);
  _originalPos = transform().localPosition();
}

void LevelCurving::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<&LevelCurving::Curve>(this));
  _signalObservable->Subscribe(BindSignal<&LevelCurving::OnLevelRefresh>(this));
}

void LevelCurving::OnDisable() {
  if (!_signalObservable) return;
  _signalObservable->Unsubscribe(BindSignal<&LevelCurving::Curve>(this));
  _signalObservable->Unsubscribe(BindSignal<&LevelCurving::OnLevelRefresh>(this));
}

// _follower is a plain pointer and does not notice that its component is gone, so the Ref beside
// it decides whether it may be used.
IFollower* LevelCurving::Follower() const { return _followerComponent ? _follower : nullptr; }

void LevelCurving::Curve(CurveSignal signal) {
  if (!signal.Container) return;
  Transform* container = &signal.Container->transform();
  _container = container;
  Vec3 p0 = signal.Container->FirstKnotPosition();

  // The world keeps its place this frame: the rig steps back by the first knot and the level
  // forward by as much, and from the next pose on the follower's point stays at the player.
  transform().SetPosition(transform().position() - p0);
  if (Transform* level = _level ? _level->Value() : nullptr) level->SetPosition(level->position() + p0);

  Transform* parent = transform().parent();
  container->SetParent(parent);
  container->SetLocalPosition(Vec3::Zero());
  // The rig's rotation on entering the curve. LateUpdate applies the follower's inverse rotation
  // on top of it, so turns made earlier are kept.
  _originalRot = transform().rotation();

  GameObject* clone = world().Instantiate(_followerPath, parent);
  _follower = clone ? clone->GetComponent<IFollower>() : nullptr;
  _followerComponent = dynamic_cast<Component*>(_follower);
  if (!_follower) throw std::runtime_error("the template at \"" + _followerPath + "\" has no spline follower");

  IInjectable<float>* distance = _injectableDistance;
  std::function<void(float)> onMove = _follower->OnMove();
  // The handlers the follower already had are wrapped, not replaced: they run first, then the
  // distance is passed on to the progress count.
  _follower->SetOnMove([onMove, distance](float d) {
    if (onMove) onMove(d);
    if (distance) distance->Inject(d);
  });
  ISignalFireable* fire = _signalFireable;
  std::function<void()> onComplete = _follower->OnComplete();
  _follower->SetOnComplete([onComplete, fire] {
    if (onComplete) onComplete();
    fire->Fire(CurveEndSignal());
  });
  // Until the follower has started, LateUpdate works from this pose: the first knot without a
  // turn, which gives the rig local position -p0.
  _lastPosition = p0;
  _lastRotation = Quat::Identity();
  _follower->Init(signal.Container);

  if (_moveable) _moveable->SetMove(false);
  _move = true;
}

void LevelCurving::LateUpdate() {
  if (!_move) return;
  // Once the follower has removed itself, its last pose holds; before its first step it has
  // none yet and the rig stays where the curve put it.
  if (IFollower* f = Follower(); f && _followerComponent->started()) {
    _lastPosition = f->Position();
    _lastRotation = f->Rotation();
  }
  Quat inverse = _lastRotation.Inverse();
  // A follower at (2, 0, 5) without a turn puts the rig at (-2, 0, -5). With a turn the offset is
  // rotated by the same inverse, so the follower's point still lands on the parent's origin.
  transform().SetLocalPosition(inverse * (-_lastPosition));
  transform().SetLocalRotation(inverse * _originalRot);
}

void LevelCurving::ResetAll() {
  if (Transform* c = _container.Get()) world().Destroy(&c->gameObject());
  _container.Reset();
  if (_moveable) _moveable->SetMove(true);
  _move = false;
}

void LevelCurving::OnLevelRefresh(LevelRefreshSignal) {
  // Comes first because it clears _move, after which LateUpdate no longer writes a curve pose over
  // the reset one.
  ResetAll();
  if (IFollower* f = Follower()) f->Kill();
  _follower = nullptr;
  _followerComponent.Reset();
  transform().SetLocalPosition(_originalPos);
  transform().SetLocalRotation(Quat::Identity());
}

}  // namespace gobble
