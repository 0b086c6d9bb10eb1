#pragma once
// A half-line for ray casts, and what a cast reports.
#include "platform/math/vec.h"

namespace gobble {

class Collider;
class GameObject;

struct Ray {
  Vec3 origin;
  Vec3 direction{0, 0, 1};  // unit length: the constructor normalises, a zero direction becomes forward

  Ray() = default;
  Ray(Vec3 o, Vec3 dir) : origin(o), direction(dir.Normalized()) {
    if (direction.SqrLength() == 0) direction = Vec3::Forward();
  }
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;  // the collider's object
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

}  // namespace gobble
