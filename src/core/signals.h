/*
 * Gives the bus its vocabulary: a sender builds one of these records and passes it to Fire, and
 * the record's C++ type alone decides which listener list receives it. Since a listener works on a
 * copy, changing a field reaches neither the sender nor the next listener; only what the pointers,
 * the shared container and the callbacks refer to is common to them. The list at the end is
 * checked while compiling, so a new signal needs its struct, an entry in AllSignals and a raised
 * count. The list comes after the structs because the checks need complete types.
 */
#pragma once
// Every signal the game fires on the bus. Each is a small value record: public fields set by
// its constructor, copied to every listener. A record without fields is a pure event.
//
// Signals carrying a callback hand a continuation to the observer, which decides when it runs.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "core/enums.h"
#include "core/event_container.h"
#include "core/signal_bus.h"
#include "platform/math/quat.h"
#include "platform/math/vec.h"
#include "platform/physics/layer_mask.h"

namespace gobble {

// Declaring these names is enough because the records hold only pointers to them. A listener that
// follows such a pointer must include the full type itself. Copying a record copies the address,
// and no record deletes what it points to, so a listener that keeps the pointer beyond the firing
// must know the object still exists.
class Transform;
class SplineContainer;
class Pickup;
class IMeterView;
struct PointerEventData;

using SignalCallback = std::function<void()>;

// Declares a signal without payload.
#define GOBBLE_EVENT_SIGNAL(Name) \
  struct Name : ISignal {         \
    Name() = default;             \
  };

// ---- Ads, sound and haptics ----

struct InterstitialSignal : ISignal {
  std::string Placement;
  // Each listener receives its own copy of the function, so two listeners that both call it run
  // the continuation twice. A default-built record leaves it empty, and calling an empty
  // std::function throws std::bad_function_call.
  SignalCallback Action;  // runs right after the interstitial request
  InterstitialSignal() = default;
  // Taken by value and moved, so a temporary string or lambda passed in is not copied again on its
  // way to the fields.
  InterstitialSignal(std::string placement, SignalCallback action)
      : Placement(std::move(placement)), Action(std::move(action)) {}
};

struct RewardedSignal : ISignal {
  std::string Placement;
  // Whether the reward was granted is told only by this call; the record has no field for a
  // refusal, and Fire returns nothing.
  SignalCallback Action;  // runs only when the reward is granted
  RewardedSignal() = default;
  RewardedSignal(std::string placement, SignalCallback action)
      : Placement(std::move(placement)), Action(std::move(action)) {}
};

struct VibrationSignal : ISignal {
  int64_t Milliseconds = 0;
  VibrationSignal() = default;
  explicit VibrationSignal(int64_t milliseconds) : Milliseconds(milliseconds) {}
};

struct SoundSignal : ISignal {
  SFx Sfx = SFx::PickupFood;
  SoundSignal() = default;
  explicit SoundSignal(SFx sfx) : Sfx(sfx) {}
};

struct SoundsSignal : ISignal {
  SFx Sfx = SFx::PickupFood;
  // The default of 0 asks for no repetitions, so a record meant to be heard needs its count set.
  int Count = 0;  // repetitions, played on successive frames
  SoundsSignal() = default;
  SoundsSignal(SFx sfx, int count) : Sfx(sfx), Count(count) {}
};

// ---- Track objects (fired when the player's collider enters them) ----

struct PickupSignal : ISignal {
  // The field has the same name as its type and hides it inside the struct, so the type must be
  // written with gobble:: here and in the constructor. An unqualified Pickup would name the field
  // there.
  gobble::Pickup* Pickup = nullptr;
  PickupSignal() = default;
  explicit PickupSignal(gobble::Pickup* pickup) : Pickup(pickup) {}
};

struct GateSignal : ISignal {
  // Qualified for the same reason as in PickupSignal: the field hides the enum's name. Quantity
  // carries no meaning without it, so a listener has to read both.
  gobble::Operation Operation = gobble::Operation::Add;
  int Quantity = 0;
  GateSignal() = default;
  GateSignal(gobble::Operation operation, int quantity) : Operation(operation), Quantity(quantity) {}
};

struct LimboSignal : ISignal {
  float Height = 0;  // world height of the bar
  LimboSignal() = default;
  explicit LimboSignal(float height) : Height(height) {}
};

// Same shape as LimboSignal but a separate type, which gives it its own listener list; a handler
// for one does not hear the other.
struct DandaSignal : ISignal {
  float Height = 0;  // world height of the pole
  DandaSignal() = default;
  explicit DandaSignal(float height) : Height(height) {}
};

// The macro expands to a whole struct including its closing semicolon, so its uses carry none. The
// bodies are identical, yet each name is a distinct type, and that is all the bus needs to tell
// the events apart. The macro is undefined after the last record, so it does not reach files that
// include this header.
GOBBLE_EVENT_SIGNAL(BoulderSignal)

struct HurdleSignal : ISignal {
  HurdleType Type = HurdleType::Stove;
  HurdleSignal() = default;
  explicit HurdleSignal(HurdleType type) : Type(type) {}
};

struct JumpSignal : ISignal {
  float Height = 0;
  float Duration = 0;  // seconds
  JumpSignal() = default;
  JumpSignal(float height, float duration) : Height(height), Duration(duration) {}
};

struct TurnSignal : ISignal {
  float Angle = 0;     // degrees
  float Duration = 0;  // seconds
  TurnSignal() = default;
  TurnSignal(float angle, float duration) : Angle(angle), Duration(duration) {}
};

struct CurveSignal : ISignal {
  SplineContainer* Container = nullptr;  // the path to follow
  bool IsRight = false;
  CurveSignal() = default;
  CurveSignal(SplineContainer* container, bool isRight) : Container(container), IsRight(isRight) {}
};

GOBBLE_EVENT_SIGNAL(CurveEndSignal)

// Note the constructor order: height, angle, duration.
struct ElevatorSignal : ISignal {
  float Height = 0;
  float Duration = 0;  // seconds
  float Angle = 0;     // degrees
  ElevatorSignal() = default;
  // The three parameters are all floats, so a swapped pair still compiles. ElevatorSignal(2, 90,
  // 1.5f) gives Height 2, Angle 90 and Duration 1.5, although Duration is declared before Angle.
  ElevatorSignal(float height, float angle, float duration) : Height(height), Duration(duration), Angle(angle) {}
};

GOBBLE_EVENT_SIGNAL(RampFallSignal)
GOBBLE_EVENT_SIGNAL(FallZoneSignal)
GOBBLE_EVENT_SIGNAL(CheckpointSignal)
GOBBLE_EVENT_SIGNAL(FinishLineSignal)

struct DoubleRampStartSignal : ISignal {
  bool Right = false;  // opened by a rewarded ad
  DoubleRampStartSignal() = default;
  explicit DoubleRampStartSignal(bool right) : Right(right) {}
};

GOBBLE_EVENT_SIGNAL(DoubleRampExitSignal)

// Shared, not copied: observers register on the very container the purification invokes.
struct PurifierSignal : ISignal {
  // Copying the record for a listener adds an owner instead of duplicating the container, so the
  // container lives as long as the sender or a listener holds it. It is null in a default-built
  // record.
  std::shared_ptr<gobble::EventContainer<PurificationState>> EventContainer;
  PurifierSignal() = default;
  explicit PurifierSignal(std::shared_ptr<gobble::EventContainer<PurificationState>> eventContainer)
      : EventContainer(std::move(eventContainer)) {}
};

GOBBLE_EVENT_SIGNAL(PoisonVialSignal)

// ---- Level cycle and player ----

GOBBLE_EVENT_SIGNAL(LevelStartSignal)
GOBBLE_EVENT_SIGNAL(LevelWinSignal)
GOBBLE_EVENT_SIGNAL(LevelIncrementSignal)
GOBBLE_EVENT_SIGNAL(LevelLoseSignal)
GOBBLE_EVENT_SIGNAL(LevelNextSignal)
GOBBLE_EVENT_SIGNAL(LevelEndSignal)
GOBBLE_EVENT_SIGNAL(LevelImmediateNextSignal)
GOBBLE_EVENT_SIGNAL(LevelRestartSignal)
GOBBLE_EVENT_SIGNAL(LevelRefreshSignal)
GOBBLE_EVENT_SIGNAL(LevelRewindSignal)

// Index: 1 finish line reached, 2 hunger meter filled after the meal, 3 next level chosen on
// the hunger screen, 0 next level about to be built (the callback builds it).
struct LevelMilestoneSignal : ISignal {
  // The default 0 is a milestone in its own right, so a default-built record reads as that one,
  // but with no callback to carry it out.
  int Index = 0;
  // Test it before calling. When it is set, one listener should run it, since every copy triggers
  // the same continuation.
  SignalCallback Callback;  // may be empty
  LevelMilestoneSignal() = default;
  LevelMilestoneSignal(int index, SignalCallback callback) : Index(index), Callback(std::move(callback)) {}
};

GOBBLE_EVENT_SIGNAL(PlayerFallSignal)
GOBBLE_EVENT_SIGNAL(PlayerReviveSignal)
GOBBLE_EVENT_SIGNAL(PlayerDieSignal)

// ---- Input ----

struct InputSignal : ISignal {
  bool TapDown = false;     // true: a touch began; false: no touch for the observer's delay
  // Test this rather than relying on TapDown alone: a default-built record has TapDown false and
  // still no callback.
  SignalCallback Callback;  // empty on a tap; otherwise the observer's halt notice
  InputSignal() = default;
  InputSignal(bool tapDown, SignalCallback callback) : TapDown(tapDown), Callback(std::move(callback)) {}
};

GOBBLE_EVENT_SIGNAL(MovementHaltSignal)
GOBBLE_EVENT_SIGNAL(MovementStartSignal)

struct PointerDownSignal : ISignal {
  // Pointer to const: listeners may read the event data but not alter it for those called after
  // them.
  const PointerEventData* EventData = nullptr;
  PointerDownSignal() = default;
  explicit PointerDownSignal(const PointerEventData* eventData) : EventData(eventData) {}
};

struct PointerUpSignal : ISignal {
  const PointerEventData* EventData = nullptr;
  PointerUpSignal() = default;
  explicit PointerUpSignal(const PointerEventData* eventData) : EventData(eventData) {}
};

// ---- Rocket power-up and finisher ----

struct PowerUpRocketSignal : ISignal {
  Transform* Rocket = nullptr;  // the rocket to ride
  // Unlike the other callbacks here it takes a float, which the listener supplies when calling it.
  std::function<void(float)> OnActivation;
  float Height = 0;
  float Speed = 0;
  SignalCallback OnReady;
  PowerUpRocketSignal() = default;
  // Parameters follow the field order. Height and speed are neighbouring floats, so exchanging
  // them goes unnoticed by the compiler.
  PowerUpRocketSignal(Transform* rocket, std::function<void(float)> onActivation, float height, float speed,
                      SignalCallback onReady)
      : Rocket(rocket), OnActivation(std::move(onActivation)), Height(height), Speed(speed), OnReady(std::move(onReady)) {}
};

GOBBLE_EVENT_SIGNAL(RocketStartSignal)

struct RocketFlightSignal : ISignal {
  bool IsInFlight = false;
  RocketFlightSignal() = default;
  explicit RocketFlightSignal(bool isInFlight) : IsInFlight(isInFlight) {}
};

GOBBLE_EVENT_SIGNAL(RocketReadySignal)

struct RocketFinishSignal : ISignal {
  float Duration = 0;  // seconds
  SignalCallback OnFinish;
  RocketFinishSignal() = default;
  RocketFinishSignal(float duration, SignalCallback onFinish) : Duration(duration), OnFinish(std::move(onFinish)) {}
};

GOBBLE_EVENT_SIGNAL(RocketEndSignal)

// ---- Minigames, head and meters ----

GOBBLE_EVENT_SIGNAL(MinigameSignal)
GOBBLE_EVENT_SIGNAL(MinigameCannonSignal)
GOBBLE_EVENT_SIGNAL(MinigameCatchSignal)
GOBBLE_EVENT_SIGNAL(MinigameMukbangSignal)
GOBBLE_EVENT_SIGNAL(MinigameStackSignal)

struct MinigameSkippableSignal : ISignal {
  bool IsSkippable = false;
  MinigameSkippableSignal() = default;
  explicit MinigameSkippableSignal(bool isSkippable) : IsSkippable(isSkippable) {}
};

// Pose of the launched item.
struct ShootSignal : ISignal {
  // The pose fields have no initialiser here, so a default-built record starts from whatever Vec3
  // and Quat set by default.
  Vec3 Position;
  Quat Rotation;
  Vec3 Scale;
  ShootSignal() = default;
  ShootSignal(Vec3 position, Quat rotation, Vec3 scale) : Position(position), Rotation(rotation), Scale(scale) {}
};

struct CannonLoadedSignal : ISignal {
  int AmmoCount = 0;
  CannonLoadedSignal() = default;
  explicit CannonLoadedSignal(int ammoCount) : AmmoCount(ammoCount) {}
};

// Kept apart from CannonLoadedSignal despite the equal payload, so a listener subscribes to one
// source of ammo without filtering out the other.
struct PipeLoadedSignal : ISignal {
  int AmmoCount = 0;
  PipeLoadedSignal() = default;
  explicit PipeLoadedSignal(int ammoCount) : AmmoCount(ammoCount) {}
};

struct FoodCaptureSignal : ISignal {
  gobble::Pickup* Pickup = nullptr;
  FoodCaptureSignal() = default;
  explicit FoodCaptureSignal(gobble::Pickup* pickup) : Pickup(pickup) {}
};

struct FoodEatenSignal : ISignal {
  float Value = 0;  // negative for terrible food
  FoodEatenSignal() = default;
  explicit FoodEatenSignal(float value) : Value(value) {}
};

GOBBLE_EVENT_SIGNAL(FoodChewingSignal)

struct MeterSpawnedSignal : ISignal {
  IMeterView* MeterView = nullptr;
  MeterSpawnedSignal() = default;
  explicit MeterSpawnedSignal(IMeterView* meterView) : MeterView(meterView) {}
};

GOBBLE_EVENT_SIGNAL(MeterFilledSignal)
GOBBLE_EVENT_SIGNAL(FaceUnlockedSignal)
GOBBLE_EVENT_SIGNAL(FaceDisableSignal)

struct CoinRewardSignal : ISignal {
  Vec3 Point;  // world point the coins fly from
  int Amount = 0;
  CoinRewardSignal() = default;
  CoinRewardSignal(Vec3 point, int amount) : Point(point), Amount(amount) {}
};

// ---- Camera ----

GOBBLE_EVENT_SIGNAL(CamShakeSignal)
GOBBLE_EVENT_SIGNAL(CamClearRotSignal)

struct CamVisibilitySignal : ISignal {
  LayerMask TargetLayers;
  bool BringToTop = false;
  CamVisibilitySignal() = default;
  CamVisibilitySignal(LayerMask targetLayers, bool bringToTop) : TargetLayers(targetLayers), BringToTop(bringToTop) {}
};

struct CamAdjustmentSignal : ISignal {
  Vec3 Position;
  Quat Rotation;
  float Duration = 0;  // seconds
  CamAdjustmentSignal() = default;
  CamAdjustmentSignal(Vec3 position, Quat rotation, float duration)
      : Position(position), Rotation(rotation), Duration(duration) {}
};

#undef GOBBLE_EVENT_SIGNAL

// ---- Every signal type, as one list ----

template <class... Ts>
struct SignalTypeList {
  // Counted from the parameter pack while compiling; the struct stores nothing and serves only to
  // carry the types.
  static constexpr std::size_t Size = sizeof...(Ts);
  // Calls f once per type, in list order. The type is passed as a template argument, not a value,
  // so f needs a templated call operator without parameters, such as a lambda written []<class
  // T>() { ... }.
  template <class F>
  static void ForEach(F&& f) {
    (f.template operator()<Ts>(), ...);
  }
};

using AllSignals = SignalTypeList<
    InterstitialSignal, RewardedSignal, VibrationSignal, SoundSignal, SoundsSignal,
    PickupSignal, GateSignal, LimboSignal, DandaSignal, BoulderSignal, HurdleSignal, JumpSignal, TurnSignal,
    CurveSignal, CurveEndSignal, ElevatorSignal, RampFallSignal, FallZoneSignal, CheckpointSignal,
    FinishLineSignal, DoubleRampStartSignal, DoubleRampExitSignal, PurifierSignal, PoisonVialSignal,
    LevelStartSignal, LevelWinSignal, LevelIncrementSignal, LevelLoseSignal, LevelNextSignal, LevelEndSignal,
    LevelImmediateNextSignal, LevelRestartSignal, LevelRefreshSignal, LevelRewindSignal, LevelMilestoneSignal,
    PlayerFallSignal, PlayerReviveSignal, PlayerDieSignal,
    InputSignal, MovementHaltSignal, MovementStartSignal, PointerDownSignal, PointerUpSignal,
    PowerUpRocketSignal, RocketStartSignal, RocketFlightSignal, RocketReadySignal, RocketFinishSignal,
    RocketEndSignal,
    MinigameSignal, MinigameCannonSignal, MinigameCatchSignal, MinigameMukbangSignal, MinigameStackSignal,
    MinigameSkippableSignal, ShootSignal, CannonLoadedSignal, PipeLoadedSignal, FoodCaptureSignal,
    FoodEatenSignal, FoodChewingSignal, MeterSpawnedSignal, MeterFilledSignal, FaceUnlockedSignal,
    FaceDisableSignal, CoinRewardSignal,
    CamShakeSignal, CamClearRotSignal, CamVisibilitySignal, CamAdjustmentSignal>;

namespace detail {
// Compares the first type with all that follow, then repeats on the rest, so each pair is checked
// once: 69 + 68 + ... + 1 = 2415 comparisons for 70 types. For A, B, A the first step already
// fails, as A meets A.
template <class T, class... Ts>
constexpr bool AllDistinct() {
  // This must be if constexpr: with no types left, the other branch would name AllDistinct without
  // its required first type and fail to compile.
  if constexpr (sizeof...(Ts) == 0) {
    return true;
  } else {
    return (!std::is_same_v<T, Ts> && ...) && AllDistinct<Ts...>();
  }
}
// The pointer exists only so that the compiler can deduce Ts from its type. It is not
// dereferenced, which is why a null one will do.
template <class... Ts>
constexpr bool IsSignalTypeSet(SignalTypeList<Ts...>*) {
  // The concept check demands a class derived from ISignal that can be copied, as the bus does.
  // The list must not be empty, because AllDistinct takes at least one type.
  return (SignalType<Ts> && ...) && AllDistinct<Ts...>();
}
}  // namespace detail

// Counts the entries of AllSignals, not the structs declared above, so adding a signal means
// extending the list by hand and raising this number together with it.
static_assert(AllSignals::Size == 70, "the game has 70 signal types");
// Complements the count: listing one type twice in place of another still gives 70 entries, but
// fails here.
static_assert(detail::IsSignalTypeSet(static_cast<AllSignals*>(nullptr)),
              "every entry is a distinct signal type");

}  // namespace gobble
