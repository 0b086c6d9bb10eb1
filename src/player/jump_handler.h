#pragma once
// The jump arc of the player's model; it slows down and speeds up with the level.
#include "platform/engine/component.h"
#include "platform/tween/tween_manager.h"

namespace gobble {

class PlayerManager;

class JumpHandler : public Component {
  GOBBLE_COMPONENT(JumpHandler)
 public:
  // Scene data.
  PlayerManager* _manager = nullptr;

  void Update() override;
  void RemapReferences(const CloneMap& map) override;

  // One arc of `height` back to the target's local origin over `duration` seconds at full
  // level speed; dropped while a jump runs.
  void OnJump(Transform* target, float height, float duration);
  void EndJump();
  bool IsJumping() const { return _isJumping; }

 private:
  TweenHandle _tween;
  bool _isJumping = false;
};

}  // namespace gobble
