#include "minigames/catch/pipe.h"

#include <algorithm>

#include "platform/engine/templates.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/render/renderers.h"
#include "platform/tween/tween_manager.h"
#include "player/fixed_touch_field.h"
#include "stack/pickup.h"

namespace gobble {

// ---- PipeManager ----

void PipeManager::Awake() {
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _moveable = Cast<IMoveable>(_swerve);
  _getStackHeight = Cast<IReadable<float>>(_stackHeight);
  _setStackHeight = Cast<IWriteable<float>>(_stackHeight);
  if (_camPos) {
    const Transform& t = _camPos->transform();
    _signalFireable->Fire(CamAdjustmentSignal(t.position(), t.rotation(), 0));
  }
  _signalFireable->Fire(CamVisibilitySignal(_endingLayer, true));
  _signalFireable->Fire(CamClearRotSignal());
  if (auto* inventory = Cast<IReadable<PickupListView>>(_inventory)) Pickups = inventory->Value();
}

void PipeManager::OnDestroy() {
  if (_signalFireable) _signalFireable->Fire(CamVisibilitySignal(_endingLayer, false));
}

void PipeManager::RemapReferences(const CloneMap& map) {
  _swerve = map.Map(_swerve);
  _pipeAnim = map.Map(_pipeAnim);
  _camPos = map.Map(_camPos);
  _vfxPos = map.Map(_vfxPos);
}

void PipeManager::SetLoadAnim(float value) {
  if (_pipeAnim) _pipeAnim->SetValue(value);
}

void PipeManager::OnPipeLoaded(int ammoCount) {
  Ammo = ammoCount - 1;
  _signalFireable->Fire(PipeLoadedSignal(ammoCount));
  _signalFireable->Fire(MinigameSkippableSignal(true));
}

void PipeManager::OnPickupDelivered(Pickup* pickup) { _signalFireable->Fire(FoodCaptureSignal(pickup)); }

void PipeManager::OnLaunched() {
  if (_vfxPos) {
    const Transform& t = _vfxPos->transform();
    _signalFireable->Fire(ShootSignal(t.position(), t.rotation(), t.localScale()));
  }
  _signalFireable->Fire(SoundSignal(SFx::FaceGulp));
}

// ---- PipeLoader ----

void PipeLoader::Start() {
  PipeManager* m = _pipeManager;
  const int n = m->Pickups.Count();
  m->SetStackHeight(0);
  const Quat sucked = Quat::Euler({-90, 0, 0});
  for (int i = n - 1; i >= 0; --i) {
    Pickup* item = m->Pickups[i];
    if (!item) continue;
    item->Capture();
    Transform& t = item->transform();
    const float height = item->Height() * t.localScale().x;
    t.SetPositionAndRotation(transform().position(), sucked);
    t.SetLocalScale(t.localScale() * _suckScale);
    if (auto* sphere = item->GetComponent<SphereCollider>())
      sphere->SetEnabled(true);
    else
      item->gameObject().AddComponent<SphereCollider>(SphereCollider::kDefaultRadius, true);
    m->SetStackHeight(m->StackHeight() - height);
    item->gameObject().SetActive(false);
  }
  m->OnPipeLoaded(std::min(_maxDrops, n));
}

// ---- PipeLauncher ----

void PipeLauncher::Awake() {
  FixedTouchField::OnTouchDown.Subscribe(MouseActions::Listener::Bind<&PipeLauncher::OnTapDown>(this));
  _listening = true;
}

void PipeLauncher::OnDestroy() {
  if (_listening) FixedTouchField::OnTouchDown.Unsubscribe(MouseActions::Listener::Bind<&PipeLauncher::OnTapDown>(this));
  _listening = false;
}

void PipeLauncher::RemapReferences(const CloneMap& map) {
  _pipeManager = map.Map(_pipeManager);
  _releasePos = map.Map(_releasePos);
}

void PipeLauncher::OnTapDown() {
  // Only the first tap counts; later ones find nobody listening.
  FixedTouchField::OnTouchDown.Unsubscribe(MouseActions::Listener::Bind<&PipeLauncher::OnTapDown>(this));
  _listening = false;
  if (_started) return;
  _started = true;
  StartRoutine(Drop());
}

Routine PipeLauncher::Drop() {
  PipeManager* m = _pipeManager;
  TweenManager& tweens = world().tweens();
  Random& random = world().random();
  co_await WaitUntil{[m] { return m->CanLaunch(); }};
  while (m->Ammo >= 0) {
    // The squeeze: up to full over the recoil time, then back.
    for (float t = 0; t < _recoilDuration; t += world().time().deltaTime) {
      m->SetLoadAnim(100 * t / _recoilDuration);
      co_await NextFrame{};
    }
    for (float t = 0; t < _recoilDuration; t += world().time().deltaTime) {
      m->SetLoadAnim(100 * (1 - t / _recoilDuration));
      co_await NextFrame{};
    }
    m->SetLoadAnim(0);

    Pickup* item = m->Pickups[m->Ammo];
    m->Ammo -= 1;
    if (item) {
      Transform& t = item->transform();
      if (_releasePos) t.SetPosition(_releasePos->transform().position());
      item->gameObject().SetActive(true);
      Ref<Pickup> food(item);
      tweens.RotateBy(t, {0, _dropSpin * _dropDuration, 0}, _dropDuration, TweenSpace::Local).SetEase(Ease::Linear);
      tweens.MoveAxis(t, Axis::Y, _dropY, _dropDuration).SetEase(Ease::Linear).OnComplete([m, food] {
        if (Pickup* p = food.Get()) m->OnPickupDelivered(p);
      });
    }
    m->OnLaunched();
    co_await WaitSeconds{random.Range(_minDropDelay, _maxDropDelay)};
  }
}

// ---- PipeMover ----

void PipeMover::Start() { StartRoutine(Wander()); }

Routine PipeMover::Wander() {
  PipeManager* m = _pipeManager;
  Random& random = world().random();
  Vec3 destination = transform().localPosition();
  while (m->Ammo >= 0) {
    Vec3 at = transform().localPosition();
    if (Distance(at, destination) < _moveDirectionThreshold) {
      destination = {random.Range(_minDropX, _maxDropX), at.y, at.z};
      co_await WaitSeconds{random.Range(_movePauseMin, _movePauseMax)};
      if (m->Ammo < 0) break;  // the last drop left during the pause
      at = transform().localPosition();
    }
    Vec3 to = destination - at;
    float step = _moveSpeed * world().time().deltaTime;
    float length = to.Length();
    transform().SetLocalPosition(length <= step ? destination : at + to * (step / length));
    co_await NextFrame{};
  }
}

// ---- PipeAnim ----

void PipeAnim::RemapReferences(const CloneMap& map) {
  _rend = map.Map(_rend);
  _bulge = map.Map(_bulge);
}

float PipeAnim::Value() const { return _rend ? _rend->GetBlendShapeWeight(0) : 0.0f; }

void PipeAnim::SetValue(float weight) {
  if (_rend) _rend->SetBlendShapeWeight(0, weight);
  if (_bulge) {
    float grow = 1 + _bulgeGrowth * Clamp(weight, 0.0f, 100.0f) / 100;
    _bulge->SetLocalScale({_bulgeRest.x * grow, _bulgeRest.y, _bulgeRest.z * grow});
  }
}

}  // namespace gobble
