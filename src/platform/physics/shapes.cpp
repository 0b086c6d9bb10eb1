/*
 * Turns a shape description plus a centre, rotation and scale into a world-space box, sphere or
 * capsule, and answers overlap, containment, bounds and ray questions about it. MakeShape resolves
 * scale and axis choice up front, so the tests read only the finished centre, axes, half extents,
 * radius and segment half-length. Capsules are handled as a segment with a radius, which reduces
 * most tests to comparing a squared distance with a squared radius. Overlap first compares
 * bounding spheres, then orders the pair by kind and picks one exact test. Nothing is kept between
 * calls.
 */
#include "platform/physics/shapes.h"

#include <cmath>

namespace gobble {

namespace {

float At(Vec3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Works in the box's own frame, summing the squared excess past the faces. With a half extent of
// 1, a coordinate of 3 or -3 adds 4; a point inside or on the box gives 0.
float SqrDistancePointBox(Vec3 p, const WorldShape& box) {
  Vec3 d = p - box.center;
  float sq = 0;
  for (int i = 0; i < 3; ++i) {
    float x = Dot(d, box.axis[i]);
    float h = At(box.half, i);
    if (x > h)
      sq += (x - h) * (x - h);
    else if (x < -h)
      sq += (x + h) * (x + h);
  }
  return sq;
}

// Relies on MakeShape storing a capsule's long axis in axis[0], whichever local axis was chosen.
Vec3 SegmentStart(const WorldShape& c) { return c.center - c.axis[0] * c.segmentHalf; }
Vec3 SegmentEnd(const WorldShape& c) { return c.center + c.axis[0] * c.segmentHalf; }

float SqrDistancePointSegment(Vec3 p, Vec3 a, Vec3 b) {
  Vec3 ab = b - a;
  float len2 = ab.SqrLength();
  // A capsule no longer than its caps has a zero-length segment; t = 0 then avoids dividing by
  // zero and measures to that single point.
  float t = len2 > 0 ? Clamp01(Dot(p - a, ab) / len2) : 0.0f;
  return (p - (a + ab * t)).SqrLength();
}

Vec3 ClosestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
  Vec3 ab = b - a;
  float len2 = ab.SqrLength();
  float t = len2 > 0 ? Clamp01(Dot(p - a, ab) / len2) : 0.0f;
  return a + ab * t;
}

// Squared distance between segments p1-q1 and p2-q2 (closest points by the usual clamped
// solve of the two-parameter minimum).
float SqrDistanceSegments(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
  const float eps = 1e-12f;
  Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = d1.SqrLength(), e = d2.SqrLength(), f = Dot(d2, r);
  float s = 0, t = 0;
  if (a <= eps && e <= eps) return r.SqrLength();
  if (a <= eps) {
    t = Clamp01(f / e);
  } else {
    float c = Dot(d1, r);
    if (e <= eps) {
      s = Clamp01(-c / a);
    } else {
      float b = Dot(d1, d2);
      float denom = a * e - b * b;
      // Parallel segments have no unique closest pair, so s = 0 serves as a starting point and t
      // is solved from it.
      s = denom > eps ? Clamp01((b * f - c * e) / denom) : 0.0f;
      t = (b * s + f) / e;
      // Once t is clamped to an end, the earlier s is no longer the best one and is solved again
      // against that end point.
      if (t < 0) {
        t = 0;
        s = Clamp01(-c / a);
      } else if (t > 1) {
        t = 1;
        s = Clamp01((b - c) / a);
      }
    }
  }
  return ((p1 + d1 * s) - (p2 + d2 * t)).SqrLength();
}

bool BoxBox(const WorldShape& a, const WorldShape& b) {
  // Separating axes: three of each box and the nine edge cross products.
  float R[3][3], AR[3][3];
  const float eps = 1e-6f;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = Dot(a.axis[i], b.axis[j]);
      // Near-parallel edges give a cross product close to zero, where both sides of the test
      // vanish and rounding could report a false gap. The padding tips such cases towards overlap.
      AR[i][j] = std::fabs(R[i][j]) + eps;
    }
  Vec3 tw = b.center - a.center;
  // The centre offset is expressed in a's axes, so all fifteen tests can use R and dot products
  // alone.
  float t[3] = {Dot(tw, a.axis[0]), Dot(tw, a.axis[1]), Dot(tw, a.axis[2])};
  float ah[3] = {a.half.x, a.half.y, a.half.z};
  float bh[3] = {b.half.x, b.half.y, b.half.z};
  for (int i = 0; i < 3; ++i) {
    float rb = bh[0] * AR[i][0] + bh[1] * AR[i][1] + bh[2] * AR[i][2];
    if (std::fabs(t[i]) > ah[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ah[0] * AR[0][j] + ah[1] * AR[1][j] + ah[2] * AR[2][j];
    float d = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
    if (std::fabs(d) > ra + bh[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // The axis is a's edge i crossed with b's edge j. It is not normalised, which is harmless
      // because both radii and the distance scale alike.
      float ra = ah[i1] * AR[i2][j] + ah[i2] * AR[i1][j];
      float rb = bh[j1] * AR[i][j2] + bh[j2] * AR[i][j1];
      float d = t[i2] * R[i1][j] - t[i1] * R[i2][j];
      if (std::fabs(d) > ra + rb) return false;
    }
  }
  return true;
}

// Distance from a box to a point moving along the capsule's segment is convex in the
// segment parameter, so a golden-section search finds its minimum.
bool BoxCapsule(const WorldShape& box, const WorldShape& cap) {
  const float r2 = cap.radius * cap.radius;
  Vec3 a = SegmentStart(cap), b = SegmentEnd(cap);
  auto f = [&](float s) { return SqrDistancePointBox(a + (b - a) * s, box); };
  // Any point of the segment within the radius proves overlap, so the ends are tried first and the
  // search may stop early.
  if (f(0) <= r2 || f(1) <= r2) return true;
  const float g = 0.6180339887f;
  float lo = 0, hi = 1;
  float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
  float f1 = f(x1), f2 = f(x2);
  for (int i = 0; i < 48; ++i) {
    if (f1 <= r2 || f2 <= r2) return true;
    // The minimum of a convex function cannot lie beyond the larger sample, so that end is cut
    // off. The golden ratio lets the surviving sample be reused, leaving one new evaluation per
    // round.
    if (f1 < f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - g * (hi - lo);
      f1 = f(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + g * (hi - lo);
      f2 = f(x2);
    }
  }
  return std::min(f1, f2) <= r2;
}

// Overlap needs the order box, sphere, capsule here; with another order a pair could reach a
// branch that reads the wrong fields.
int Rank(ShapeKind k) { return static_cast<int>(k); }

// Needs d of unit length, since the quadratic omits its leading coefficient. From 5 units before
// the centre with radius 1, b = -5, c = 24 and disc = 1, giving t = 4. A start inside yields 0, so
// callers rule that out first.
bool RaySphere(Vec3 center, float radius, Vec3 o, Vec3 d, float& t) {
  Vec3 m = o - center;
  float b = Dot(m, d);
  float c = m.SqrLength() - radius * radius;
  if (c > 0 && b > 0) return false;
  float disc = b * b - c;
  if (disc < 0) return false;
  t = std::max(0.0f, -b - std::sqrt(disc));
  return true;
}

}  // namespace

float WorldShape::BoundingRadius() const {
  switch (kind) {
    case ShapeKind::Box:
      return half.Length();
    case ShapeKind::Sphere:
      return radius;
    case ShapeKind::Capsule:
      return segmentHalf + radius;
  }
  return 0;
}

Aabb WorldShape::Bounds() const {
  Vec3 e;
  switch (kind) {
    case ShapeKind::Box:
      // Each world extent sums what the three rotated half axes contribute. A cube of half extent
      // 1 turned 45 degrees about up reaches about 1.414 along x and z.
      e = Abs(axis[0]) * half.x + Abs(axis[1]) * half.y + Abs(axis[2]) * half.z;
      break;
    case ShapeKind::Sphere:
      e = {radius, radius, radius};
      break;
    case ShapeKind::Capsule:
      e = Abs(axis[0]) * segmentHalf + Vec3{radius, radius, radius};
      break;
  }
  return Aabb::FromCenterHalf(center, e);
}

// Points exactly on the surface count as contained.
bool WorldShape::Contains(Vec3 p) const {
  switch (kind) {
    case ShapeKind::Box:
      return SqrDistancePointBox(p, *this) <= 0;
    case ShapeKind::Sphere:
      return (p - center).SqrLength() <= radius * radius;
    case ShapeKind::Capsule:
      return SqrDistancePointSegment(p, SegmentStart(*this), SegmentEnd(*this)) <= radius * radius;
  }
  return false;
}

// Absolute values make mirrored scales and negative sizes act like positive ones.
WorldShape MakeShape(const ShapeDesc& desc, Vec3 center, Quat rotation, Vec3 scale) {
  WorldShape s;
  s.kind = desc.kind;
  s.center = center;
  Vec3 ax[3] = {rotation * Vec3::Right(), rotation * Vec3::Up(), rotation * Vec3::Forward()};
  Vec3 as = Abs(scale);
  switch (desc.kind) {
    case ShapeKind::Box:
      for (int i = 0; i < 3; ++i) s.axis[i] = ax[i];
      s.half = Scale(Abs(desc.size), as) * 0.5f;
      break;
    case ShapeKind::Sphere:
      // A sphere cannot become an ellipsoid, so the largest scale component applies to the whole
      // radius.
      s.radius = std::fabs(desc.radius) * std::max({as.x, as.y, as.z});
      break;
    case ShapeKind::Capsule: {
      int a = Clamp(desc.axis, 0, 2), b = (a + 1) % 3, c = (a + 2) % 3;
      s.axis[0] = ax[a];
      s.axis[1] = ax[b];
      s.axis[2] = ax[c];
      s.radius = std::fabs(desc.radius) * std::max(At(as, b), At(as, c));
      // The height includes both caps. At unit scale, height 2 and radius 0.5 leave a segment
      // half-length of 0.5; height 0.5 is raised to the radius, leaving 0, a plain sphere.
      float halfLength = std::max(std::fabs(desc.height) * 0.5f * At(as, a), s.radius);
      s.segmentHalf = halfLength - s.radius;
      break;
    }
  }
  return s;
}

bool Overlap(const WorldShape& a0, const WorldShape& b0) {
  float reach = a0.BoundingRadius() + b0.BoundingRadius();
  if ((a0.center - b0.center).SqrLength() > reach * reach) return false;
  const WorldShape& a = Rank(a0.kind) <= Rank(b0.kind) ? a0 : b0;
  const WorldShape& b = Rank(a0.kind) <= Rank(b0.kind) ? b0 : a0;
  switch (a.kind) {
    case ShapeKind::Box:
      if (b.kind == ShapeKind::Box) return BoxBox(a, b);
      if (b.kind == ShapeKind::Sphere) return SqrDistancePointBox(b.center, a) <= b.radius * b.radius;
      return BoxCapsule(a, b);
    case ShapeKind::Sphere:
      if (b.kind == ShapeKind::Sphere) return true;  // the bounding test above is exact for two spheres
      return SqrDistancePointSegment(a.center, SegmentStart(b), SegmentEnd(b)) <=
             (a.radius + b.radius) * (a.radius + b.radius);
    case ShapeKind::Capsule: {
      float r = a.radius + b.radius;
      return SqrDistanceSegments(SegmentStart(a), SegmentEnd(a), SegmentStart(b), SegmentEnd(b)) <= r * r;
    }
  }
  return false;
}

// Expects a unit dir, so that ray parameters are distances. The outputs are written only on a hit,
// and a start strictly inside the shape is a miss.
bool RayHit(const WorldShape& s, Vec3 origin, Vec3 dir, float maxDistance, float& distance, Vec3& normal) {
  switch (s.kind) {
    case ShapeKind::Box: {
      Vec3 m = origin - s.center;
      float tEnter = -1e30f, tExit = 1e30f;
      int enterAxis = -1;
      float enterSign = 1;
      bool inside = true;
      for (int i = 0; i < 3; ++i) {
        float o = Dot(m, s.axis[i]), d = Dot(dir, s.axis[i]), h = At(s.half, i);
        if (std::fabs(o) >= h) inside = false;
        // A ray parallel to this pair of faces never crosses them: it misses when outside them,
        // otherwise the axis sets no limit.
        if (std::fabs(d) < 1e-12f) {
          if (std::fabs(o) > h) return false;
          continue;
        }
        float t1 = (-h - o) / d, t2 = (h - o) / d;
        float sign = -1;  // moving up the axis enters through the lower face
        if (t1 > t2) {
          std::swap(t1, t2);
          sign = 1;
        }
        // The ray is in the box only after entering all three slabs, so the latest entry decides
        // distance and normal. With half extent 1, o = -5 and d = 1 give entry at 4 and exit at 6.
        if (t1 > tEnter) {
          tEnter = t1;
          enterAxis = i;
          enterSign = sign;
        }
        tExit = std::min(tExit, t2);
      }
      if (inside || enterAxis < 0 || tEnter > tExit || tEnter < 0 || tEnter > maxDistance) return false;
      distance = tEnter;
      normal = s.axis[enterAxis] * enterSign;
      return true;
    }
    case ShapeKind::Sphere: {
      if ((origin - s.center).SqrLength() < s.radius * s.radius) return false;
      float t;
      if (!RaySphere(s.center, s.radius, origin, dir, t) || t > maxDistance) return false;
      distance = t;
      Vec3 n = origin + dir * t - s.center;
      // With a zero radius the hit point can coincide with the centre, so the normal falls back to
      // facing the ray.
      normal = n.SqrLength() > 0 ? n.Normalized() : -dir;
      return true;
    }
    case ShapeKind::Capsule: {
      Vec3 a = SegmentStart(s), b = SegmentEnd(s);
      // Checked against the whole capsule, because a ray starting between the caps could otherwise
      // hit a cap sphere from within.
      if (SqrDistancePointSegment(origin, a, b) < s.radius * s.radius) return false;
      float best = maxDistance;
      bool hit = false;
      float t;
      if (RaySphere(a, s.radius, origin, dir, t) && t <= best) best = t, hit = true;
      if (RaySphere(b, s.radius, origin, dir, t) && t <= best) best = t, hit = true;
      // The side of the cylinder between the caps.
      Vec3 u = s.axis[0];
      Vec3 m = origin - a;
      float md = Dot(m, u), dd = Dot(dir, u);
      // Removing the part along the axis leaves a circle problem in the plane across it. A ray
      // along the axis has no such part and can only enter through a cap.
      Vec3 mp = m - u * md, dp = dir - u * dd;
      float qa = dp.SqrLength();
      if (qa > 1e-12f) {
        float qb = Dot(mp, dp), qc = mp.SqrLength() - s.radius * s.radius;
        float disc = qb * qb - qa * qc;
        if (disc >= 0) {
          float tc = (-qb - std::sqrt(disc)) / qa;
          float y = md + tc * dd;
          // y is measured from the segment's start, so entries past either end of the side are
          // left to the caps.
          if (tc >= 0 && y >= 0 && y <= 2 * s.segmentHalf && tc <= best) best = tc, hit = true;
        }
      }
      if (!hit) return false;
      distance = best;
      Vec3 p = origin + dir * best;
      // The nearest segment point gives the right normal for caps and side alike.
      Vec3 n = p - ClosestOnSegment(p, a, b);
      normal = n.SqrLength() > 0 ? n.Normalized() : -dir;
      return true;
    }
  }
  return false;
}

}  // namespace gobble
