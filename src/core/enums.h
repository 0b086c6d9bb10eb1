#pragma once
// Enumerations shared across the game. Each one is written once as a list, so the enumerators,
// their names for log lines and their count cannot drift apart.
#include <array>
#include <string>
#include <type_traits>

namespace gobble {

#define GOBBLE_DETAIL_ENUMERATOR(name) name,
#define GOBBLE_DETAIL_ENUM_NAME(name) #name,

// Declares `enum class Type` from a list macro and its EnumInfo (names in declaration order).
#define GOBBLE_DETAIL_DECLARE_ENUM(Type, LIST)                                         \
  enum class Type : int { LIST(GOBBLE_DETAIL_ENUMERATOR) };                            \
  template <>                                                                          \
  struct EnumInfo<Type> {                                                              \
    static constexpr std::array Names{LIST(GOBBLE_DETAIL_ENUM_NAME)};                  \
  };

// Specialised for every enumeration that has names; EventContainer and ToString rely on it.
template <class E>
struct EnumInfo;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumInfo<E>::Names.size(); };

template <NamedEnum E>
inline constexpr int EnumCount = static_cast<int>(EnumInfo<E>::Names.size());

template <NamedEnum E>
constexpr bool IsDefined(E value) {
  const auto i = static_cast<std::underlying_type_t<E>>(value);
  return i >= 0 && i < EnumCount<E>;
}

// The enumerator's name, or nullptr for a value outside the enumeration.
template <NamedEnum E>
constexpr const char* EnumName(E value) {
  return IsDefined(value) ? EnumInfo<E>::Names[static_cast<std::size_t>(value)] : nullptr;
}

// The enumerator's name; a value outside the enumeration prints as its number, so a log line
// still says which value was wrong.
template <NamedEnum E>
std::string ToString(E value) {
  if (const char* name = EnumName(value)) return name;
  return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

#define GOBBLE_TASTE(X) X(Normal) X(Hot) X(Terrible)
GOBBLE_DETAIL_DECLARE_ENUM(Taste, GOBBLE_TASTE)
#undef GOBBLE_TASTE

#define GOBBLE_PAINT(X) X(Green) X(Red) X(Yellow) X(Black) X(Orange) X(Salmon) X(Brown) X(Purple)
GOBBLE_DETAIL_DECLARE_ENUM(Paint, GOBBLE_PAINT)
#undef GOBBLE_PAINT

#define GOBBLE_OPERATION(X) X(Add) X(Subtract) X(Multiply) X(Divide)
GOBBLE_DETAIL_DECLARE_ENUM(Operation, GOBBLE_OPERATION)
#undef GOBBLE_OPERATION

#define GOBBLE_HURDLE_TYPE(X) X(Stove) X(Barrier) X(Spikes) X(Volcano)
GOBBLE_DETAIL_DECLARE_ENUM(HurdleType, GOBBLE_HURDLE_TYPE)
#undef GOBBLE_HURDLE_TYPE

#define GOBBLE_PURIFICATION_STATE(X) X(Start) X(Complete)
GOBBLE_DETAIL_DECLARE_ENUM(PurificationState, GOBBLE_PURIFICATION_STATE)
#undef GOBBLE_PURIFICATION_STATE

#define GOBBLE_MINIGAME_STATUS(X) X(Available) X(Rewarded) X(Upcoming)
GOBBLE_DETAIL_DECLARE_ENUM(MinigameStatus, GOBBLE_MINIGAME_STATUS)
#undef GOBBLE_MINIGAME_STATUS

// Sound effects. The numeric value indexes the sound table, entry for entry, so never reorder:
// only append, and keep the table in the scene data in step.
#define GOBBLE_SFX(X)                                                                      \
  X(PickupFood) X(PickupTrash) X(PickupHot) X(LevelStart) X(LevelWin) X(LevelLose)        \
  X(Revive) X(Fall) X(Jump) X(FaceChew) X(FaceGulp) X(FaceHappy) X(FaceSpicy) X(FaceGag)  \
  X(Burn) X(Hit) X(Pierce) X(Rocket) X(RocketLand) X(HitLimbo) X(HitBoulder) X(Gate)      \
  X(GateSummon) X(Button) X(Coin) X(AmmoLoad) X(CannonShoot) X(GridMove) X(GridStop)     \
  X(Purify) X(Heal)
GOBBLE_DETAIL_DECLARE_ENUM(SFx, GOBBLE_SFX)
#undef GOBBLE_SFX

// The sound table and the eating code address these by number.
static_assert(EnumCount<SFx> == 31);
static_assert(static_cast<int>(SFx::PickupFood) == 0);
static_assert(static_cast<int>(SFx::FaceChew) == 9 && static_cast<int>(SFx::FaceGulp) == 10 &&
              static_cast<int>(SFx::FaceHappy) == 11 && static_cast<int>(SFx::FaceSpicy) == 12 &&
              static_cast<int>(SFx::FaceGag) == 13);
static_assert(static_cast<int>(SFx::Heal) == 30);

// Analytics: the ad formats revenue is reported for, the custom event names, and the custom
// attribution event's types and level outcome (their names are sent as text).
#define GOBBLE_AD_FORMAT(X) X(Banner) X(MRec) X(Interstitial) X(Rewarded) X(AppOpen) X(NativeAd) X(CollapsibleBanner)
GOBBLE_DETAIL_DECLARE_ENUM(AdFormat, GOBBLE_AD_FORMAT)
#undef GOBBLE_AD_FORMAT
#define GOBBLE_ANALYTICS_TYPE(X) X(Extras) X(GameData) X(Monetization) X(MiniGames)
GOBBLE_DETAIL_DECLARE_ENUM(AnalyticsType, GOBBLE_ANALYTICS_TYPE)
#undef GOBBLE_ANALYTICS_TYPE
#define GOBBLE_ADJUST_EVENT_TYPE(X) X(level_started) X(level_finished) X(ad_impression)
GOBBLE_DETAIL_DECLARE_ENUM(AdjustEventType, GOBBLE_ADJUST_EVENT_TYPE)
#undef GOBBLE_ADJUST_EVENT_TYPE
#define GOBBLE_ADJUST_LEVEL_STATUS(X) X(Success) X(Fail)
GOBBLE_DETAIL_DECLARE_ENUM(AdjustLevelStatus, GOBBLE_ADJUST_LEVEL_STATUS)
#undef GOBBLE_ADJUST_LEVEL_STATUS
#define GOBBLE_ADJUST_FAIL_REASON(X) X(none) X(restart) X(fall) X(hit_hurdles) X(quit)
GOBBLE_DETAIL_DECLARE_ENUM(AdjustFailReason, GOBBLE_ADJUST_FAIL_REASON)
#undef GOBBLE_ADJUST_FAIL_REASON
#define GOBBLE_ADJUST_ENDING_GAME(X) X(NA) X(Cannon) X(CatchFood) X(Mukbang) X(BurgerStack)
GOBBLE_DETAIL_DECLARE_ENUM(AdjustEndingGame, GOBBLE_ADJUST_ENDING_GAME)
#undef GOBBLE_ADJUST_ENDING_GAME

#undef GOBBLE_DETAIL_DECLARE_ENUM
#undef GOBBLE_DETAIL_ENUM_NAME
#undef GOBBLE_DETAIL_ENUMERATOR

}  // namespace gobble
