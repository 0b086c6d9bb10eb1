#pragma once
// Collider volumes in world space and the exact tests between them. Boxes keep their
// orientation (separating axes), spheres and capsules are exact; every test counts touching
// as overlapping.
#include <algorithm>
#include <cstdint>

#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace gobble {

struct Aabb {
  Vec3 min{1e30f, 1e30f, 1e30f};
  Vec3 max{-1e30f, -1e30f, -1e30f};

  static Aabb FromCenterHalf(Vec3 c, Vec3 h) { return {c - h, c + h}; }
  bool IsEmpty() const { return min.x > max.x; }
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Half() const { return (max - min) * 0.5f; }
  bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
           o.min.z <= max.z;
  }
  bool Contains(const Aabb& o) const {
    return min.x <= o.min.x && min.y <= o.min.y && min.z <= o.min.z && max.x >= o.max.x && max.y >= o.max.y &&
           max.z >= o.max.z;
  }
  void Grow(const Aabb& o) {
    min = {std::min(min.x, o.min.x), std::min(min.y, o.min.y), std::min(min.z, o.min.z)};
    max = {std::max(max.x, o.max.x), std::max(max.y, o.max.y), std::max(max.z, o.max.z)};
  }
  Aabb Inflated(float m) const { return {min - Vec3{m, m, m}, max + Vec3{m, m, m}}; }
};

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

// What a collider component describes, in its object's local space.
struct ShapeDesc {
  ShapeKind kind = ShapeKind::Box;
  Vec3 center;
  Vec3 size{1, 1, 1};  // box: full edge lengths
  float radius = 0.5f;  // sphere, capsule
  float height = 2.0f;  // capsule: end to end, caps included
  int axis = 1;         // capsule: 0 = x, 1 = y, 2 = z
};

struct WorldShape {
  ShapeKind kind = ShapeKind::Box;
  Vec3 center;
  Vec3 axis[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};  // box frame; capsule: axis[0] runs along it
  Vec3 half;                                                     // box half extents
  float radius = 0;                                              // sphere, capsule
  float segmentHalf = 0;                                         // capsule: half length of its core segment

  float BoundingRadius() const;
  Aabb Bounds() const;
  bool Contains(Vec3 p) const;
};

// The world volume of `desc` for an object at this world pose. `center` is the world point of
// desc.center; scale is the object's lossy scale (sphere radius by the largest axis, capsule
// radius by the largest cross axis).
WorldShape MakeShape(const ShapeDesc& desc, Vec3 center, Quat rotation, Vec3 scale);

bool Overlap(const WorldShape& a, const WorldShape& b);

// First entry of the ray origin + t * dir (dir of unit length) into the shape, for t in
// [0, maxDistance]. A ray that starts inside the shape does not hit it.
bool RayHit(const WorldShape& s, Vec3 origin, Vec3 dir, float maxDistance, float& distance, Vec3& normal);

}  // namespace gobble
