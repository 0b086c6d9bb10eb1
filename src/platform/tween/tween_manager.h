#pragma once
// Tweens: one property of one target animated from a start value to an end value over a
// duration, stepped once per frame by the world (after the delayed calls, before the timed
// routines and the late updates).
//
// Rules every tween follows:
// - Time: scaled frame time (a time scale of 0 pauses every tween on scaled time), times the
//   tween's own time scale; SetUpdateUnscaled(true) uses real time instead.
// - Start value: read from the target at the tween's first step, so a tween picks up whatever
//   moved its target earlier in the frame; From(value) sets it instead (and writes it at once).
// - Order: tweens step in creation order. A tween created before the tween phase (in Update, a
//   delayed call...) takes its first step in the same frame; one created during the tween phase
//   (inside a tween callback) takes its first step in the next frame.
// - Callbacks: the completion callback runs once, after the last step, on the main thread. Any
//   callback may start tweens, kill tweens (its own included) or destroy the target. All user
//   code (setters, getters, callbacks) runs through GuardedCall; a throwing setter or getter ends
//   its tween.
// - Targets: a tween on a transform, or one given SetTarget(object), stops silently (no
//   callback) once that object is destroyed.
// - Handles are generation-checked ids: every operation on a finished or killed tween is a
//   harmless no-op, even after its pool slot holds another tween. Handles must not outlive
//   the world.
// - Ease: kDefaultEase (ease.h) unless SetEase is called. A sequence's own clock is linear.
//
// Waiting from a timed routine:  co_await WaitUntil{[h] { return !h.IsActive(); }};
// (a tween kept with SetAutoKill(false) stays active after completing: wait for IsComplete()).
//
// Cost: tween records are pooled and reused; starting a built-in tween allocates nothing once
// the pool has grown to the game's peak. User closures up to 48 bytes are stored inline. A
// plain float tween (To(float*, ...)) with no target, loops, update callback, curve, real time
// or time scale of its own steps on a call-free path.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/math/quat.h"
#include "platform/math/vec.h"
#include "platform/tween/animation_curve.h"
#include "platform/tween/ease.h"
#include "platform/tween/small_function.h"

namespace gobble {

class World;
class Object;
class Transform;
class GameObject;
class TweenManager;
class TweenHandle;
class SequenceHandle;

enum class LoopType : uint8_t {
  Restart,      // every loop starts again from the start value
  Yoyo,         // every other loop plays backwards
  Incremental,  // every loop continues from where the last one ended
};

enum class TweenSpace : uint8_t { World, Local };
enum class Axis : uint8_t { X, Y, Z };

namespace tween_detail {

inline constexpr uint32_t kNone = 0xFFFFFFFFu;

// Values travel through the engine as up to four floats.
struct Lanes {
  float v[4] = {0, 0, 0, 0};
};

enum class ValueType : uint8_t { Float, Int, Vec2, Vec3, Color, Quat };

template <class T>
constexpr ValueType ValueTypeOf() {
  if constexpr (std::is_same_v<T, float>) return ValueType::Float;
  else if constexpr (std::is_same_v<T, int>) return ValueType::Int;
  else if constexpr (std::is_same_v<T, Vec2>) return ValueType::Vec2;
  else if constexpr (std::is_same_v<T, Vec3>) return ValueType::Vec3;
  else if constexpr (std::is_same_v<T, Color>) return ValueType::Color;
  else {
    static_assert(std::is_same_v<T, Quat>, "tweenable values: float, int, Vec2, Vec3, Color, Quat");
    return ValueType::Quat;
  }
}

inline void ToLanes(float x, float* o) { o[0] = x; }
inline void ToLanes(int x, float* o) { o[0] = static_cast<float>(x); }
inline void ToLanes(Vec2 x, float* o) { o[0] = x.x, o[1] = x.y; }
inline void ToLanes(Vec3 x, float* o) { o[0] = x.x, o[1] = x.y, o[2] = x.z; }
inline void ToLanes(Color x, float* o) { o[0] = x.r, o[1] = x.g, o[2] = x.b, o[3] = x.a; }
inline void ToLanes(Quat x, float* o) { o[0] = x.x, o[1] = x.y, o[2] = x.z, o[3] = x.w; }
template <class T>
Lanes MakeLanes(T x) {
  Lanes l;
  ToLanes(x, l.v);
  return l;
}

template <class T>
T FromLanes(const float* i) {
  if constexpr (std::is_same_v<T, float>) return i[0];
  else if constexpr (std::is_same_v<T, int>) return RoundHalfEven(i[0]);
  else if constexpr (std::is_same_v<T, Vec2>) return Vec2{i[0], i[1]};
  else if constexpr (std::is_same_v<T, Vec3>) return Vec3{i[0], i[1], i[2]};
  else if constexpr (std::is_same_v<T, Color>) return Color{i[0], i[1], i[2], i[3]};
  else return Quat{i[0], i[1], i[2], i[3]};
}

using Setter = SmallFunction<void(const float*)>;
using Getter = SmallFunction<void(float*)>;
using Callback = SmallFunction<void()>;

// Operations shared by tween and sequence handles; fluent setters return the handle itself.
template <class Self>
class HandleOps {
 public:
  HandleOps() = default;

  // Still exists: playing, paused, or completed but kept (SetAutoKill(false)).
  bool IsActive() const;
  bool IsPlaying() const;
  // Reached its end (and was kept), or, for a tween inside a sequence, reached its end in the
  // sequence's current pass.
  bool IsComplete() const;

  // Ends the tween. complete = jump to the end values and run the completion callback first.
  // The end values are those after the last loop (a yoyo pair ends where it began; an endless
  // tween ends at the end of its current loop).
  void Kill(bool complete = false) const;
  // Jumps to the end values and runs the completion callback; the tween then ends unless it
  // is kept (SetAutoKill(false)). A sequence skips its inner callbacks that have not run yet
  // unless withInnerCallbacks.
  void Complete(bool withInnerCallbacks = false) const;
  // Back to the start values, paused (kept tweens only once completed).
  void Rewind() const;
  // Back to the start values and playing again.
  void Restart() const;
  Self Pause() const;
  Self Play() const;

  // The tween's own clock multiplier, on top of the world's; may be rewritten every frame.
  // 0 freezes this tween only. Ignored for a tween inside a sequence (the sequence drives it).
  Self SetTimeScale(float scale) const;
  float TimeScale() const;
  // Seconds played, loops included.
  float Elapsed() const;
  // Seconds of one loop (all loops when includeLoops; infinite loops give +inf). For a
  // speed-based tween, known from its first step on (0 before).
  float Duration(bool includeLoops = false) const;
  int CompletedLoops() const;

  // Options; set them before the first step (ease, loops, id, callbacks and time scale can
  // change at any time).
  Self SetEase(Ease ease) const;
  Self SetEase(const AnimationCurve& curve) const;
  // loops = -1 repeats forever.
  Self SetLoops(int loops, LoopType type = LoopType::Restart) const;
  // The duration argument is a speed: units per second, or degrees per second for rotations.
  Self SetSpeedBased(bool speedBased = true) const;
  // The end value is an offset from the start value.
  Self SetRelative(bool relative = true) const;
  // Explicit start value, written to the target at once. Vec3 gives Euler degrees for
  // rotations; a float gives a uniform Vec3.
  Self From(float value) const;
  Self From(int value) const { return From(static_cast<float>(value)); }
  Self From(Vec2 value) const;
  Self From(Vec3 value) const;
  Self From(Color value) const;
  Self From(Quat value) const;
  Self SetId(std::string_view id) const;
  Self SetUpdateUnscaled(bool unscaled = true) const;
  // Associates the tween with an object: KillAll(object) finds it, and it stops silently when
  // the object is destroyed. Transform tweens start with their transform as target.
  Self SetTarget(Object* target) const;
  // false: keep the tween after it completes (for Rewind and Restart); kill it when done.
  Self SetAutoKill(bool autoKill) const;
  // Runs once after the last step (for a kept tween, after each completion).
  template <class F>
  Self OnComplete(F&& fn) const;
  // Runs after every step that moved the tween.
  template <class F>
  Self OnUpdate(F&& fn) const;

  bool operator==(const HandleOps& o) const { return mgr_ == o.mgr_ && index_ == o.index_ && gen_ == o.gen_; }

 protected:
  friend class ::gobble::TweenManager;
  friend class ::gobble::TweenHandle;
  friend class ::gobble::SequenceHandle;
  HandleOps(TweenManager* m, uint32_t index, uint32_t gen) : mgr_(m), index_(index), gen_(gen) {}
  Self self() const { return Self(mgr_, index_, gen_); }
  template <class V>
  Self FromValue(V value) const;

  TweenManager* mgr_ = nullptr;
  uint32_t index_ = kNone;
  uint32_t gen_ = 0;
};

}  // namespace tween_detail

class TweenHandle : public tween_detail::HandleOps<TweenHandle> {
 public:
  TweenHandle() = default;

 private:
  friend class TweenManager;
  friend class SequenceHandle;
  friend class tween_detail::HandleOps<TweenHandle>;
  TweenHandle(TweenManager* m, uint32_t i, uint32_t g) : HandleOps(m, i, g) {}
};

// A timeline of tweens and callbacks. Build it before its first step: Append plays after
// everything so far, Join alongside the last appended tween, Insert at a time. Tweens added
// to a sequence are driven by it (their own time scale and pause are ignored), take their
// start values when the sequence first reaches them, and stay active until the sequence ends.
// Where several steps fall in one frame they run in timeline order. Loops: Restart rewinds
// every tween to its start value; Yoyo plays the timeline backwards every other pass (inner
// callbacks run on forward passes only); Incremental acts as Restart.
class SequenceHandle : public tween_detail::HandleOps<SequenceHandle> {
 public:
  SequenceHandle() = default;
  operator TweenHandle() const { return TweenHandle(mgr_, index_, gen_); }  // NOLINT: a sequence is a tween

  SequenceHandle Append(TweenHandle tween) const;
  SequenceHandle Join(TweenHandle tween) const;
  SequenceHandle Insert(float atTime, TweenHandle tween) const;
  SequenceHandle AppendInterval(float seconds) const;
  // Delays everything already in the sequence.
  SequenceHandle PrependInterval(float seconds) const;
  template <class F>
  SequenceHandle AppendCallback(F&& fn) const;
  template <class F>
  SequenceHandle InsertCallback(float atTime, F&& fn) const;

 private:
  friend class TweenManager;
  friend class tween_detail::HandleOps<SequenceHandle>;
  SequenceHandle(TweenManager* m, uint32_t i, uint32_t g) : HandleOps(m, i, g) {}
};

class TweenManager {
 public:
  explicit TweenManager(World& world);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // One frame. Called by the world after the delayed calls.
  void Step(float scaledDt, float unscaledDt);

  // --- Values through a getter and a setter (the setter runs on every step). The value type
  // (float, int, Vec2, Vec3, Color, Quat) is the getter's return type; ints are rounded half
  // to even; quaternions take the shortest path. Give SetTarget(owner) so the tween stops when
  // the owner goes away, e.g.
  //   tweens.To([g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); }, 0.0f, 0.3f).SetTarget(g);
  template <class G, class S>
  TweenHandle To(G getter, S setter, std::decay_t<std::invoke_result_t<G&>> end, float duration);
  // A 2D point hopping to `end` along one arc `height` above the straight path (negative:
  // below), e.g. a screen rectangle's anchored position.
  template <class G, class S>
    requires std::is_same_v<std::decay_t<std::invoke_result_t<G&>>, Vec2>
  TweenHandle Jump(G getter, S setter, Vec2 end, float height, float duration);

  // --- Plain memory, for hot loops. The pointee must outlive the tween.
  TweenHandle To(float* value, float end, float duration);
  TweenHandle To(Vec3* value, Vec3 end, float duration);

  // --- Transforms (the transform is the tween's target).
  TweenHandle Move(Transform& t, Vec3 to, float duration);
  TweenHandle MoveLocal(Transform& t, Vec3 to, float duration);
  // One coordinate only; the others stay free for other code.
  TweenHandle MoveAxis(Transform& t, Axis axis, float to, float duration, TweenSpace space = TweenSpace::World);
  // One hop to `to`, `height` above the straight path. keepX leaves the x coordinate alone.
  TweenHandle Jump(Transform& t, Vec3 to, float height, float duration, TweenSpace space = TweenSpace::World,
                   bool keepX = false);
  // Shortest path to a rotation.
  TweenHandle Rotate(Transform& t, Quat to, float duration, TweenSpace space = TweenSpace::World);
  // Shortest path to a rotation given in Euler degrees.
  TweenHandle RotateEuler(Transform& t, Vec3 eulerTo, float duration, TweenSpace space = TweenSpace::World);
  // Each Euler angle runs from its current value to its end value, whole turns included
  // (0 to 720 spins twice). With SetRelative, eulerTo is added to the current angles.
  TweenHandle RotateBeyond360(Transform& t, Vec3 eulerTo, float duration, TweenSpace space = TweenSpace::World);
  // Adds a rotation to the current one: about the world axes (World) or the object's own.
  // RotateBy(t, {0, angle, 0}, d) turns about world up by `angle`.
  TweenHandle RotateBy(Transform& t, Vec3 eulerDelta, float duration, TweenSpace space = TweenSpace::World);
  TweenHandle Scale(Transform& t, Vec3 to, float duration);
  TweenHandle Scale(Transform& t, float to, float duration) { return Scale(t, Vec3{to, to, to}, duration); }
  // Shakes the local position around where it was and ends there: `vibrato` direction
  // changes per second, each turned up to `randomness` degrees off the reversal of the last;
  // fadeOut shrinks the swing to nothing. Random draws come from the world's random source.
  // Its clock runs through its ease like any tween's (SetEase(Ease::Linear) for an even beat).
  TweenHandle Shake(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90.0f,
                    bool fadeOut = true);
  TweenHandle Shake(Transform& t, float duration, float strength, int vibrato = 10, float randomness = 90.0f,
                    bool fadeOut = true) {
    return Shake(t, duration, Vec3{strength, strength, strength}, vibrato, randomness, fadeOut);
  }

  // --- Sequences.
  SequenceHandle Sequence();

  // --- Bulk control. Tweens inside sequences are included. Returns how many were ended.
  // The target matches itself; a game object or its transform also matches tweens on that
  // object's transform, game object or components.
  int KillAll(Object* target, bool complete = false);
  int KillById(std::string_view id, bool complete = false);
  int KillEverything(bool complete = false);
  // True while a playing or paused tween is associated with the target (same matching).
  bool IsTweening(const Object* target);
  bool IsTweening(std::string_view id);

  // Tweens that exist (playing, paused or kept), inside sequences included.
  size_t ActiveCount() const { return live_; }
  // Playing tweens whose target is gone (the step drops them when it reaches them), each as
  // slot << 32 | generation, so a caller can tell one that lingers. A sequence's own tweens
  // are its business and not listed.
  std::vector<uint64_t> OrphanedTweens() const;
  // Grows the pool so that `count` tweens can exist without allocating.
  void Reserve(size_t count);
  size_t PoolCapacity() const { return chunks_.size() * kChunkSize; }

  World& world() { return world_; }

 private:
  template <class>
  friend class tween_detail::HandleOps;
  friend class SequenceHandle;
  struct Hot;
  struct Cold;
  struct Chunk;
  // Built-in kinds; the generic ones follow the order of tween_detail::ValueType.
  enum class Kind : uint8_t {
    None,
    FloatPtr, Vec3Ptr,
    GetFloat, GetInt, GetVec2, GetVec3, GetColor, GetQuat, GetJump2D,
    Move, MoveLocal, MoveAxis, MoveAxisLocal, Jump, JumpLocal,
    Rotate, RotateLocal, RotateBeyond, RotateBeyondLocal, RotateBy, RotateByLocal,
    Scale, Shake,
    Callback, Sequence,
  };
  static constexpr Kind GenericKind(tween_detail::ValueType t) {
    return static_cast<Kind>(static_cast<uint8_t>(Kind::GetFloat) + static_cast<uint8_t>(t));
  }
  static constexpr uint32_t kChunkShift = 8;
  static constexpr uint32_t kChunkSize = 1u << kChunkShift;

  Hot& hot(uint32_t i) const;
  Cold& cold(uint32_t i) const;
  uint32_t Alloc(Kind kind, bool topLevel);
  void Free(uint32_t i);
  uint32_t Create(Kind kind, void* ptr, const tween_detail::Lanes& end, float duration);
  TweenHandle CreateOnTransform(Kind kind, Transform& t, const tween_detail::Lanes& end, float duration);
  uint32_t CreateGeneric(Kind kind, const tween_detail::Lanes& end, float duration, float param = 0.0f);
  tween_detail::Setter& SetterOf(uint32_t i);
  tween_detail::Getter& GetterOf(uint32_t i);
  tween_detail::Callback& CompleteCallbackOf(uint32_t i);
  tween_detail::Callback& UpdateCallbackOf(uint32_t i);
  void MarkUpdateCallback(uint32_t i);
  uint32_t NewCallbackRecord();

  // Handle plumbing (index + generation).
  bool Valid(uint32_t i, uint32_t gen) const;
  uint32_t GenerationOf(uint32_t i) const;
  bool Live(uint32_t i, uint32_t gen);  // valid and its target still exists
  void HKill(uint32_t i, uint32_t gen, bool complete);
  void HComplete(uint32_t i, uint32_t gen, bool inner);
  void HRewind(uint32_t i, uint32_t gen, bool play);
  void HSetPlaying(uint32_t i, uint32_t gen, bool playing);
  bool HIsPlaying(uint32_t i, uint32_t gen);
  bool HIsComplete(uint32_t i, uint32_t gen);
  void HSetTimeScale(uint32_t i, uint32_t gen, float s);
  float HTimeScale(uint32_t i, uint32_t gen) const;
  float HElapsed(uint32_t i, uint32_t gen) const;
  float HDuration(uint32_t i, uint32_t gen, bool loops) const;
  int HCompletedLoops(uint32_t i, uint32_t gen) const;
  void HSetEase(uint32_t i, uint32_t gen, Ease e);
  void HSetCurve(uint32_t i, uint32_t gen, const AnimationCurve& c);
  void HSetLoops(uint32_t i, uint32_t gen, int loops, LoopType type);
  void HSetSpeedBased(uint32_t i, uint32_t gen, bool on);
  void HSetRelative(uint32_t i, uint32_t gen, bool on);
  void HFrom(uint32_t i, uint32_t gen, tween_detail::ValueType type, const tween_detail::Lanes& v);
  void HSetId(uint32_t i, uint32_t gen, std::string_view id);
  void HSetUnscaled(uint32_t i, uint32_t gen, bool on);
  void HSetTarget(uint32_t i, uint32_t gen, Object* target);
  void HSetAutoKill(uint32_t i, uint32_t gen, bool on);
  bool CanEditStart(uint32_t i, const char* what);

  // Sequences.
  void SAdd(uint32_t seq, uint32_t gen, uint32_t child, uint32_t childGen, int mode, float at);
  void SInterval(uint32_t seq, uint32_t gen, float seconds, bool prepend);
  void SCallback(uint32_t seq, uint32_t gen, uint32_t cb, float at, bool append);

  // Stepping.
  static int LaneCount(Kind kind);
  bool TargetsAlive(uint32_t i) const;
  bool StartRecord(uint32_t i);
  bool ReadValue(uint32_t i, float* out);
  bool WriteValue(uint32_t i, const float* v);
  bool Evaluate(uint32_t i);
  void AdvanceTween(uint32_t i, float dt);
  bool StepPlainSetter(uint32_t i, Hot& h, float dt);
  bool AdvanceSequence(uint32_t seq, float dt, bool fire, bool holdAtPassEnd);
  void PlayPass(uint32_t seq, float t0, float t1, bool fire);
  void GotoChild(uint32_t child, float pos, bool forward, bool fire);
  void GotoSequence(uint32_t seq, float pos, bool fire);
  void RewindChildren(uint32_t seq);
  void RunUpdate(uint32_t i);
  void Finish(uint32_t i, bool forceKill);
  bool GoToEndValues(uint32_t i, bool fire);
  void MarkDead(uint32_t i);
  void KillRecord(uint32_t i, bool complete);
  void FireCallback(uint32_t i, bool update, const char* hook);
  template <class F>
  bool Guard(uint32_t i, const char* hook, F&& f);
  float ChildFull(uint32_t i) const;
  void LinkChild(uint32_t seq, uint32_t child);
  void Compact();
  template <class Match>
  int KillMatching(Match&& match, bool complete);
  template <class Visit>
  void ForEachLive(Visit&& visit);
  bool MatchesTarget(uint32_t i, const Object* target, const GameObject* owner) const;
  const GameObject* OwnerOf(const Object* target) const;
  void ShakeOffset(uint32_t i, float p, float* out);
  Object* ContextOf(uint32_t i) const;

  World& world_;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> active_;   // top-level tweens, creation order
  std::vector<Hot*> activeHot_;    // the same, as records (the step's fast path)
  std::vector<uint32_t> pending_;  // created during a step; stepping from the next frame
  bool stepping_ = false;
  bool dirty_ = false;  // something in active_ died or joined a sequence since the last compaction
  size_t live_ = 0;
};

// ---------------------------------------------------------------------------------------
// Templates

template <class G, class S>
TweenHandle TweenManager::To(G getter, S setter, std::decay_t<std::invoke_result_t<G&>> end, float duration) {
  using T = std::decay_t<std::invoke_result_t<G&>>;
  constexpr tween_detail::ValueType vt = tween_detail::ValueTypeOf<T>();
  uint32_t i = CreateGeneric(GenericKind(vt), tween_detail::MakeLanes(end), duration);
  GetterOf(i).Emplace([g = std::move(getter)](float* out) mutable { tween_detail::ToLanes(static_cast<T>(g()), out); });
  SetterOf(i).Emplace([s = std::move(setter)](const float* in) mutable { s(tween_detail::FromLanes<T>(in)); });
  return TweenHandle(this, i, GenerationOf(i));
}

template <class G, class S>
  requires std::is_same_v<std::decay_t<std::invoke_result_t<G&>>, Vec2>
TweenHandle TweenManager::Jump(G getter, S setter, Vec2 end, float height, float duration) {
  uint32_t i = CreateGeneric(Kind::GetJump2D, tween_detail::MakeLanes(end), duration, height);
  GetterOf(i).Emplace([g = std::move(getter)](float* out) mutable { tween_detail::ToLanes(static_cast<Vec2>(g()), out); });
  SetterOf(i).Emplace([s = std::move(setter)](const float* in) mutable { s(Vec2{in[0], in[1]}); });
  return TweenHandle(this, i, GenerationOf(i));
}

namespace tween_detail {

template <class Self>
template <class F>
Self HandleOps<Self>::OnComplete(F&& fn) const {
  if (mgr_ && mgr_->Valid(index_, gen_)) mgr_->CompleteCallbackOf(index_).Emplace(std::forward<F>(fn));
  return self();
}

template <class Self>
template <class F>
Self HandleOps<Self>::OnUpdate(F&& fn) const {
  if (mgr_ && mgr_->Valid(index_, gen_)) {
    mgr_->UpdateCallbackOf(index_).Emplace(std::forward<F>(fn));
    mgr_->MarkUpdateCallback(index_);
  }
  return self();
}

}  // namespace tween_detail

template <class F>
SequenceHandle SequenceHandle::AppendCallback(F&& fn) const {
  if (!mgr_ || !mgr_->Valid(index_, gen_)) return *this;
  uint32_t cb = mgr_->NewCallbackRecord();
  mgr_->CompleteCallbackOf(cb).Emplace(std::forward<F>(fn));
  mgr_->SCallback(index_, gen_, cb, 0.0f, true);
  return *this;
}

template <class F>
SequenceHandle SequenceHandle::InsertCallback(float atTime, F&& fn) const {
  if (!mgr_ || !mgr_->Valid(index_, gen_)) return *this;
  uint32_t cb = mgr_->NewCallbackRecord();
  mgr_->CompleteCallbackOf(cb).Emplace(std::forward<F>(fn));
  mgr_->SCallback(index_, gen_, cb, atTime, false);
  return *this;
}

}  // namespace gobble
