/*
 * Turns box, sphere and capsule settings into shape descriptions and keeps the physics world
 * informed of them. Enabling a collider registers it, and the world then sets physics_, whose
 * being non-null is the sign of registration. Setters store their value first and then report
 * through ShapeChanged, because the world reads the new values back later by calling Describe.
 */
#include "platform/physics/collider.h"

#include "platform/engine/world.h"
#include "platform/physics/physics_world.h"

namespace gobble {

// physics_ and slot_ are left at their defaults on purpose: copying them would make the clone
// claim the original's slot and release it on destruction.
Collider::Collider(const Collider& other) : Component(other), center_(other.center_), isTrigger_(other.isTrigger_) {}

Collider::~Collider() {
  if (physics_) physics_->Unregister(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetCenter(Vec3 localCenter) {
  center_ = localCenter;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (physics_) physics_->ShapeChanged(*this);
}

WorldShape Collider::ComputeWorldShape() const {
  const Transform& t = transform();
  ShapeDesc d = Describe();
  // The centre goes through the full transform, while rotation and scale are handed over
  // separately, so the shape keeps its kind even under a skewed hierarchy.
  return MakeShape(d, t.TransformPoint(d.center), t.rotation(), t.lossyScale());
}

void Collider::OnEnable() { world().physics().Register(*this); }
void Collider::OnDisable() {
  if (physics_) physics_->Unregister(*this);
}

BoxCollider::BoxCollider(Vec3 size, bool trigger, Vec3 center) : size_(size) {
  // The collider is not registered during construction, so the reports made by these setters go
  // nowhere.
  SetIsTrigger(trigger);
  SetCenter(center);
}

void BoxCollider::SetSize(Vec3 size) {
  size_ = size;
  ShapeChanged();
}

ShapeDesc BoxCollider::Describe() const {
  ShapeDesc d;
  d.kind = ShapeKind::Box;
  d.center = center();
  d.size = size_;
  return d;
}

SphereCollider::SphereCollider(float radius, bool trigger, Vec3 center) : radius_(radius) {
  SetIsTrigger(trigger);
  SetCenter(center);
}

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

ShapeDesc SphereCollider::Describe() const {
  ShapeDesc d;
  d.kind = ShapeKind::Sphere;
  d.center = center();
  d.radius = radius_;
  return d;
}

CapsuleCollider::CapsuleCollider(float radius, float height, Direction direction, bool trigger, Vec3 center)
    : radius_(radius), height_(height), direction_(direction) {
  SetIsTrigger(trigger);
  SetCenter(center);
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(Direction direction) {
  direction_ = direction;
  ShapeChanged();
}

ShapeDesc CapsuleCollider::Describe() const {
  ShapeDesc d;
  d.kind = ShapeKind::Capsule;
  d.center = center();
  d.radius = radius_;
  d.height = height_;
  d.axis = static_cast<int>(direction_);
  return d;
}

// Gaining or losing a marker can change the anchor of colliders below it, so the world is told to
// look for anchors again.
void ColliderGroup::OnEnable() { world().physics().AnchorsChanged(); }
void ColliderGroup::OnDisable() { world().physics().AnchorsChanged(); }

}  // namespace gobble
