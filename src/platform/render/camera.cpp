/*
 * Converts points between screen pixels, viewport fractions and world space, and builds the view
 * and projection matrices. A screen point becomes a viewport point, then a camera-local one scaled
 * by the view's half extents at its depth, then a world point through the transform; the way back
 * reverses these steps. Screen size and rect are read at each call, so there is no cached size to
 * refresh.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/world.h"
#include "platform/render/render_system.h"

namespace gobble {

int Camera::pixelWidth() const {
  const RenderSystem& r = world().render();
  // At least one pixel, so an empty rect can't cause a division by zero in ScreenToViewportPoint;
  // pixelHeight does the same for aspect().
  return std::max(1, static_cast<int>(std::lround(rect.width * static_cast<float>(r.screenWidth()))));
}

int Camera::pixelHeight() const {
  const RenderSystem& r = world().render();
  return std::max(1, static_cast<int>(std::lround(rect.height * static_cast<float>(r.screenHeight()))));
}

float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Mat4 Camera::cameraToWorldMatrix() const {
  // Eye space looks down -z: flip z on the way in.
  return Mat4::TRS(transform().position(), transform().rotation(), Vec3::One()) * Mat4::Scale({1, 1, -1});
}

Mat4 Camera::worldToCameraMatrix() const {
  Quat inv = transform().rotation().Inverse();
  // Inverse of cameraToWorldMatrix, applied right to left: move the eye to the origin, undo its
  // rotation, flip z. A point 5 units ahead ends at z = -5.
  return Mat4::Scale({1, 1, -1}) * Mat4::Rotate(inv) * Mat4::Translate(-transform().position());
}

Mat4 Camera::projectionMatrix() const {
  if (orthographic) {
    float h = orthographicSize, w = orthographicSize * aspect();
    return Mat4::Orthographic(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return Mat4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Mat4 Camera::viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

Vec2 Camera::HalfExtentsAt(float z) const {
  // With a 60 degree field of view at z = 10, h is 10 * tan(30 degrees), about 5.77; orthographic
  // extents ignore z.
  float h = orthographic ? orthographicSize : z * std::tan(fieldOfView * kDeg2Rad * 0.5f);
  return {h * aspect(), h};
}

Vec3 Camera::ViewportToLocal(Vec3 v) const {
  Vec2 half = HalfExtentsAt(v.z);
  return {(v.x * 2 - 1) * half.x, (v.y * 2 - 1) * half.y, v.z};
}

Vec3 Camera::LocalToViewport(Vec3 l) const {
  float z = l.z;
  // Perspective extents are zero at z = 0, so a tiny z of the same sign is used for the divisions;
  // the returned z is still l.z. Behind the camera the extents turn negative, which mirrors x and
  // y.
  if (!orthographic && std::fabs(z) < 1e-7f) z = std::signbit(z) ? -1e-7f : 1e-7f;  // on the eye plane
  Vec2 half = HalfExtentsAt(z);
  return {l.x / half.x * 0.5f + 0.5f, l.y / half.y * 0.5f + 0.5f, l.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
  const RenderSystem& r = world().render();
  float x0 = rect.x * static_cast<float>(r.screenWidth()), y0 = rect.y * static_cast<float>(r.screenHeight());
  return {(s.x - x0) / static_cast<float>(pixelWidth()), (s.y - y0) / static_cast<float>(pixelHeight()), s.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
  const RenderSystem& r = world().render();
  float x0 = rect.x * static_cast<float>(r.screenWidth()), y0 = rect.y * static_cast<float>(r.screenHeight());
  return {x0 + v.x * static_cast<float>(pixelWidth()), y0 + v.y * static_cast<float>(pixelHeight()), v.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
  return transform().position() + transform().rotation() * ViewportToLocal(v);
}

Vec3 Camera::WorldToViewportPoint(Vec3 w) const {
  return LocalToViewport(transform().rotation().Inverse() * (w - transform().position()));
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }
Vec3 Camera::WorldToScreenPoint(Vec3 w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }

Ray Camera::ViewportPointToRay(Vec3 v) const {
  Vec3 origin = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
  // Perspective needs a non-zero nearClipPlane: at 0 the origin is the eye itself and the
  // direction has no length.
  Vec3 dir = orthographic ? transform().forward() : origin - transform().position();
  return Ray(origin, dir);
}

Ray Camera::ScreenPointToRay(Vec3 s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

void Camera::OnEnable() { world().render().RegisterCamera(this); }
void Camera::OnDisable() { world().render().UnregisterCamera(this); }

}  // namespace gobble
