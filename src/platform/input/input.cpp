/*
 * Turns queued raw pointer events into a per-frame snapshot of touches, axes and one shared
 * button. Events collect in a queue until BeginFrame takes them all, clears the per-frame flags
 * and applies them one by one to the mouse state and the finger list. Each event that fits the
 * current state is also copied to the accepted list, and the touch list is rebuilt last from the
 * fingers. The polling methods only read that result, so they answer the same until BeginFrame
 * runs again.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/engine/world.h"
#include "platform/render/render_system.h"

namespace gobble {

Input::Input(World& world) : _world(world) {}

void Input::QueuePointer(PointerEventKind kind, Vec2 pixel, int pointerId) {
  if (pointerId < kMousePointerId)
    throw std::invalid_argument("pointer id " + std::to_string(pointerId) + " is neither the mouse (-1) nor a finger (0 and up)");
  _queue.push_back({kind, pixel, pointerId});
}

void Input::QueueEvents(const std::vector<RawPointerEvent>& events) {
  // An invalid id throws partway through: the events before it stay queued and those after it are
  // not added.
  for (const auto& e : events) QueuePointer(e.kind, e.pixel, e.pointerId);
}

RecordedFrame Input::FrameRecord() const { return {_frame, _frameEvents}; }

void Input::BeginFrame() {
  _frame = _world.time().frameCount;
  _frameEvents.clear();
  // Swapping leaves the emptied buffer as the new queue, so its room is reused and events queued
  // from here on wait for the next frame.
  _frameEvents.swap(_queue);
  _accepted.clear();

  // Last frame's releases are gone; the rest start the frame unmoved.
  std::erase_if(_fingers, [](const Finger& f) { return !f.held; });
  for (Finger& f : _fingers) {
    f.began = false;
    f.moved = false;
    f.delta = {};
  }
  _axisPixels = {};
  _primaryDown = false;
  _primaryUp = false;

  // Runs after the per-frame flags are reset, so a release it causes is reported in this frame,
  // and before the new events, so they meet at most one held finger.
  if (!_multiTouch) DropExtraFingers();
  for (const RawPointerEvent& e : _frameEvents) Apply(e);
  RebuildTouches();
}

void Input::DropExtraFingers() {
  bool keptOne = false;
  for (Finger& f : _fingers) {
    if (!f.held) continue;
    if (!keptOne) {
      keptOne = true;
      continue;
    }
    f.held = false;
    f.canceled = true;
    _accepted.push_back({PointerEventKind::Up, f.position, f.id});
  }
  if (const Finger* p = PrimaryFinger(); !p || p->id != _primaryFingerId) _primaryFingerId = p ? p->id : -1;
  UpdatePrimaryButton();
}

void Input::Apply(const RawPointerEvent& e) {
  if (e.pointerId == kMousePointerId)
    ApplyMouse(e);
  else
    ApplyFinger(e);
}

void Input::ApplyMouse(const RawPointerEvent& e) {
  switch (e.kind) {
    case PointerEventKind::Down:
      if (_mouseHeld) return;
      _mouseHeld = true;
      break;
    case PointerEventKind::Up:
      if (!_mouseHeld) return;
      _mouseHeld = false;
      [[fallthrough]];
    case PointerEventKind::Move:
      // A first-ever mouse event has no earlier position to measure from, so it adds no movement.
      // Down skips this line: from x = 100, a Down at 150 adds nothing and a Move to 170 adds 20
      // pixels, which GetAxis reads as 1.
      if (_hasMousePosition) _axisPixels += e.pixel - _mousePosition;
      break;
  }
  _mousePosition = e.pixel;
  _hasMousePosition = true;
  _position = e.pixel;
  _accepted.push_back(e);
  UpdatePrimaryButton();
}

void Input::ApplyFinger(const RawPointerEvent& e) {
  Finger* f = FindFinger(e.pointerId);
  bool isDown = f && f->held;
  if (e.kind == PointerEventKind::Down) {
    if (isDown) return;
    // The ignored finger never enters the list, so its later moves and its up are dropped as well.
    if (!_multiTouch && AnyFingerHeld()) return;
    if (f) {
      // Lifted and put down again in the same frame: a new touch at the end of the list.
      std::erase_if(_fingers, [&](const Finger& g) { return g.id == e.pointerId; });
    }
    Finger n;
    n.id = e.pointerId;
    n.position = e.pixel;
    n.pressPosition = e.pixel;
    n.began = true;
    _fingers.push_back(n);
    if (_primaryFingerId < 0) _primaryFingerId = e.pointerId;
  } else {
    if (!isDown) return;
    Vec2 step = e.pixel - f->position;
    f->delta += step;
    if (step.x != 0 || step.y != 0) f->moved = true;
    f->position = e.pixel;
    if (e.kind == PointerEventKind::Up) f->held = false;
    // Counted before the primary finger is handed on below, so the last step of a lifting finger
    // still reaches the axes.
    if (e.pointerId == _primaryFingerId) _axisPixels += step;
  }
  if (e.pointerId == _primaryFingerId) _position = e.pixel;
  _accepted.push_back(e);
  if (e.kind == PointerEventKind::Up && e.pointerId == _primaryFingerId) {
    // The next finger still down takes over, so the position keeps following a finger.
    const Finger* next = PrimaryFinger();
    // The pointer position stays where the lifted finger left it until the new primary finger
    // sends an event; that jump is not added to the axes.
    _primaryFingerId = next ? next->id : -1;
  }
  UpdatePrimaryButton();
}

// Runs after each accepted event rather than once a frame, so a press and release within one frame
// set both flags. Lifting a finger while the mouse button is held sets neither.
void Input::UpdatePrimaryButton() {
  bool held = _mouseHeld || AnyFingerHeld();
  if (held && !_primaryHeld) _primaryDown = true;
  if (!held && _primaryHeld) _primaryUp = true;
  _primaryHeld = held;
}

// Also finds a finger lifted this frame, so callers must check held themselves.
Input::Finger* Input::FindFinger(int id) {
  for (Finger& f : _fingers)
    if (f.id == id) return &f;
  return nullptr;
}

const Input::Finger* Input::FindFinger(int id) const {
  for (const Finger& f : _fingers)
    if (f.id == id) return &f;
  return nullptr;
}

const Input::Finger* Input::PrimaryFinger() const {
  for (const Finger& f : _fingers)
    if (f.held) return &f;
  return nullptr;
}

bool Input::AnyFingerHeld() const {
  return std::any_of(_fingers.begin(), _fingers.end(), [](const Finger& f) { return f.held; });
}

void Input::RebuildTouches() {
  _touches.clear();
  for (const Finger& f : _fingers) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    t.deltaPosition = f.delta;
    t.pressPosition = f.pressPosition;
    // The order decides: a canceled finger is also not held, so it is tested first. A finger that
    // lands and moves in one frame reads Began with a nonzero delta; one that lands and lifts
    // reads Ended.
    if (f.canceled)
      t.phase = TouchPhase::Canceled;
    else if (!f.held)
      t.phase = TouchPhase::Ended;
    else if (f.began)
      t.phase = TouchPhase::Began;
    else if (f.moved)
      t.phase = TouchPhase::Moved;
    else
      t.phase = TouchPhase::Stationary;
    _touches.push_back(t);
  }
}

float Input::GetAxis(std::string_view axisName) const {
  if (axisName == "Mouse X") return _axisPixels.x * kAxisUnitsPerPixel;
  if (axisName == "Mouse Y") return _axisPixels.y * kAxisUnitsPerPixel;
  throw std::invalid_argument("Input axis '" + std::string(axisName) + "' is not set up (only \"Mouse X\" and \"Mouse Y\")");
}

// The reference points into the list that BeginFrame rebuilds, so don't keep it past the current
// frame.
const Touch& Input::GetTouch(int index) const {
  if (index < 0 || index >= touchCount())
    throw std::out_of_range("touch index " + std::to_string(index) + " out of range (" + std::to_string(touchCount()) + " touches)");
  return _touches[static_cast<size_t>(index)];
}

bool Input::IsPointerDown(int pointerId) const {
  if (pointerId == kMousePointerId) return _mouseHeld;
  const Finger* f = FindFinger(pointerId);
  return f && f->held;
}

int Input::screenWidth() const { return _world.render().screenWidth(); }
int Input::screenHeight() const { return _world.render().screenHeight(); }

void Input::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0)
    throw std::invalid_argument("screen size must be positive, got " + std::to_string(width) + " x " + std::to_string(height));
  _world.render().SetScreenSize(width, height);
}

}  // namespace gobble
