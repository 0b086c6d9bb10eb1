/*
 * Rotates and scales its object as soon as it wakes, then switches the movement controller on and
 * shows the hud.
 */
#include "player/head_tilter.h"

#include "platform/engine/templates.h"
#include "platform/engine/world.h"
#include "platform/tween/tween_manager.h"

namespace gobble {

void HeadTilter::Awake() {
  _moveable = Cast<IMoveable>(_movementController);
  TweenManager& tweens = world().tweens();
  IMoveable* moveable = _moveable;
  // The hud may be destroyed before the tween ends, so it is looked up again on completion.
  Ref<GameObject> hud(_hud);
  // Join runs the scaling alongside the rotation, so the default takes 0.5 seconds in all, not 1.
  tweens.Sequence()
      .SetTarget(this)
      .Append(tweens.RotateEuler(transform(), _headTilt, _headTiltDuration, TweenSpace::Local))
      .Join(tweens.Scale(transform(), _headSize, _headTiltDuration))
      .OnComplete([moveable, hud] {
        if (moveable) moveable->SetMove(true);
        if (GameObject* h = hud.Get()) h->SetActive(true);
      });
}

void HeadTilter::RemapReferences(const CloneMap& map) {
  _movementController = map.Map(_movementController);
  _hud = map.Map(_hud);
}

}  // namespace gobble
