/*
 * Converts between local and world poses by walking the parent chain, and edits the child lists
 * that form the tree. World values are worked out on each call and not cached, so a moved parent
 * shows in its descendants at once. The world setters store a local pose against the current
 * parent, so the parent link must be settled before they run.
 */
#include "platform/engine/transform.h"

#include <algorithm>

#include "platform/engine/game_object.h"

namespace gobble {

Transform::Transform(GameObject* owner) : Object(owner ? owner->name : std::string()), owner_(owner) {}
Transform::~Transform() = default;


Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  // Multiplies per axis and ignores rotation between levels: (1, 2, 1) under a parent scaled (3,
  // 3, 3) gives (3, 6, 3).
  for (const Transform* t = parent_; t; t = t->parent_) s = Scale(t->localScale_, s);
  return s;
}

void Transform::SetPosition(Vec3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(Quat world) {
  localRotation_ = (parent_ ? parent_->rotation().Inverse() * world : world).Normalized();
}

void Transform::SetPositionAndRotation(Vec3 world, Quat worldRot) {
  if (!parent_) {
    localPosition_ = world;
    localRotation_ = worldRot.Normalized();
    return;
  }
  Quat pr = parent_->rotation();
  localPosition_ = parent_->InverseTransformPoint(world);
  localRotation_ = (pr.Inverse() * worldRot).Normalized();
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = localPosition_ + localRotation_ * Scale(localScale_, local);
  for (const Transform* t = parent_; t; t = t->parent_) p = t->localPosition_ + t->localRotation_ * Scale(t->localScale_, p);
  return p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  // The recursion undoes the outermost ancestor first, the reverse of TransformPoint.
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  Vec3 d = localRotation_.Inverse() * (p - localPosition_);
  // An axis scaled to zero can't be inverted; it yields 0 instead of infinity.
  auto inv = [](float s) { return s != 0.0f ? 1.0f / s : 0.0f; };
  return {d.x * inv(localScale_.x), d.y * inv(localScale_.y), d.z * inv(localScale_.z)};
}

void Transform::Translate(Vec3 delta, Space space) {
  if (space == Space::World)
    SetPosition(position() + delta);
  else
    SetPosition(position() + rotation() * delta);
}

void Transform::Rotate(Vec3 eulerDeg, Space space) {
  Quat q = Quat::Euler(eulerDeg);
  if (space == Space::Self)
    localRotation_ = (localRotation_ * q).Normalized();
  else
    SetRotation(q * rotation());
}

void Transform::RotateAround(Vec3 axis, float degrees, Space space) {
  Quat q = Quat::AngleAxis(degrees, axis);
  if (space == Space::Self)
    localRotation_ = (localRotation_ * q).Normalized();
  else
    SetRotation(q * rotation());
}

void Transform::DetachFromParentList() {
  if (!parent_) return;
  auto& v = parent_->children_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && (newParent == this || newParent->IsChildOf(this))) return;  // would make a cycle
  Vec3 wp;
  Quat wr;
  Vec3 ws;
  // Taken before the links change, because these getters walk parent_.
  if (worldPositionStays) {
    wp = position();
    wr = rotation();
    ws = lossyScale();
  }
  // Also read under the old parent; after the relink the earlier state can't be asked for.
  bool wasActive = owner_->activeInHierarchy();
  DetachFromParentList();
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(this);
  owner_->OnParentChanged(wasActive);
  if (worldPositionStays) {
    SetPositionAndRotation(wp, wr);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
    // World scale 6 under a parent scale of 2 is stored as 3. A zero parent axis keeps the world
    // value, which avoids dividing by zero.
    auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
    localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
  }
}

size_t Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& v = parent_->children_;
  return static_cast<size_t>(std::find(v.begin(), v.end(), this) - v.begin());
}

void Transform::SetSiblingIndex(size_t index) {
  if (!parent_) return;
  auto& v = parent_->children_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  // The index counts positions after this child has been taken out: in A B C, moving A to 2 gives
  // B C A, and larger values also land at the end.
  index = std::min(index, v.size());
  v.insert(v.begin() + static_cast<std::ptrdiff_t>(index), this);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::Find(const std::string& childName) const {
  for (Transform* c : children_)
    if (c->gameObject().name == childName) return c;
  return nullptr;
}

}  // namespace gobble
