/*
 * Translates SDL mouse and finger events into raw pointer events in virtual-screen pixels, one
 * event in and at most one out. The mouse state and the finger list carry over between calls, so
 * that ups are matched to their downs and ids stay stable. ReleaseAll uses the same state to lift
 * whatever is still down.
 */
#include "frontend/desktop/pointer_translator.h"

#include <algorithm>

namespace gobble {

// Counts up from 0 to the first id no finger holds: with 0 and 2 taken it returns 1.
int PointerTranslator::FreeId() const {
  for (int id = 0;; ++id)
    if (std::none_of(_fingers.begin(), _fingers.end(), [id](const Finger& f) { return f.id == id; })) return id;
}

std::optional<RawPointerEvent> PointerTranslator::Translate(const SDL_Event& e, const Letterbox& box) {
  // Mouse positions are whole window pixels: take the pixel's centre.
  auto mouse = [&](int x, int y) { return box.WindowToVirtual({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}); };
  // Finger positions are 0..1 of the window.
  auto finger = [&](float x, float y) {
    return box.WindowToVirtual({x * static_cast<float>(box.windowWidth), y * static_cast<float>(box.windowHeight)});
  };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (down == _mouseDown) return std::nullopt;  // a repeat the game would drop anyway
      _mouseDown = down;
      // The last position is kept so that ReleaseAll can lift the pointer where it was last seen.
      _mouseLast = mouse(e.button.x, e.button.y);
      return RawPointerEvent{down ? PointerEventKind::Down : PointerEventKind::Up, _mouseLast, kMousePointerId};
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      _mouseLast = mouse(e.motion.x, e.motion.y);
      return RawPointerEvent{PointerEventKind::Move, _mouseLast, kMousePointerId};
    case SDL_FINGERDOWN: {
      auto it = std::find_if(_fingers.begin(), _fingers.end(),
                             [&](const Finger& f) { return f.touch == e.tfinger.touchId && f.finger == e.tfinger.fingerId; });
      // A second down for a finger already tracked is dropped, or it would hold two ids and one up
      // would free just one of them.
      if (it != _fingers.end()) return std::nullopt;
      // FreeId runs before the finger joins the list, so it sees the other fingers' ids alone.
      Finger f{e.tfinger.touchId, e.tfinger.fingerId, FreeId(), finger(e.tfinger.x, e.tfinger.y)};
      _fingers.push_back(f);
      return RawPointerEvent{PointerEventKind::Down, f.last, f.id};
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      auto it = std::find_if(_fingers.begin(), _fingers.end(),
                             [&](const Finger& f) { return f.touch == e.tfinger.touchId && f.finger == e.tfinger.fingerId; });
      if (it == _fingers.end()) return std::nullopt;  // went down before we were listening
      it->last = finger(e.tfinger.x, e.tfinger.y);
      // The event is copied out before the erase below, which invalidates `it`.
      RawPointerEvent out{e.type == SDL_FINGERUP ? PointerEventKind::Up : PointerEventKind::Move, it->last, it->id};
      if (e.type == SDL_FINGERUP) _fingers.erase(it);
      return out;
    }
    default:
      return std::nullopt;
  }
}

std::vector<RawPointerEvent> PointerTranslator::ReleaseAll() {
  std::vector<RawPointerEvent> out;
  if (_mouseDown) out.push_back({PointerEventKind::Up, _mouseLast, kMousePointerId});
  for (const Finger& f : _fingers) out.push_back({PointerEventKind::Up, f.last, f.id});
  // With the state cleared, an up that still arrives later finds no matching down in Translate and
  // is dropped, so the game gets no second up.
  _mouseDown = false;
  _fingers.clear();
  return out;
}

}  // namespace gobble
