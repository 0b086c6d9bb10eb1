#pragma once
// An animation state machine as a shared asset: parameters, states (a clip length and a loop
// flag each, plus events at clip times), and transitions between states. Animators play it
// (see animator.h). Create with world.CreateAsset<AnimatorController>("Cannon") and build it:
//
//   int shoot = c->AddBool("Shoot");
//   c->AddState("Idle", 1.0f, true);
//   c->AddState("Fire", 0.5f, true);
//   c->AddEvent("Fire", 0.2f, "ShootCallback");
//   c->AddTransition("Idle", "Fire").If(shoot);
//   c->AddTransition("Fire", "Idle").IfNot(shoot).ExitTime(1.0f);
//
// Building errors (unknown state or parameter, duplicate names, lengths or times out of range)
// throw std::invalid_argument naming the controller and the field.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"
#include "platform/render/name_hash.h"

namespace gobble {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  int id = 0;  // Animator::StringToHash(name)
  AnimatorParameterType type = AnimatorParameterType::Trigger;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

// If / IfNot test bools and triggers (a set trigger counts as true); Greater and Less test
// floats and ints; Equals and NotEqual test ints.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  int parameter = 0;  // parameter id
  float threshold = 0;
};

// Calls the handlers registered under `functionName` on the animator's object (see
// AnimationEventReceiver) when the clip's time passes `time` seconds.
struct AnimationEvent {
  float time = 0;
  std::string functionName;
  float floatParameter = 0;
  int intParameter = 0;
  std::string stringParameter;
};

struct AnimatorState {
  std::string name;
  int nameHash = 0;
  float length = 1;  // clip length, seconds
  bool loop = false;
  float speed = 1;
  std::vector<AnimationEvent> events;  // sorted by time, authored order among equal times
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int source = kAnyState;  // state index, or any state
  int destination = 0;
  std::vector<AnimatorCondition> conditions;  // all must hold
  // With an exit time the transition may only start once the source's normalised time reaches
  // exitTime (and stays possible after, on a non-looping source); on a looping source it may
  // start only in the step that passes exitTime, exitTime + 1, exitTime + 2, ... (once per loop).
  bool hasExitTime = false;
  float exitTime = 1;
  float duration = 0;  // cross-fade seconds; 0 switches at once
  bool canTransitionToSelf = false;  // any-state transitions only
};

class AnimatorController;

// Adds conditions and timing to a transition just created.
class TransitionBuilder {
 public:
  TransitionBuilder(AnimatorController& c, size_t index) : controller_(&c), index_(index) {}
  TransitionBuilder& If(int parameterId);
  TransitionBuilder& IfNot(int parameterId);
  TransitionBuilder& Greater(int parameterId, float threshold);
  TransitionBuilder& Less(int parameterId, float threshold);
  TransitionBuilder& Equals(int parameterId, int value);
  TransitionBuilder& NotEqual(int parameterId, int value);
  TransitionBuilder& If(std::string_view parameterName) { return If(NameHash(parameterName)); }
  TransitionBuilder& IfNot(std::string_view parameterName) { return IfNot(NameHash(parameterName)); }
  TransitionBuilder& ExitTime(float normalizedTime);
  TransitionBuilder& Duration(float seconds);
  TransitionBuilder& CanTransitionToSelf(bool allowed = true);
  AnimatorTransition& transition() const;

 private:
  TransitionBuilder& Add(AnimatorConditionMode mode, int parameterId, float threshold);
  AnimatorController* controller_;
  size_t index_;
};

class AnimatorController : public Object {
 public:
  AnimatorController() = default;
  const char* TypeName() const override { return "AnimatorController"; }

  // Parameters; each returns the parameter's id.
  int AddTrigger(std::string parameterName);
  int AddBool(std::string parameterName, bool defaultValue = false);
  int AddFloat(std::string parameterName, float defaultValue = 0);
  int AddInt(std::string parameterName, int defaultValue = 0);

  // States; the first one added is the default until SetDefaultState. Returns the index.
  int AddState(std::string stateName, float lengthSeconds, bool loop, float speed = 1);
  void SetDefaultState(std::string_view stateName);
  void AddEvent(std::string_view stateName, float timeSeconds, std::string functionName);
  void AddEvent(std::string_view stateName, AnimationEvent event);

  TransitionBuilder AddTransition(std::string_view fromState, std::string_view toState);
  TransitionBuilder AddAnyStateTransition(std::string_view toState);

  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorState>& states() const { return states_; }
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  AnimatorTransition& transition(size_t index) { return transitions_[index]; }
  int defaultState() const { return defaultState_; }

  int FindState(std::string_view stateName) const;  // -1 when absent
  int FindStateByHash(int nameHash) const;         // -1 when absent
  int FindParameterIndex(int id) const;            // -1 when absent
  const AnimatorParameter* FindParameter(int id) const;

  // Throws std::invalid_argument "<what> in animator controller '<name>': <detail>".
  [[noreturn]] void Fail(const std::string& what, const std::string& detail) const;

 private:
  int AddParameter(AnimatorParameter p);
  int StateIndexOrThrow(std::string_view stateName, const char* field) const;

  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  int defaultState_ = -1;
};

}  // namespace gobble
