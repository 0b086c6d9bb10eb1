#include "platform/routine/routine.h"

#include <algorithm>
#include <new>
#include <string>

#include "platform/engine/world.h"
#include "platform/log/log.h"

namespace gobble {

// ---------------------------------------------------------------------------------------
// Frame pool: freed coroutine frames are kept by size class and handed out again, so a routine
// started every few frames costs no heap traffic once warmed up. One pool per thread, so a frame
// created off the main thread does no harm. Under AddressSanitizer frames go straight to the
// heap so that use after free is still caught.

namespace {

constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 16;  // frames up to 1 KiB are pooled
constexpr uint32_t kKeepPerClass = 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif

struct FreeFrame {
  FreeFrame* next;
};

// Frames can be released after the pool is gone (a world in a static destroyed at exit): from
// then on they go straight back to the heap.
thread_local bool t_poolGone = false;

struct FramePool {
  FreeFrame* heads[kClasses] = {};
  uint32_t counts[kClasses] = {};
  ~FramePool() {
    for (FreeFrame*& head : heads)
      while (FreeFrame* f = head) {
        head = f->next;
        ::operator delete(f);
      }
    t_poolGone = true;
  }
};

thread_local FramePool t_pool;

std::size_t SizeClass(std::size_t size) { return (size + kGrain - 1) / kGrain; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  std::size_t c = SizeClass(size);
  if (!kPoolFrames || c == 0 || c > kClasses || t_poolGone) return ::operator new(size);
  if (FreeFrame* f = t_pool.heads[c - 1]) {
    t_pool.heads[c - 1] = f->next;
    --t_pool.counts[c - 1];
    return f;
  }
  return ::operator new(c * kGrain);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
  std::size_t c = SizeClass(size);
  if (!kPoolFrames || c == 0 || c > kClasses || t_poolGone || t_pool.counts[c - 1] >= kKeepPerClass) {
    ::operator delete(p);
    return;
  }
  auto* f = static_cast<FreeFrame*>(p);
  f->next = t_pool.heads[c - 1];
  t_pool.heads[c - 1] = f;
  ++t_pool.counts[c - 1];
}

// ---------------------------------------------------------------------------------------
// Awaiters

namespace detail {

WaitSpec ToSpec(const Wait& wait) {
  struct Visitor {
    WaitSpec operator()(NextFrame) const { return Plain(WaitKind::NextFrame, 0); }
    WaitSpec operator()(WaitSeconds w) const { return Plain(WaitKind::ScaledSeconds, w.seconds); }
    WaitSpec operator()(WaitRealSeconds w) const { return Plain(WaitKind::RealSeconds, w.seconds); }
    WaitSpec operator()(WaitForEndOfFrame) const { return Plain(WaitKind::EndOfFrame, 0); }
    WaitSpec operator()(const WaitUntil<Wait::Predicate>& w) const { return Condition(w.predicate, true); }
    WaitSpec operator()(const WaitWhile<Wait::Predicate>& w) const { return Condition(w.predicate, false); }
    static WaitSpec Plain(WaitKind kind, float seconds) {
      WaitSpec s;
      s.kind = kind;
      s.seconds = seconds;
      return s;
    }
  };
  return std::visit(Visitor{}, wait.value());
}

std::coroutine_handle<> NestedAwaiter::await_suspend(std::coroutine_handle<> self) noexcept {
  Routine::promise_type& root = *promise->root;
  if (root.scheduler->StopRequested(root.slot)) return std::noop_coroutine();
  Routine::promise_type& c = child.handle_.promise();
  c.root = &root;
  c.parent = self;
  return child.handle_;
}

void NestedAwaiter::await_resume() {
  if (!child.handle_) return;
  if (std::exception_ptr e = std::exchange(child.handle_.promise().error, nullptr)) std::rethrow_exception(e);
}

std::coroutine_handle<> FinalAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> self) noexcept {
  // A nested routine hands control straight back to its caller; the outermost one returns to the
  // scheduler, which destroys it.
  if (std::coroutine_handle<> parent = self.promise().parent) return parent;
  return std::noop_coroutine();
}

}  // namespace detail

// ---------------------------------------------------------------------------------------
// Scheduler

namespace {
// Same slack as the fixed step: 0.5 s at 50 fps is 25 frames although 25 x 0.02f falls short.
constexpr double kTimeSlack = 1e-6;
}  // namespace

RoutineScheduler::RoutineScheduler(World& world) : time_(world.time()) {}

RoutineScheduler::~RoutineScheduler() {
  // Owners normally end their routines on the way out; whatever is left is torn down silently.
  for (uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].id != 0 && !slots_[i].running) {
      Routine::Handle root = slots_[i].root;
      slots_[i] = Slot{};
      root.destroy();
    }
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  if (!routine) return {};
  // Routines started and stopped between frames would otherwise pile up in the order list.
  if (phase_ == Phase::Idle && staleEntries_ > 32 && staleEntries_ * 2 > order_.size()) {
    std::erase_if(order_, [this](const OrderEntry& e) { return slots_[e.slot].id != e.id; });
    staleEntries_ = 0;
  }
  uint32_t i;
  if (!freeSlots_.empty()) {
    i = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    i = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  const uint32_t id = nextId_;
  if (++nextId_ == 0) {
    nextId_ = 1;
    idsWrapped_ = true;
  }
  Slot& s = slots_[i];
  s.id = id;
  s.owner = &owner;
  s.ownerRef.Reset(&owner);
  s.ownerType = owner.TypeName();
  s.checkOwner = !owner.isActiveAndEnabled();
  s.root = routine.Release();
  s.leaf = s.root;
  Routine::promise_type& p = s.root.promise();
  p.scheduler = this;
  p.slot = i;
  Link(i);
  order_.push_back({id, i});
  ++live_;

  Resume(i);
  return slots_[i].id == id ? RoutineHandle{id} : RoutineHandle{};
}

uint32_t RoutineScheduler::Find(uint32_t id) const {
  if (id == 0) return kNone;
  if (!idsWrapped_) {
    auto it = std::lower_bound(order_.begin(), order_.end(), id, [](const OrderEntry& e, uint32_t v) { return e.id < v; });
    if (it != order_.end() && it->id == id && slots_[it->slot].id == id) return it->slot;
    return kNone;
  }
  for (uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].id == id) return i;
  return kNone;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  uint32_t i = Find(handle.id);
  return i != kNone && !slots_[i].stopRequested;
}

size_t RoutineScheduler::RunningCount(const Component* owner) const {
  auto it = ownerHeads_.find(owner);
  if (it == ownerHeads_.end()) return 0;
  size_t n = 0;
  for (uint32_t i = it->second; i != kNone; i = slots_[i].nextOfOwner)
    if (!slots_[i].stopRequested) ++n;
  return n;
}

size_t RoutineScheduler::OrphanedCount() const {
  size_t n = 0;
  for (const Slot& s : slots_)
    if (s.id != 0 && !s.stopRequested && !s.ownerRef.Get()) ++n;
  return n;
}

bool RoutineScheduler::Stop(RoutineHandle handle) { return Stop(handle, nullptr); }

bool RoutineScheduler::Stop(RoutineHandle handle, const Component* ownerFilter) {
  uint32_t i = Find(handle.id);
  if (i == kNone) return false;
  if (ownerFilter && slots_[i].owner != ownerFilter) return false;
  if (slots_[i].stopRequested) return false;
  StopSlot(i);
  return true;
}

void RoutineScheduler::StopAllOwnedBy(const Component* owner) {
  for (;;) {
    auto it = ownerHeads_.find(owner);
    if (it == ownerHeads_.end()) return;
    uint32_t i = it->second;
    // A routine that is executing right now ends when it next suspends.
    while (i != kNone && slots_[i].running) {
      slots_[i].stopRequested = true;
      i = slots_[i].nextOfOwner;
    }
    if (i == kNone) {
      if (it->second == kNone) ownerHeads_.erase(it);
      return;
    }
    // Destroying the frame runs user destructors, which may touch this list: look again after.
    End(i);
  }
}

void RoutineScheduler::StopSlot(uint32_t i) {
  if (slots_[i].running)
    slots_[i].stopRequested = true;
  else
    End(i);
}

bool RoutineScheduler::Due(uint32_t i) {
  Slot& s = slots_[i];
  const Time& t = time_;
  if (s.frame >= t.frameCount) return false;
  switch (s.wait.kind) {
    case detail::WaitKind::NextFrame: return true;
    case detail::WaitKind::ScaledSeconds: return t.time + kTimeSlack >= s.due;
    case detail::WaitKind::RealSeconds: return t.unscaledTime + kTimeSlack >= s.due;
    case detail::WaitKind::Condition: {
      const detail::WaitSpec w = s.wait;
      const uint32_t id = s.id;
      bool result = false;
      s.running = true;  // the predicate may try to stop this routine
      bool ok = GuardedCall(s.ownerRef.Get(), "Routine", [&] { result = w.test(w.context) == w.resumeWhen; });
      Slot& after = slots_[i];  // the predicate may have started routines
      after.running = false;
      if (after.id != id) return false;
      if (!ok || after.stopRequested) {
        End(i);
        return false;
      }
      return result;
    }
    case detail::WaitKind::EndOfFrame:
    case detail::WaitKind::None: return false;
  }
  return false;
}

void RoutineScheduler::Resume(uint32_t i) {
  {
    Slot& s = slots_[i];
    if (s.wait.kind == detail::WaitKind::EndOfFrame) --endOfFrameWaiters_;
    s.wait = {};
    s.running = true;
    std::coroutine_handle<> leaf = s.leaf;
    leaf.resume();
  }
  Slot& s = slots_[i];  // the step may have started routines and moved the slots
  s.running = false;
  if (s.root.done() || s.stopRequested) End(i);
}

void RoutineScheduler::End(uint32_t i) {
  Slot& s = slots_[i];
  Routine::Handle root = s.root;
  std::exception_ptr error = root.done() ? std::exchange(root.promise().error, nullptr) : nullptr;
  Component* owner = error ? s.ownerRef.Get() : nullptr;
  const char* type = s.ownerType;
  if (s.wait.kind == detail::WaitKind::EndOfFrame) --endOfFrameWaiters_;
  Unlink(i);
  s = Slot{};
  freeSlots_.push_back(i);
  --live_;
  ++staleEntries_;
  root.destroy();
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      Log::Error(std::string("Exception in ") + type + ".Routine: " + e.what(), owner);
    } catch (...) {
      Log::Error(std::string("Unknown exception in ") + type + ".Routine", owner);
    }
  }
}

void RoutineScheduler::Link(uint32_t i) {
  Slot& s = slots_[i];
  auto it = ownerHeads_.try_emplace(s.owner, kNone).first;
  s.prevOfOwner = kNone;
  s.nextOfOwner = it->second;
  if (it->second != kNone) slots_[it->second].prevOfOwner = i;
  it->second = i;
}

void RoutineScheduler::Unlink(uint32_t i) {
  Slot& s = slots_[i];
  if (s.nextOfOwner != kNone) slots_[s.nextOfOwner].prevOfOwner = s.prevOfOwner;
  if (s.prevOfOwner != kNone) {
    slots_[s.prevOfOwner].nextOfOwner = s.nextOfOwner;
  } else if (auto it = ownerHeads_.find(s.owner); it != ownerHeads_.end()) {
    it->second = s.nextOfOwner;
  }
  s.prevOfOwner = s.nextOfOwner = kNone;
}

void RoutineScheduler::Step() {
  const int64_t frame = time_.frameCount;
  phase_ = Phase::Main;
  // Routines started during this pass are not visited: they wait for a later frame anyway.
  const size_t n = order_.size();
  for (size_t k = 0; k < n; ++k) {
    // Frames are scattered on the heap; fetch a few routines ahead.
    if (k + 4 < n) __builtin_prefetch(slots_[order_[k + 4].slot].leaf.address());
    const OrderEntry e = order_[k];
    Slot& s = slots_[e.slot];
    if (s.id != e.id || s.running) continue;
    // The world reports every disable after the enable hook has run; a routine started before
    // that (in Awake) checks its owner itself until the owner is seen enabled.
    if (s.checkOwner) {
      if (!s.owner->isActiveAndEnabled()) {
        End(e.slot);
        continue;
      }
      s.checkOwner = false;
    }
    if (Due(e.slot)) Resume(e.slot);
  }

  phase_ = Phase::Tail;
  for (size_t k = 0; endOfFrameWaiters_ > 0 && k < order_.size(); ++k) {
    const OrderEntry e = order_[k];
    const Slot& s = slots_[e.slot];
    if (s.id != e.id || s.running || s.wait.kind != detail::WaitKind::EndOfFrame || s.frame > frame) continue;
    Resume(e.slot);
  }
  phase_ = Phase::Idle;

  std::erase_if(order_, [this](const OrderEntry& e) { return slots_[e.slot].id != e.id; });
  staleEntries_ = 0;
}

// ---------------------------------------------------------------------------------------
// Component side

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!routine) return {};
  // Routines end with the enabled state, so a component without one cannot own any.
  if (!gameObject_ || destroyed_ || !enabledSelf_ || !gameObject_->activeInHierarchy()) {
    Log::Error(std::string("Routine not started: ") + TypeName() + " is disabled, inactive or destroyed", this);
    return {};
  }
  return world().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  if (!gameObject_ || !handle) return;
  world().routines().Stop(handle, this);
}

void Component::StopAllRoutines() {
  if (!gameObject_) return;
  world().routines().StopAllOwnedBy(this);
}

}  // namespace gobble
