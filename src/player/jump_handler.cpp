/*
 * Runs one jump tween at a time on a given transform and keeps its time scale equal to the level's
 * speed.
 */
#include "player/jump_handler.h"

#include "platform/engine/templates.h"
#include "platform/engine/world.h"
#include "player/player_manager.h"

namespace gobble {

void JumpHandler::OnJump(Transform* target, float height, float duration) {
  if (_isJumping || !target) return;
  _isJumping = true;
  Ref<JumpHandler> self(this);
  _tween = world()
               .tweens()
               .Jump(*target, Vec3::Zero(), height, duration, TweenSpace::Local)
               .SetEase(Ease::Linear)
               .OnComplete([self] {
                 if (auto* s = self.Get()) s->EndJump();
               });
}

void JumpHandler::EndJump() {
  _isJumping = false;
  // PlayerManager also calls this in mid-jump, when the tween would otherwise go on moving the
  // model after the flag is cleared.
  _tween.Kill();
}

void JumpHandler::Update() {
  // At speed 0.5 a one-second jump takes two seconds.
  if (_tween.IsActive() && _manager && _manager->Speed) _tween.SetTimeScale(_manager->Speed->Value());
}

void JumpHandler::RemapReferences(const CloneMap& map) { _manager = map.Map(_manager); }

}  // namespace gobble
