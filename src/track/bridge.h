#pragma once
// The balancing bridge: a plank that keeps tilting to alternate sides while the player crosses;
// a tap while it leans too far brings it back. A plank that tips over opens the fall trigger.
#include "core/interfaces.h"
#include "platform/engine/component.h"

namespace gobble {

class Bridge : public Component {
  GOBBLE_COMPONENT(Bridge)
 public:
  // Scene data.
  Object* _stackHeight = nullptr;     // the stack's height: a taller stack tilts faster
  GameObject* _fallZone = nullptr;    // the bridge's fall trigger
  float _smoothness = 4;
  float _minSmoothness = 0.4f;
  float _threshold = 12;  // degrees: beyond it the plank is in the danger zone
  float _maxAngle = 30;   // degrees: reaching it, the plank has fallen

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void RemapReferences(const CloneMap& map) override;

  // Bound in scene data (the entry's Triggerable): starts balancing `target`.
  void SetTarget(Transform* target);
  // A tap on the touch field.
  void OnTap();

  Transform* Target() const { return _target.Get(); }
  float CurrentAngle() const { return _currentAngle; }
  float TargetAngle() const { return _targetAngle; }
  bool InDangerZone() const;

 private:
  void CheckAngle();
  IReadable<float>* _height = nullptr;
  Ref<Transform> _target;
  float _currentAngle = 0;
  float _targetAngle = 0;
  float _velocity = 0;
  bool _angleAssigned = false;
  bool _fallRight = false;
};

}  // namespace gobble
