#pragma once
// Critically damped smoothing towards a target ("smooth damp"): caller-owned velocity,
// no speed limit, smooth time 0 snaps to the target. dt is the frame's scaled step.
#include "platform/math/vec.h"

namespace gobble {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
// Angle form in degrees: goes the shorter way round.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt);

}  // namespace gobble
