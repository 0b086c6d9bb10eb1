#pragma once
// Trigger and ray volumes on scene objects. A collider takes part in physics while it is
// enabled on an active object: it registers itself on enable and leaves on disable, so
// switching it (or its object) off ends its contacts at once.
//
// Shapes sit in the object's local space around `center` and follow the object's world
// position, rotation and lossy scale.
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/math/vec.h"
#include "platform/physics/shapes.h"

namespace gobble {

class PhysicsWorld;

class Collider : public Component {
 public:
  Collider() = default;
  Collider(const Collider& other);  // a clone registers on its own when enabled
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 localCenter);
  GameObject& attachedObject() const { return gameObject(); }

  // The local description of the volume.
  virtual ShapeDesc Describe() const = 0;
  // The volume in world space from the transform as it is now.
  WorldShape ComputeWorldShape() const;
  Aabb bounds() const { return ComputeWorldShape().Bounds(); }

  void OnEnable() final;
  void OnDisable() final;

 protected:
  // Tells the physics world that the description changed.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  static constexpr uint32_t kNoSlot = 0xffffffffu;
  PhysicsWorld* physics_ = nullptr;
  uint32_t slot_ = kNoSlot;
  Vec3 center_;
  bool isTrigger_ = false;
};

class BoxCollider : public Collider {
  GOBBLE_COMPONENT(BoxCollider)
 public:
  BoxCollider() = default;
  explicit BoxCollider(Vec3 size, bool trigger = false, Vec3 center = {});
  Vec3 size() const { return size_; }
  void SetSize(Vec3 size);
  ShapeDesc Describe() const override;

 private:
  Vec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
  GOBBLE_COMPONENT(SphereCollider)
 public:
  // A sphere added without a size fills the unit cell our primitives are modelled in: a ball of
  // radius 0.5 before the object's scale, so an item drawn at any scale gets a volume its size
  // (a thrown item scaled to 0.3 gets a world radius of 0.15).
  static constexpr float kDefaultRadius = 0.5f;
  SphereCollider() = default;
  explicit SphereCollider(float radius, bool trigger = false, Vec3 center = {});
  float radius() const { return radius_; }
  void SetRadius(float radius);
  ShapeDesc Describe() const override;

 private:
  float radius_ = kDefaultRadius;
};

class CapsuleCollider : public Collider {
  GOBBLE_COMPONENT(CapsuleCollider)
 public:
  enum class Direction { X = 0, Y = 1, Z = 2 };
  CapsuleCollider() = default;
  CapsuleCollider(float radius, float height, Direction direction = Direction::Y, bool trigger = false,
                  Vec3 center = {});
  float radius() const { return radius_; }
  float height() const { return height_; }  // end to end, caps included
  Direction direction() const { return direction_; }
  void SetRadius(float radius);
  void SetHeight(float height);
  void SetDirection(Direction direction);
  ShapeDesc Describe() const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  Direction direction_ = Direction::Y;
};

// Marks an object whose colliders underneath hold still relative to it while it moves as a
// whole (the level root carrying the track). The physics step keeps their volumes in this
// object's frame and only re-checks the ones whose own transforms changed. Purely a speed
// hint: results are the same with or without it. Without any marker a hierarchy's root plays
// this part, and an ancestor seen moving under many colliders is promoted automatically.
class ColliderGroup : public Component {
  GOBBLE_COMPONENT(ColliderGroup)
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace gobble
