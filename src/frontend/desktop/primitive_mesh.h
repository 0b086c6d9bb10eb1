#pragma once
// Triangle meshes of the primitive shapes a MeshRenderer names, before the object's scale.
//
// Sizes (local units, centred on the object's origin):
//   Box      1 x 1 x 1
//   Sphere   diameter 1
//   Cylinder diameter 1, 2 tall along y (the default capsule collider's size)
//   Capsule  diameter 1, 2 tall along y, caps included (same as the default capsule collider)
//   Plane    1 x 1 in x and z, facing +y
//   Quad     1 x 1 in x and y, facing -z (towards a camera that looks along +z)
// Normals are not stored: the renderer shades each triangle flat from its own plane.
#include <cstdint>
#include <vector>

#include "platform/math/vec.h"
#include "platform/render/renderers.h"

namespace gobble {

struct PrimitiveMesh {
  std::vector<Vec3> positions;
  std::vector<uint32_t> indices;  // three per triangle
  Vec3 boundsMin;
  Vec3 boundsMax;
};

PrimitiveMesh BuildPrimitiveMesh(PrimitiveShape shape);

}  // namespace gobble
