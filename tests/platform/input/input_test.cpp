// Pointer state per frame: the primary button's edges, the polled position, the movement axes,
// the touch list and the multi-touch switch, fed the way front ends and replays feed them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"

namespace gobble {
namespace {

using K = PointerEventKind;
constexpr int kMouse = kMousePointerId;

// One step of a script: the raw events queued before the frame, and the state the Input must
// report once that frame has begun.
struct FrameInput {
  std::vector<RawPointerEvent> events;
  // Expected state after the frame began.
  bool down, held, up;
  Vec2 position;
  // Pixels moved in the frame times 0.05. In the drag script (100,100) to (160,80) is 60 and -20
  // pixels, giving 3 and -1. Movement counts from the primary pointer's own last place: when the
  // second finger takes over at (350,300) and moves to (360,320), the result is 0.5 and 1,
  // although the reported position was still (100,100).
  float axisX, axisY;
  // Counts touches listed in this frame, so a finger that lifted still counts in the frame of its
  // release. Mouse events add nothing here.
  int touches;
};

// The frames run in order against one World, so each expectation depends on the frames before it.
struct Script {
  const char* name;
  bool multiTouch;
  std::vector<FrameInput> frames;
};

// Axis units: 0.05 per pixel.
const Script kScripts[] = {
    {"mouse press, drag, release over three frames",
     true,
     {
         {{{K::Move, {100, 100}, kMouse}}, false, false, false, {100, 100}, 0, 0, 0},
         {{{K::Down, {100, 100}, kMouse}}, true, true, false, {100, 100}, 0, 0, 0},
         {{{K::Move, {140, 90}, kMouse}, {K::Move, {160, 80}, kMouse}}, false, true, false, {160, 80}, 3.0f, -1.0f, 0},
         {{}, false, true, false, {160, 80}, 0, 0, 0},
         {{{K::Up, {170, 80}, kMouse}}, false, false, true, {170, 80}, 0.5f, 0, 0},
         {{}, false, false, false, {170, 80}, 0, 0, 0},
     }},
    {"a tap inside one frame reports down and up, not held",
     true,
     {
         {{{K::Down, {10, 20}, 0}, {K::Up, {10, 20}, 0}}, true, false, true, {10, 20}, 0, 0, 1},
         {{}, false, false, false, {10, 20}, 0, 0, 0},
     }},
    {"the jump to where a finger lands is not movement",
     true,
     {
         {{{K::Down, {10, 10}, 0}}, true, true, false, {10, 10}, 0, 0, 1},
         {{{K::Up, {10, 10}, 0}}, false, false, true, {10, 10}, 0, 0, 1},
         {{{K::Down, {400, 900}, 0}, {K::Move, {420, 900}, 0}}, true, true, false, {420, 900}, 1.0f, 0, 1},
     }},
    {"a second finger neither moves the pointer nor ends the press",
     true,
     {
         {{{K::Down, {100, 100}, 0}}, true, true, false, {100, 100}, 0, 0, 1},
         {{{K::Down, {300, 300}, 1}, {K::Move, {350, 300}, 1}}, false, true, false, {100, 100}, 0, 0, 2},
         {{{K::Up, {100, 100}, 0}}, false, true, false, {100, 100}, 0, 0, 2},
         // The second finger is primary now: it moves the pointer.
         {{{K::Move, {360, 320}, 1}}, false, true, false, {360, 320}, 0.5f, 1.0f, 1},
         {{{K::Up, {360, 320}, 1}}, false, false, true, {360, 320}, 0, 0, 1},
     }},
    {"multi-touch off: only the first finger counts",
     false,
     {
         {{{K::Down, {100, 100}, 0}}, true, true, false, {100, 100}, 0, 0, 1},
         {{{K::Down, {300, 300}, 1}, {K::Move, {350, 300}, 1}}, false, true, false, {100, 100}, 0, 0, 1},
         {{{K::Up, {100, 100}, 0}, {K::Up, {350, 300}, 1}}, false, false, true, {100, 100}, 0, 0, 1},
         {{}, false, false, false, {100, 100}, 0, 0, 0},
     }},
    {"contradicting events are dropped",
     true,
     {
         {{{K::Up, {5, 5}, kMouse}, {K::Move, {50, 50}, 3}}, false, false, false, {0, 0}, 0, 0, 0},
         {{{K::Down, {20, 20}, kMouse}, {K::Down, {30, 30}, kMouse}}, true, true, false, {20, 20}, 0, 0, 0},
     }},
};

TEST(InputFrames, ScriptedFramesGiveTheExpectedState) {
  for (const Script& script : kScripts) {
    SCOPED_TRACE(script.name);
    // A new World for each script keeps held buttons and touches from leaking into the next one.
    World world;
    Input& in = world.input();
    in.SetMultiTouchEnabled(script.multiTouch);
    for (size_t f = 0; f < script.frames.size(); ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      const FrameInput& fi = script.frames[f];
      // Queue first, then step: the step takes what is queued as the input of the frame it begins.
      in.QueueEvents(fi.events);
      world.Step(1.0f / 60);
      EXPECT_EQ(in.GetMouseButtonDown(0), fi.down);
      EXPECT_EQ(in.GetMouseButton(0), fi.held);
      EXPECT_EQ(in.GetMouseButtonUp(0), fi.up);
      EXPECT_EQ(in.mousePosition(), fi.position);
      // The axes are scaled by a fraction that binary floats can't hold exactly, so they are
      // compared with a tolerance, while positions must match exactly.
      EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), fi.axisX);
      EXPECT_FLOAT_EQ(in.GetAxis("Mouse Y"), fi.axisY);
      EXPECT_EQ(in.touchCount(), fi.touches);
      // This holds even for events that had no effect, such as the release without a press in the
      // last script. A recording therefore keeps the input as it arrived, not as it was filtered.
      EXPECT_EQ(in.FrameEvents(), fi.events) << "the raw record keeps every queued event";
      EXPECT_FALSE(in.GetMouseButton(1)) << "only the primary button exists";
    }
  }
}

// Follows one finger through its life, one step per phase. Its id is 2 while its index is 0, which
// shows that GetTouch takes a place in the list and not a finger id.
TEST(InputFrames, TouchPhasesFollowTheFinger) {
  World world;
  Input& in = world.input();
  in.QueuePointer(K::Down, {50, 60}, 2);
  world.Step(1.0f / 60);
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in.GetTouch(0).fingerId, 2);

  // With no events queued, a resting finger stays in the list and only its phase changes.
  world.Step(1.0f / 60);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);

  in.QueuePointer(K::Move, {70, 40}, 2);
  world.Step(1.0f / 60);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
  // The delta is (70,40) minus (50,60), while the press position stays where the finger landed.
  EXPECT_EQ(in.GetTouch(0).deltaPosition, (Vec2{20, -20}));
  EXPECT_EQ(in.GetTouch(0).pressPosition, (Vec2{50, 60}));

  in.QueuePointer(K::Up, {70, 40}, 2);
  world.Step(1.0f / 60);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  // An ended touch is listed for exactly one frame; after that the list is empty and index 0 is
  // out of range.
  world.Step(1.0f / 60);
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_THROW(in.GetTouch(0), std::out_of_range);
}

TEST(InputFrames, SwitchingMultiTouchOffReleasesTheExtraFingers) {
  World world;
  Input& in = world.input();
  in.QueuePointer(K::Down, {100, 100}, 0);
  in.QueuePointer(K::Down, {200, 200}, 1);
  world.Step(1.0f / 60);
  ASSERT_EQ(in.touchCount(), 2);

  // The effect is read after the next step, where the extra finger is still listed, but as
  // canceled.
  in.SetMultiTouchEnabled(false);
  world.Step(1.0f / 60);
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Canceled);
  // Nothing was queued for this frame, so this release was produced by the switch itself. It
  // carries the finger's last position, (200,200), and its id.
  ASSERT_EQ(in.AcceptedEvents().size(), 1u) << "the event system gets an up for the dropped finger";
  EXPECT_EQ(in.AcceptedEvents()[0], (RawPointerEvent{K::Up, {200, 200}, 1}));
  EXPECT_TRUE(in.GetMouseButton(0)) << "the first finger still holds the press";
  EXPECT_FALSE(in.IsPointerDown(1));
  world.Step(1.0f / 60);
  EXPECT_EQ(in.touchCount(), 1);
}

// Queuing alone changes no state; the button reads as pressed only after a step has emptied the
// queue.
TEST(InputFrames, EventsWaitForTheNextFrame) {
  World world;
  Input& in = world.input();
  in.QueuePointer(K::Down, {1, 2}, kMouse);
  EXPECT_EQ(in.QueuedEventCount(), 1u);
  EXPECT_FALSE(in.GetMouseButton(0));
  world.Step(1.0f / 60);
  EXPECT_EQ(in.QueuedEventCount(), 0u);
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  // The record carries the world's own frame number, which is what a replay uses to line events up
  // with frames.
  EXPECT_EQ(in.FrameRecord().frame, world.time().frameCount);
}

TEST(InputMisuse, BadNamesAndSizesAreRejected) {
  World world;
  Input& in = world.input();
  EXPECT_THROW(in.GetAxis("Horizontal"), std::invalid_argument);
  EXPECT_THROW(in.QueuePointer(K::Down, {0, 0}, -2), std::invalid_argument);
  EXPECT_THROW(in.SetScreenSize(0, 960), std::invalid_argument);
  // These follow the rejected call on purpose: the refused width of 0 must leave the earlier size
  // in place.
  EXPECT_EQ(in.screenWidth(), 540);
  EXPECT_EQ(in.screenHeight(), 960);
  in.SetScreenSize(720, 1280);
  EXPECT_EQ(world.render().screenWidth(), 720) << "one virtual screen for input and rendering";
  EXPECT_EQ(in.screenSize(), (Vec2{720, 1280}));
}

}  // namespace
}  // namespace gobble
