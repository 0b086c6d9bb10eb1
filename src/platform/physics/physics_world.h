#pragma once
// Trigger volumes and ray casts for one world.
//
// Each fixed step (World::Step calls Step after FixedUpdate) the colliders' volumes are taken
// from their transforms as they are now, and every pair of enabled colliders on active objects
// that overlaps, at least one of them a trigger, and did not overlap at the previous step gets
// OnTriggerEnter: every active and enabled component of the older collider's object hears about
// the younger collider, then the other way round; pairs go in collider creation order. A pair
// fires once per entry; a collider switched on while already overlapping fires at the next
// step. Switching a collider off, or deactivating or destroying its object, ends its contacts
// at once, also inside an enter hook: the rest of that pair and later pairs of the same step
// that involve it do not fire. Two colliders on one object never pair up (they are one body).
// Hooks run through GuardedCall; Step called from inside a hook is refused and logged.
//
// Broadphase: volumes are kept in the frame of a group anchor (the nearest ancestor carrying
// a ColliderGroup, else the hierarchy's root; an ancestor seen moving under many colliders is
// promoted to anchor), in one bounding-volume tree per anchor. A step re-reads the local poses
// between each collider and its anchor (one compare per transform, no world-space math) and
// refits only what changed; the anchor's own motion costs nothing per collider. Groups meet
// group by group, tree against tree in each other's frame; contacts inside a group whose
// members did not move are kept without a visit. Narrow tests are exact and in world space.
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "platform/physics/layer_mask.h"
#include "platform/physics/ray.h"

namespace gobble {

class World;
class Collider;

class PhysicsWorld {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // One physics step: finds the step's new trigger contacts and runs their enter hooks.
  void Step(float fixedDt);

  // The nearest collider (trigger or not) on a layer in `mask` the ray enters within
  // maxDistance, from the transforms as they are now (no step needed); disabled colliders,
  // inactive or destroyed objects and colliders the ray starts inside are not hit. Ties go to
  // the older collider.
  bool Raycast(const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& hit);
  bool Raycast(const Ray& ray, RaycastHit& hit) {
    return Raycast(ray, std::numeric_limits<float>::infinity(), LayerMask::Everything(), hit);
  }
  // Every such hit, nearest first.
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                     LayerMask mask = LayerMask::Everything());

  // Counts for tests and diagnostics.
  size_t ColliderCount() const;
  size_t ContactCount() const;
  size_t GroupCount() const;

 private:
  friend class Collider;
  friend class ColliderGroup;
  struct Impl;

  void Register(Collider& c);
  void Unregister(Collider& c);
  void ShapeChanged(Collider& c);
  void AnchorsChanged();

  World& world_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gobble
