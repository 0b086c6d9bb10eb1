#pragma once
// The cannon minigame: the stack is loaded item by item into a cannon in front of the head, and
// while a finger is on the screen the cannon fires the food at the head's mouth.
#include <deque>
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/anim/animator.h"
#include "platform/engine/component.h"
#include "platform/math/vec.h"
#include "platform/routine/routine.h"
#include "platform/tween/animation_curve.h"
#include "stack/inventory.h"

namespace gobble {

class Pickup;
class Slider;
class Image;
class RectTransform;
class ParticleSystem;
class CannonShooter;
class CannonLoader;
class CannonAnimator;
class CannonBar;

// Colour keys over 0..1, blended linearly between neighbours.
struct ColorGradient {
  struct Key {
    float time = 0;
    gobble::Color color;
  };
  std::vector<Key> keys;
  gobble::Color Evaluate(float t) const;
};

// The hub: ammunition state and the cannon's signals.
class CannonManager : public Component {
  GOBBLE_COMPONENT(CannonManager)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  Object* _movementController = nullptr;  // IMoveable, switched on when loading ends
  Object* _inventory = nullptr;           // the stack, read once on creation
  Object* _camTarget = nullptr;           // IWriteable<Transform*>
  Object* _stackHeight = nullptr;         // read and written
  CannonShooter* _shooter = nullptr;
  CannonLoader* _loader = nullptr;
  CannonAnimator* _anim = nullptr;
  CannonBar* _bar = nullptr;
  GameObject* _camPos = nullptr;  // camera target while the last item is loaded
  GameObject* _vfxPos = nullptr;  // pose of the muzzle effect
  std::vector<GameObject*> _hud;  // shown when loading ends

  // Shots left, the bar's fall per shot, and whether loading has ended.
  int Ammo = 0;
  float Step = 0;
  bool IsLoaded = false;
  // From the finish line on: the burger base at index 0, the burger top last.
  PickupListView Pickups;

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;

  float AmmoSlider() const;
  void SetAmmoSlider(float value);
  float StackHeight() const { return _getStackHeight ? _getStackHeight->Value() : 0.0f; }
  void SetStackHeight(float value) {
    if (_setStackHeight) _setStackHeight->SetValue(value);
  }
  RectTransform* AmmoCanvas() const;

  void OnAmmoLoad();
  void OnLastAmmoBeingLoaded();
  void OnCannonLoaded(int ammoCount);
  void Shoot();
  void OnShot(Pickup* item);
  void OnLastAmmoShot(GameObject* item);
  void ToggleShootingAnim(bool on);

 private:
  ISignalFireable* _signalFireable = nullptr;
  IMoveable* _movement = nullptr;
  IWriteable<Transform*>* _setCamTarget = nullptr;
  IReadable<float>* _getStackHeight = nullptr;
  IWriteable<float>* _setStackHeight = nullptr;
};

// On first frame, flies every stack item into the nozzle, top of the stack first.
class CannonLoader : public Component {
  GOBBLE_COMPONENT(CannonLoader)
 public:
  // Scene data.
  CannonManager* _cannonManager = nullptr;
  GameObject* _barrel = nullptr;
  GameObject* _nozzle = nullptr;
  int _maxAmmo = 20;
  float _nozzleDuration = 0.3f;
  float _ammoLoadDuration = 0.35f;
  float _ammoLoadDelay = 0.08f;
  float _ammoLoadHeight = 2.0f;
  float _ammoLoadScale = 0.8f;
  Vec3 _ammoBarrelLoadRotation{-35, 0, 0};
  AnimationCurve _ammoLoadCurve;  // ease of each load flight; none: the default ease

  void Start() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  Routine Load();
};

// Turns the finger into firing; fires one food per shot of the firing animation.
class CannonShooter : public Component {
  GOBBLE_COMPONENT(CannonShooter)
 public:
  // Scene data.
  CannonManager* _cannonManager = nullptr;
  GameObject* _target = nullptr;
  GameObject* _nozzle = nullptr;
  float _shootHeight = 2.0f;
  float _shootDuration = 0.5f;
  float _shootSpin = 360;
  float _shootScale = 1.0f;

  void Awake() override { _firstShot = true; }
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

  void Init();
  void Shoot();
  void TapDown();
  void TapUp();

  // Items still to be shot (the final one aside).
  int PickupsLeft() const { return static_cast<int>(_pickups.size()); }

 private:
  void StartFiring();
  Routine WaitForLoading();

  bool _firstShot = true;
  Ref<Pickup> _finalPickup;
  std::vector<Ref<Pickup>> _pickups;
  RoutineHandle _waitRoutine;
};

// The cannon's animation: "Load" when an item lands in the barrel, the firing loop while
// "Shoot" is set; each loop's event calls ShootCallback.
class CannonAnimator : public Component, public AnimationEventReceiver {
  GOBBLE_COMPONENT(CannonAnimator)
 public:
  CannonManager* _cannonManager = nullptr;
  Animator* _anim = nullptr;

  static constexpr const char* kLoad = "Load";
  static constexpr const char* kShoot = "Shoot";
  static constexpr const char* kShootCallback = "ShootCallback";

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;

  void Load() { _anim->SetTrigger(_loadId); }
  void Shoot(bool value) { _anim->SetBool(_shootId, value); }
  bool Shooting() const { return _anim->GetBool(_shootId); }
  void ShootCallback() { _cannonManager->Shoot(); }

 private:
  int _loadId = Animator::StringToHash(kLoad);
  int _shootId = Animator::StringToHash(kShoot);
};

// The ammunition bar: a 0..1 slider whose fill takes the gradient's colour at its value.
class CannonBar : public Component {
  GOBBLE_COMPONENT(CannonBar)
 public:
  RectTransform* _canvas = nullptr;
  gobble::Slider* _slider = nullptr;
  gobble::Image* _image = nullptr;
  ColorGradient _gradient;

  void RemapReferences(const CloneMap& map) override;

  float Slider() const;
  void SetSlider(float value);
};

// The muzzle effect, played from a pool on every shot.
class Shot : public Component {
  GOBBLE_COMPONENT(Shot)
 public:
  Object* _signalBus = nullptr;
  std::string _vfx;  // template path of the effect

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnShoot(ShootSignal signal);

  int IdleEffects() const { return static_cast<int>(_vfxs.size()); }

 private:
  ISignalObservable* _signalObservable = nullptr;
  std::deque<Ref<ParticleSystem>> _vfxs;  // idle instances
};

}  // namespace gobble
