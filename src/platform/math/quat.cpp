/*
 * Builds, combines and reads back rotations held as unit quaternions. The builders turn an axis,
 * Euler angles or directions into a normalized result, and most degenerate input falls back to the
 * identity or a substitute axis. Blending goes through one path: Slerp clamps t and RotateTowards
 * turns an angle limit into t, then both call SlerpUnclamped. q and -q are the same rotation, so
 * Angle and the blend ignore or flip the sign.
 */
#include "platform/math/quat.h"

#include <cmath>

namespace gobble {

// A quaternion stores the half angle: 90 degrees about up gives {0, 0.7071, 0, 0.7071}. An axis
// too short to normalize gives the identity.
Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  if (n.SqrLength() == 0) return Identity();
  float h = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  // q = qy * qx * qz
  Quat qx = AngleAxis(xDeg, Vec3::Right());
  Quat qy = AngleAxis(yDeg, Vec3::Up());
  Quat qz = AngleAxis(zDeg, Vec3::Forward());
  return (qy * qx * qz).Normalized();
}

Vec3 Quat::EulerAngles() const {
  // Inverse of qy * qx * qz. Rotation matrix entries needed for the decomposition.
  Quat q = Normalized();
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  // m[row][col] for a column-vector convention.
  float m12 = 2 * (yz - wx);       // row 1, col 2
  float m02 = 2 * (xz + wy);
  float m22 = 1 - 2 * (xx + yy);
  float m10 = 2 * (xy + wz);
  float m11 = 1 - 2 * (xx + zz);
  float m00 = 1 - 2 * (yy + zz);
  float m01 = 2 * (xy - wz);
  // Rounding can push the sine slightly past 1, where asin would return NaN.
  float sx = Clamp(-m12, -1.0f, 1.0f);
  float ex = std::asin(sx);
  float ey, ez;
  if (std::fabs(sx) < 0.9999f) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Gimbal lock: fold the roll into the yaw.
    ey = std::atan2(-(2 * (xz - wy)), m00);
    ez = 0;
    (void)m01;
  }
  return {WrapAngle360(ex * kRad2Deg), WrapAngle360(ey * kRad2Deg), WrapAngle360(ez * kRad2Deg)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.Normalized();
  if (f.SqrLength() == 0) return Identity();
  Vec3 r = Cross(up, f);
  if (r.SqrLength() < 1e-12f) {
    // forward parallel to up: pick any perpendicular right axis
    r = Cross(std::fabs(f.y) < 0.99f ? Vec3::Up() : Vec3::Right(), f);
  }
  r = r.Normalized();
  Vec3 u = Cross(f, r);
  // Columns of the rotation matrix: r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  // The branches divide by four times the largest component, which keeps the divisor away from
  // zero. Looking along -z gives a diagonal of -1, 1, -1, so the y branch runs with s = 4 and
  // yields {0, 1, 0, 0}, a half turn about up.
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = from.Normalized(), b = to.Normalized();
  float d = Dot(a, b);
  if (d > 0.999999f) return Identity();
  // Opposite vectors have no unique axis and their cross product vanishes, so a perpendicular one
  // is built from x, or from y when a lies along x.
  if (d < -0.999999f) {
    Vec3 axis = Cross(Vec3::Right(), a);
    if (axis.SqrLength() < 1e-6f) axis = Cross(Vec3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vec3 c = Cross(a, b);
  // Adding 1 to the cosine halves the angle once normalized: +z to +x gives {0, 1, 0, 1}, a 90
  // degree turn about up.
  return Quat{c.x, c.y, c.z, 1 + d}.Normalized();
}

float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

float Angle(const Quat& a, const Quat& b) {
  float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
  if (d > 1.0f) d = 1.0f;
  return 2.0f * std::acos(d) * kRad2Deg;
}

Quat SlerpUnclamped(const Quat& a, const Quat& bIn, float t) {
  Quat b = bIn;
  float cosT = Dot(a, b);
  if (cosT < 0) {  // shortest path
    b = {-b.x, -b.y, -b.z, -b.w};
    cosT = -cosT;
  }
  float k0, k1;
  // For nearly equal rotations sin(th) approaches zero, so plain linear weights replace the
  // division.
  if (cosT > 0.9995f) {
    k0 = 1 - t;
    k1 = t;
  } else {
    float th = std::acos(cosT);
    float s = std::sin(th);
    k0 = std::sin((1 - t) * th) / s;
    k1 = std::sin(t * th) / s;
  }
  return Quat{a.x * k0 + b.x * k1, a.y * k0 + b.y * k1, a.z * k0 + b.z * k1, a.w * k0 + b.w * k1}.Normalized();
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle <= 0.0f) return to;
  // With 100 degrees to go and a limit of 25, t is 0.25; the cap at 1 stops at the target.
  return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
}

}  // namespace gobble
