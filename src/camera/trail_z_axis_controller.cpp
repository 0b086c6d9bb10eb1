/*
 * Flattens the start of a trail onto this object's z in LateUpdate, while the flag found in Awake
 * reads true.
 */
#include "camera/trail_z_axis_controller.h"

#include "platform/engine/world.h"
#include "platform/render/renderers.h"

namespace gobble {

void TrailZAxisController::Awake() { _isCamMoving = Cast<IReadable<bool>>(_camMoving); }

void TrailZAxisController::RemapReferences(const CloneMap& map) {
  _camMoving = map.Map(_camMoving);
  _trail = map.Map(_trail);
}

void TrailZAxisController::LateUpdate() {
  if (!_trail || !_isCamMoving || !_isCamMoving->Value()) return;
  // Only the points actually read are changed and written back, so a shorter trail gets no
  // leftover array entries.
  int count = _trail->GetPositions(_positions);
  float z = transform().position().z;
  for (int i = 0; i < count; ++i) _positions[static_cast<size_t>(i)].z = z;
  _trail->SetPositions(std::span<const Vec3>(_positions.data(), static_cast<size_t>(count)));
}

}  // namespace gobble
