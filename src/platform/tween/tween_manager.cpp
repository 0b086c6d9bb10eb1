/*
 * Animates floats, vectors, transforms and values behind getters and setters over time, alone or
 * inside sequences. Records sit in a chunked pool, split into Hot and Cold halves, and a handle
 * names one by index and generation. Step walks the top-level list, reads a tween's start value on
 * its first step, then moves its time, evaluates the ease and writes the result; a sequence
 * positions its own children instead. Ending a tween only marks it dead, and Compact, at the end
 * of Step, frees dead slots and takes in tweens created during the loop.
 */
#include "platform/tween/tween_manager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "platform/engine/world.h"

namespace gobble {

using tween_detail::kNone;
using tween_detail::Lanes;
using tween_detail::ValueType;

namespace {

// kCompleted is reached only by tweens with kKeep, and a rewind can bring those back. A kDead
// record still occupies its slot and stays linked until it is freed; only kFree slots are on the
// free list.
enum State : uint8_t { kFree, kPlaying, kPaused, kCompleted, kDead };

// Flags read on every step.
enum HotFlag : uint8_t {
  // Once set, the start lanes are filled and the end lanes converted, so From, relative and
  // speed-based settings are refused.
  kStarted = 1,
  kHasRefs = 2,  // a transform it writes or an associated object, checked for life every step
  kOwnScale = 4,  // a time scale of its own
  kNested = 8,  // driven by a sequence
  kUnscaled = 16,
  kHasUpdate = 32,
  kLooping = 64,  // more than one loop
  kCurve = 128,  // eased by its authored curve
};

// Flags read at start, completion or by handle calls.
enum ColdFlag : uint16_t {
  kSpeedBased = 1,
  kRelative = 2,
  kHasFrom = 4,
  kKeep = 8,   // not killed by completing
  kDone = 16,  // reached its end in the sequence's current pass (callbacks: has run)
  kKeepX = 32,
};

bool Alive(uint32_t slot, uint32_t gen) { return detail::LookupObject(slot, gen) != nullptr; }

// A tiny generator per shake, seeded from the world's random source, so a shake can be replayed
// from its start without drawing again.
uint64_t SplitMix(uint64_t& s) {
  uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
// The top 24 bits fit a float exactly, and dividing by 2^24 - 1 makes both 0 and 1 reachable.
float Unit(uint64_t& s) { return static_cast<float>(SplitMix(s) >> 40) / 16777215.0f; }
Vec3 RandomDirection(uint64_t& s) {
  // Rejection sampling: points of a cube are drawn until one falls inside the unit ball, which
  // keeps the directions evenly spread. About half the draws succeed, so the fallback after 64
  // misses is next to unreachable. Very short vectors are refused because dividing by their length
  // would magnify rounding.
  for (int i = 0; i < 64; ++i) {
    // Braces evaluate their elements left to right, so the three draws land in x, y, z in a fixed
    // order and a replay from the same seed gives the same direction.
    Vec3 p{Unit(s) * 2 - 1, Unit(s) * 2 - 1, Unit(s) * 2 - 1};
    float l = p.SqrLength();
    if (l > 1e-4f && l <= 1.0f) return p / std::sqrt(l);
  }
  return Vec3::Up();
}

Quat QuatOf(const float* v) { return Quat{v[0], v[1], v[2], v[3]}; }
Vec3 Vec3Of(const float* v) { return Vec3{v[0], v[1], v[2]}; }

}  // namespace

// What the step reads for every tween, 32 bytes: two to a cache line.
struct TweenManager::Hot {
  float time = 0;      // within the current loop
  float duration = 0;  // of one loop; a speed until the start when speed-based
  float invDuration = 0;  // for plain values only: the fast path multiplies
  float a0 = 0;  // first lanes of the start value and the change, copied at the start for
  float b0 = 0;  // the plain-value fast path
  uint8_t state = kFree;
  Kind kind = Kind::None;
  uint8_t ease = static_cast<uint8_t>(kDefaultEase);
  uint8_t flags = 0;
  void* ptr = nullptr;  // float*, Vec3* or Transform*
};

namespace {
// Mirrors the four bytes of Hot from state to flags, so that masks built with bit_cast line up
// with the word loaded from a record on either byte order. Keep both in the same order: the
// constructor's assert checks just the distance from state to flags.
struct TagBytes {
  uint8_t state, kind, ease, flags;
};
}  // namespace

// Everything else. The setter leads, so a plain value through a setter touches one line here.
struct alignas(64) TweenManager::Cold {
  tween_detail::Setter setter;
  // Advanced by MarkDead and never reset when the slot is reused, so a handle to the slot's former
  // tween no longer matches.
  uint32_t generation = 1;
  float a[4] = {0, 0, 0, 0};  // start value
  float b[4] = {0, 0, 0, 0};  // end value until the start; then the change (end for rotations)
  float timeScale = 1;
  int32_t loops = 1;          // -1: forever
  int32_t loop = 0;           // current loop
  LoopType loopType = LoopType::Restart;
  uint16_t flags = 0;
  uint8_t axis = 0;
  // Sequence links (children sorted by start time).
  uint32_t parent = kNone, firstChild = kNone, lastChild = kNone, next = kNone, prev = kNone;
  // Sort key of the child list, in seconds from the start of the parent's pass. After linking, it
  // changes only when a prepended interval shifts all the children alike.
  float startInParent = 0;
  float lastAppendAt = 0;  // where Join places the next tween
  float param = 0;         // jump height
  Object* target = nullptr;
  uint32_t targetSlot = 0, targetGen = 0;
  // The subject is the transform being written and stays fixed; the target above is the associated
  // object, which HSetTarget may replace. Slot and generation are kept because a raw pointer
  // cannot tell whether its object still exists.
  uint32_t subjectSlot = 0, subjectGen = 0;
  // Compared by address in MatchesTarget and never dereferenced, so it may outlive the object.
  const GameObject* owner = nullptr;
  tween_detail::Getter getter;
  tween_detail::Callback onComplete;
  tween_detail::Callback onUpdate;
  std::string id;
  AnimationCurve curve;
  // Shake.
  int32_t vibrato = 10;
  int32_t segments = 2;
  float randomness = 90;
  bool fadeOut = true;
  // The seed is fixed when the shake starts; the second value is the running generator state, set
  // back to the seed for a replay.
  uint64_t shakeSeed = 0, shakeRng = 0;
  int32_t shakeSegment = -1;
  Vec3 shakeDir, shakeFrom, shakeTo;
};

// Chunks are allocated one by one and stay where they are, so references to Hot and Cold records,
// and the pointers in activeHot_, survive pool growth. Methods rely on this when a callback
// creates tweens while they hold such references.
struct TweenManager::Chunk {
  Hot hot[kChunkSize];
  Cold cold[kChunkSize];
};

TweenManager::TweenManager(World& world) : world_(world) {
  static_assert(sizeof(Hot) == 32, "two tweens per cache line on the step path");
  static_assert(sizeof(tween_detail::Setter) <= 64, "the setter fits the first line of its record");
  static_assert(offsetof(Hot, flags) == offsetof(Hot, state) + 3, "the step reads these four bytes as one word");
}
TweenManager::~TweenManager() = default;

// The high bits of an index pick the chunk and the low bits the place in it, which needs
// kChunkSize to be the power of two that kChunkShift stands for.
TweenManager::Hot& TweenManager::hot(uint32_t i) const { return chunks_[i >> kChunkShift]->hot[i & (kChunkSize - 1)]; }
TweenManager::Cold& TweenManager::cold(uint32_t i) const {
  return chunks_[i >> kChunkShift]->cold[i & (kChunkSize - 1)];
}

// ---------------------------------------------------------------------------------------
// Pool

void TweenManager::Reserve(size_t count) {
  while (PoolCapacity() < count) {
    uint32_t base = static_cast<uint32_t>(PoolCapacity());
    chunks_.push_back(std::make_unique<Chunk>());
    // Room for every index of the pool at once, so returning a slot in Free does not have to
    // allocate.
    free_.reserve(PoolCapacity());
    for (uint32_t k = kChunkSize; k-- > 0;) free_.push_back(base + k);  // lowest index pops first
  }
  pending_.reserve(count);
  if (!stepping_) {  // the step loop walks these in place
    active_.reserve(count);
    activeHot_.reserve(count);
  }
}

// Takes the last index of the free list, adding a chunk when the list is empty. Whatever a new
// tween reads is reset here or was cleared by Free, apart from the shake settings, which Shake and
// StartRecord fill in. A new per-tween field needs its reset in one of these places, or it leaks
// into the slot's next tween.
uint32_t TweenManager::Alloc(Kind kind, bool topLevel) {
  if (free_.empty()) Reserve(PoolCapacity() + kChunkSize);
  uint32_t i = free_.back();
  free_.pop_back();
  Hot& h = hot(i);
  h = Hot{};
  h.state = kPlaying;
  h.kind = kind;
  Cold& c = cold(i);
  c.flags = 0;
  c.axis = 0;
  std::fill(c.a, c.a + 4, 0.0f);
  std::fill(c.b, c.b + 4, 0.0f);
  c.timeScale = 1;
  c.loops = 1;
  c.loop = 0;
  c.loopType = LoopType::Restart;
  c.parent = c.firstChild = c.lastChild = c.next = c.prev = kNone;
  c.startInParent = c.lastAppendAt = c.param = 0;
  c.target = nullptr;
  c.targetSlot = c.targetGen = c.subjectSlot = c.subjectGen = 0;
  c.owner = nullptr;
  c.shakeSegment = -1;
  // Callback records are parts of a sequence, not tweens, so they stay out of the live count;
  // MarkDead makes the same exception.
  if (kind != Kind::Callback) ++live_;
  if (topLevel) {
    if (stepping_) {
      // Step holds raw pointers into the two active lists, so a push could pull them away. Tweens
      // made during a step wait here and are first advanced by the next one.
      pending_.push_back(i);
    } else {
      active_.push_back(i);
      activeHot_.push_back(&h);
    }
  }
  return i;
}

// Returns a record to the pool and, for a sequence, its whole subtree. The callables are destroyed
// here and not in MarkDead, because a tween can be killed from inside its own setter, which is
// still running at that moment.
void TweenManager::Free(uint32_t i) {
  Hot& h = hot(i);
  if (h.state == kFree) return;
  Cold& c = cold(i);
  for (uint32_t ch = c.firstChild; ch != kNone;) {
    uint32_t next = cold(ch).next;
    Free(ch);
    ch = next;
  }
  c.setter.Reset();
  c.getter.Reset();
  c.onComplete.Reset();
  c.onUpdate.Reset();
  c.id.clear();
  c.curve.Clear();
  h.state = kFree;
  h.flags = 0;
  h.ptr = nullptr;
  free_.push_back(i);
}

// Ends a record without unlinking or freeing it, since callers further up may hold references to
// it or be walking its siblings. Advancing the generation makes existing handles invalid at once.
// Repeated calls return early, which keeps the live count right.
void TweenManager::MarkDead(uint32_t i) {
  Hot& h = hot(i);
  if (h.state == kDead || h.state == kFree) return;
  h.state = kDead;
  dirty_ = true;
  Cold& c = cold(i);
  ++c.generation;
  if (h.kind != Kind::Callback) --live_;
  for (uint32_t ch = c.firstChild; ch != kNone; ch = cold(ch).next) MarkDead(ch);
}

// Closes the gaps in active_ in place, keeping the order and rebuilding activeHot_ entry by entry
// beside it, then appends the pending tweens. For example, live, dead, live becomes two entries
// and the dead slot is freed. It must not run while Step is walking the lists.
void TweenManager::Compact() {
  if (!dirty_ && pending_.empty()) return;
  dirty_ = false;
  auto keep = [this](uint32_t i) {
    Hot& h = hot(i);
    // A nested child leaves the list without being freed, even when dead: its sequence still links
    // to it, and Free reaches it from there.
    if (h.state == kFree || (h.flags & kNested)) return false;  // gone, or its sequence owns it
    if (h.state == kDead) {
      Free(i);
      return false;
    }
    return true;
  };
  size_t kept = 0;
  for (size_t k = 0; k < active_.size(); ++k) {
    const uint32_t i = active_[k];
    if (!keep(i)) continue;
    active_[kept] = i;
    activeHot_[kept] = &hot(i);
    ++kept;
  }
  active_.resize(kept);
  activeHot_.resize(kept);
  for (uint32_t i : pending_) {
    if (!keep(i)) continue;
    active_.push_back(i);
    activeHot_.push_back(&hot(i));
  }
  pending_.clear();
}

// The end lanes are stored as given; StartRecord turns them into a change once the start value is
// known. Negative, infinite and NaN durations become zero, and their inverse is then 0 instead of
// infinity.
uint32_t TweenManager::Create(Kind kind, void* ptr, const Lanes& end, float duration) {
  uint32_t i = Alloc(kind, true);
  Hot& h = hot(i);
  Cold& c = cold(i);
  h.ptr = ptr;
  std::copy(end.v, end.v + 4, c.b);
  h.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
  h.invDuration = h.duration > 0 ? 1.0f / h.duration : 0.0f;
  return i;
}

TweenHandle TweenManager::CreateOnTransform(Kind kind, Transform& t, const Lanes& end, float duration) {
  uint32_t i = Create(kind, &t, end, duration);
  Cold& c = cold(i);
  // Subject and target begin as the same transform. If HSetTarget later replaces the target, the
  // subject still stops the tween when the transform it writes is gone.
  c.subjectSlot = c.targetSlot = t.Slot();
  c.subjectGen = c.targetGen = t.Generation();
  c.target = &t;
  c.owner = &t.gameObject();
  hot(i).flags |= kHasRefs;
  return TweenHandle(this, i, c.generation);
}

uint32_t TweenManager::CreateGeneric(Kind kind, const Lanes& end, float duration, float param) {
  uint32_t i = Create(kind, nullptr, end, duration);
  cold(i).param = param;
  return i;
}

uint32_t TweenManager::GenerationOf(uint32_t i) const { return cold(i).generation; }
tween_detail::Setter& TweenManager::SetterOf(uint32_t i) { return cold(i).setter; }
tween_detail::Getter& TweenManager::GetterOf(uint32_t i) { return cold(i).getter; }
tween_detail::Callback& TweenManager::CompleteCallbackOf(uint32_t i) { return cold(i).onComplete; }
tween_detail::Callback& TweenManager::UpdateCallbackOf(uint32_t i) { return cold(i).onUpdate; }
void TweenManager::MarkUpdateCallback(uint32_t i) { hot(i).flags |= kHasUpdate; }

// The record enters no list; it belongs to nobody until SCallback links it into a sequence or
// frees it. It counts as started because it has no start value to read.
uint32_t TweenManager::NewCallbackRecord() {
  uint32_t i = Alloc(Kind::Callback, false);
  hot(i).flags |= kStarted;
  return i;
}

// ---------------------------------------------------------------------------------------
// Creation

TweenHandle TweenManager::To(float* value, float end, float duration) {
  // Only the address is kept, and the start value is read through it on the first step. The memory
  // must outlive the tween: unless a target is set, nothing is checked for life before a write.
  uint32_t i = Create(Kind::FloatPtr, value, tween_detail::MakeLanes(end), duration);
  return TweenHandle(this, i, cold(i).generation);
}

TweenHandle TweenManager::To(Vec3* value, Vec3 end, float duration) {
  uint32_t i = Create(Kind::Vec3Ptr, value, tween_detail::MakeLanes(end), duration);
  return TweenHandle(this, i, cold(i).generation);
}

TweenHandle TweenManager::Move(Transform& t, Vec3 to, float duration) {
  return CreateOnTransform(Kind::Move, t, tween_detail::MakeLanes(to), duration);
}

TweenHandle TweenManager::MoveLocal(Transform& t, Vec3 to, float duration) {
  return CreateOnTransform(Kind::MoveLocal, t, tween_detail::MakeLanes(to), duration);
}

TweenHandle TweenManager::MoveAxis(Transform& t, Axis axis, float to, float duration, TweenSpace space) {
  TweenHandle h = CreateOnTransform(space == TweenSpace::World ? Kind::MoveAxis : Kind::MoveAxisLocal, t,
                                    tween_detail::MakeLanes(to), duration);
  cold(h.index_).axis = static_cast<uint8_t>(axis);
  return h;
}

TweenHandle TweenManager::Jump(Transform& t, Vec3 to, float height, float duration, TweenSpace space, bool keepX) {
  TweenHandle h = CreateOnTransform(space == TweenSpace::World ? Kind::Jump : Kind::JumpLocal, t,
                                    tween_detail::MakeLanes(to), duration);
  Cold& c = cold(h.index_);
  c.param = height;
  if (keepX) c.flags |= kKeepX;
  return h;
}

TweenHandle TweenManager::Rotate(Transform& t, Quat to, float duration, TweenSpace space) {
  return CreateOnTransform(space == TweenSpace::World ? Kind::Rotate : Kind::RotateLocal, t,
                           tween_detail::MakeLanes(to.Normalized()), duration);
}

// The angles become a single orientation, so whole turns are lost: a target of 370 degrees about
// one axis is the same as 10. RotateBeyond360 and RotateBy keep the angles as numbers.
TweenHandle TweenManager::RotateEuler(Transform& t, Vec3 eulerTo, float duration, TweenSpace space) {
  return Rotate(t, Quat::Euler(eulerTo), duration, space);
}

TweenHandle TweenManager::RotateBeyond360(Transform& t, Vec3 eulerTo, float duration, TweenSpace space) {
  return CreateOnTransform(space == TweenSpace::World ? Kind::RotateBeyond : Kind::RotateBeyondLocal, t,
                           tween_detail::MakeLanes(eulerTo), duration);
}

TweenHandle TweenManager::RotateBy(Transform& t, Vec3 eulerDelta, float duration, TweenSpace space) {
  return CreateOnTransform(space == TweenSpace::World ? Kind::RotateBy : Kind::RotateByLocal, t,
                           tween_detail::MakeLanes(eulerDelta), duration);
}

TweenHandle TweenManager::Scale(Transform& t, Vec3 to, float duration) {
  return CreateOnTransform(Kind::Scale, t, tween_detail::MakeLanes(to), duration);
}

TweenHandle TweenManager::Shake(Transform& t, float duration, Vec3 strength, int vibrato, float randomness,
                                bool fadeOut) {
  TweenHandle h = CreateOnTransform(Kind::Shake, t, tween_detail::MakeLanes(strength), duration);
  Cold& c = cold(h.index_);
  // At least one waypoint a second, so the segment count worked out in StartRecord grows with the
  // duration.
  c.vibrato = std::max(1, vibrato);
  c.randomness = Clamp(randomness, 0.0f, 180.0f);
  c.fadeOut = fadeOut;
  return h;
}

SequenceHandle TweenManager::Sequence() {
  uint32_t i = Create(Kind::Sequence, nullptr, Lanes{}, 0.0f);
  // Linear leaves sequence time as it is. With another ease, PlayPass warps the whole timeline,
  // including the moments at which children start and callbacks run.
  hot(i).ease = static_cast<uint8_t>(Ease::Linear);
  return SequenceHandle(this, i, cold(i).generation);
}

// ---------------------------------------------------------------------------------------
// Reading and writing values. Values are in the tween's start domain: Euler degrees for
// RotateBeyond360, quaternions for the other rotations, positions, scales or plain values.

template <class F>
bool TweenManager::Guard(uint32_t i, const char* hook, F&& f) {
  // Runs user code and reports whether it returned normally. Getter and setter callers treat false
  // as the end of the tween, while FireCallback ignores it.
  try {
    f();
    return true;
  } catch (...) {
    // The context is looked up only now: a live target names the failing tween in the log.
    return GuardedCall(ContextOf(i), hook, [] { throw; });
  }
}

// Climbs the parent links until a living target turns up, so a nested tween without one is
// reported under its sequence.
Object* TweenManager::ContextOf(uint32_t i) const {
  const Cold& c = cold(i);
  if (c.target && Alive(c.targetSlot, c.targetGen)) return c.target;
  if (c.parent != kNone) return ContextOf(c.parent);
  return nullptr;
}

bool TweenManager::TargetsAlive(uint32_t i) const {
  const Hot& h = hot(i);
  const Cold& c = cold(i);
  if (!(h.flags & kHasRefs)) return true;
  // Slot 0 is never an object's, so it stands for "none".
  if (c.subjectSlot && !Alive(c.subjectSlot, c.subjectGen)) return false;
  if (c.targetSlot && !Alive(c.targetSlot, c.targetGen)) return false;
  return true;
}

std::vector<uint64_t> TweenManager::OrphanedTweens() const {
  std::vector<uint64_t> out;
  // Scans the pool itself and not the lists, and only reports; the kill is left to the next step.
  // Each result holds the index in the high half and the generation in the low half, so index 3
  // with generation 2 gives 0x300000002.
  const uint32_t n = static_cast<uint32_t>(chunks_.size()) * kChunkSize;
  for (uint32_t i = 0; i < n; ++i) {
    const Hot& h = hot(i);
    if (h.state == kPlaying && !(h.flags & kNested) && !TargetsAlive(i)) out.push_back(uint64_t{i} << 32 | cold(i).generation);
  }
  return out;
}

// Fills just the lanes the kind uses, so the caller must pass a zeroed array. False means the
// getter was missing or threw, and the tween has then already been marked dead.
bool TweenManager::ReadValue(uint32_t i, float* out) {
  Hot& h = hot(i);
  Cold& c = cold(i);
  // Meaningful in the transform cases alone; for the other kinds ptr is null or points to
  // something else, and t must not be used.
  auto* t = static_cast<Transform*>(h.ptr);
  switch (h.kind) {
    case Kind::FloatPtr: out[0] = *static_cast<float*>(h.ptr); return true;
    case Kind::Vec3Ptr: tween_detail::ToLanes(*static_cast<Vec3*>(h.ptr), out); return true;
    case Kind::GetFloat:
    case Kind::GetInt:
    case Kind::GetVec2:
    case Kind::GetVec3:
    case Kind::GetColor:
    case Kind::GetQuat:
    case Kind::GetJump2D:
      if (!c.getter || !Guard(i, "TweenGetter", [&] { c.getter(out); })) {
        MarkDead(i);
        return false;
      }
      return true;
    case Kind::Move:
    case Kind::Jump: tween_detail::ToLanes(t->position(), out); return true;
    case Kind::MoveLocal:
    case Kind::JumpLocal:
    case Kind::Shake: tween_detail::ToLanes(t->localPosition(), out); return true;
    case Kind::MoveAxis: {
      Vec3 p = t->position();
      out[0] = c.axis == 0 ? p.x : c.axis == 1 ? p.y : p.z;
      return true;
    }
    case Kind::MoveAxisLocal: {
      Vec3 p = t->localPosition();
      out[0] = c.axis == 0 ? p.x : c.axis == 1 ? p.y : p.z;
      return true;
    }
    case Kind::Rotate:
    case Kind::RotateBy: tween_detail::ToLanes(t->rotation(), out); return true;
    case Kind::RotateLocal:
    case Kind::RotateByLocal: tween_detail::ToLanes(t->localRotation(), out); return true;
    // Reading angles and not a quaternion lets the difference exceed a full turn: from 30 to 390
    // degrees is a change of 360, which two orientations could not express.
    case Kind::RotateBeyond: tween_detail::ToLanes(t->eulerAngles(), out); return true;
    case Kind::RotateBeyondLocal: tween_detail::ToLanes(t->localEulerAngles(), out); return true;
    case Kind::Scale: tween_detail::ToLanes(t->localScale(), out); return true;
    case Kind::None:
    case Kind::Callback:
    case Kind::Sequence: return true;
  }
  return true;
}

// Takes values in the domain ReadValue returns. False means the setter threw and the tween is
// dead, so the caller must stop there; a missing setter is not a failure, there is just nothing to
// write.
bool TweenManager::WriteValue(uint32_t i, const float* v) {
  Hot& h = hot(i);
  Cold& c = cold(i);
  auto* t = static_cast<Transform*>(h.ptr);
  // Reads the current position and replaces one component, so the other two axes stay free for
  // other tweens or game code to move.
  auto setAxis = [&](Vec3 p) {
    (c.axis == 0 ? p.x : c.axis == 1 ? p.y : p.z) = v[0];
    return p;
  };
  switch (h.kind) {
    case Kind::FloatPtr: *static_cast<float*>(h.ptr) = v[0]; return true;
    case Kind::Vec3Ptr: *static_cast<Vec3*>(h.ptr) = Vec3Of(v); return true;
    case Kind::GetFloat:
    case Kind::GetInt:
    case Kind::GetVec2:
    case Kind::GetVec3:
    case Kind::GetColor:
    case Kind::GetQuat:
    case Kind::GetJump2D:
      if (!c.setter) return true;
      if (!Guard(i, "TweenSetter", [&] { c.setter(v); })) {
        MarkDead(i);
        return false;
      }
      return true;
    case Kind::Move: t->SetPosition(Vec3Of(v)); return true;
    case Kind::MoveLocal:
    case Kind::Shake: t->SetLocalPosition(Vec3Of(v)); return true;
    case Kind::MoveAxis: t->SetPosition(setAxis(t->position())); return true;
    case Kind::MoveAxisLocal: t->SetLocalPosition(setAxis(t->localPosition())); return true;
    case Kind::Jump: {
      Vec3 p = Vec3Of(v);
      // The x of the moment is written back, so something else can steer the object sideways
      // during the jump.
      if (c.flags & kKeepX) p.x = t->position().x;
      t->SetPosition(p);
      return true;
    }
    case Kind::JumpLocal: {
      Vec3 p = Vec3Of(v);
      if (c.flags & kKeepX) p.x = t->localPosition().x;
      t->SetLocalPosition(p);
      return true;
    }
    case Kind::Rotate:
    case Kind::RotateBy: t->SetRotation(QuatOf(v)); return true;
    case Kind::RotateLocal:
    case Kind::RotateByLocal: t->SetLocalRotation(QuatOf(v)); return true;
    case Kind::RotateBeyond: t->SetRotation(Quat::Euler(Vec3Of(v))); return true;
    case Kind::RotateBeyondLocal: t->SetLocalRotation(Quat::Euler(Vec3Of(v))); return true;
    case Kind::Scale: t->SetLocalScale(Vec3Of(v)); return true;
    case Kind::None:
    case Kind::Callback:
    case Kind::Sequence: return true;
  }
  return true;
}

// Must agree with the lanes ReadValue fills: the default branches of StartRecord and Evaluate loop
// over this many.
int TweenManager::LaneCount(Kind kind) {
  switch (kind) {
    case Kind::FloatPtr:
    case Kind::GetFloat:
    case Kind::GetInt:
    case Kind::MoveAxis:
    case Kind::MoveAxisLocal: return 1;
    case Kind::GetVec2:
    case Kind::GetJump2D: return 2;
    case Kind::Vec3Ptr:
    case Kind::GetVec3:
    case Kind::Move:
    case Kind::MoveLocal:
    case Kind::Jump:
    case Kind::JumpLocal:
    case Kind::RotateBeyond:
    case Kind::RotateBeyondLocal:
    case Kind::Scale:
    case Kind::Shake: return 3;
    case Kind::GetColor:
    case Kind::GetQuat:
    case Kind::Rotate:
    case Kind::RotateLocal:
    case Kind::RotateBy:
    case Kind::RotateByLocal: return 4;
    case Kind::None:
    case Kind::Callback:
    case Kind::Sequence: return 0;
  }
  return 0;
}

// Fixes the start value and everything derived from it when the tween first runs, not when it was
// created, so a tween placed late in a sequence starts from wherever the earlier ones left the
// object. The flag goes up before the getter runs, so a call made from the getter already finds
// the tween started.
bool TweenManager::StartRecord(uint32_t i) {
  Hot& h = hot(i);
  Cold& c = cold(i);
  h.flags |= kStarted;
  if (h.kind == Kind::Sequence || h.kind == Kind::Callback) return true;
  if (!(c.flags & kHasFrom)) {
    float start[4] = {0, 0, 0, 0};
    if (!ReadValue(i, start)) return false;
    std::copy(start, start + 4, c.a);
  }
  const int lanes = LaneCount(h.kind);
  const bool relative = (c.flags & kRelative) != 0;
  float distance = 0;
  switch (h.kind) {
    case Kind::GetQuat:
    case Kind::Rotate:
    case Kind::RotateLocal: {
      Quat from = QuatOf(c.a).Normalized(), to = QuatOf(c.b).Normalized();
      // A world rotation applies the change on the left of the start, a local or getter-driven one
      // on the right, so the change turns about the world's axes or the object's own.
      if (relative) to = (h.kind == Kind::Rotate ? to * from : from * to).Normalized();
      tween_detail::ToLanes(from, c.a);
      tween_detail::ToLanes(to, c.b);
      distance = Angle(from, to);
      break;
    }
    case Kind::RotateBy:
    case Kind::RotateByLocal:
      distance = Vec3Of(c.b).Length();  // the change is given; it is relative by nature
      break;
    case Kind::Shake: {
      // Two draws from the world's random source make one seed, and later waypoints come from that
      // seed alone. The number of draws per started shake is therefore fixed, whatever its length.
      uint64_t hi = world_.random().NextU32(), lo = world_.random().NextU32();
      c.shakeSeed = (hi << 32) | lo;
      c.shakeSegment = -1;
      // A vibrato of 10 over 0.5 seconds gives 5 segments. Two is the least, because the path
      // starts and ends at zero and needs a waypoint in between to move at all.
      c.segments = std::max(2, static_cast<int>(static_cast<float>(c.vibrato) * h.duration));
      break;
    }
    default: {
      float sq = 0;
      for (int l = 0; l < lanes; ++l) {
        // Without the relative flag a start of 2 and an end of 10 store a change of 8. With it the
        // 10 already is the change, and the tween ends at 12.
        if (!relative) c.b[l] -= c.a[l];
        sq += c.b[l] * c.b[l];
      }
      distance = std::sqrt(sq);
      break;
    }
  }
  if (c.flags & kSpeedBased) {
    // Until now the duration field held a speed: a distance of 10 at speed 5 becomes 2 seconds.
    // With no distance or no positive speed the length is zero, and the tween finishes on its
    // first advance. The inverse has to follow, since Create computed it from the speed.
    float speed = h.duration;
    h.duration = speed > 0 ? distance / speed : 0.0f;
    h.invDuration = h.duration > 0 ? 1.0f / h.duration : 0.0f;
  }
  // The fast paths in Step read only these copies, so they must be taken after the lanes have
  // reached their final form.
  h.a0 = c.a[0];
  h.b0 = c.b[0];
  return true;
}

// Walks a straight-lined path through random waypoints that leaves from zero and returns to it.
// With 5 segments and p at 0.5, s is 2.5: halfway from waypoint 2 to waypoint 3. At p = 1 the
// segment is held at the last one and u becomes 1, which lands exactly on the origin.
void TweenManager::ShakeOffset(uint32_t i, float p, float* out) {
  Cold& c = cold(i);
  const int n = c.segments;
  float s = Clamp01(p) * static_cast<float>(n);
  int k = std::min(static_cast<int>(s), n - 1);
  float u = s - static_cast<float>(k);
  const Vec3 strength = Vec3Of(c.b);
  // Waypoint j (1..n-1) turns away from the reversal of the last direction by up to
  // `randomness` degrees; the first and the last waypoints are the origin itself.
  auto waypoint = [&](int j) {
    if (j <= 0 || j >= n) return Vec3{};
    Vec3 dir;
    if (j == 1) {
      dir = RandomDirection(c.shakeRng);
    } else {
      Vec3 back = -c.shakeDir;
      Vec3 axis = RandomDirection(c.shakeRng);
      // Removing the part along back leaves an axis at a right angle to it, so the chosen angle is
      // the full angle between the two directions. If nothing is left over, the direction is
      // simply reversed.
      axis = (axis - back * Dot(axis, back)).Normalized();
      float angle = (Unit(c.shakeRng) * 2 - 1) * c.randomness;
      dir = axis.SqrLength() > 0 ? (Quat::AngleAxis(angle, axis) * back).Normalized() : back;
    }
    c.shakeDir = dir;
    // With 5 segments the waypoints shrink to 0.8, 0.6, 0.4 and 0.2 of the strength.
    float fade = c.fadeOut ? 1.0f - static_cast<float>(j) / static_cast<float>(n) : 1.0f;
    // Qualified because inside this class a bare Scale would find the member function that creates
    // a tween.
    return ::gobble::Scale(dir, strength) * fade;
  };
  if (c.shakeSegment < 0 || k < c.shakeSegment) {  // first use, or time went back: replay
    c.shakeRng = c.shakeSeed;
    c.shakeDir = Vec3{};
    c.shakeSegment = 0;
    c.shakeFrom = Vec3{};
    c.shakeTo = waypoint(1);
  }
  // Each waypoint consumes generator draws and turns from the previous direction, so segments are
  // visited one at a time even when a long step skips several. Jumping ahead would give a path
  // that depends on the frame rate.
  while (c.shakeSegment < k) {
    ++c.shakeSegment;
    c.shakeFrom = c.shakeTo;
    c.shakeTo = waypoint(c.shakeSegment + 1);
  }
  Vec3 o = Lerp(c.shakeFrom, c.shakeTo, u);
  out[0] = o.x, out[1] = o.y, out[2] = o.z;
}

// Works out the value from the start, the change, the time and the loop, never from what was
// written last. Sequences depend on this: they can place a child at any position, forwards or
// backwards, and errors do not build up.
bool TweenManager::Evaluate(uint32_t i) {
  Hot& h = hot(i);
  Cold& c = cold(i);
  // A tween without length is at its end from the beginning.
  float frac = h.duration > 0 ? h.time / h.duration : 1.0f;
  const LoopType lt = c.loopType;
  // Odd loops run time backwards before the ease is applied, so the way back retraces the way out.
  // A yoyo tween with two loops therefore ends on its start value.
  if (lt == LoopType::Yoyo && (c.loop & 1)) frac = 1.0f - frac;
  const float e = (h.flags & kCurve) ? cold(i).curve.EvaluateNormalized(frac) : EaseValue(static_cast<Ease>(h.ease), frac);
  // Each incremental loop continues where the one before ended: in loop 2 with e at 0.5, the value
  // is the start plus 2.5 times the change.
  const float k = lt == LoopType::Incremental ? static_cast<float>(c.loop) + e : e;
  if (h.kind == Kind::FloatPtr) {  // the hot-loop case, kept free of the general path
    *static_cast<float*>(h.ptr) = c.a[0] + c.b[0] * k;
    return true;
  }
  float v[4] = {c.a[0], c.a[1], c.a[2], c.a[3]};
  switch (h.kind) {
    case Kind::GetQuat:
    case Kind::Rotate:
    case Kind::RotateLocal:
      // Uses e and not k, so incremental loops repeat the same turn for these kinds.
      tween_detail::ToLanes(SlerpUnclamped(QuatOf(c.a), QuatOf(c.b), e), v);
      break;
    // The angles are scaled before they become a quaternion, which is what allows more than one
    // revolution and lets incremental loops add up.
    case Kind::RotateBy: tween_detail::ToLanes((Quat::Euler(Vec3Of(c.b) * k) * QuatOf(c.a)).Normalized(), v); break;
    case Kind::RotateByLocal:
      tween_detail::ToLanes((QuatOf(c.a) * Quat::Euler(Vec3Of(c.b) * k)).Normalized(), v);
      break;
    case Kind::Shake: {
      float o[3];
      ShakeOffset(i, e, o);
      for (int l = 0; l < 3; ++l) v[l] = c.a[l] + o[l];
      break;
    }
    case Kind::Jump:
    case Kind::JumpLocal:
    case Kind::GetJump2D: {
      const int lanes = h.kind == Kind::GetJump2D ? 2 : 3;
      for (int l = 0; l < lanes; ++l) v[l] = c.a[l] + c.b[l] * k;
      // The factor is 0 at both ends and 1 in the middle: a height of 2 adds 1.5 at e = 0.25 and 2
      // at e = 0.5. It uses e and not k, so each loop gets its own arc even when the path
      // accumulates.
      v[1] += 4.0f * e * (1.0f - e) * cold(i).param;  // one arc over the straight path
      break;
    }
    default: {
      const int lanes = LaneCount(h.kind);
      for (int l = 0; l < lanes; ++l) v[l] = c.a[l] + c.b[l] * k;
      break;
    }
  }
  return WriteValue(i, v);
}

// ---------------------------------------------------------------------------------------
// Stepping

void TweenManager::FireCallback(uint32_t i, bool update, const char* hook) {
  Cold& c = cold(i);
  tween_detail::Callback& slot = update ? c.onUpdate : c.onComplete;
  if (!slot) return;
  // Run a moved-out copy so the callback may replace or clear its own slot; put it back if it
  // did not, for the next pass of a looping sequence or a restart.
  tween_detail::Callback fn = std::move(slot);
  // The result is ignored on purpose: a callback that throws does not end the tween.
  Guard(i, hook, [&] { fn(); });
  if (!slot) slot = std::move(fn);
}

void TweenManager::RunUpdate(uint32_t i) {
  if (hot(i).flags & kHasUpdate) FireCallback(i, true, "OnTweenUpdate");
}

// The state changes before the callback runs, so the callback can restart a kept tween without
// being overruled afterwards. For a killed tween its handle is already invalid inside the
// callback, but the record remains until Compact and its slot can still be read here.
void TweenManager::Finish(uint32_t i, bool forceKill) {
  Cold& c = cold(i);
  if ((c.flags & kKeep) && !forceKill)
    hot(i).state = kCompleted;
  else
    MarkDead(i);
  FireCallback(i, false, "OnTweenComplete");
}

void TweenManager::Step(float scaledDt, float unscaledDt) {
  // Playing, started, and no other flag: targets, nesting, callbacks, loops, curves, real time
  // and a time scale of its own each need the general path.
  constexpr uint32_t kFastMask = std::bit_cast<uint32_t>(TagBytes{0xFF, 0x00, 0x00, 0xFF});
  constexpr uint32_t kFastTag = std::bit_cast<uint32_t>(TagBytes{kPlaying, 0, 0, kStarted});
  constexpr uint32_t kFloatMask = std::bit_cast<uint32_t>(TagBytes{0xFF, 0xFF, 0x00, 0xFF});
  constexpr uint32_t kFloatTag =
      std::bit_cast<uint32_t>(TagBytes{kPlaying, static_cast<uint8_t>(Kind::FloatPtr), 0, kStarted});
  constexpr uint32_t kDefaultFloatTag = std::bit_cast<uint32_t>(
      TagBytes{kPlaying, static_cast<uint8_t>(Kind::FloatPtr), static_cast<uint8_t>(kDefaultEase), kStarted});
  auto Tag = [](const Hot& h) {
    uint32_t w;
    // Copied with memcpy because reading four separate byte fields through an integer pointer
    // would break the aliasing rules.
    std::memcpy(&w, reinterpret_cast<const unsigned char*>(&h) + offsetof(Hot, state), sizeof w);
    return w;
  };
  // Must be set before the list pointers are taken, since Alloc and Reserve look at it to leave
  // the active lists alone. Kills during the loop only change states, so the indices keep their
  // places too.
  stepping_ = true;
  // Tweens created from here on go to pending_, so these lists stay put during the loop.
  const uint32_t* ids = active_.data();
  Hot* const* hots = activeHot_.data();
  const size_t n = active_.size();
  for (size_t k = 0; k < n; ++k) {
    Hot& h = *hots[k];
    // The common cases, a plain value (in memory or through a setter) in its only loop short
    // of its end: one compare of the state and flag bytes, then no calls but the setter's.
    // Most tweens keep the default ease: theirs is the shortest way through.
    const uint32_t tag = Tag(h);
    if (tag == kDefaultFloatTag) {
      const float t = h.time + scaledDt;
      if (t < h.duration) {
        // Stored only when the step falls short of the end. The general path adds the time itself,
        // so storing it before the test would count the step twice.
        h.time = t;
        *static_cast<float*>(h.ptr) = h.a0 + h.b0 * EaseValue(kDefaultEase, t * h.invDuration);
        continue;
      }
    } else if ((tag & kFloatMask) == kFloatTag) {
      const float t = h.time + scaledDt;
      if (t < h.duration) {
        h.time = t;
        *static_cast<float*>(h.ptr) = h.a0 + h.b0 * EaseValue(static_cast<Ease>(h.ease), t * h.invDuration);
        continue;
      }
    } else if ((tag & kFastMask) == kFastTag && (h.kind == Kind::GetFloat || h.kind == Kind::GetInt)) {
      if (StepPlainSetter(ids[k], h, scaledDt)) continue;
    }
    const uint8_t flags = h.flags;
    // Skips tweens killed, paused or completed earlier in this same loop, and those just put into
    // a sequence, which stay listed until Compact.
    if (h.state != kPlaying || (flags & kNested)) continue;
    float dt = (flags & kUnscaled) ? unscaledDt : scaledDt;
    const uint32_t i = ids[k];
    if (flags & kOwnScale) dt *= cold(i).timeScale;
    // Checked before anything reads or writes through the pointer; a tween whose object is gone
    // ends without its completion callback.
    if ((flags & kHasRefs) && !TargetsAlive(i)) {
      MarkDead(i);
      continue;
    }
    // The state is looked at again because a getter can kill or pause its own tween while the
    // start value is being read.
    if (!(flags & kStarted) && (!StartRecord(i) || h.state != kPlaying)) continue;
    // Comes after the start, so a tween reads its start value even while time stands still, but it
    // writes nothing and calls no update callback until time moves.
    if (dt == 0.0f) continue;
    if (h.kind == Kind::Sequence) {
      bool done = AdvanceSequence(i, dt, true, false);
      // Callbacks inside the pass may have killed or paused the sequence; its update and
      // completion are then skipped.
      if (h.state != kPlaying) continue;
      RunUpdate(i);
      if (done && h.state == kPlaying) Finish(i, false);
    } else {
      AdvanceTween(i, dt);
    }
  }
  stepping_ = false;
  // Only after the flag is cleared and the walk is over may the lists shrink and take in the
  // pending tweens.
  Compact();
}

// Out of line, so that the loop above keeps its registers for the plain-memory case.
[[gnu::noinline]] bool TweenManager::StepPlainSetter(uint32_t i, Hot& h, float dt) {
  // The same shortcut as in Step for values behind a setter. At the end of the tween it returns
  // false with the time untouched, so that AdvanceTween can apply the step and finish it.
  const float t = h.time + dt;
  if (!(t < h.duration)) return false;
  h.time = t;
  const float p = t * h.invDuration;
  const float v = h.a0 + h.b0 * (h.ease == static_cast<uint8_t>(kDefaultEase) ? EaseValue(kDefaultEase, p)
                                                                                : EaseValue(static_cast<Ease>(h.ease), p));
  tween_detail::Setter& set = cold(i).setter;
  // A setter that throws ends the tween; true is still returned because this step has been dealt
  // with.
  if (!Guard(i, "TweenSetter", [&] { set(&v); })) MarkDead(i);
  return true;
}

void TweenManager::AdvanceTween(uint32_t i, float dt) {
  Hot& h = hot(i);
  Cold& c = cold(i);
  bool finished = false;
  h.time += dt;
  if (!(h.time < h.duration)) {
    if (h.duration <= 0.0f) {
      finished = true;
      // An endless tween without length also finishes here, as there is no loop for it to wrap
      // into.
      if (c.loops > 0) c.loop = c.loops - 1;
      h.time = 0;
    } else {
      // With a duration of 1, 3 loops and loop 0, a time of 2.25 wraps twice, which equals the
      // loops left, and becomes loop 2 at 0.25. A time of 3 wraps three times and finishes, held
      // at loop 2 and time 1 so that yoyo and incremental tweens stop on their proper end value.
      float wraps = std::floor(h.time / h.duration);
      if (c.loops >= 0 && wraps > static_cast<float>(c.loops - 1 - c.loop)) {
        finished = true;
        c.loop = c.loops - 1;
        h.time = h.duration;
      } else {
        c.loop += static_cast<int32_t>(wraps);
        // Rounding can leave the remainder slightly below zero or right at the duration; the clamp
        // and the next line keep it within the loop.
        h.time = std::clamp(h.time - wraps * h.duration, 0.0f, h.duration);
        if (h.time >= h.duration) h.time = 0;
      }
    }
  }
  // The setter or the update callback may kill, pause or complete the tween, so the state is
  // tested after each before the completion callback may run.
  if (!Evaluate(i) || h.state != kPlaying) return;
  if (h.flags & kHasUpdate) {
    RunUpdate(i);
    if (h.state != kPlaying) return;
  }
  if (finished) Finish(i, false);
}

// Length of a child over its loops, on the parent's timeline. The child's own time scale plays no
// part, since only Step reads it and Step skips nested tweens.
float TweenManager::ChildFull(uint32_t i) const {
  const Hot& h = hot(i);
  Cold& c = cold(i);
  return h.duration * static_cast<float>(std::max(1, c.loops));
}

// Moves a sequence by dt, pass by pass, so that callbacks in each pass crossed get their turn.
// With a duration of 1, 3 loops and time 0.5, a dt of 1.75 plays 0.5 to 1, then a whole pass, then
// 0 to 0.25 of the last. Returns true when the last pass, or with holdAtPassEnd the current one,
// has reached its end. The guard bounds the work when a huge step meets a tiny duration.
bool TweenManager::AdvanceSequence(uint32_t seq, float dt, bool fire, bool holdAtPassEnd) {
  Hot& h = hot(seq);
  Cold& c = cold(seq);
  float remaining = dt;
  for (int guard = 0; guard < 100000; ++guard) {
    const bool lastLoop = c.loops >= 0 && c.loop >= c.loops - 1;
    const float target = h.time + remaining;
    if (target < h.duration) {
      PlayPass(seq, h.time, target, fire);
      h.time = target;
      return false;
    }
    PlayPass(seq, h.time, h.duration, fire);
    h.time = h.duration;
    if (h.state == kDead) return false;
    if (lastLoop || holdAtPassEnd) return true;
    remaining = target - h.duration;
    ++c.loop;
    h.time = 0;
    // A yoyo sequence plays its next pass from the end backwards, so its children must stay where
    // they are.
    if (c.loopType != LoopType::Yoyo) RewindChildren(seq);
    if (h.duration <= 0.0f) return false;  // an endless sequence of callbacks only: one pass a step
  }
  return false;
}

void TweenManager::PlayPass(uint32_t seq, float t0, float t1, bool fire) {
  Hot& h = hot(seq);
  const Cold& sc = cold(seq);
  const float dur = h.duration;
  const bool backwardPass = sc.loopType == LoopType::Yoyo && (sc.loop & 1);
  // On a backward pass the times are mirrored: with a duration of 2, moving from 0.5 to 1 means
  // going from 1.5 down to 1.
  float T0 = backwardPass ? dur - t0 : t0;
  float T1 = backwardPass ? dur - t1 : t1;
  if (dur > 0 && ((h.flags & kCurve) || h.ease != static_cast<uint8_t>(Ease::Linear))) {
    auto map = [&](float t) {
      float p = Clamp01(t / dur);
      float e = (h.flags & kCurve) ? sc.curve.EvaluateNormalized(p) : EaseValue(static_cast<Ease>(h.ease), p);
      // Clamped to the timeline, so an ease that overshoots cannot push the sequence past either
      // end. An ease that dips makes the later time smaller than the earlier one, and the branch
      // below then plays backwards for that step.
      return Clamp(e * dur, 0.0f, dur);
    };
    T0 = map(T0);
    T1 = map(T1);
  }
  if (T1 >= T0) {
    for (uint32_t c = sc.firstChild; c != kNone; c = cold(c).next) {
      if (h.state == kDead) return;
      Hot& ch = hot(c);
      Cold& cc = cold(c);
      if (ch.state == kDead) continue;
      if (ch.kind == Kind::Callback) {
        // The done flag lets a callback run once per pass, even though every later step also lies
        // beyond its time.
        if (!(cc.flags & kDone) && T1 >= cc.startInParent) {
          cc.flags |= kDone;
          if (fire) FireCallback(c, false, "SequenceCallback");
        }
        continue;
      }
      const float local = T1 - cc.startInParent;
      if (local < 0) continue;  // not reached in this pass: untouched (or still rewound)
      const float full = ChildFull(c);
      // Children that already reached their end are left alone, so they do not keep overwriting a
      // property that a later child now drives.
      if ((cc.flags & kDone) && local >= full) continue;
      // The clamp gives a child its exact end when the step jumps over it: a child from 0 to 1
      // second is placed at 1 when the sequence moves to 2.
      GotoChild(c, Clamp(local, 0.0f, full), true, fire);
    }
  } else {
    // Backwards the children are visited last to first, so where two share a property the earlier
    // one writes last and wins.
    for (uint32_t c = sc.lastChild; c != kNone; c = cold(c).prev) {
      if (h.state == kDead) return;
      Hot& ch = hot(c);
      Cold& cc = cold(c);
      if (ch.state == kDead) continue;
      if (ch.kind == Kind::Callback) {
        // Going back never runs a callback; passing in front of its time only arms it again for
        // the next forward move.
        if (T1 < cc.startInParent) cc.flags &= static_cast<uint16_t>(~kDone);
        continue;
      }
      // A child never reached has no start value to return to, and starting it now would read one
      // at the wrong moment.
      if (!(ch.flags & kStarted)) continue;
      GotoChild(c, Clamp(T1 - cc.startInParent, 0.0f, ChildFull(c)), false, fire);
    }
  }
}

// Puts a child at a position measured from its own start, starting it first if needed. The done
// flag keeps the completion callback to one call per arrival: it is set at the end going forward
// and cleared as soon as the child is anywhere before its end.
void TweenManager::GotoChild(uint32_t child, float pos, bool forward, bool fire) {
  Hot& h = hot(child);
  Cold& c = cold(child);
  if (h.state == kDead) return;
  if (!TargetsAlive(child)) {
    MarkDead(child);
    return;
  }
  if (!(h.flags & kStarted) && !StartRecord(child)) return;
  const float full = ChildFull(child);
  const bool atEnd = pos >= full;
  if (h.kind == Kind::Sequence) {
    GotoSequence(child, pos, fire && forward);
  } else {
    if (atEnd) {
      // The end is set directly and not by division: with 3 loops of 1 second, position 3 would
      // otherwise come out as the start of a fourth loop. Position 1.5 takes the division below
      // and gives loop 1 at 0.5.
      c.loop = std::max(1, c.loops) - 1;
      h.time = h.duration;
    } else if (h.duration > 0) {
      c.loop = static_cast<int32_t>(pos / h.duration);
      h.time = pos - static_cast<float>(c.loop) * h.duration;
    } else {
      c.loop = 0;
      h.time = 0;
    }
    if (!Evaluate(child) || h.state == kDead) return;
  }
  RunUpdate(child);
  if (h.state == kDead) return;
  if (!atEnd) {
    c.flags &= static_cast<uint16_t>(~kDone);
  } else if (forward && !(c.flags & kDone)) {
    c.flags |= kDone;
    if (fire) FireCallback(child, false, "OnTweenComplete");
  }
}

// Translates a position across all loops into an advance from where the sequence stands now, since
// AdvanceSequence can only move forward.
void TweenManager::GotoSequence(uint32_t seq, float pos, bool fire) {
  Hot& h = hot(seq);
  Cold& c = cold(seq);
  const float current = static_cast<float>(c.loop) * h.duration + h.time;
  if (pos >= current) {
    AdvanceSequence(seq, pos - current, fire, false);
    return;
  }
  // Going back: start over and replay silently; values depend only on the position.
  RewindChildren(seq);
  c.loop = 0;
  h.time = 0;
  // Not firing still marks the callbacks passed on the way as done, so they do not run a second
  // time when the sequence moves on from here.
  AdvanceSequence(seq, pos, false, false);
}

void TweenManager::RewindChildren(uint32_t seq) {
  // Last first, so where two tweens share a property the earlier one's start value wins.
  for (uint32_t c = cold(seq).lastChild; c != kNone; c = cold(c).prev) {
    Hot& ch = hot(c);
    Cold& cc = cold(c);
    if (ch.state == kDead) continue;
    cc.flags &= static_cast<uint16_t>(~kDone);
    // Callbacks need only their flag cleared, and a child that has not started has changed
    // nothing.
    if (ch.kind == Kind::Callback || !(ch.flags & kStarted)) continue;
    cc.loop = 0;
    ch.time = 0;
    if (ch.kind == Kind::Sequence) {
      RewindChildren(c);
    } else if (TargetsAlive(c)) {
      // With loop and time at zero this writes the start value back to the object.
      Evaluate(c);
    } else {
      MarkDead(c);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Ending

bool TweenManager::GoToEndValues(uint32_t i, bool fire) {
  Hot& h = hot(i);
  Cold& c = cold(i);
  // Evaluation writes to the transform, so its life is checked first; this path is reached from
  // handles, outside the check in Step.
  if (!TargetsAlive(i)) {
    MarkDead(i);
    return false;
  }
  // A tween completed before its first step must still read its start value, because the change is
  // derived from it.
  if (!(h.flags & kStarted) && !StartRecord(i)) return false;
  if (h.kind == Kind::Sequence) {
    const float current = static_cast<float>(c.loop) * h.duration + h.time;
    const int lastLoop = c.loops >= 0 ? std::max(1, c.loops) - 1 : c.loop;
    const float end = static_cast<float>(lastLoop + 1) * h.duration;
    // An endless sequence has no last loop, so it only plays the current pass to its end. An
    // endless tween likewise stays in its current loop below.
    if (c.loops < 0) {
      AdvanceSequence(i, h.duration - h.time, fire, true);
    } else {
      AdvanceSequence(i, std::max(0.0f, end - current), fire, false);
    }
    return h.state != kDead;
  }
  if (h.kind == Kind::Callback) return true;
  if (c.loops > 0) c.loop = c.loops - 1;
  h.time = h.duration;
  return Evaluate(i) && h.state != kDead;
}

void TweenManager::KillRecord(uint32_t i, bool complete) {
  Hot& h = hot(i);
  if (h.state == kDead || h.state == kFree) return;
  // A kept tween that already completed has run its completion callback, so it is only killed.
  if (!complete || h.state == kCompleted) {
    MarkDead(i);
    return;
  }
  // Callbacks inside a sequence stay silent here; only the completion callback of the tween itself
  // runs, from Finish, which also overrides kKeep.
  if (!GoToEndValues(i, false)) return;
  if (h.state != kDead) Finish(i, true);
}

// Visits top-level tweens first and then their children, depth first. Returning true from visit
// keeps the walk out of that tween's children. A nested tween may still be listed until the next
// Compact and is skipped there, as its sequence leads to it anyway.
template <class Visit>
void TweenManager::ForEachLive(Visit&& visit) {
  // Index loops over sizes taken now: callbacks run by `visit` may add tweens.
  auto walk = [&](auto& self, uint32_t i) -> void {
    Hot& h = hot(i);
    if (h.state == kDead || h.state == kFree) return;
    if (visit(i)) return;  // handled; its children with it
    if (h.kind == Kind::Sequence)
      for (uint32_t c = cold(i).firstChild; c != kNone; c = cold(c).next) self(self, c);
  };
  const size_t na = active_.size();
  for (size_t k = 0; k < na; ++k)
    if (!(hot(active_[k]).flags & kNested)) walk(walk, active_[k]);
  const size_t np = pending_.size();
  for (size_t k = 0; k < np; ++k)
    if (!(hot(pending_[k]).flags & kNested)) walk(walk, pending_[k]);
}

// A matching sequence counts as one and takes its children with it. When only a child matches,
// that child alone ends and its sequence goes on.
template <class Match>
int TweenManager::KillMatching(Match&& match, bool complete) {
  int count = 0;
  ForEachLive([&](uint32_t i) {
    if (hot(i).kind == Kind::Callback || !match(i)) return false;
    ++count;
    KillRecord(i, complete);
    return true;
  });
  return count;
}

// Finds the game object something belongs to, or null for other kinds of object.
const GameObject* TweenManager::OwnerOf(const Object* o) const {
  if (!o) return nullptr;
  if (auto* g = dynamic_cast<const GameObject*>(o)) return g;
  if (auto* t = dynamic_cast<const Transform*>(o)) return &t->gameObject();
  if (auto* c = dynamic_cast<const Component*>(o)) return &c->gameObject();
  return nullptr;
}

// Matches the exact target, or everything on a game object when an owner is given. A tween
// targeting a component is thus found both through that component and through its game object.
bool TweenManager::MatchesTarget(uint32_t i, const Object* target, const GameObject* owner) const {
  const Cold& c = cold(i);
  return (c.target && c.target == target) || (owner && c.owner == owner);
}

int TweenManager::KillAll(Object* target, bool complete) {
  if (!target) return 0;
  // Only a game object or its transform stands for everything on the object.
  const GameObject* owner = dynamic_cast<Component*>(target) ? nullptr : OwnerOf(target);
  return KillMatching([&](uint32_t i) { return MatchesTarget(i, target, owner); }, complete);
}

int TweenManager::KillById(std::string_view id, bool complete) {
  return KillMatching([&](uint32_t i) { return cold(i).id == id; }, complete);
}

int TweenManager::KillEverything(bool complete) {
  return KillMatching([](uint32_t) { return true; }, complete);
}

bool TweenManager::IsTweening(const Object* target) {
  if (!target) return false;
  const GameObject* owner = dynamic_cast<const Component*>(target) ? nullptr : OwnerOf(target);
  bool found = false;
  ForEachLive([&](uint32_t i) {
    // There is no early exit from the walk, so once a match is found the remaining visits return
    // at once.
    if (found) return true;
    const Hot& h = hot(i);
    if (h.kind != Kind::Callback && (h.state == kPlaying || h.state == kPaused) && MatchesTarget(i, target, owner) &&
        TargetsAlive(i))
      found = true;
    return found;
  });
  return found;
}

bool TweenManager::IsTweening(std::string_view id) {
  bool found = false;
  ForEachLive([&](uint32_t i) {
    if (found) return true;
    const Hot& h = hot(i);
    if (h.kind != Kind::Callback && (h.state == kPlaying || h.state == kPaused) && cold(i).id == id && TargetsAlive(i))
      found = true;
    return found;
  });
  return found;
}

// ---------------------------------------------------------------------------------------
// Handle operations

bool TweenManager::Valid(uint32_t i, uint32_t gen) const {
  // The range test comes first because the index is used to look up a chunk. Life of the target is
  // not checked here; Live does that and ends the tween if its object is gone.
  if (i == kNone || i >= PoolCapacity()) return false;
  const Hot& h = hot(i);
  return cold(i).generation == gen && h.state != kDead && h.state != kFree;
}

bool TweenManager::Live(uint32_t i, uint32_t gen) {
  if (!Valid(i, gen)) return false;
  if (!TargetsAlive(i)) {
    MarkDead(i);
    return false;
  }
  return true;
}

bool TweenManager::CanEditStart(uint32_t i, const char* what) {
  if (hot(i).flags & kStarted) {
    Log::Warning(std::string("Tween.") + what + ": the tween has already started; ignored", ContextOf(i));
    return false;
  }
  return true;
}

void TweenManager::HKill(uint32_t i, uint32_t gen, bool complete) {
  if (Valid(i, gen)) KillRecord(i, complete);
}

void TweenManager::HComplete(uint32_t i, uint32_t gen, bool inner) {
  if (!Valid(i, gen)) return;
  Hot& h = hot(i);
  if (h.state == kCompleted) return;
  // A nested tween is killed even with kKeep, so the sequence cannot place it again and undo the
  // completion.
  if (h.flags & kNested) {  // the sequence goes on without it
    if (GoToEndValues(i, inner) && h.state != kDead) Finish(i, true);
    return;
  }
  if (GoToEndValues(i, inner) && h.state != kDead) Finish(i, false);
}

void TweenManager::HRewind(uint32_t i, uint32_t gen, bool play) {
  if (!Live(i, gen)) return;
  Hot& h = hot(i);
  Cold& c = cold(i);
  // The position of a nested tween belongs to its sequence, which would override a rewind on its
  // next step.
  if (h.flags & kNested) return;
  if (h.flags & kStarted) {
    c.loop = 0;
    h.time = 0;
    if (h.kind == Kind::Sequence)
      RewindChildren(i);
    else if (!Evaluate(i))
      return;
  }
  cold(i).flags &= static_cast<uint16_t>(~kDone);
  // The way back from kCompleted: Play and Pause ignore a completed tween, while Rewind and
  // Restart give it a new state here. One that has not started has no values to restore, but still
  // gets the state.
  if (h.state != kDead) h.state = play ? kPlaying : kPaused;
}

void TweenManager::HSetPlaying(uint32_t i, uint32_t gen, bool playing) {
  if (!Valid(i, gen)) return;
  Hot& h = hot(i);
  if ((h.flags & kNested) || h.state == kCompleted) return;
  h.state = playing ? kPlaying : kPaused;
}

bool TweenManager::HIsPlaying(uint32_t i, uint32_t gen) {
  if (!Live(i, gen)) return false;
  const Hot& h = hot(i);
  if (h.flags & kNested) {
    uint32_t root = i;
    while (cold(root).parent != kNone) root = cold(root).parent;
    // The state of a nested tween says nothing about its progress, so the outermost sequence must
    // be playing and the child must lie between its first start and its end.
    return hot(root).state == kPlaying && (h.flags & kStarted) && !(cold(i).flags & kDone);
  }
  return h.state == kPlaying;
}

bool TweenManager::HIsComplete(uint32_t i, uint32_t gen) {
  if (!Valid(i, gen)) return false;
  return hot(i).state == kCompleted || ((hot(i).flags & kNested) && (cold(i).flags & kDone));
}

void TweenManager::HSetTimeScale(uint32_t i, uint32_t gen, float s) {
  if (!Valid(i, gen)) return;
  Hot& h = hot(i);
  float& scale = cold(i).timeScale;
  scale = std::isfinite(s) ? std::max(0.0f, s) : 0.0f;
  // A scale of exactly 1 drops the flag, which lets a plain tween return to the fast path. Zero
  // freezes the tween, because Step skips a dt of zero.
  h.flags = scale != 1.0f ? (h.flags | kOwnScale) : (h.flags & static_cast<uint8_t>(~kOwnScale));
}
float TweenManager::HTimeScale(uint32_t i, uint32_t gen) const { return Valid(i, gen) ? cold(i).timeScale : 0.0f; }

float TweenManager::HElapsed(uint32_t i, uint32_t gen) const {
  if (!Valid(i, gen)) return 0.0f;
  const Hot& h = hot(i);
  Cold& c = cold(i);
  if (!(h.flags & kStarted)) return 0.0f;
  return static_cast<float>(c.loop) * h.duration + h.time;
}

float TweenManager::HDuration(uint32_t i, uint32_t gen, bool loops) const {
  if (!Valid(i, gen)) return 0.0f;
  const Hot& h = hot(i);
  Cold& c = cold(i);
  // Before the start the field still holds a speed, and the real length is not known yet.
  if ((cold(i).flags & kSpeedBased) && !(h.flags & kStarted)) return 0.0f;
  if (!loops) return h.duration;
  if (c.loops < 0) return std::numeric_limits<float>::infinity();
  return h.duration * static_cast<float>(c.loops);
}

int TweenManager::HCompletedLoops(uint32_t i, uint32_t gen) const {
  if (!Valid(i, gen)) return 0;
  const Hot& h = hot(i);
  Cold& c = cold(i);
  return h.state == kCompleted ? std::max(1, c.loops) : c.loop;
}

void TweenManager::HSetEase(uint32_t i, uint32_t gen, Ease e) {
  if (!Valid(i, gen)) return;
  Hot& h = hot(i);
  h.ease = static_cast<uint8_t>(e);
  // The ease byte has no effect while the curve flag is set, so the latest call decides.
  h.flags &= static_cast<uint8_t>(~kCurve);
}

void TweenManager::HSetCurve(uint32_t i, uint32_t gen, const AnimationCurve& curve) {
  if (!Valid(i, gen)) return;
  cold(i).curve.AssignFrom(curve);
  hot(i).flags |= kCurve;
}

void TweenManager::HSetLoops(uint32_t i, uint32_t gen, int loops, LoopType type) {
  if (!Valid(i, gen)) return;
  Hot& h = hot(i);
  Cold& c = cold(i);
  // SAdd has already counted the loops into the duration of the sequence, so a later change would
  // no longer fit the timeline.
  if (h.flags & kNested) {
    Log::Warning("Tween.SetLoops: the tween is already in a sequence; set its loops before adding it", ContextOf(i));
    return;
  }
  // Any negative count means endless, and zero is raised to one pass.
  c.loops = loops < 0 ? -1 : std::max(1, loops);
  c.loopType = type;
  h.flags = c.loops == 1 ? (h.flags & static_cast<uint8_t>(~kLooping)) : (h.flags | kLooping);
}

void TweenManager::HSetSpeedBased(uint32_t i, uint32_t gen, bool on) {
  if (!Valid(i, gen) || !CanEditStart(i, "SetSpeedBased")) return;
  Hot& h = hot(i);
  if (on && (h.kind == Kind::Shake || h.kind == Kind::Sequence || (h.flags & kNested))) {
    Log::Warning("Tween.SetSpeedBased: not for shakes, sequences or tweens inside a sequence; ignored", ContextOf(i));
    return;
  }
  Cold& c = cold(i);
  c.flags = on ? (c.flags | kSpeedBased) : (c.flags & static_cast<uint16_t>(~kSpeedBased));
}

void TweenManager::HSetRelative(uint32_t i, uint32_t gen, bool on) {
  if (!Valid(i, gen) || !CanEditStart(i, "SetRelative")) return;
  Cold& c = cold(i);
  c.flags = on ? (c.flags | kRelative) : (c.flags & static_cast<uint16_t>(~kRelative));
}

// Stores a start value, converted to the domain of the kind, so that StartRecord does not read the
// current one. Rotations accept a quaternion or Euler angles, and vector kinds also accept one
// number for all three lanes: 2 on a scale tween means 2, 2, 2.
void TweenManager::HFrom(uint32_t i, uint32_t gen, ValueType type, const Lanes& v) {
  if (!Valid(i, gen) || !CanEditStart(i, "From")) return;
  Hot& h = hot(i);
  Cold& c = cold(i);
  // The start domain of each kind, and what a given value converts to.
  float out[4] = {0, 0, 0, 0};
  bool ok = true;
  switch (h.kind) {
    case Kind::FloatPtr:
    case Kind::GetFloat:
    case Kind::GetInt:
    case Kind::MoveAxis:
    case Kind::MoveAxisLocal:
      ok = type == ValueType::Float || type == ValueType::Int;
      out[0] = v.v[0];
      break;
    case Kind::GetVec2:
    case Kind::GetJump2D:
      ok = type == ValueType::Vec2;
      out[0] = v.v[0], out[1] = v.v[1];
      break;
    case Kind::GetColor:
      ok = type == ValueType::Color;
      std::copy(v.v, v.v + 4, out);
      break;
    case Kind::GetQuat:
    case Kind::Rotate:
    case Kind::RotateLocal:
    case Kind::RotateBy:
    case Kind::RotateByLocal:
      if (type == ValueType::Quat) tween_detail::ToLanes(QuatOf(v.v).Normalized(), out);
      else if (type == ValueType::Vec3) tween_detail::ToLanes(Quat::Euler(Vec3Of(v.v)), out);
      else ok = false;
      break;
    case Kind::RotateBeyond:
    case Kind::RotateBeyondLocal:
      if (type == ValueType::Vec3) std::copy(v.v, v.v + 3, out);
      else if (type == ValueType::Quat) tween_detail::ToLanes(QuatOf(v.v).Normalized().EulerAngles(), out);
      else ok = false;
      break;
    case Kind::Vec3Ptr:
    case Kind::GetVec3:
    case Kind::Move:
    case Kind::MoveLocal:
    case Kind::Jump:
    case Kind::JumpLocal:
    case Kind::Scale:
    case Kind::Shake:
      if (type == ValueType::Vec3) std::copy(v.v, v.v + 3, out);
      else if (type == ValueType::Float || type == ValueType::Int) out[0] = out[1] = out[2] = v.v[0];
      else ok = false;
      break;
    case Kind::None:
    case Kind::Callback:
    case Kind::Sequence: ok = false; break;
  }
  if (!ok) {
    Log::Warning("Tween.From: the start value's type does not fit this tween; ignored", ContextOf(i));
    return;
  }
  std::copy(out, out + 4, c.a);
  cold(i).flags |= kHasFrom;
  // Written at once, so the object shows the start value before the first step, even if the tween
  // sits late in a sequence.
  if (TargetsAlive(i)) WriteValue(i, c.a);
}

void TweenManager::HSetId(uint32_t i, uint32_t gen, std::string_view id) {
  if (Valid(i, gen)) cold(i).id.assign(id.data(), id.size());
}

void TweenManager::HSetUnscaled(uint32_t i, uint32_t gen, bool on) {
  if (!Valid(i, gen)) return;
  Hot& h = hot(i);
  h.flags = on ? (h.flags | kUnscaled) : (h.flags & static_cast<uint8_t>(~kUnscaled));
}

void TweenManager::HSetTarget(uint32_t i, uint32_t gen, Object* target) {
  if (!Valid(i, gen)) return;
  Cold& c = cold(i);
  Hot& h = hot(i);
  c.target = target;
  c.targetSlot = target ? target->Slot() : 0;
  c.targetGen = target ? target->Generation() : 0;
  c.owner = OwnerOf(target);
  // Clearing the target of a transform tween keeps the flag, since the subject still has to be
  // checked. Giving a plain value tween a target sets it and moves the tween off the fast path.
  const bool refs = c.targetSlot != 0 || c.subjectSlot != 0;
  h.flags = refs ? (h.flags | kHasRefs) : (h.flags & static_cast<uint8_t>(~kHasRefs));
}

void TweenManager::HSetAutoKill(uint32_t i, uint32_t gen, bool on) {
  if (!Valid(i, gen)) return;
  Cold& c = cold(i);
  c.flags = on ? (c.flags & static_cast<uint16_t>(~kKeep)) : (c.flags | kKeep);
}

// ---------------------------------------------------------------------------------------
// Building sequences

void TweenManager::LinkChild(uint32_t seq, uint32_t child) {
  // Expects startInParent to be set already, since the place in the list is found from it.
  // Searching from the tail makes the usual append immediate.
  Cold& sc = cold(seq);
  Cold& cc = cold(child);
  // After the last child that starts no later (children stay in time order, ties in order
  // of addition).
  uint32_t after = sc.lastChild;
  while (after != kNone && cold(after).startInParent > cc.startInParent) after = cold(after).prev;
  cc.parent = seq;
  cc.prev = after;
  cc.next = after == kNone ? sc.firstChild : cold(after).next;
  if (cc.next != kNone) cold(cc.next).prev = child;
  else sc.lastChild = child;
  if (after != kNone) cold(after).next = child;
  else sc.firstChild = child;
  hot(child).flags |= kNested;
  dirty_ = true;  // out of the top-level list at the next compaction
}

void TweenManager::SAdd(uint32_t seq, uint32_t gen, uint32_t child, uint32_t childGen, int mode, float at) {
  if (!Valid(seq, gen) || hot(seq).kind != Kind::Sequence) return;
  Hot& sh = hot(seq);
  Cold& sc = cold(seq);
  const char* problem = nullptr;
  if (sh.flags & kStarted) problem = "the sequence has already started";
  else if (!Valid(child, childGen)) problem = "the tween has already ended";
  else if (child == seq) problem = "a sequence cannot contain itself";
  else if (hot(child).flags & kNested) problem = "the tween is already in a sequence";
  else if (hot(child).flags & kStarted) problem = "the tween has already started";
  // Follows the chain of parents upwards, because a loop in it would send the recursive walks
  // round without end.
  for (uint32_t p = sc.parent; !problem && p != kNone; p = cold(p).parent)
    if (p == child) problem = "a sequence cannot contain its own parent";
  if (problem) {
    Log::Warning(std::string("Sequence: cannot add a tween: ") + problem, ContextOf(seq));
    return;
  }
  Hot& ch = hot(child);
  Cold& cc = cold(child);
  // The length of a speed-based tween is known only once it starts, but the timeline needs it now.
  // A speed of 5 therefore counts as 5 seconds.
  if (cc.flags & kSpeedBased) {
    Log::Warning("Sequence: a speed-based tween inside a sequence uses its speed as a duration", ContextOf(child));
    cc.flags &= static_cast<uint16_t>(~kSpeedBased);
  }
  if (cc.loops < 0) {
    Log::Warning("Sequence: endless loops inside a sequence play once", ContextOf(child));
    cc.loops = 1;
    ch.flags &= static_cast<uint8_t>(~kLooping);
  }
  // Mode 0 appends, 1 joins and 2 inserts at a given time. Appending 2 seconds and then 3 puts the
  // second tween at 2 and ends the sequence at 5; joining a 1 second tween then also starts it at
  // 2, and the end stays at 5.
  float start = mode == 0 ? sh.duration : mode == 1 ? sc.lastAppendAt : std::max(0.0f, at);
  if (mode == 0) sc.lastAppendAt = start;
  cc.startInParent = start;
  LinkChild(seq, child);
  sh.duration = std::max(sh.duration, start + ChildFull(child));
}

void TweenManager::SInterval(uint32_t seq, uint32_t gen, float seconds, bool prepend) {
  if (!Valid(seq, gen) || hot(seq).kind != Kind::Sequence) return;
  if (hot(seq).flags & kStarted) {
    Log::Warning("Sequence: cannot add an interval: the sequence has already started", ContextOf(seq));
    return;
  }
  seconds = std::max(0.0f, seconds);
  Cold& sc = cold(seq);
  if (prepend) {
    for (uint32_t c = sc.firstChild; c != kNone; c = cold(c).next) cold(c).startInParent += seconds;
    // The join point moves along with the children. An appended interval leaves it alone, so a
    // later Join still lines up with the last appended tween and not with the gap.
    sc.lastAppendAt += seconds;
  }
  hot(seq).duration += seconds;
}

void TweenManager::SCallback(uint32_t seq, uint32_t gen, uint32_t cb, float at, bool append) {
  if (!Valid(seq, gen) || hot(seq).kind != Kind::Sequence || (hot(seq).flags & kStarted)) {
    if (Valid(seq, gen)) Log::Warning("Sequence: cannot add a callback: the sequence has already started", ContextOf(seq));
    MarkDead(cb);
    // The record is in no list and has no parent, so Compact would never find it; it has to be
    // freed here.
    Free(cb);
    return;
  }
  Hot& sh = hot(seq);
  cold(cb).startInParent = append ? sh.duration : std::max(0.0f, at);
  LinkChild(seq, cb);
  // A callback placed beyond the end extends the sequence: one at 5 in a sequence of 3 seconds
  // makes it last 5, so the callback is reached.
  sh.duration = std::max(sh.duration, cold(cb).startInParent);
}

// ---------------------------------------------------------------------------------------
// Handles

namespace tween_detail {

template <class Self>
bool HandleOps<Self>::IsActive() const {
  // Asking also ends a tween whose object is gone, so the answer does not wait for the next step.
  // Without a manager, the methods of a handle do nothing or return false or zero.
  return mgr_ && mgr_->Live(index_, gen_);
}
template <class Self>
bool HandleOps<Self>::IsPlaying() const {
  return mgr_ && mgr_->HIsPlaying(index_, gen_);
}
template <class Self>
bool HandleOps<Self>::IsComplete() const {
  return mgr_ && mgr_->HIsComplete(index_, gen_);
}
template <class Self>
void HandleOps<Self>::Kill(bool complete) const {
  if (mgr_) mgr_->HKill(index_, gen_, complete);
}
template <class Self>
void HandleOps<Self>::Complete(bool withInnerCallbacks) const {
  if (mgr_) mgr_->HComplete(index_, gen_, withInnerCallbacks);
}
template <class Self>
void HandleOps<Self>::Rewind() const {
  if (mgr_) mgr_->HRewind(index_, gen_, false);
}
template <class Self>
void HandleOps<Self>::Restart() const {
  if (mgr_) mgr_->HRewind(index_, gen_, true);
}
template <class Self>
Self HandleOps<Self>::Pause() const {
  if (mgr_) mgr_->HSetPlaying(index_, gen_, false);
  // Returned whether or not the call had an effect, so calls can be chained even on a handle whose
  // tween has ended.
  return self();
}
template <class Self>
Self HandleOps<Self>::Play() const {
  if (mgr_) mgr_->HSetPlaying(index_, gen_, true);
  return self();
}
template <class Self>
Self HandleOps<Self>::SetTimeScale(float scale) const {
  if (mgr_) mgr_->HSetTimeScale(index_, gen_, scale);
  return self();
}
template <class Self>
float HandleOps<Self>::TimeScale() const {
  return mgr_ ? mgr_->HTimeScale(index_, gen_) : 0.0f;
}
template <class Self>
float HandleOps<Self>::Elapsed() const {
  return mgr_ ? mgr_->HElapsed(index_, gen_) : 0.0f;
}
template <class Self>
float HandleOps<Self>::Duration(bool includeLoops) const {
  return mgr_ ? mgr_->HDuration(index_, gen_, includeLoops) : 0.0f;
}
template <class Self>
int HandleOps<Self>::CompletedLoops() const {
  return mgr_ ? mgr_->HCompletedLoops(index_, gen_) : 0;
}
template <class Self>
Self HandleOps<Self>::SetEase(Ease ease) const {
  if (mgr_) mgr_->HSetEase(index_, gen_, ease);
  return self();
}
template <class Self>
Self HandleOps<Self>::SetEase(const AnimationCurve& curve) const {
  if (mgr_) mgr_->HSetCurve(index_, gen_, curve);
  return self();
}
template <class Self>
Self HandleOps<Self>::SetLoops(int loops, LoopType type) const {
  if (mgr_) mgr_->HSetLoops(index_, gen_, loops, type);
  return self();
}
template <class Self>
Self HandleOps<Self>::SetSpeedBased(bool speedBased) const {
  if (mgr_) mgr_->HSetSpeedBased(index_, gen_, speedBased);
  return self();
}
template <class Self>
Self HandleOps<Self>::SetRelative(bool relative) const {
  if (mgr_) mgr_->HSetRelative(index_, gen_, relative);
  return self();
}
// Every start value travels as lanes of its own type.
template <class Self>
template <class V>
Self HandleOps<Self>::FromValue(V value) const {
  if (mgr_) mgr_->HFrom(index_, gen_, ValueTypeOf<V>(), MakeLanes(value));
  return self();
}
template <class Self>
Self HandleOps<Self>::From(float value) const { return FromValue(value); }
template <class Self>
Self HandleOps<Self>::From(Vec2 value) const { return FromValue(value); }
template <class Self>
Self HandleOps<Self>::From(Vec3 value) const { return FromValue(value); }
template <class Self>
Self HandleOps<Self>::From(Color value) const { return FromValue(value); }
template <class Self>
Self HandleOps<Self>::From(Quat value) const { return FromValue(value); }
template <class Self>
Self HandleOps<Self>::SetId(std::string_view id) const {
  if (mgr_) mgr_->HSetId(index_, gen_, id);
  return self();
}
template <class Self>
Self HandleOps<Self>::SetUpdateUnscaled(bool unscaled) const {
  if (mgr_) mgr_->HSetUnscaled(index_, gen_, unscaled);
  return self();
}
template <class Self>
Self HandleOps<Self>::SetTarget(Object* target) const {
  if (mgr_) mgr_->HSetTarget(index_, gen_, target);
  return self();
}
template <class Self>
Self HandleOps<Self>::SetAutoKill(bool autoKill) const {
  if (mgr_) mgr_->HSetAutoKill(index_, gen_, autoKill);
  return self();
}

// The member templates are defined in this source file, so these two instantiations provide them
// to other translation units; a further handle type needs its own line.
template class HandleOps<TweenHandle>;
template class HandleOps<SequenceHandle>;

}  // namespace tween_detail

SequenceHandle SequenceHandle::Append(TweenHandle tween) const {
  // The last two arguments are the mode and the time SAdd expects; the time counts only for mode
  // 2, used by Insert.
  if (mgr_) mgr_->SAdd(index_, gen_, tween.index_, tween.gen_, 0, 0.0f);
  return *this;
}
SequenceHandle SequenceHandle::Join(TweenHandle tween) const {
  if (mgr_) mgr_->SAdd(index_, gen_, tween.index_, tween.gen_, 1, 0.0f);
  return *this;
}
SequenceHandle SequenceHandle::Insert(float atTime, TweenHandle tween) const {
  if (mgr_) mgr_->SAdd(index_, gen_, tween.index_, tween.gen_, 2, atTime);
  return *this;
}
SequenceHandle SequenceHandle::AppendInterval(float seconds) const {
  if (mgr_) mgr_->SInterval(index_, gen_, seconds, false);
  return *this;
}
SequenceHandle SequenceHandle::PrependInterval(float seconds) const {
  if (mgr_) mgr_->SInterval(index_, gen_, seconds, true);
  return *this;
}

}  // namespace gobble
