#pragma once
// Plays an AnimatorController on a scene object: the state machine only (no poses), which is
// what gameplay depends on: triggers, bools, numbers, states with fixed clip lengths, looping
// and events at clip times.
//
// Each frame, in its Update, on scaled time (updateMode UnscaledTime for real time), times
// `speed` and the state's speed:
//   1. the current state's time advances; events whose time was passed fire, in time order,
//      once per loop for looping clips (an event at time t of a clip of length L fires when
//      the state's time passes t, L + t, 2L + t, ...; a non-looping clip fires each event once);
//   2. then one transition may start: any-state transitions first, then the current state's,
//      each in authored order; the first whose conditions all hold (and whose exit time was
//      reached, if it has one) wins and consumes the triggers its conditions test. With
//      duration 0 the destination becomes current at once (it starts at time 0, its events at
//      time 0 fire on its first update); with a duration the animator cross-fades: the source
//      stays current and keeps running silently while the destination runs and fires its
//      events, and no other transition starts until the fade ends.
// Time scale 0 freezes the animator. A trigger stays set until a transition consumes it (or
// ResetTrigger).
//
// Events: components on the animator's object that derive from AnimationEventReceiver
// register handlers by function name (usually in Awake):
//     RegisterAnimationEvent("ShootCallback", [this] { manager_->Shoot(); });
// An event calls every handler of that name on the object, in component order (enabled or
// not); an event nobody handles is logged as an error.
//
// Disabling the animator (or its object) and enabling it again resets it to the default
// state and the default parameter values, unless keepAnimatorStateOnDisable.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/engine/component.h"
#include "platform/render/name_hash.h"

namespace gobble {

// Mix into a component (class HeadAnim : public Component, public AnimationEventReceiver).
class AnimationEventReceiver {
 public:
  AnimationEventReceiver() = default;
  // Handlers usually capture `this`: a clone registers its own in its Awake, so copying a
  // receiver copies no handlers.
  AnimationEventReceiver(const AnimationEventReceiver&) {}
  AnimationEventReceiver& operator=(const AnimationEventReceiver&) { return *this; }
  virtual ~AnimationEventReceiver() = default;

  bool HandlesAnimationEvent(std::string_view functionName) const;
  // Calls the handlers of the event's function name; returns how many there were.
  int DispatchAnimationEvent(const AnimationEvent& event, const Object* context);

 protected:
  void RegisterAnimationEvent(std::string functionName, std::function<void(const AnimationEvent&)> handler);
  void RegisterAnimationEvent(std::string functionName, std::function<void()> handler);
  void UnregisterAnimationEvent(std::string_view functionName);

 private:
  std::vector<std::pair<std::string, std::function<void(const AnimationEvent&)>>> handlers_;
};

struct AnimatorStateInfo {
  std::string name;
  int nameHash = 0;
  // Seconds played / clip length; keeps growing past 1 (its whole part counts loops).
  float normalizedTime = 0;
  float length = 0;
  bool loop = false;
  float speed = 1;
  bool IsName(std::string_view stateName) const { return NameHash(stateName) == nameHash; }
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Component {
  GOBBLE_COMPONENT(Animator)
 public:
  Animator() = default;
  explicit Animator(AnimatorController* controller);
  // A clone plays the same controller from its default state.
  Animator(const Animator& other);

  // Parameter and state ids: a stable hash of the name, so compute them once.
  static int StringToHash(std::string_view name) { return NameHash(name); }

  AnimatorController* runtimeAnimatorController() const { return controller_.Get(); }
  // A different controller restarts at its default state with its default parameter values;
  // the same one again changes nothing.
  void SetRuntimeAnimatorController(AnimatorController* controller);

  float speed = 1;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  bool keepAnimatorStateOnDisable = false;

  // Parameters. Writing an unknown parameter, or one of another type, is logged as a warning
  // (naming the parameter when given by name) and ignored; reads give false / 0.
  void SetTrigger(int id) { SetTriggerValue(id, {}, true, "SetTrigger"); }
  void SetTrigger(std::string_view parameterName) { SetTriggerValue(StringToHash(parameterName), parameterName, true, "SetTrigger"); }
  void ResetTrigger(int id) { SetTriggerValue(id, {}, false, "ResetTrigger"); }
  void ResetTrigger(std::string_view parameterName) {
    SetTriggerValue(StringToHash(parameterName), parameterName, false, "ResetTrigger");
  }
  bool IsTriggerSet(int id) const;
  void SetBool(int id, bool value) { SetBoolValue(id, {}, value); }
  void SetBool(std::string_view parameterName, bool value) { SetBoolValue(StringToHash(parameterName), parameterName, value); }
  bool GetBool(int id) const;
  bool GetBool(std::string_view parameterName) const { return GetBool(StringToHash(parameterName)); }
  void SetFloat(int id, float value) { SetFloatValue(id, {}, value); }
  void SetFloat(std::string_view parameterName, float value) { SetFloatValue(StringToHash(parameterName), parameterName, value); }
  float GetFloat(int id) const;
  float GetFloat(std::string_view parameterName) const { return GetFloat(StringToHash(parameterName)); }
  void SetInteger(int id, int value) { SetIntValue(id, {}, value); }
  void SetInteger(std::string_view parameterName, int value) { SetIntValue(StringToHash(parameterName), parameterName, value); }
  int GetInteger(int id) const;
  int GetInteger(std::string_view parameterName) const { return GetInteger(StringToHash(parameterName)); }
  bool HasParameter(int id) const;

  // Jumps to a state at once (ending any cross-fade), at a normalised time (0 = the start;
  // events at that exact time fire on the next update). An unknown state is logged.
  void Play(std::string_view stateName, float normalizedTime = 0);
  void Play(int stateNameHash, float normalizedTime = 0);
  // Back to the default state and default parameter values.
  void Rebind();

  AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
  AnimatorStateInfo GetNextAnimatorStateInfo() const;  // empty unless cross-fading
  bool IsInTransition() const { return next_ >= 0; }
  std::string currentStateName() const;
  float normalizedTime() const;

  // Advances by dt seconds (before `speed`); Update calls it with the frame's step.
  void Advance(float dt);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Value {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  Value* Param(int id, std::string_view nameForLog, AnimatorParameterType type, const char* operation);
  void SetTriggerValue(int id, std::string_view nameForLog, bool value, const char* operation);
  void SetBoolValue(int id, std::string_view nameForLog, bool value);
  void SetFloatValue(int id, std::string_view nameForLog, float value);
  void SetIntValue(int id, std::string_view nameForLog, int value);
  const Value* Param(int id, AnimatorParameterType type) const;
  void ResetState();
  // Fires the events of `state` between t0 and t1 (seconds; t0 included when `fromStart`).
  // Returns false when a handler restarted, swapped or destroyed the animator.
  bool FireEvents(int state, double t0, double t1, bool fromStart);
  void FireEvent(const AnimationEvent& event, const std::string& stateName);
  bool ExitTimeReached(const AnimatorTransition& t, double n0, double n1, bool fromStart) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  void EvaluateTransitions(double n0, double n1, bool fromStart);
  void StartTransition(const AnimatorTransition& t);
  const AnimatorState* StateAt(int index) const;

  Ref<AnimatorController> controller_;
  std::vector<Value> values_;  // aligned with the controller's parameters
  int state_ = -1;
  double time_ = 0;      // seconds into the current state
  bool fromStart_ = true;  // nothing of the current state has played yet
  int next_ = -1;        // cross-fade destination
  double nextTime_ = 0;
  bool nextFromStart_ = true;
  double fadeElapsed_ = 0;
  float fadeDuration_ = 0;
  uint64_t epoch_ = 0;  // bumped by every jump, so an event handler's jump ends the update
  bool wasDisabled_ = false;
};

}  // namespace gobble
