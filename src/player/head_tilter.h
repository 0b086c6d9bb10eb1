#pragma once
// On creation tilts and grows its object (the head, mouth up), then hands the steering on and
// shows the minigame's screen.
#include "core/interfaces.h"
#include "platform/engine/component.h"
#include "platform/math/vec.h"

namespace gobble {

class HeadTilter : public Component {
  GOBBLE_COMPONENT(HeadTilter)
 public:
  // Scene data.
  Object* _movementController = nullptr;  // carries an IMoveable
  float _headTiltDuration = 0.5f;
  Vec3 _headTilt{60, 0, 0};
  float _headSize = 1.0f;
  GameObject* _hud = nullptr;

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  IMoveable* _moveable = nullptr;
};

}  // namespace gobble
