#include "stack/inventory_movement.h"

#include <cmath>

#include "core/signal_binding.h"
#include "platform/engine/world.h"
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

// A pure roll: the rotation of Quat::Euler(0, 0, degrees), to within a unit or two in the last
// place. Its half angle lies within +-90 degrees, where short series give the sine and cosine;
// that keeps the library's sin and cos off the pass's chain from one item to the next.
Quat Roll(float degrees) {
  if (!(degrees >= -180.0f && degrees <= 180.0f)) degrees = Signed180(degrees);
  const float x = degrees * (0.5f * kDeg2Rad);
  const float y = x * x, y2 = y * y;
  // Estrin's split of the Taylor series: fewer steps one after the other than Horner's.
  const float s = x * ((1.0f - y * (1.0f / 6)) + y2 * ((1.0f / 120 - y * (1.0f / 5040)) + y2 * (1.0f / 362880 - y * (1.0f / 39916800))));
  const float c = (1.0f - y * 0.5f) + y2 * ((1.0f / 24 - y * (1.0f / 720)) + y2 * ((1.0f / 40320 - y * (1.0f / 3628800)) + y2 * (1.0f / 479001600)));
  return {0, 0, s, c};
}

// SmoothDamp (platform/math/smooth.h) with its per-step factors worked out once per pass: the
// same arithmetic in the same order, so the results are the same to the bit, without a division
// per item and axis.
struct Spring {
  Spring(float smoothTime, float dt) : snap(smoothTime <= 0.0f), still(dt <= 0.0f), dt(dt) {
    if (snap || still) return;
    omega = 2.0f / smoothTime;
    float x = omega * dt;
    e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  }
  float Step(float current, float target, float& velocity) const {
    if (snap) {
      velocity = 0.0f;
      return target;
    }
    if (still) return current;
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    float v = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Never past the target (at rest this lands on it too).
    const bool over = (target - current > 0.0f) == (out > target);
    velocity = over ? 0.0f : v;
    return over ? target : out;
  }
  Vec3 Step(Vec3 current, Vec3 target, Vec3& velocity) const {
    return {Step(current.x, target.x, velocity.x), Step(current.y, target.y, velocity.y), Step(current.z, target.z, velocity.z)};
  }
  // SmoothDampAngle: towards the target the shorter way round.
  float StepAngle(float current, float target, float& velocity) const {
    return Step(current, current + ShortestDelta(current, target), velocity);
  }
  // DeltaAngle without the library call in the usual case: fmod(x, 360) is x itself when
  // |x| < 360, and rolls kept within +-180 rarely differ by more.
  static float ShortestDelta(float a, float b) {
    float x = b - a;
    float d = x > -360.0f && x < 360.0f ? x : std::fmod(x, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
  }

  bool snap, still;
  float dt;
  float omega = 0, e = 0;
};

// Quat * Vec3, inline: the pass turns one point per item.
Vec3 Rotate(const Quat& q, Vec3 v) {
  Vec3 u{q.x, q.y, q.z};
  Vec3 t = Cross(u, v) * 2.0f;
  return v + t * q.w + Cross(u, t);
}

// A root at the origin, unrotated and unscaled: its children's world pose is their local pose.
bool IsUntransformedRoot(const Transform& t) {
  return !t.parent() && t.localPosition() == Vec3::Zero() && t.localRotation() == Quat::Identity() && t.localScale() == Vec3::One();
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

void InventoryMovement::MoveStack(float deltaTime) {
  if (!_burgerBase) return;
  const Calibration& c = _calibration;
  const Spring move(c.MoveDamping, deltaTime);
  const Spring turn(c.TurnDamping, deltaTime);
  // Items are normally children of this untransformed root: then world and local poses are the
  // same and the pass skips the trips through the hierarchy. Any other item takes the general
  // path, which gives the same poses to within rounding.
  const Transform* flat = IsUntransformedRoot(transform()) ? &transform() : nullptr;

  const Transform* anchor = &_burgerBase->gameObject().transform();
  bool anchorFlat = false;
  Quat anchorRoll;
  float anchorX = anchor->position().x;
  float h = _burgerBase->Height();
  const int count = _pickups.Count();
  for (int i = 0; i < count; ++i) {
    Pickup* item = _pickups[i];
    if (!item || item == _burgerBase || item->CapturedByCannon()) continue;
    Transform& t = item->gameObject().transform();
    const bool isFlat = flat && t.parent() == flat;
    const Vec3 position = isFlat ? t.localPosition() : t.position();

    // Roll towards the side the item trails, from its current roll: the one the pass wrote
    // last while nothing else has turned the item (no arc tangent per item), else read off
    // its rotation.
    float offset = anchorX - position.x;
    float targetRoll = Clamp(offset * c.TurnSpeed, -c.MaxAngle, c.MaxAngle);
    const Quat rotation = isFlat ? t.localRotation() : t.rotation();
    Pickup::StackRoll& cache = item->_stackRoll;
    float current = cache.valid && cache.rotation == rotation ? cache.degrees : Signed180(RollOf(rotation));
    _twistValue.z = turn.StepAngle(current, targetRoll, item->AngleVelocityZ);

    // The place on top of the anchor, through the anchor's scale and rotation.
    _heightValue.y = h;
    Vec3 place = anchorFlat ? anchor->localPosition() + Rotate(anchorRoll, Scale(anchor->localScale(), _heightValue))
                            : anchor->TransformPoint(_heightValue);
    Vec3 next = move.Step(position, place, item->Velocity);
    const Quat roll = Roll(_twistValue.z);
    if (isFlat) {
      t.SetLocalPosition(next);
      t.SetLocalRotation(roll);
      // What the transform keeps: a unit roll is stored as given (were it renormalised, the
      // next frame would only miss the cache and read the roll off the rotation).
      cache.rotation = roll;
      anchorX = next.x;
      // The next place turns by this roll as written, before the transform renormalises it
      // (a unit quaternion already, to the last place): the step to the next item then does
      // not wait for the square root.
      anchorRoll = roll;
    } else {
      t.SetPositionAndRotation(next, roll);
      cache.rotation = t.rotation();
      anchorX = t.position().x;
    }
    cache.degrees = _twistValue.z >= -180.0f && _twistValue.z <= 180.0f ? _twistValue.z : Signed180(_twistValue.z);
    cache.valid = true;

    anchor = &t;
    anchorFlat = isFlat;
    h = item->Height();
  }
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
