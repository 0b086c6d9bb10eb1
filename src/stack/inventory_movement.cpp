#include "stack/inventory_movement.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/math/flush_denormals.h"
#include "platform/math/mathf.h"
#include "platform/math/quat.h"
#include "stack/pickup.h"

namespace gobble {

InventoryMovement::Calibration InventoryMovement::Calibration::Blend(const Calibration& low, const Calibration& high, float t) {
  t = Clamp01(t);
  Calibration c = low;
  c.MoveDamping = Lerp(low.MoveDamping, high.MoveDamping, t);
  c.TurnDamping = Lerp(low.TurnDamping, high.TurnDamping, t);
  c.TurnSpeed = Lerp(low.TurnSpeed, high.TurnSpeed, t);
  c.MaxAngle = Lerp(low.MaxAngle, high.MaxAngle, t);
  return c;
}

InventoryMovement::Calibration InventoryMovement::Calibration::BlendByCount(const Calibration& low, const Calibration& high,
                                                                             int stackCount) {
  if (low.StackCount == high.StackCount) return Blend(low, high, 0.0f);
  float t = static_cast<float>(stackCount - low.StackCount) / static_cast<float>(high.StackCount - low.StackCount);
  return Blend(low, high, t);
}

float RollOf(const Quat& rotation) {
  // The same arithmetic as Quat::EulerAngles, reduced to the z angle (and its gimbal case).
  Quat q = rotation.Normalized();
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, yz = q.y * q.z;
  float wx = q.w * q.x, wz = q.w * q.z;
  float m12 = 2 * (yz - wx);
  float m10 = 2 * (xy + wz);
  float m11 = 1 - 2 * (xx + zz);
  (void)yy;
  float sx = Clamp(-m12, -1.0f, 1.0f);
  if (std::fabs(sx) >= 0.9999f) return 0.0f;
  return WrapAngle360(std::atan2(m10, m11) * kRad2Deg);
}

namespace {

float Wrap360(float deg) {
  float r = deg > -360.0f && deg < 360.0f ? deg : std::fmod(deg, 360.0f);
  return r < 0.0f ? r + 360.0f : r;
}

// The same angle in (-180, 180]. The pass keeps rolls this way: a roll of -3 degrees stays -3
// rather than 357, the same roll for the shorter-way smoothing, with more precision left.
float Signed180(float deg) {
  float r = Wrap360(deg);
  return r > 180.0f ? r - 360.0f : r;
}

// Four floats in one SSE register (GCC and Clang vector extensions): the pass steps an item's
// three position springs together, and works out both halves of its roll side by side. It is
// bound by how many instructions it runs per item.
using F4 = float __attribute__((vector_size(16)));
using M4 = int32_t __attribute__((vector_size(16)));  // per-lane masks: all ones or all zeros

F4 Lanes(Vec3 v) { return F4{v.x, v.y, v.z, 0}; }
Vec3 ToVec3(F4 v) { return {v[0], v[1], v[2]}; }

// `over ? a : b`, per lane.
float Pick(bool over, float a, float b) { return over ? a : b; }
F4 Pick(M4 over, F4 a, F4 b) { return reinterpret_cast<F4>((over & reinterpret_cast<M4>(a)) | (~over & reinterpret_cast<M4>(b))); }
M4 Equal(M4 a, M4 b) { return a == b; }
bool Equal(bool a, bool b) { return a == b; }

// SmoothDamp (platform/math/smooth.h), refactored, for one float or for lanes. With the step
// and the smooth time fixed for a whole pass, a spring's new value is an affine function of its
// target, out = a * target + b, where b comes from the item's own state. The pass chains each
// item's target to the result for the item below; this form leaves one multiply and one add on
// that chain instead of seven steps. The same spring, equal to within rounding.
template <class V>
struct Spring {
  Spring(float smoothTime, float dt) : snap(smoothTime <= 0.0f), still(dt <= 0.0f) {
    if (snap || still) return;
    const float omega = 2.0f / smoothTime;
    const float k = omega * dt;
    const float e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
    // out = target + (change + temp) e and v' = (v - omega temp) e, with change = current -
    // target and temp = (v + omega change) dt, expanded in target, current and v.
    outTarget = V{} + (1.0f - e * (1.0f + k));
    outCurrent = V{} + e * (1.0f + k);
    outVelocity = V{} + e * dt;
    velTarget = V{} + e * omega * k;
    velCurrent = V{} - e * omega * k;
    velVelocity = V{} + e * (1.0f - k);
  }
  V Step(V current, V target, V& velocity) const {
    if (snap) {
      velocity = V{};
      return target;
    }
    if (still) return current;
    // Everything but the target first: the chain from the item below waits on the target only.
    const V out = outTarget * target + (outCurrent * current + outVelocity * velocity);
    const V v = velTarget * target + (velCurrent * current + velVelocity * velocity);
    // Never past the target (at rest this lands on it too).
    const auto over = Equal(target - current > V{}, out > target);
    velocity = Pick(over, V{}, v);
    return Pick(over, target, out);
  }

  bool snap, still;
  V outTarget{}, outCurrent{}, outVelocity{}, velTarget{}, velCurrent{}, velVelocity{};
};

// DeltaAngle without the library call in the usual case: fmod(x, 360) is x itself when
// |x| < 360, and rolls kept within +-180 rarely differ by more.
float ShortestDelta(float a, float b) {
  float x = b - a;
  float d = x > -360.0f && x < 360.0f ? x : std::fmod(x, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

// The roll's sines and cosines, lanes (-sin a, cos a, sin a/2, cos a/2) for a roll of a
// degrees: the whole angle turns the place of the item on top, the half angle makes the
// rotation, Quat::Euler(0, 0, a) to within a unit or two in the last place. Up to a quarter
// turn short series give them, all four side by side, which keeps the library's sin and cos
// off the pass's chain from one item to the next; beyond, they are the library's.
[[gnu::always_inline]] inline F4 RollLanes(float degrees) {
  if (!(degrees >= -90.0f && degrees <= 90.0f)) {
    const float a = Signed180(degrees) * kDeg2Rad;
    return F4{-std::sin(a), std::cos(a), std::sin(0.5f * a), std::cos(0.5f * a)};
  }
  // Taylor series in y = degrees^2 of sin(x) / x and cos(x), x = a in radians (lanes 0 and 1)
  // or half of it (lanes 2 and 3); the radians are folded into the coefficients. Estrin's
  // split: fewer steps one after the other than Horner's.
  constexpr float r = kDeg2Rad * kDeg2Rad, h = r / 4;
  constexpr F4 c1{-r / 6, -r / 2, -h / 6, -h / 2};
  constexpr F4 c2{r * r / 120, r * r / 24, h * h / 120, h * h / 24};
  constexpr F4 c3{-r * r * r / 5040, -r * r * r / 720, -h * h * h / 5040, -h * h * h / 720};
  constexpr F4 c4{r * r * r * r / 362880, r * r * r * r / 40320, h * h * h * h / 362880, h * h * h * h / 40320};
  constexpr F4 c5{-r * r * r * r * r / 39916800, -r * r * r * r * r / 3628800, -h * h * h * h * h / 39916800,
                  -h * h * h * h * h / 3628800};
  constexpr F4 c6{0, r * r * r * r * r * r / 479001600, 0, h * h * h * h * h * h / 479001600};
  const float y1 = degrees * degrees;
  const F4 y = F4{} + y1, y2 = y * y, y4 = y2 * y2;
  const F4 series = (1.0f + c1 * y) + y2 * (c2 + c3 * y) + y4 * ((c4 + c5 * y) + y2 * c6);
  // Lanes 0 and 2 are sin(x) / x: times -x and x.
  return series * (degrees * F4{-kDeg2Rad, 0, 0.5f * kDeg2Rad, 0} + F4{0, 1, 0, 1});
}

// The cache holds what the pass wrote; bits, not values, decide (a -0 written by others is a
// miss, and the roll is read off the rotation again).
bool SameBits(const Quat& a, const Quat& b) { return std::memcmp(&a, &b, sizeof(Quat)) == 0; }

// A root at the origin, unrotated and unscaled: its children's world pose is their local pose.
bool IsUntransformedRoot(const Transform& t) {
  return !t.parent() && t.localPosition() == Vec3::Zero() && t.localRotation() == Quat::Identity() && t.localScale() == Vec3::One();
}

// What one item hands on to the item on it.
struct Anchor {
  const Transform* transform;
  // Set after an item moved in local terms: `position` and `up` then hold its pose as just
  // written, and the next place is worked out from them, not read back through the hierarchy.
  bool known = false;
  F4 position{};  // lane 0 always holds the anchor's world x
  F4 up{};        // from its position to the place on it, in world terms
};

// The per-pass constants.
struct Pass {
  Spring<F4> move;
  Spring<float> turn;
  float turnSpeed, maxAngle;
};

// One item's new pose.
struct Follow {
  F4 position;
  F4 roll;        // RollLanes of the roll
  float degrees;  // the roll
};

// Steps one item after its anchor, from its current pose (world terms, or local ones for a
// child of the untransformed root).
[[gnu::always_inline]] inline Follow FollowAnchor(Pickup& item, Vec3 position, const Quat& rotation, const Anchor& anchor,
                                                  float h, const Pass& pass) {
  // Roll towards the side the item trails, from its current roll: the one the pass wrote last
  // while nothing else has turned the item (no arc tangent per item), else read off its
  // rotation. This waits on the x of the item below only, not on its roll.
  Pickup::StackRoll& cache = item._stackRoll;
  const float current = SameBits(cache.rotation, rotation) ? cache.degrees : Signed180(RollOf(rotation));
  const float targetRoll = Clamp((anchor.position[0] - position.x) * pass.turnSpeed, -pass.maxAngle, pass.maxAngle);
  // The target the shorter way round: the target itself unless the two are half a turn apart.
  const float toTarget = targetRoll - current;
  const float target = toTarget > -180.0f && toTarget <= 180.0f ? targetRoll : current + ShortestDelta(current, targetRoll);
  const float degrees = pass.turn.Step(current, target, item.AngleVelocityZ);

  // The place on top of the anchor, through the anchor's scale and rotation.
  const F4 place = anchor.known ? anchor.position + anchor.up : Lanes(anchor.transform->TransformPoint({0, h, 0}));
  F4 velocity = Lanes(item.Velocity);
  const F4 next = pass.move.Step(Lanes(position), place, velocity);
  item.Velocity = ToVec3(velocity);
  return {next, RollLanes(degrees), degrees};
}

void Remember(Pickup::StackRoll& cache, const Quat& rotation, float degrees) {
  cache.rotation = rotation;
  cache.degrees = degrees >= -180.0f && degrees <= 180.0f ? degrees : Signed180(degrees);
}

// An item anywhere else in the scene: world poses through the hierarchy.
[[gnu::noinline]] Anchor MoveNested(Pickup& item, Transform& t, Anchor anchor, float h, const Pass& pass, float& degrees) {
  const Follow f = FollowAnchor(item, t.position(), t.rotation(), anchor, h, pass);
  t.SetPositionAndRotation(ToVec3(f.position), Quat{0, 0, f.roll[2], f.roll[3]});
  Remember(item._stackRoll, t.rotation(), f.degrees);
  degrees = f.degrees;
  Anchor next{&t};
  next.position[0] = t.position().x;
  return next;
}

}  // namespace

void InventoryMovement::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _calibration = _lowStackCalibration;
  _pickups = Cast<IReadable<PickupListView>>(_inventory)->Value();
}

void InventoryMovement::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<&InventoryMovement::OnLevelRefresh>(this));
  _signalObservable->Subscribe(BindSignal<&InventoryMovement::OnRocketFlight>(this));
}

void InventoryMovement::OnDisable() {
  if (!_signalObservable) return;
  _signalObservable->Unsubscribe(BindSignal<&InventoryMovement::OnLevelRefresh>(this));
  _signalObservable->Unsubscribe(BindSignal<&InventoryMovement::OnRocketFlight>(this));
}

void InventoryMovement::RemapReferences(const CloneMap& map) { _burgerBase = map.Map(_burgerBase); }

void InventoryMovement::LateUpdate() { MoveStack(world().time().deltaTime); }

namespace {

// The walk over the stack, from the base up. Built twice, for plain x86-64 and for AVX2
// machines (picked when the program loads): the pass is bound by how many instructions it
// runs, and AVX's three-operand forms spare it most of its register copies. AVX2 brings no
// fused multiply-add, so both builds give the same results to the bit.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
[[gnu::target_clones("avx2", "default")]]
#endif
void WalkStack(std::span<const Ref<Pickup>> items /* top down */, const Pickup* base, const Transform* flat, const Pass& pass,
               Vec3& heightValue, Vec3& twistValue) {
  Anchor anchor{&base->gameObject().transform()};
  anchor.position[0] = anchor.transform->position().x;
  float h = base->Height();
  // The last item's values, written back once at the end.
  float placeHeight = heightValue.y, roll = twistValue.z;
  for (auto ref = items.rbegin(); ref != items.rend(); ++ref) {  // from index 0 up
    Pickup* item = ref->Get();
    if (!item || item == base || item->CapturedByCannon()) continue;
    Transform& t = item->gameObject().transform();
    placeHeight = h;
    if (flat && t.parent() == flat) {
      const Follow f = FollowAnchor(*item, t.localPosition(), t.localRotation(), anchor, h, pass);
      const Quat rotation{0, 0, f.roll[2], f.roll[3]};
      // The roll is unit to within a unit or two in the last place, and is stored as it is:
      // the cache compares it bit for bit next frame.
      t.SetLocalPose(ToVec3(f.position), rotation);
      Remember(item->_stackRoll, rotation, f.degrees);
      roll = f.degrees;
      h = item->Height();
      // (0, h, 0) through the item's scale and roll.
      const float up = h * t.localScale().y;
      anchor = {&t, true, f.position, f.roll * F4{up, up, 0, 0}};
    } else {
      anchor = MoveNested(*item, t, anchor, h, pass, roll);
      h = item->Height();
    }
  }
  heightValue.y = placeHeight;
  twistValue.z = roll;
}

}  // namespace

void InventoryMovement::MoveStack(float deltaTime) {
  if (!_burgerBase) return;
  const ScopedFlushDenormals flush;
  const Calibration& c = _calibration;
  const Pass pass{{c.MoveDamping, deltaTime}, {c.TurnDamping, deltaTime}, c.TurnSpeed, c.MaxAngle};
  // Items are normally children of this untransformed root: then world and local poses are the
  // same and the pass skips the trips through the hierarchy. Any other item takes the general
  // path, which gives the same poses to within rounding.
  const Transform* flat = IsUntransformedRoot(transform()) ? &transform() : nullptr;
  // Nothing the pass does changes the list.
  WalkStack(_pickups.RefsTopDown(), _burgerBase, flat, pass, _heightValue, _twistValue);
}

void InventoryMovement::OnLevelRefresh(LevelRefreshSignal) {
  _calibration = _lowStackCalibration;
  if (!_burgerBase) return;
  _heightValue.y = _burgerBase->Height();
  if (Pickup* top = _pickups.Last()) {
    top->transform().SetPosition(_burgerBase->transform().TransformPoint(_heightValue));
    top->Velocity = Vec3::Zero();
  }
}

void InventoryMovement::OnRocketFlight(RocketFlightSignal signal) {
  _calibration.MoveDamping = signal.IsInFlight ? 0.0f : _lowStackCalibration.MoveDamping;
}

}  // namespace gobble
