#pragma once
// Walks a spline at the level speed and reports its pose; the curving rig moves the world by
// the inverse of that pose so the player stays put on curves too.
#include <functional>

#include "core/interfaces.h"
#include "platform/engine/component.h"
#include "platform/math/quat.h"

namespace gobble {

class SplineContainer;

class IFollower {
 public:
  virtual ~IFollower() = default;
  virtual void Init(SplineContainer* container) = 0;
  virtual std::function<void(float)> OnMove() const = 0;
  virtual void SetOnMove(std::function<void(float)> fn) = 0;
  virtual std::function<void()> OnComplete() const = 0;
  virtual void SetOnComplete(std::function<void()> fn) = 0;
  virtual Quat Rotation() const = 0;
  virtual Vec3 Position() const = 0;
  virtual void Kill() = 0;
};

class SplineFollower : public Component, public IFollower {
  GOBBLE_COMPONENT(SplineFollower)
 public:
  // Scene data.
  Object* _levelSpeed = nullptr;

  void Awake() override;
  void Update() override;

  void Init(SplineContainer* container) override;
  std::function<void(float)> OnMove() const override { return _onMove; }
  void SetOnMove(std::function<void(float)> fn) override { _onMove = std::move(fn); }
  std::function<void()> OnComplete() const override { return _onComplete; }
  void SetOnComplete(std::function<void()> fn) override { _onComplete = std::move(fn); }
  Quat Rotation() const override { return _rotation; }
  Vec3 Position() const override { return _position; }
  void Kill() override;

  float Travelled() const { return _t; }
  float PathLength() const { return _length; }
  bool Walking() const { return _move; }

 private:
  IReadable<float>* _speed = nullptr;
  Ref<SplineContainer> _spline;
  float _length = 0;
  bool _move = false;
  float _t = 0;
  std::function<void()> _onComplete;
  std::function<void(float)> _onMove;
  Vec3 _position;
  Quat _rotation;
};

}  // namespace gobble
