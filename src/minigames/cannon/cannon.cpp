/*
 * Runs the cannon minigame: pickups are flown into the nozzle, then fired at a target while a
 * finger is held down. CannonLoader's routine fills the ammo bar and ends in
 * CannonManager::OnCannonLoaded, which readies CannonShooter and sets IsLoaded. Touches only
 * switch the shooting animation on and off; CannonManager::Shoot signals the effects and then has
 * the shooter launch one pickup. Shot hears ShootSignal on the bus and plays a pooled particle
 * effect.
 */
#include "minigames/cannon/cannon.h"

#include <algorithm>

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/tween/tween_manager.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "player/fixed_touch_field.h"
#include "stack/pickup.h"

namespace gobble {

// Expects the keys sorted by time. A t beyond either end takes that end's color, and no keys at
// all give white. Between two keys the channels are blended linearly: with keys at 0.2 and 0.6, a
// t of 0.3 gives u = 0.25.
Color ColorGradient::Evaluate(float t) const {
  if (keys.empty()) return Color::White();
  if (t <= keys.front().time) return keys.front().color;
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    if (t <= b.time) {
      float u = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.0f;
      return {Lerp(a.color.r, b.color.r, u), Lerp(a.color.g, b.color.g, u), Lerp(a.color.b, b.color.b, u),
              Lerp(a.color.a, b.color.a, u)};
    }
  }
  return keys.back().color;
}

// ---- CannonManager ----

void CannonManager::Awake() {
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _movement = Cast<IMoveable>(_movementController);
  _setCamTarget = Cast<IWriteable<Transform*>>(_camTarget);
  _getStackHeight = Cast<IReadable<float>>(_stackHeight);
  _setStackHeight = Cast<IWriteable<float>>(_stackHeight);
  // Taken in Awake because CannonLoader's routine, begun in Start, counts and indexes Pickups.
  if (auto* inventory = Cast<IReadable<PickupListView>>(_inventory)) Pickups = inventory->Value();
}

void CannonManager::RemapReferences(const CloneMap& map) {
  _movementController = map.Map(_movementController);
  _shooter = map.Map(_shooter);
  _loader = map.Map(_loader);
  _anim = map.Map(_anim);
  _bar = map.Map(_bar);
  _camPos = map.Map(_camPos);
  _vfxPos = map.Map(_vfxPos);
  for (auto& h : _hud) h = map.Map(h);
}

// The bar's slider holds the running value: loading and shooting read it back through here, then
// write it with a step added or taken away.
float CannonManager::AmmoSlider() const { return _bar ? _bar->Slider() : 0.0f; }
void CannonManager::SetAmmoSlider(float value) {
  if (_bar) _bar->SetSlider(value);
}
RectTransform* CannonManager::AmmoCanvas() const { return _bar ? _bar->_canvas : nullptr; }

void CannonManager::OnAmmoLoad() {
  if (_anim) _anim->Load();
  _signalFireable->Fire(SoundSignal(SFx::AmmoLoad));
}

void CannonManager::OnLastAmmoBeingLoaded() {
  if (_setCamTarget && _camPos) _setCamTarget->SetValue(&_camPos->transform());
  SetStackHeight(0);
}

void CannonManager::OnCannonLoaded(int ammoCount) {
  // Init has to come before IsLoaded is set: when a finger is already held, WaitForLoading is
  // waiting for that flag and starts the firing that draws on the list Init builds.
  _shooter->Init();
  Ammo = ammoCount;
  IsLoaded = true;
  // The bar's share per shot: 8 rounds give 0.125, so eight shots take it from full to empty. Zero
  // ammo gives 0 and avoids the division.
  Step = ammoCount > 0 ? 1.0f / static_cast<float>(ammoCount) : 0.0f;
  if (_movement) _movement->SetMove(true);
  for (GameObject* h : _hud)
    if (h) h->SetActive(true);
  _signalFireable->Fire(CannonLoadedSignal(ammoCount));
  _signalFireable->Fire(MinigameSkippableSignal(true));
}

void CannonManager::Shoot() {
  _signalFireable->Fire(VibrationSignal(75));
  if (_vfxPos) {
    const Transform& t = _vfxPos->transform();
    // The signal carries position, rotation and scale, so Shot can place its effect without a
    // reference to the cannon.
    _signalFireable->Fire(ShootSignal(t.position(), t.rotation(), t.localScale()));
  }
  _signalFireable->Fire(SoundSignal(SFx::CannonShoot));
  _shooter->Shoot();
}

void CannonManager::OnShot(Pickup* item) { _signalFireable->Fire(FoodCaptureSignal(item)); }

void CannonManager::OnLastAmmoShot(GameObject* item) {
  // The item is null when the last pickup no longer exists; the camera target is then left as it
  // was.
  if (_setCamTarget && item) _setCamTarget->SetValue(&item->transform());
  _signalFireable->Fire(MinigameSkippableSignal(false));
}

void CannonManager::ToggleShootingAnim(bool on) {
  if (_anim) _anim->Shoot(on);
}

// ---- CannonLoader ----

void CannonLoader::Start() { StartRoutine(Load()); }

void CannonLoader::RemapReferences(const CloneMap& map) {
  _cannonManager = map.Map(_cannonManager);
  _barrel = map.Map(_barrel);
  _nozzle = map.Map(_nozzle);
}

// Loads from the last pickup down to index 0, starting a flight every _ammoLoadDelay without
// waiting for the one before to land. Five pickups take four delays plus one full
// _ammoLoadDuration. An empty slot is skipped but still costs its wait.
Routine CannonLoader::Load() {
  CannonManager* m = _cannonManager;
  TweenManager& tweens = world().tweens();
  const int n = m->Pickups.Count();
  const float step = n > 0 ? 1.0f / static_cast<float>(n) : 0.0f;
  // Saved before the barrel turns to its loading angle, so that it can be turned back at the end.
  const Quat barrelRotation = _barrel ? _barrel->transform().rotation() : Quat::Identity();

  m->SetAmmoSlider(0);
  if (RectTransform* canvas = m->AmmoCanvas()) {
    canvas->gameObject().SetActive(true);
    Transform& ct = canvas->transform();
    // The canvas's own position and scale are read before the tweens are made: they start from
    // zero and need these as their end values.
    Vec3 at = ct.localPosition();
    Vec3 size = ct.localScale();
    SequenceHandle open = tweens.Sequence().SetTarget(this);
    if (_barrel) open.Append(tweens.RotateEuler(_barrel->transform(), _ammoBarrelLoadRotation, _nozzleDuration));
    open.Join(tweens.MoveLocal(ct, at, _nozzleDuration).From(Vec3::Zero()));
    open.Join(tweens.Scale(ct, size, _nozzleDuration).From(Vec3::Zero()));
    co_await WaitUntil{[open] { return !open.IsActive(); }};
  } else if (_barrel) {
    TweenHandle turn = tweens.RotateEuler(_barrel->transform(), _ammoBarrelLoadRotation, _nozzleDuration);
    co_await WaitUntil{[turn] { return !turn.IsActive(); }};
  }

  for (int i = n - 1; i >= 0; --i) {
    Pickup* item = m->Pickups[i];
    if (item) {
      item->Capture();
      if (i == 0) m->OnLastAmmoBeingLoaded();
      Transform& t = item->transform();
      // Measured before the grow tween changes the scale and captured by value, so the stack
      // height drops by what the pickup measured before its flight.
      const float height = item->Height() * t.localScale().x;
      Vec3 nozzle = _nozzle ? _nozzle->transform().position() : transform().position();
      SequenceHandle flight = tweens.Sequence().SetTarget(item);
      TweenHandle jump = tweens.Jump(t, nozzle, _ammoLoadHeight, _ammoLoadDuration);
      TweenHandle turn = tweens.Rotate(t, Quat::Identity(), _ammoLoadDuration);
      TweenHandle grow = tweens.Scale(t, t.localScale() * _ammoLoadScale, _ammoLoadDuration);
      if (_ammoLoadCurve.length() > 0) {
        jump.SetEase(_ammoLoadCurve);
        turn.SetEase(_ammoLoadCurve);
        grow.SetEase(_ammoLoadCurve);
      }
      // The pickup may be gone by the time the flight ends, so the callback holds a Ref and does
      // nothing when it comes back empty.
      Ref<Pickup> food(item);
      flight.Append(jump).Join(turn).Join(grow).OnComplete([food, m, height, step] {
        Pickup* p = food.Get();
        if (!p) return;
        p->gameObject().SetActive(false);
        if (auto* sphere = p->GetComponent<SphereCollider>())
          sphere->SetEnabled(true);
        else
          p->gameObject().AddComponent<SphereCollider>(SphereCollider::kDefaultRadius, true);
        m->OnAmmoLoad();
        m->SetStackHeight(m->StackHeight() - height);
        m->SetAmmoSlider(m->AmmoSlider() + step);
      });
    }
    // The last pickup gets its whole flight time, so that it can reach the nozzle before the
    // cannon is declared loaded.
    co_await WaitSeconds{i == 0 ? _ammoLoadDuration : _ammoLoadDelay};
  }

  // Empty slots and pickups lost in flight added no step, so the bar is set to full outright.
  m->SetAmmoSlider(1);
  if (_barrel) tweens.Rotate(_barrel->transform(), barrelRotation, _nozzleDuration);
  // Ammo can be lower than the number of pickups loaded: 30 of them with a _maxAmmo of 20 give 20
  // shots, and the other 10 are not fired.
  m->OnCannonLoaded(std::min(_maxAmmo, n));
}

// ---- CannonShooter ----

void CannonShooter::OnEnable() {
  FixedTouchField::OnTouchDown.Subscribe(MouseActions::Listener::Bind<&CannonShooter::TapDown>(this));
  FixedTouchField::OnTouchUp.Subscribe(MouseActions::Listener::Bind<&CannonShooter::TapUp>(this));
  // A finger already down (held since the run) fires as soon as the cannon is loaded.
  if (FixedTouchField::Pressed) TapDown();
}

// The touch events are static and not tied to this component, so both listeners have to be removed
// here. The bindings name the same method and object as in OnEnable, which identifies them.
void CannonShooter::OnDisable() {
  FixedTouchField::OnTouchDown.Unsubscribe(MouseActions::Listener::Bind<&CannonShooter::TapDown>(this));
  FixedTouchField::OnTouchUp.Unsubscribe(MouseActions::Listener::Bind<&CannonShooter::TapUp>(this));
}

void CannonShooter::RemapReferences(const CloneMap& map) {
  _cannonManager = map.Map(_cannonManager);
  _target = map.Map(_target);
  _nozzle = map.Map(_nozzle);
}

// Sets index 0 aside for the closing shot and keeps the rest in order. Pickups A, B, C leave B and
// C in the list; with 3 ammo, C is fired first, then B, then A.
void CannonShooter::Init() {
  _pickups.clear();
  const PickupListView& all = _cannonManager->Pickups;
  for (int i = 0; i < all.Count(); ++i) _pickups.emplace_back(all[i]);
  if (_pickups.empty()) return;
  _finalPickup = _pickups.front();
  _pickups.erase(_pickups.begin());
}

void CannonShooter::StartFiring() {
  if (_cannonManager->Ammo > 0) _cannonManager->ToggleShootingAnim(true);
}

Routine CannonShooter::WaitForLoading() {
  co_await WaitUntil{[this] { return _cannonManager->IsLoaded; }};
  // Cleared before firing, so a later tap has no finished routine to stop.
  _waitRoutine = {};
  StartFiring();
}

void CannonShooter::TapDown() {
  if (_cannonManager->IsLoaded) {
    StartFiring();
    return;
  }
  // A wait still pending is replaced, so at most one is kept.
  StopRoutine(_waitRoutine);
  _waitRoutine = StartRoutine(WaitForLoading());
}

// Ending the wait matters as much as stopping the animation: otherwise a tap released during
// loading would start the firing once the cannon is loaded.
void CannonShooter::TapUp() {
  _cannonManager->ToggleShootingAnim(false);
  StopRoutine(_waitRoutine);
  _waitRoutine = {};
}

void CannonShooter::Shoot() {
  CannonManager* m = _cannonManager;
  if (m->Ammo < 1) return;
  Ref<Pickup> chosen;
  if (_firstShot) {
    // The burger top leads.
    if (_pickups.empty()) {
      chosen = _finalPickup;
    } else {
      chosen = _pickups.back();
      _pickups.pop_back();
    }
  } else if (m->Ammo == 1) {
    // The burger base closes.
    chosen = _finalPickup;
  } else if (!_pickups.empty()) {
    // The upper bound must be exclusive, since i is used directly as an index.
    size_t i = static_cast<size_t>(world().random().Range(0, static_cast<int>(_pickups.size())));
    chosen = _pickups[i];
    _pickups.erase(_pickups.begin() + static_cast<std::ptrdiff_t>(i));
  }
  _firstShot = false;

  Pickup* item = chosen.Get();
  if (item) {
    // The loading flight ended by deactivating the pickup, so it is switched on again before its
    // jump.
    item->gameObject().SetActive(true);
    if (_nozzle) item->transform().SetPosition(_nozzle->transform().position());
    Vec3 target = _target ? _target->transform().position() : item->transform().position();
    Ref<Pickup> food(item);
    item->Jump(target, _shootHeight, _shootDuration, _shootSpin, _shootScale, true, [m, food] {
      if (Pickup* p = food.Get()) m->OnShot(p);
    });
  }
  // A round is spent even when the chosen pickup no longer exists, so Ammo still reaches 0 and the
  // closing steps below still run.
  m->SetAmmoSlider(m->AmmoSlider() - m->Step);
  m->Ammo -= 1;
  if (m->Ammo == 0) {
    m->OnLastAmmoShot(item ? &item->gameObject() : nullptr);
    m->ToggleShootingAnim(false);
  }
}

// ---- CannonAnimator ----

void CannonAnimator::Awake() {
  RegisterAnimationEvent(kShootCallback, [this] { ShootCallback(); });
}

void CannonAnimator::RemapReferences(const CloneMap& map) {
  _cannonManager = map.Map(_cannonManager);
  _anim = map.Map(_anim);
}

// ---- CannonBar ----

void CannonBar::RemapReferences(const CloneMap& map) {
  _canvas = map.Map(_canvas);
  _slider = map.Map(_slider);
  _image = map.Map(_image);
}

float CannonBar::Slider() const { return _slider ? _slider->value() : 0.0f; }

void CannonBar::SetSlider(float value) {
  if (_slider) _slider->SetValue(value);
  if (_image) _image->color = _gradient.Evaluate(value);
}

// ---- Shot ----

void Shot::Awake() { _signalObservable = Cast<ISignalObservable>(_signalBus); }

void Shot::OnEnable() {
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&Shot::OnShoot>(this));
}

void Shot::OnDisable() {
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&Shot::OnShoot>(this));
}

// Reuses the effect that has waited longest, dropping entries whose particle system no longer
// exists. An effect leaves the queue while it plays, so overlapping shots each get their own. A
// new one is built only when the queue runs out.
void Shot::OnShoot(ShootSignal signal) {
  ParticleSystem* fx = nullptr;
  while (!fx && !_vfxs.empty()) {
    fx = _vfxs.front().Get();
    _vfxs.pop_front();
  }
  if (fx) {
    fx->transform().SetPositionAndRotation(signal.Position, signal.Rotation);
    fx->transform().SetLocalScale(signal.Scale);
    fx->gameObject().SetActive(true);
    fx->Play();
    return;
  }
  GameObject* clone = world().Instantiate(_vfx, signal.Position, signal.Rotation, &transform());
  clone->transform().SetLocalScale(signal.Scale);
  fx = clone->GetComponent<ParticleSystem>();
  // A template without a particle system on its root still appears, but is never pooled, so the
  // next shot makes another clone.
  if (!fx) return;
  Ref<Shot> self(this);
  Ref<ParticleSystem> pooled(fx);
  // A finished effect waits, hidden, for the next shot.
  fx->stopped.Subscribe(Delegate<void(ParticleSystem&)>::From([self, pooled](ParticleSystem& system) {
    system.gameObject().SetActive(false);
    if (Shot* s = self.Get()) s->_vfxs.push_back(pooled);
  }));
}

}  // namespace gobble
