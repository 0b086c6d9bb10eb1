#pragma once
// Pointer input. Front ends, the autopilot and replays queue raw events at any time of the
// frame (main thread); BeginFrame, the first thing each frame does, turns the queue into this
// frame's state, which stays the same until the next frame begins.
//
// Screen: the render system's virtual screen in pixels (540 x 960 portrait by default), origin
// bottom-left, y up, the cameras' convention. Positions outside the screen are kept as given.
//
// Primary button / first touch: the mouse (pointer -1) and the fingers (0, 1, ...) share one
// "primary button" that is held while the mouse button or any counted finger is down. It went
// down this frame when it changed from released to held during the frame, and went up when it
// changed back; a tap that starts and ends inside one frame reports both, and not held.
//
// Pointer position: the last position the mouse or the primary finger (the first of the
// fingers that are down; a finger that goes down while none is down becomes it) reported.
//
// Axes "Mouse X" / "Mouse Y": this frame's movement of the pointer position, in pixels of the
// virtual screen times kAxisUnitsPerPixel (0.05: a drag of 100 pixels reads 5). Only moves
// count: the jump to where a finger or button goes down is not movement.
//
// Multi-touch off: only one finger counts; events of other fingers are ignored while it is
// down. Switching it off mid-gesture releases the extra fingers (their touches read Canceled
// and the event system gets an up for them).
//
// Events that contradict the state (an up for a pointer that is not down, a second down, a
// finger moving that is not down) are dropped: they stay in the raw frame record, so a replay
// drops them again the same way.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/input/pointer_event.h"
#include "platform/math/vec.h"

namespace gobble {

class World;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;       // pixels, at the end of the frame
  Vec2 deltaPosition;  // pixels moved this frame (moves only)
  Vec2 pressPosition;  // where it went down
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static constexpr float kAxisUnitsPerPixel = 0.05f;

  explicit Input(World& world);
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Feeding (main thread). Events wait for the next BeginFrame.
  void QueuePointer(PointerEventKind kind, Vec2 pixel, int pointerId = kMousePointerId);
  void QueueEvents(const std::vector<RawPointerEvent>& events);
  size_t QueuedEventCount() const { return _queue.size(); }

  // Called by the world first in each frame.
  void BeginFrame();

  // Recording: the raw events consumed by the frame just begun, exactly as queued.
  const std::vector<RawPointerEvent>& FrameEvents() const { return _frameEvents; }
  RecordedFrame FrameRecord() const;
  // The events that counted (contradictions and ignored fingers removed, releases of fingers
  // dropped by the multi-touch switch added), in order: what the event system dispatches.
  const std::vector<RawPointerEvent>& AcceptedEvents() const { return _accepted; }

  // Polled state of this frame.
  Vec2 mousePosition() const { return _position; }
  // Button 0 is the primary button / first touch; other buttons never press.
  bool GetMouseButtonDown(int button) const { return button == 0 && _primaryDown; }
  bool GetMouseButton(int button) const { return button == 0 && _primaryHeld; }
  bool GetMouseButtonUp(int button) const { return button == 0 && _primaryUp; }
  // "Mouse X" or "Mouse Y"; any other name throws std::invalid_argument.
  float GetAxis(std::string_view axisName) const;
  float GetAxisRaw(std::string_view axisName) const { return GetAxis(axisName); }

  // Fingers in the order they went down; a finger that went up this frame is still listed,
  // with phase Ended (or Canceled), and is gone the next frame.
  int touchCount() const { return static_cast<int>(_touches.size()); }
  const Touch& GetTouch(int index) const;  // throws std::out_of_range
  const std::vector<Touch>& touches() const { return _touches; }
  bool multiTouchEnabled() const { return _multiTouch; }
  void SetMultiTouchEnabled(bool enabled) { _multiTouch = enabled; }

  // Is this pointer down at the end of the frame (after this frame's events)?
  bool IsPointerDown(int pointerId) const;

  // The virtual screen (the render system's: one size for cameras, canvases and pointers).
  int screenWidth() const;
  int screenHeight() const;
  Vec2 screenSize() const { return {static_cast<float>(screenWidth()), static_cast<float>(screenHeight())}; }
  void SetScreenSize(int width, int height);  // throws std::invalid_argument unless both > 0

 private:
  struct Finger {
    int id = 0;
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta;
    bool held = true;
    bool began = false;
    bool moved = false;
    bool canceled = false;
  };

  void Apply(const RawPointerEvent& e);
  void ApplyMouse(const RawPointerEvent& e);
  void ApplyFinger(const RawPointerEvent& e);
  void DropExtraFingers();
  Finger* FindFinger(int id);
  const Finger* FindFinger(int id) const;
  const Finger* PrimaryFinger() const;
  bool AnyFingerHeld() const;
  void UpdatePrimaryButton();
  void RebuildTouches();

  World& _world;
  std::vector<RawPointerEvent> _queue;
  std::vector<RawPointerEvent> _frameEvents;
  std::vector<RawPointerEvent> _accepted;
  int64_t _frame = 0;

  Vec2 _position;
  Vec2 _axisPixels;
  bool _mouseHeld = false;
  Vec2 _mousePosition;
  bool _hasMousePosition = false;
  std::vector<Finger> _fingers;  // down order
  int _primaryFingerId = -1;     // -1: none
  bool _primaryHeld = false;
  bool _primaryDown = false;
  bool _primaryUp = false;
  std::vector<Touch> _touches;
  bool _multiTouch = true;
};

}  // namespace gobble
