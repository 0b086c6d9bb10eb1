#pragma once
// A spline carried by a scene object. Knots live in the object's local space; lengths and
// arc-length fractions are measured in the world (through the object's rotation and scale,
// including its parents'), while evaluated points and directions stay local.
#include "platform/engine/component.h"
#include "platform/spline/spline.h"

namespace gobble {

class SplineContainer : public Component {
  GOBBLE_COMPONENT(SplineContainer)
 public:
  SplineContainer() = default;
  explicit SplineContainer(Spline spline) : spline_(std::move(spline)) {}

  Spline& spline() { return spline_; }
  const Spline& spline() const { return spline_; }

  // The linear part of local-to-world (rotation and scale of the object and its parents).
  Linear3 LocalToWorldLinear() const;

  // World length.
  float Length() const { return spline_.Length(LocalToWorldLinear()); }
  // At world arc-length fraction t, in local coordinates (see Spline::Evaluate).
  void Evaluate(float t, Vec3& position, Vec3& tangent, Vec3& up) const {
    spline_.Evaluate(t, position, tangent, up, LocalToWorldLinear());
  }
  Vec3 EvaluatePosition(float t) const { return spline_.EvaluatePosition(t, LocalToWorldLinear()); }
  Vec3 EvaluateTangent(float t) const { return spline_.EvaluateTangent(t, LocalToWorldLinear()); }
  Vec3 EvaluateUp(float t) const { return spline_.EvaluateUp(t, LocalToWorldLinear()); }
  // The same point in world space.
  Vec3 EvaluateWorldPosition(float t) const;
  // Local position of the first knot (zero without knots).
  Vec3 FirstKnotPosition() const { return spline_.KnotCount() ? spline_.Knot(0).position : Vec3{}; }

 private:
  Spline spline_;
};

}  // namespace gobble
