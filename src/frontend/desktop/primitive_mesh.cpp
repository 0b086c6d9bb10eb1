/*
 * Builds the vertices, triangle indices and bounds of the primitive shapes. Flat shapes are put
 * together from quads, while round ones describe a profile that Lathe turns about the y axis.
 * BuildPrimitiveMesh picks the construction, collects the result in a Builder and measures the
 * bounds once the vertices are in.
 */
#include "frontend/desktop/primitive_mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"

namespace gobble {
namespace {

constexpr int kSegments = 24;  // around the y axis
constexpr int kHemisphereRings = 6;

struct Builder {
  PrimitiveMesh mesh;

  uint32_t Add(Vec3 p) {
    mesh.positions.push_back(p);
    return static_cast<uint32_t>(mesh.positions.size() - 1);
  }
  void Triangle(uint32_t a, uint32_t b, uint32_t c) { mesh.indices.insert(mesh.indices.end(), {a, b, c}); }
  // Two triangles over four corners given around the quad; wound so that they face `outward`.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vec3 outward) {
    const auto& p = mesh.positions;
    // Swapping b and d reverses the winding. For the box's left face the cross product is (1, 0,
    // 0), which points against Left, so the swap happens.
    if (Dot(Cross(p[b] - p[a], p[c] - p[a]), outward) < 0) std::swap(b, d);
    Triangle(a, b, c);
    Triangle(a, c, d);
  }

  // Surface of revolution about y: profile points (radius, y) from the bottom to the top.
  // A radius of 0 is a pole, one shared vertex.
  void Lathe(const std::vector<Vec2>& profile) {
    std::vector<std::vector<uint32_t>> rings;
    for (Vec2 rp : profile) {
      std::vector<uint32_t> ring;
      if (rp.x == 0) {
        // The pole's one index is repeated for each segment, so the loop below can index this ring
        // like any other.
        ring.assign(kSegments, Add({0, rp.y, 0}));
      } else {
        for (int j = 0; j < kSegments; ++j) {
          float t = 2 * kPi * static_cast<float>(j) / kSegments;
          ring.push_back(Add({rp.x * std::cos(t), rp.y, rp.x * std::sin(t)}));
        }
      }
      rings.push_back(std::move(ring));
    }
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
      // Next to a pole two of the four corners are the same vertex, so one of the two triangles
      // would have no area and is left out.
      bool lowerPole = profile[i].x == 0, upperPole = profile[i + 1].x == 0;
      for (int j = 0; j < kSegments; ++j) {
        // The modulo closes the ring: segment 23 joins back to vertex 0, with no doubled vertices
        // at the seam.
        size_t j0 = static_cast<size_t>(j), j1 = static_cast<size_t>((j + 1) % kSegments);
        uint32_t a = rings[i][j0], b = rings[i][j1], c = rings[i + 1][j1], d = rings[i + 1][j0];
        // Wound outwards (see the orientation test): (a, d, c) and (a, c, b).
        if (!upperPole) Triangle(a, d, c);
        if (!lowerPole) Triangle(a, c, b);
      }
    }
  }
};

// One half of a capsule's ball of diameter 1 centred at `centreY`, from its pole (lower half)
// or its equator (upper half) upwards.
void Hemisphere(std::vector<Vec2>& profile, float centreY, bool upper) {
  for (int i = 0; i <= kHemisphereRings; ++i) {
    float phi = (upper ? 0.0f : -kPi * 0.5f) + kPi * 0.5f * static_cast<float>(i) / kHemisphereRings;
    // The pole's radius is set to exactly 0 because the float cosine of a quarter turn is not
    // quite 0, and Lathe recognises a pole by comparing with 0.
    bool pole = upper ? i == kHemisphereRings : i == 0;
    profile.push_back({pole ? 0.0f : 0.5f * std::cos(phi), centreY + 0.5f * std::sin(phi)});
  }
}

}  // namespace

PrimitiveMesh BuildPrimitiveMesh(PrimitiveShape shape) {
  Builder b;
  switch (shape) {
    case PrimitiveShape::Box: {
      uint32_t v[8];
      // Bits 0, 1 and 2 of i choose the sign of x, y and z: corner 5 is (0.5, -0.5, 0.5).
      for (int i = 0; i < 8; ++i) v[i] = b.Add({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
      b.Quad(v[0], v[2], v[6], v[4], Vec3::Left());
      b.Quad(v[1], v[3], v[7], v[5], Vec3::Right());
      b.Quad(v[0], v[1], v[5], v[4], Vec3::Down());
      b.Quad(v[2], v[3], v[7], v[6], Vec3::Up());
      b.Quad(v[0], v[1], v[3], v[2], Vec3::Back());
      b.Quad(v[4], v[5], v[7], v[6], Vec3::Forward());
      break;
    }
    case PrimitiveShape::Plane: {
      uint32_t a = b.Add({-0.5f, 0, -0.5f}), c1 = b.Add({0.5f, 0, -0.5f}), c2 = b.Add({0.5f, 0, 0.5f}), d = b.Add({-0.5f, 0, 0.5f});
      b.Quad(a, c1, c2, d, Vec3::Up());
      break;
    }
    case PrimitiveShape::Quad: {
      uint32_t a = b.Add({-0.5f, -0.5f, 0}), c1 = b.Add({0.5f, -0.5f, 0}), c2 = b.Add({0.5f, 0.5f, 0}), d = b.Add({-0.5f, 0.5f, 0});
      b.Quad(a, c1, c2, d, Vec3::Back());
      break;
    }
    case PrimitiveShape::Sphere: {
      std::vector<Vec2> profile;
      // Twelve steps of 15 degrees from pole to pole give 13 profile points, 11 of them full
      // rings.
      for (int i = 0; i <= 2 * kHemisphereRings; ++i) {
        float angle = -kPi * 0.5f + kPi * static_cast<float>(i) / (2 * kHemisphereRings);
        float r = (i == 0 || i == 2 * kHemisphereRings) ? 0 : 0.5f * std::cos(angle);
        profile.push_back({r, 0.5f * std::sin(angle)});
      }
      b.Lathe(profile);
      break;
    }
    case PrimitiveShape::Cylinder:
      // The steps from radius 0 to 0.5 at the same height make the flat end caps as triangle fans.
      b.Lathe({{0, -1}, {0.5f, -1}, {0.5f, 1}, {0, 1}});
      break;
    case PrimitiveShape::Capsule: {
      std::vector<Vec2> profile;
      // The lower half ends at radius 0.5, y -0.5 and the upper half starts at radius 0.5, y 0.5;
      // Lathe joins these two rings into the straight side. The halves must be added bottom first.
      Hemisphere(profile, -0.5f, false);
      Hemisphere(profile, 0.5f, true);
      b.Lathe(profile);
      break;
    }
  }
  PrimitiveMesh& m = b.mesh;
  // Starts from a real vertex, so a shape's case has to add at least one before this point.
  m.boundsMin = m.boundsMax = m.positions.front();
  for (Vec3 p : m.positions) {
    m.boundsMin = {std::min(m.boundsMin.x, p.x), std::min(m.boundsMin.y, p.y), std::min(m.boundsMin.z, p.z)};
    m.boundsMax = {std::max(m.boundsMax.x, p.x), std::max(m.boundsMax.y, p.y), std::max(m.boundsMax.z, p.z)};
  }
  // A member of a local is not moved on return by itself; std::move spares copying both vectors.
  return std::move(b.mesh);
}

}  // namespace gobble
