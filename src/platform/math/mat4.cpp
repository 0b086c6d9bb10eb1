/*
 * Builds and applies 4x4 float transforms for column vectors, with the translation in the last
 * column. In a product the right-hand matrix acts first: a * b applies b, then a. Builders that
 * set only some elements rely on a default Mat4 being the identity, while Perspective starts from
 * Zero. Determinant and Inverse share the Adjugate expansion.
 */
#include "platform/math/mat4.h"

#include <cmath>

#include "platform/math/mathf.h"

namespace gobble {

Mat4 Mat4::Zero() {
  Mat4 r;
  r.m.fill(0);
  return r;
}

Mat4 Mat4::Translate(Vec3 t) {
  Mat4 r;
  r(0, 3) = t.x;
  r(1, 3) = t.y;
  r(2, 3) = t.z;
  return r;
}

Mat4 Mat4::Rotate(Quat q) {
  // The formula below gives a pure rotation only for a unit quaternion.
  q = q.Normalized();
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Mat4 r;
  // For a quarter turn about z, q.z and q.w are both about 0.7071, so zz and wz are 0.5: r(0, 0)
  // becomes 0, r(1, 0) becomes 1, and the x axis turns onto y.
  r(0, 0) = 1 - 2 * (yy + zz);
  r(0, 1) = 2 * (xy - wz);
  r(0, 2) = 2 * (xz + wy);
  r(1, 0) = 2 * (xy + wz);
  r(1, 1) = 1 - 2 * (xx + zz);
  r(1, 2) = 2 * (yz - wx);
  r(2, 0) = 2 * (xz - wy);
  r(2, 1) = 2 * (yz + wx);
  r(2, 2) = 1 - 2 * (xx + yy);
  return r;
}

Mat4 Mat4::Scale(Vec3 s) {
  Mat4 r;
  r(0, 0) = s.x;
  r(1, 1) = s.y;
  r(2, 2) = s.z;
  return r;
}

Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
  Mat4 r = Rotate(q);
  // Scaling the columns equals Rotate(q) * Scale(s), so a point is scaled, then rotated, then
  // moved. Scaling the rows would stretch it after the rotation instead.
  for (int row = 0; row < 3; ++row) {
    r(row, 0) *= s.x;
    r(row, 1) *= s.y;
    r(row, 2) *= s.z;
  }
  r(0, 3) = t.x;
  r(1, 3) = t.y;
  r(2, 3) = t.z;
  return r;
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
  // The cotangent of half the vertical angle: 90 degrees gives 1, and an aspect of 2 then gives
  // 0.5 for x.
  float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
  Mat4 r = Zero();
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  // The view looks along negative z and depth maps to -1..1. With zNear 1 and zFar 3 these two
  // terms are -2 and -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
  r(2, 2) = (zFar + zNear) / (zNear - zFar);
  r(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
  // Puts -z into w, so the division in MultiplyPoint shrinks distant points.
  r(3, 2) = -1.0f;
  return r;
}

Mat4 Mat4::Orthographic(float left, float right, float bottom, float top, float zNear, float zFar) {
  Mat4 r;
  // Each axis is mapped to -1..1, so its two bounds must differ. With left 0 and right 10 the
  // scale is 0.2 and the offset -1: x = 0 gives -1 and x = 10 gives 1.
  r(0, 0) = 2.0f / (right - left);
  r(1, 1) = 2.0f / (top - bottom);
  r(2, 2) = -2.0f / (zFar - zNear);
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r = Zero();
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += (*this)(row, k) * o(k, c);
      r(row, c) = s;
    }
  return r;
}

std::array<float, 4> Mat4::Multiply4(std::array<float, 4> v) const {
  std::array<float, 4> out{};
  for (int row = 0; row < 4; ++row)
    out[static_cast<size_t>(row)] = (*this)(row, 0) * v[0] + (*this)(row, 1) * v[1] + (*this)(row, 2) * v[2] + (*this)(row, 3) * v[3];
  return out;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
  auto h = Multiply4({p.x, p.y, p.z, 1.0f});
  float w = h[3];
  if (w == 0.0f) return {h[0], h[1], h[2]};  // point at infinity: keep the direction
  return {h[0] / w, h[1] / w, h[2] / w};
}

// Skips the bottom row and the division, so it agrees with MultiplyPoint only when that row is 0,
// 0, 0, 1; a Perspective matrix needs MultiplyPoint.
Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const {
  const Mat4& a = *this;
  return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3), a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
          a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

// Leaves out the last column, so translation does not affect a direction; scale still changes its
// length.
Vec3 Mat4::MultiplyVector(Vec3 v) const {
  const Mat4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Mat4 Mat4::Transposed() const {
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 4; ++c) r(row, c) = (*this)(c, row);
  return r;
}

namespace {
// Cofactors of a column-major 4x4 (the classic expansion); returns the determinant.
float Adjugate(const std::array<float, 16>& m, std::array<float, 16>& inv) {
  // The cofactors are stored already transposed, so dividing them by the determinant gives the
  // inverse. inv must be a different array from m, which is still read while inv is filled.
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] + m[13] * m[6] * m[11] -
           m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] +
           m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] + m[12] * m[5] * m[11] -
           m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] +
            m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] +
           m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] + m[12] * m[2] * m[11] -
           m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] - m[12] * m[1] * m[11] +
           m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] + m[12] * m[1] * m[10] -
            m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] -
           m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] - m[12] * m[2] * m[7] +
           m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] + m[12] * m[1] * m[7] -
            m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] - m[12] * m[1] * m[6] +
            m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] +
           m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] -
           m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] +
            m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
            m[8] * m[2] * m[5];
  // Reuses four of the cofactors: for Scale({2, 3, 4}), inv[0] is 3 * 4 * 1 = 12, the other three
  // products are 0, and the determinant is 24.
  return m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
}
}  // namespace

float Mat4::Determinant() const {
  std::array<float, 16> inv{};
  return Adjugate(m, inv);
}

Mat4 Mat4::Inverse() const {
  std::array<float, 16> inv{};
  float det = Adjugate(m, inv);
  // A matrix without a usable determinant, such as a scale with a zero axis, yields the zero
  // matrix instead of infinities.
  if (det == 0.0f || !std::isfinite(det)) return Zero();
  Mat4 r;
  float k = 1.0f / det;
  for (size_t i = 0; i < 16; ++i) r.m[i] = inv[i] * k;
  return r;
}

// The tolerance is absolute and applies to each element by itself, so large translations need a
// larger one; a difference equal to it still passes.
bool ApproxEqual(const Mat4& a, const Mat4& b, float tolerance) {
  for (size_t i = 0; i < 16; ++i)
    if (std::fabs(a.m[i] - b.m[i]) > tolerance) return false;
  return true;
}

}  // namespace gobble
