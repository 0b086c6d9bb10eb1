#pragma once
// 4x4 matrices for camera and object transforms, column-major like OpenGL: element (row r,
// column c) is m[c * 4 + r], so data() goes to the shader as is (no transpose).
// Points are column vectors: world = M * local.
#include <array>

#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace gobble {

struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Mat4 Identity() { return {}; }
  static Mat4 Zero();
  static Mat4 Translate(Vec3 t);
  static Mat4 Rotate(Quat q);
  static Mat4 Scale(Vec3 s);
  // Translation * rotation * scale, the local-to-parent matrix of a transform.
  static Mat4 TRS(Vec3 t, Quat q, Vec3 s);
  // OpenGL clip space: the eye looks down -z, depth maps to -1 (near) .. 1 (far).
  static Mat4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
  static Mat4 Orthographic(float left, float right, float bottom, float top, float zNear, float zFar);

  float operator()(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }
  float& operator()(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
  const float* data() const { return m.data(); }

  Mat4 operator*(const Mat4& o) const;
  // Full transform with the divide by w (projections).
  Vec3 MultiplyPoint(Vec3 p) const;
  // Affine transform, ignoring the bottom row (fast path for object matrices).
  Vec3 MultiplyPoint3x4(Vec3 p) const;
  // Direction: no translation.
  Vec3 MultiplyVector(Vec3 v) const;
  // Homogeneous product: {x, y, z, w} in, {x, y, z, w} out.
  std::array<float, 4> Multiply4(std::array<float, 4> v) const;

  Mat4 Transposed() const;
  // General inverse; a singular matrix gives the zero matrix.
  Mat4 Inverse() const;
  float Determinant() const;

  bool operator==(const Mat4&) const = default;
};

// Element-wise comparison within `tolerance`.
bool ApproxEqual(const Mat4& a, const Mat4& b, float tolerance = 1e-5f);

}  // namespace gobble
