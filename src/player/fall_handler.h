#pragma once
// Sinks the player into a fall zone, unless it is in mid-jump.
#include "platform/engine/component.h"

namespace gobble {

class PlayerManager;

class FallHandler : public Component {
  GOBBLE_COMPONENT(FallHandler)
 public:
  // Scene data.
  PlayerManager* _playerManager = nullptr;
  float _fallSpeed = -4.0f;  // units per second along the local y axis; the sign sets the way

  void Update() override;
  void RemapReferences(const CloneMap& map) override;

  // Enters the fall zone unless jumping; false means the zone is cleared by the jump.
  bool CanFall();
  void StopFall() { _inFallZone = false; }
  bool inFallZone() const { return _inFallZone; }

 private:
  bool _inFallZone = false;
};

}  // namespace gobble
