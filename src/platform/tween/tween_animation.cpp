/*
 * Builds a tween from authored settings and drives it through one stored handle. Enabling the
 * component leads to Play or Restart, which call Build only when the handle is inactive and
 * otherwise reuse the existing tween, so edited settings take effect only on the next build.
 */
#include "platform/tween/tween_animation.h"

#include "platform/engine/world.h"

namespace gobble {

TweenHandle TweenAnimation::Build() {
  TweenManager& tweens = world().tweens();
  Transform& t = transform();
  TweenHandle h;
  switch (property) {
    case Property::Move: h = tweens.Move(t, endValue, duration); break;
    case Property::LocalMove: h = tweens.MoveLocal(t, endValue, duration); break;
    case Property::Rotate: h = tweens.RotateBeyond360(t, endValue, duration, TweenSpace::World); break;
    case Property::LocalRotate: h = tweens.RotateBeyond360(t, endValue, duration, TweenSpace::Local); break;
    case Property::Scale: h = tweens.Scale(t, endValue, duration); break;
    case Property::ShakePosition: h = tweens.Shake(t, duration, endValue, vibrato, randomness, fadeOut); break;
    case Property::Custom:
      if (!custom) {
        Log::Error("TweenAnimation: property Custom needs a builder", this);
        return h;
      }
      // A failed builder returns an empty handle before the options below are applied.
      if (!GuardedCall(this, "TweenAnimation.custom", [&] { h = custom(tweens, *this); })) return TweenHandle();
      h.SetTarget(&gameObject());
      break;
  }
  if (useCurve) h.SetEase(curve);
  else h.SetEase(ease);
  // With auto-kill off, a finished tween stays available for Play to restart.
  h.SetLoops(loops, loopType).SetUpdateUnscaled(ignoreTimeScale).SetAutoKill(false);
  if (relative) h.SetRelative();
  if (useFrom && property != Property::Custom) h.From(fromValue);  // a custom builder sets its own start
  if (!id.empty()) h.SetId(id);
  return h;
}

void TweenAnimation::Play() {
  if (!state_.handle.IsActive()) state_.handle = Build();
  else if (state_.handle.IsComplete()) state_.handle.Restart();
  else state_.handle.Play();
}

void TweenAnimation::Restart() {
  if (!state_.handle.IsActive()) state_.handle = Build();
  else state_.handle.Restart();
}

void TweenAnimation::OnEnable() {
  bool first = !state_.enabledBefore;
  // Recorded even when autoPlay is off, so restartOnEnable acts from the second enable onwards.
  state_.enabledBefore = true;
  if (first) {
    if (autoPlay) Play();
  } else if (restartOnEnable) {
    Restart();
  }
}

// Auto-kill is off, so the tween has to be ended here along with its component.
void TweenAnimation::OnDestroy() { state_.handle.Kill(); }

}  // namespace gobble
