#include "frontend/desktop/keyboard_pointer.h"

#include <algorithm>

namespace gobble {

std::vector<RawPointerEvent> KeyboardPointer::Update(Keys keys, bool tap, float dt, Vec2 screen) {
  std::vector<RawPointerEvent> out;
  auto emit = [&](PointerEventKind kind) { out.push_back({kind, _at, kPointerId}); };
  int dir = (keys.right ? 1 : 0) - (keys.left ? 1 : 0);
  bool steering = keys.left || keys.right;

  if ((tap || steering || _regrab) && !_down) {
    _at = Home(screen);
    _down = true;
    _regrab = false;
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
  _tapFrames = 0;
  if (!steering) {
    _down = false;
    emit(PointerEventKind::Up);
    return out;
  }
  if (dir != 0) {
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

}  // namespace gobble
