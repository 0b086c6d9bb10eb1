#pragma once
// While the camera catches up, the first 40 points of a trail are kept on their object's
// depth, so the ribbon does not smear along the track.
#include <array>

#include "core/interfaces.h"
#include "platform/engine/component.h"
#include "platform/math/vec.h"

namespace gobble {

class TrailRenderer;

class TrailZAxisController : public Component {
  GOBBLE_COMPONENT(TrailZAxisController)
 public:
  static constexpr int kPoints = 40;

  // Scene data.
  Component* _camMoving = nullptr;  // the per-frame cache of the camera-moving flag
  TrailRenderer* _trail = nullptr;

  void Awake() override;
  void LateUpdate() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  IReadable<bool>* _isCamMoving = nullptr;
  std::array<Vec3, kPoints> _positions{};
};

}  // namespace gobble
