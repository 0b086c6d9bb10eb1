#pragma once
// Timed routines: coroutines owned by a component, advanced once per frame in the routine phase
// (after tweens, before LateUpdate).
//
//   Routine Blink() {
//     for (;;) {
//       Toggle();
//       co_await WaitSeconds{0.5f};
//     }
//   }
//   _blink = StartRoutine(Blink());
//
// Starting runs the body at once, up to its first wait. What each wait means:
//   NextFrame{}          the routine phase of the next frame.
//   WaitSeconds{s}       s seconds of scaled time: stands still while the time scale is 0; s <= 0
//                        waits exactly one frame (even while paused).
//   WaitRealSeconds{s}   s seconds of unscaled time; s <= 0 waits one frame.
//   WaitUntil{pred}      checked at once when awaited (already true: goes straight on, no
//   WaitWhile{pred}      suspension), then once per frame in the routine phase.
//   WaitForEndOfFrame{}  after every routine of the current frame has stepped, still before
//                        LateUpdate (the world has no hook after LateUpdate). Awaited from
//                        LateUpdate or between frames it ends in the next frame.
//   co_await Other()     runs the nested routine inline up to its first wait; the caller goes on
//                        in the frame the nested one finishes, right after it. An error escaping
//                        the nested routine comes out of the co_await.
//   Wait                 any of the above except a nested routine, as one value (default: next
//                        frame), for code that takes "a wait" as a parameter.
// Apart from satisfied conditions and the end-of-frame wait, nothing resumes in the frame it
// suspended in, so a routine started during the routine phase is not stepped again that frame.
// Routines step in start order, whichever component owns them.
//
// Handles: StartRoutine returns an empty handle when the body finished (or failed) before
// waiting, or when the component cannot own routines (disabled, inactive, destroyed: logged as
// an error, the body never runs). A component's StopRoutine ignores other components' handles.
//
// Ownership: a routine ends (its frame is destroyed, locals run their destructors) when its
// component is disabled, its object is deactivated, or either is destroyed, and it stays ended on
// reactivation. Destruction waits for the end of the frame, so a routine still steps in the frame
// its owner is destroyed in. A routine that stops itself, or whose step disables its own
// component, runs on to its next co_await and ends there.
//
// Errors: an exception escaping a step (or a condition) is logged as
// "Exception in <Type>.Routine: what" and ends that routine only.
//
// Reference parameters of a routine body refer to the caller's objects, which must outlive the
// routine: take Wait and callbacks by value, and never start a routine from a lambda whose
// captures die before the routine does. Main thread only.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/component.h"
#include "platform/time/time.h"

namespace gobble {

class World;
class RoutineScheduler;

// ---------------------------------------------------------------------------------------
// Waits

struct NextFrame {};
struct WaitSeconds {
  float seconds = 0;
};
struct WaitRealSeconds {
  float seconds = 0;
};
struct WaitForEndOfFrame {};
template <class F>
struct WaitUntil {
  F predicate;
};
template <class F>
WaitUntil(F) -> WaitUntil<F>;
template <class F>
struct WaitWhile {
  F predicate;
};
template <class F>
WaitWhile(F) -> WaitWhile<F>;

// A wait as a value. The predicate of a condition is copied into it.
class Wait {
 public:
  using Predicate = std::function<bool()>;
  using Value = std::variant<NextFrame, WaitSeconds, WaitRealSeconds, WaitUntil<Predicate>, WaitWhile<Predicate>,
                             WaitForEndOfFrame>;

  Wait() = default;
  Wait(NextFrame w) : value_(w) {}
  Wait(WaitSeconds w) : value_(w) {}
  Wait(WaitRealSeconds w) : value_(w) {}
  Wait(WaitForEndOfFrame w) : value_(w) {}
  template <class F>
  Wait(WaitUntil<F> w) : value_(WaitUntil<Predicate>{Predicate(std::move(w.predicate))}) {}
  template <class F>
  Wait(WaitWhile<F> w) : value_(WaitWhile<Predicate>{Predicate(std::move(w.predicate))}) {}

  const Value& value() const { return value_; }

 private:
  Value value_;
};

namespace detail {

enum class WaitKind : uint8_t { None, NextFrame, ScaledSeconds, RealSeconds, Condition, EndOfFrame };

// A wait reduced to what the scheduler checks each frame.
struct WaitSpec {
  WaitKind kind = WaitKind::None;
  bool resumeWhen = true;  // condition result that ends the wait (true: until, false: while)
  float seconds = 0;
  bool (*test)(void*) = nullptr;
  void* context = nullptr;
};

template <class F>
bool CallPredicate(void* p) {
  return static_cast<bool>((*static_cast<F*>(p))());
}

// F may be const-qualified; the predicate lives in the awaiting coroutine's frame for as long as
// the wait lasts (it is the operand of the co_await).
template <class F>
WaitSpec Condition(F& predicate, bool resumeWhen) {
  WaitSpec s;
  s.kind = WaitKind::Condition;
  s.resumeWhen = resumeWhen;
  s.test = &CallPredicate<F>;
  s.context = const_cast<void*>(static_cast<const void*>(std::addressof(predicate)));
  return s;
}

WaitSpec ToSpec(const Wait& wait);

struct ParkAwaiter;
struct NestedAwaiter;
struct FinalAwaiter;

}  // namespace detail

// ---------------------------------------------------------------------------------------
// The coroutine type

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // True while it holds a body that has not been started.
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  friend class RoutineScheduler;
  friend struct detail::NestedAwaiter;
  explicit Routine(Handle h) : handle_(h) {}
  Handle Release() { return std::exchange(handle_, {}); }

  Handle handle_;
};

namespace detail {

struct ParkAwaiter {
  WaitSpec spec;
  Routine::promise_type* promise;
  bool await_ready() const;
  void await_suspend(std::coroutine_handle<> self) const noexcept;
  void await_resume() const noexcept {}
};

struct NestedAwaiter {
  Routine child;
  Routine::promise_type* promise;
  bool await_ready() const noexcept { return !child.handle_; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> self) noexcept;
  void await_resume();
};

struct FinalAwaiter {
  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<Routine::promise_type> self) noexcept;
  void await_resume() const noexcept {}
};

}  // namespace detail

struct Routine::promise_type {
  Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() const noexcept { return {}; }
  detail::FinalAwaiter final_suspend() const noexcept { return {}; }
  void return_void() const noexcept {}
  void unhandled_exception() noexcept { error = std::current_exception(); }

  detail::ParkAwaiter await_transform(NextFrame) { return Park(detail::WaitKind::NextFrame, 0); }
  detail::ParkAwaiter await_transform(WaitSeconds w) { return Park(detail::WaitKind::ScaledSeconds, w.seconds); }
  detail::ParkAwaiter await_transform(WaitRealSeconds w) { return Park(detail::WaitKind::RealSeconds, w.seconds); }
  detail::ParkAwaiter await_transform(WaitForEndOfFrame) { return Park(detail::WaitKind::EndOfFrame, 0); }
  template <class F>
  detail::ParkAwaiter await_transform(WaitUntil<F>& w) {
    return {detail::Condition<F>(w.predicate, true), this};
  }
  template <class F>
  detail::ParkAwaiter await_transform(const WaitUntil<F>& w) {
    return {detail::Condition<const F>(w.predicate, true), this};
  }
  template <class F>
  detail::ParkAwaiter await_transform(WaitUntil<F>&& w) {
    return await_transform(w);
  }
  template <class F>
  detail::ParkAwaiter await_transform(WaitWhile<F>& w) {
    return {detail::Condition<F>(w.predicate, false), this};
  }
  template <class F>
  detail::ParkAwaiter await_transform(const WaitWhile<F>& w) {
    return {detail::Condition<const F>(w.predicate, false), this};
  }
  template <class F>
  detail::ParkAwaiter await_transform(WaitWhile<F>&& w) {
    return await_transform(w);
  }
  detail::ParkAwaiter await_transform(const Wait& w) { return {detail::ToSpec(w), this}; }
  detail::NestedAwaiter await_transform(Routine&& child) { return {std::move(child), this}; }

  // Frames come from a small pool, so routines started over and over reuse their memory.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

  // Bookkeeping. The outermost routine knows its scheduler and slot; nested ones point at it.
  RoutineScheduler* scheduler = nullptr;
  uint32_t slot = 0;
  promise_type* root = this;
  std::coroutine_handle<> parent;
  std::exception_ptr error;

 private:
  detail::ParkAwaiter Park(detail::WaitKind kind, float seconds) {
    detail::WaitSpec s;
    s.kind = kind;
    s.seconds = seconds;
    return {s, this};
  }
};

// ---------------------------------------------------------------------------------------
// The scheduler: one per world.

class RoutineScheduler {
 public:
  explicit RoutineScheduler(World& world);
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // The routine phase of a frame: every routine whose wait is over advances once, in start
  // order, then the end-of-frame waits end.
  void Step();
  // Ends every routine of `owner` (disable, deactivation, destruction).
  void StopAllOwnedBy(const Component* owner);

  // Ends the routine whatever its owner; false when the handle is stale.
  bool Stop(RoutineHandle handle);
  bool IsRunning(RoutineHandle handle) const;
  size_t RunningCount() const { return live_; }
  size_t RunningCount(const Component* owner) const;
  // Routines still kept whose owner is gone (none: destroying a component ends its routines).
  size_t OrphanedCount() const;

 private:
  friend class Component;
  friend struct RoutineSchedulerFault;  // tests: a scheduler that loses track of an owner
  friend struct detail::ParkAwaiter;
  friend struct detail::NestedAwaiter;

  static constexpr uint32_t kNone = UINT32_MAX;

  struct Slot {
    uint32_t id = 0;  // 0 while free
    uint32_t prevOfOwner = kNone;
    uint32_t nextOfOwner = kNone;
    bool running = false;
    bool stopRequested = false;
    bool checkOwner = false;  // started before the owner's enable hook ran (e.g. in Awake)
    detail::WaitSpec wait;
    int64_t frame = 0;  // frame it suspended in; for end-of-frame waits, the frame they end in
    double due = 0;     // seconds waits: clock reading that ends the wait
    Component* owner = nullptr;
    Ref<Component> ownerRef;     // for the error line, in case the owner went away mid-step
    const char* ownerType = "";  // static string from the component's type
    Routine::Handle root;
    std::coroutine_handle<> leaf;  // innermost suspended body
  };
  struct OrderEntry {
    uint32_t id;
    uint32_t slot;
  };

  // Callers have checked that the owner may run routines.
  RoutineHandle Start(Component& owner, Routine routine);
  bool Stop(RoutineHandle handle, const Component* ownerFilter);
  void Park(uint32_t slot, std::coroutine_handle<> leaf, const detail::WaitSpec& spec);
  bool StopRequested(uint32_t slot) const { return slots_[slot].stopRequested; }

  uint32_t Find(uint32_t id) const;
  bool Due(uint32_t slot);
  void Resume(uint32_t slot);
  void StopSlot(uint32_t slot);
  void End(uint32_t slot);
  void Link(uint32_t slot);
  void Unlink(uint32_t slot);
  int64_t EndOfFrameTarget() const {
    // Awaited during the end-of-frame pass itself: the end of the next frame. Otherwise the
    // first end-of-frame pass still to come, which is this frame's unless it is over already.
    return phase_ == Phase::Tail ? time_.frameCount + 1 : time_.frameCount;
  }

  enum class Phase : uint8_t { Idle, Main, Tail };

  const Time& time_;  // the world's clocks
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<OrderEntry> order_;  // start order, so also ascending ids
  std::unordered_map<const Component*, uint32_t> ownerHeads_;
  uint32_t nextId_ = 1;
  bool idsWrapped_ = false;
  Phase phase_ = Phase::Idle;
  size_t live_ = 0;
  size_t endOfFrameWaiters_ = 0;
  size_t staleEntries_ = 0;  // ended routines still listed in order_
};

// Inline: every resume goes through these.
inline bool detail::ParkAwaiter::await_ready() const {
  const Routine::promise_type& root = *promise->root;
  // A routine told to stop goes no further than this wait.
  if (root.scheduler->StopRequested(root.slot)) return false;
  if (spec.kind == WaitKind::Condition) return spec.test(spec.context) == spec.resumeWhen;
  return false;
}

inline void detail::ParkAwaiter::await_suspend(std::coroutine_handle<> self) const noexcept {
  const Routine::promise_type& root = *promise->root;
  root.scheduler->Park(root.slot, self, spec);
}

inline void RoutineScheduler::Park(uint32_t i, std::coroutine_handle<> leaf, const detail::WaitSpec& spec) {
  Slot& s = slots_[i];
  s.leaf = leaf;
  s.wait = spec;
  s.frame = time_.frameCount;
  switch (spec.kind) {
    case detail::WaitKind::ScaledSeconds: s.due = time_.time + spec.seconds; break;
    case detail::WaitKind::RealSeconds: s.due = time_.unscaledTime + spec.seconds; break;
    case detail::WaitKind::EndOfFrame:
      s.frame = EndOfFrameTarget();
      ++endOfFrameWaiters_;
      break;
    default: break;
  }
}

}  // namespace gobble
