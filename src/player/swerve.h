#pragma once
// Sideways steering: the finger's travel, projected into the world at the player's depth,
// shifts the root along world x inside a range that curves and ramps narrow and widen.
#include "core/interfaces.h"
#include "platform/engine/component.h"
#include "platform/math/vec.h"
#include "player/input_observable.h"

namespace gobble {

class Camera;

class Swerve : public Component, public IMoveable, public IInputObservable, public IRanged {
  GOBBLE_COMPONENT(Swerve)
 public:
  // Scene data.
  float _minRange = -2.5f;
  float _maxRange = 2.5f;
  float _sensitivity = 1.0f;  // world units moved per world unit of finger travel

  // Back to a fresh start (a new world in the same process).
  static void ResetGlobals() { _isInputting = false; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // IMoveable.
  bool Move() const override { return _move; }
  void SetMove(bool move) override { _move = move; }
  float Velocity() const override { return _velocity; }

  // IInputObservable.
  InputActions& OnInputStart() override { return _onInputStart; }
  void SetOnInputStart(InputActions actions) override { _onInputStart = std::move(actions); }
  InputActions& OnInputStop() override { return _onInputStop; }
  void SetOnInputStop(InputActions actions) override { _onInputStop = std::move(actions); }
  bool IsInputting() const override { return _isInputting; }

  // IRanged.
  float MinRange() const override { return _minRange; }
  void SetMinRange(float value) override { _minRange = value; }
  float MaxRange() const override { return _maxRange; }
  void SetMaxRange(float value) override { _maxRange = value; }

  // Distance from the camera to the root: the depth the finger is projected to.
  float CamDistance() const;

  void MovePos(float translation);
  void BeginTap();
  void TapDown();
  void TapUp();

 private:
  Vec3 PointerAtPlayerDepth() const;

  // Shared by every swerve: there is one finger.
  static inline bool _isInputting = false;

  Vec3 _previousClickPos;
  Vec3 _currentClickPos;
  bool _noInputLastFrame = false;
  Camera* _cam = nullptr;
  bool _move = false;
  float _velocity = 0;
  InputActions _onInputStart;
  InputActions _onInputStop;
};

}  // namespace gobble
