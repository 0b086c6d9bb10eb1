/*
 * Alternates a stove between burning and out for as long as its routine runs. Each phase lasts
 * _duration: the flames start or stop emitting at once, and the material's colour moves to the
 * matching end of the gradient during the first third.
 */
#include "track/fire_stove.h"

#include "platform/engine/world.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween_manager.h"

namespace gobble {

// Expects keys in ascending time and holds the end colours outside them. Between keys at 0.2 and
// 0.6, t = 0.3 blends a quarter of the way.
Color StoveGradient::Evaluate(float t) const {
  if (keys.empty()) return Color::White();
  if (t <= keys.front().time) return keys.front().color;
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    if (t <= b.time) {
      float span = b.time - a.time;
      float u = span > 0 ? (t - a.time) / span : 1.0f;
      return Lerp(a.color, b.color, u);
    }
  }
  return keys.back().color;
}

void FireStove::Start() { StartRoutine(Cycle()); }

void FireStove::RemapReferences(const CloneMap& map) {
  for (auto*& fx : _fireFx) fx = map.Map(fx);
}

Routine FireStove::Cycle() {
  // The loop flips this before using it, so the first phase burns.
  _lit = false;
  const float colorTime = _duration / 3.0f;
  for (;;) {
    _lit = !_lit;
    if (_lit) {
      TweenColor(_stoveColor.Evaluate(0), colorTime);
      for (ParticleSystem* fx : _fireFx)
        if (fx) fx->Play();
    } else {
      TweenColor(_stoveColor.Evaluate(1), colorTime);
      for (ParticleSystem* fx : _fireFx)
        if (fx) fx->Stop(true, ParticleStopBehavior::StopEmitting);
    }
    co_await WaitSeconds{_duration};
  }
}

void FireStove::TweenColor(Color to, float seconds) {
  Material* m = _stoveMat;
  // Without a material only the colour change is skipped; the flames still cycle.
  if (!m) return;
  world().tweens().To([m] { return m->color(); }, [m](Color c) { m->SetColor(c); }, to, seconds).SetTarget(this);
}

}  // namespace gobble
