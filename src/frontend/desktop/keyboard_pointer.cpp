/*
 * Turns held steering keys and taps into the down, move and up events of a single pointer. Update
 * acts as a small state machine over _down, _regrab and _tapFrames, meant to be called once a
 * frame, and Release ends whatever is in progress. TouchFieldTakesPress has the answer Update's
 * press check needs, once a caller binds the world to it.
 */
#include "frontend/desktop/keyboard_pointer.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/event_system.h"
#include "player/fixed_touch_field.h"

namespace gobble {

std::vector<RawPointerEvent> KeyboardPointer::Update(Keys keys, bool tap, float dt, Vec2 screen, const PressCheck& mayPress) {
  std::vector<RawPointerEvent> out;
  auto emit = [&](PointerEventKind kind) { out.push_back({kind, _at, kPointerId}); };
  int dir = (keys.right ? 1 : 0) - (keys.left ? 1 : 0);
  bool steering = keys.left || keys.right;

  if ((tap || steering || _regrab) && !_down) {
    // Cleared before the check, so a refused regrab is not tried again by itself; a key still held
    // asks anew through `steering`.
    _regrab = false;
    // A held key keeps asking, so steering starts as soon as the screen over the run is gone.
    if (mayPress && !mayPress(Home(screen))) return out;
    _at = Home(screen);
    _down = true;
    emit(PointerEventKind::Down);
    if (tap && !steering) _tapFrames = 2;  // down now, up two frames later, like a quick finger
    return out;
  }
  if (!_down) return out;
  if (_tapFrames > 0 && !steering) {
    if (--_tapFrames == 0) {
      _down = false;
      emit(PointerEventKind::Up);
    }
    return out;
  }
  // A key pressed during a tap lands here: the countdown is dropped and the same pointer carries
  // on as a drag.
  _tapFrames = 0;
  if (!steering) {
    _down = false;
    emit(PointerEventKind::Up);
    return out;
  }
  // Both keys held cancel to 0, which keeps the pointer down without a move.
  if (dir != 0) {
    // On a 540 pixel wide screen a frame of 1/60 s drags 0.9 * 540 / 60 = 8.1 pixels; a negative
    // dt counts as 0.
    _at.x += static_cast<float>(dir) * kDragSpeed * screen.x * std::max(0.0f, dt);
    float lo = screen.x * 0.06f, hi = screen.x * 0.94f;
    if (_at.x <= lo || _at.x >= hi) {
      _at.x = std::clamp(_at.x, lo, hi);
      emit(PointerEventKind::Move);
      emit(PointerEventKind::Up);
      _down = false;
      _regrab = true;
      return out;
    }
    emit(PointerEventKind::Move);
  }
  return out;
}

std::vector<RawPointerEvent> KeyboardPointer::Release() {
  std::vector<RawPointerEvent> out;
  if (_down) out.push_back({PointerEventKind::Up, _at, kPointerId});
  _down = false;
  _regrab = false;
  _tapFrames = 0;
  return out;
}

bool TouchFieldTakesPress(World& world, Vec2 pixel) {
  EventSystem& events = world.eventSystem();
  if (!events.enabled() || !events.inputModule().enabled()) return false;
  std::vector<RaycastResult> hits = events.RaycastAll(pixel);
  if (hits.empty() || !hits.front().isValid()) return false;
  return hits.front().gameObject->GetComponentInParent<FixedTouchField>() != nullptr;
}

}  // namespace gobble
