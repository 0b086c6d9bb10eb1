#pragma once
// Object tags of the track objects. The player's steering reads the track ahead by component
// type; the tags say the same thing to anything that only sees scene objects (a Trigger's
// targets, the autopilot, the debug overlay).
//
//   Hurdle         ends the run on contact (Hurdle, FireStove, BarrierGate while locked)
//   FallZone       ends the run unless the player is in the air (gaps, a deck's edge, a bridge's fall trigger)
//   Limbo, Danda, Boulder   knock stacked items off
//   Jump, Turn, Elevator, Curve, Ramp   move the player or bend the world (Ramp: a double ramp's
//                  bands and its drop)
//   BarrierButton  opens the barrier gate of its own tint
//   GateKeeper     offers a better route behind a rewarded ad
//   Materializer   summons the object it carries
//   Bridge         the balancing plank's entry
//   Checkpoint, Finish
namespace gobble::track_tags {

inline constexpr const char* kHurdle = "Hurdle";
inline constexpr const char* kFallZone = "FallZone";
inline constexpr const char* kLimbo = "Limbo";
inline constexpr const char* kDanda = "Danda";
inline constexpr const char* kBoulder = "Boulder";
inline constexpr const char* kJump = "Jump";
inline constexpr const char* kTurn = "Turn";
inline constexpr const char* kElevator = "Elevator";
inline constexpr const char* kCurve = "Curve";
inline constexpr const char* kRamp = "Ramp";
inline constexpr const char* kBarrierButton = "BarrierButton";
inline constexpr const char* kGateKeeper = "GateKeeper";
inline constexpr const char* kMaterializer = "Materializer";
inline constexpr const char* kBridge = "Bridge";
inline constexpr const char* kCheckpoint = "Checkpoint";
inline constexpr const char* kFinish = "Finish";

}  // namespace gobble::track_tags
