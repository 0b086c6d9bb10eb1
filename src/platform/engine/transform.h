#pragma once
// Position, rotation and scale of a scene object, relative to its parent, and the tree.
#include <vector>

#include "platform/engine/object.h"
#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace gobble {

class GameObject;

struct Pose {
  Vec3 position;
  Quat rotation;
};

class Transform : public Object {
 public:
  explicit Transform(GameObject* owner);
  ~Transform() override;
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  const char* TypeName() const override { return "Transform"; }

  GameObject& gameObject() const { return *owner_; }

  // Local pose (relative to the parent).
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  // Rotations that are already unit (the common case) are stored as given.
  void SetLocalRotation(Quat q) {
    float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    localRotation_ = (n > 0.99999f && n < 1.00001f) ? q : q.Normalized();
  }
  // Both parts of the local pose at once, for a caller whose rotation is unit by construction:
  // it is stored as given, without the check above.
  void SetLocalPose(Vec3 p, Quat unitRotation) {
    localPosition_ = p;
    localRotation_ = unitRotation;
  }
  void SetLocalScale(Vec3 s) { localScale_ = s; }
  void SetLocalEulerAngles(Vec3 deg) { localRotation_ = Quat::Euler(deg); }

  // World pose, through the parents (inline: the hottest reads of a frame).
  Vec3 position() const {
    Vec3 p = localPosition_;
    for (const Transform* t = parent_; t; t = t->parent_) p = t->localPosition_ + t->localRotation_ * Scale(t->localScale_, p);
    return p;
  }
  Quat rotation() const {
    Quat q = localRotation_;
    for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
    return q;
  }
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  Vec3 lossyScale() const;
  void SetPosition(Vec3 world);
  void SetRotation(Quat world);
  void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }
  void SetPositionAndRotation(Vec3 world, Quat worldRot);

  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }

  // Point and direction conversions (scale applies to points, not to directions).
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return rotation().Inverse() * world; }

  enum class Space { World, Self };
  void Translate(Vec3 delta, Space space = Space::Self);
  // Rotates by Euler degrees; Self multiplies on the right (rotation = rotation * q).
  void Rotate(Vec3 eulerDeg, Space space = Space::Self);
  void RotateAround(Vec3 axis, float degrees, Space space = Space::Self);

  // Hierarchy. Children keep their order; SetParent appends at the end.
  Transform* parent() const { return parent_; }
  // worldPositionStays = true keeps the world pose (the default), false keeps the local pose.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t i) const { return children_[i]; }
  const std::vector<Transform*>& children() const { return children_; }
  // Room for this many children without growing (a parent that collects objects as it goes).
  void ReserveChildren(size_t count) { children_.reserve(count); }
  size_t GetSiblingIndex() const;
  void SetSiblingIndex(size_t index);
  bool IsChildOf(const Transform* ancestor) const;
  Transform* root();
  Transform* Find(const std::string& childName) const;  // direct children only

 private:
  friend class GameObject;
  friend class World;
  void DetachFromParentList();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_{1, 1, 1};
};

}  // namespace gobble
