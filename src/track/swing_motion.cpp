/*
 * Runs an endless back-and-forth tween on the local rotation for as long as the component is
 * enabled.
 */
#include "track/swing_motion.h"

#include "platform/engine/world.h"

namespace gobble {

void SwingMotion::OnEnable() {
  // With the defaults one leg turns from -35 to 35 degrees in 0.8 s, so there and back takes 1.6
  // s.
  _tween = world()
               .tweens()
               .RotateEuler(transform(), {0, _angle, 0}, _period * 0.5f, TweenSpace::Local)
               .From(Vec3{0, -_angle, 0})
               .SetEase(Ease::InOutSine)
               .SetLoops(-1, LoopType::Yoyo);
}

void SwingMotion::OnDisable() { _tween.Kill(); }

}  // namespace gobble
