/*
 * Eases a value towards a target one time step at a time, with the caller keeping the velocity
 * between calls; the angle and vector forms reduce to the scalar one.
 */
#include "platform/math/smooth.h"

#include "platform/math/mathf.h"

namespace gobble {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  if (smoothTime <= 0.0f) {
    velocity = 0.0f;
    return target;
  }
  if (dt <= 0.0f) return current;
  // Closed form of a critically damped spring, with the usual rational approximation of exp.
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // From 0 at rest to 10 with smoothTime 2 and dt 1, x is 1 and e about 0.368, giving 2.63 and
  // velocity 3.68.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // Never overshoot the target.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0.0f;
  }
  return out;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
  // From 350 to 10 the target becomes 370, so the result can leave 0..360 and is not wrapped.
  float t = current + DeltaAngle(current, target);
  return SmoothDamp(current, t, velocity, smoothTime, dt);
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
  return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt),
          SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt),
          SmoothDamp(current.z, target.z, velocity.z, smoothTime, dt)};
}

}  // namespace gobble
