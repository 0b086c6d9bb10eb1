/*
 * Builds the parameters, states, events and transitions that animators play, and checks each as it
 * is added. Bad input throws through Fail before the item is stored, so playback can count on
 * positive lengths, sorted events and state indices that exist. Parameters and states must be
 * added before the transitions, events and conditions that refer to them. Parameters are referred
 * to by name hash and states by index. AddTransition appends a bare transition and returns a
 * TransitionBuilder, which finds it again by index on each call, because the list may move as it
 * grows.
 */
#include "platform/anim/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace gobble {

// ---------------------------------------------------------------------------------------
// TransitionBuilder

AnimatorTransition& TransitionBuilder::transition() const { return controller_->transition(index_); }

// Checks that the test suits the parameter's type before adding it. Calls add up, and the animator
// requires all the conditions to hold.
TransitionBuilder& TransitionBuilder::Add(AnimatorConditionMode mode, int parameterId, float threshold) {
  const AnimatorParameter* p = controller_->FindParameter(parameterId);
  // Fail throws, so p is not null below.
  if (!p) controller_->Fail("Transition condition", "no parameter has id " + std::to_string(parameterId));
  bool numeric = p->type == AnimatorParameterType::Float || p->type == AnimatorParameterType::Int;
  bool logical = !numeric;
  bool fits = false;
  switch (mode) {
    case AnimatorConditionMode::If:
      // Bool and Trigger both pass, but IfNot below takes only a Bool.
      fits = logical;
      break;
    case AnimatorConditionMode::IfNot:
      fits = p->type == AnimatorParameterType::Bool;
      break;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less:
      fits = numeric;
      break;
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEqual:
      // Floats are refused for equality tests; Greater and Less take both number types.
      fits = p->type == AnimatorParameterType::Int;
      break;
  }
  if (!fits) controller_->Fail("Transition condition", "the test does not fit parameter '" + p->name + "'");
  transition().conditions.push_back({mode, parameterId, threshold});
  return *this;
}

// The 0 is a filler: the animator ignores the threshold for If and IfNot.
TransitionBuilder& TransitionBuilder::If(int id) { return Add(AnimatorConditionMode::If, id, 0); }
TransitionBuilder& TransitionBuilder::IfNot(int id) { return Add(AnimatorConditionMode::IfNot, id, 0); }
TransitionBuilder& TransitionBuilder::Greater(int id, float t) { return Add(AnimatorConditionMode::Greater, id, t); }
TransitionBuilder& TransitionBuilder::Less(int id, float t) { return Add(AnimatorConditionMode::Less, id, t); }
TransitionBuilder& TransitionBuilder::Equals(int id, int v) {
  // The number travels in the float threshold and is cast back when tested: 3 becomes 3.0, then 3
  // again.
  return Add(AnimatorConditionMode::Equals, id, static_cast<float>(v));
}
TransitionBuilder& TransitionBuilder::NotEqual(int id, int v) {
  return Add(AnimatorConditionMode::NotEqual, id, static_cast<float>(v));
}

TransitionBuilder& TransitionBuilder::ExitTime(float normalizedTime) {
  // The negated test also catches NaN, which fails every comparison. Values above 1 are allowed:
  // 1.5 on a 2 s clip means 3 s into the state.
  if (!(normalizedTime >= 0) || !std::isfinite(normalizedTime))
    controller_->Fail("Transition exit time", "must be 0 or more, got " + std::to_string(normalizedTime));
  // The flag is separate from the value because 0 is a valid exit time. It also lets a transition
  // without conditions run; with neither, the animator skips it.
  transition().hasExitTime = true;
  transition().exitTime = normalizedTime;
  return *this;
}

TransitionBuilder& TransitionBuilder::Duration(float seconds) {
  if (!(seconds >= 0) || !std::isfinite(seconds))
    controller_->Fail("Transition duration", "must be 0 or more, got " + std::to_string(seconds));
  // In seconds, unlike the exit time. 0 switches at once instead of fading.
  transition().duration = seconds;
  return *this;
}

TransitionBuilder& TransitionBuilder::CanTransitionToSelf(bool allowed) {
  // The animator consults this only for any-state transitions; one added from a state to itself is
  // not held back by it.
  transition().canTransitionToSelf = allowed;
  return *this;
}

// ---------------------------------------------------------------------------------------
// AnimatorController

void AnimatorController::Fail(const std::string& what, const std::string& detail) const {
  // Callers use their pointers and indices straight after calling this, so it must never return.
  throw std::invalid_argument(what + " in animator controller '" + name + "': " + detail);
}

int AnimatorController::AddParameter(AnimatorParameter p) {
  if (p.name.empty()) Fail("Parameter name", "is empty");
  // Computed here from the name, replacing an id the caller may have filled in.
  p.id = NameHash(p.name);
  for (const auto& q : parameters_) {
    // The name is compared first so that a plain duplicate gets the clearer message. Two names
    // with one hash are refused because a lookup by id would find only the first.
    if (q.name == p.name) Fail("Parameter '" + p.name + "'", "is defined twice");
    if (q.id == p.id) Fail("Parameter '" + p.name + "'", "has the same id as '" + q.name + "'");
  }
  // Parameters are only ever appended, which keeps the indices of animators' stored values
  // matching.
  parameters_.push_back(std::move(p));
  return parameters_.back().id;
}

int AnimatorController::AddTrigger(std::string parameterName) {
  AnimatorParameter p;
  p.name = std::move(parameterName);
  p.type = AnimatorParameterType::Trigger;
  return AddParameter(std::move(p));
}

int AnimatorController::AddBool(std::string parameterName, bool defaultValue) {
  AnimatorParameter p;
  p.name = std::move(parameterName);
  p.type = AnimatorParameterType::Bool;
  p.defaultBool = defaultValue;
  return AddParameter(std::move(p));
}

int AnimatorController::AddFloat(std::string parameterName, float defaultValue) {
  AnimatorParameter p;
  p.name = std::move(parameterName);
  p.type = AnimatorParameterType::Float;
  p.defaultFloat = defaultValue;
  return AddParameter(std::move(p));
}

int AnimatorController::AddInt(std::string parameterName, int defaultValue) {
  AnimatorParameter p;
  p.name = std::move(parameterName);
  p.type = AnimatorParameterType::Int;
  p.defaultInt = defaultValue;
  return AddParameter(std::move(p));
}

int AnimatorController::AddState(std::string stateName, float lengthSeconds, bool loop, float speed) {
  if (stateName.empty()) Fail("State name", "is empty");
  if (FindState(stateName) >= 0) Fail("State '" + stateName + "'", "is defined twice");
  // Playback divides by the length, so zero, negative, infinite and NaN lengths are refused.
  if (!(lengthSeconds > 0) || !std::isfinite(lengthSeconds))
    Fail("State '" + stateName + "' length", "must be above 0 seconds, got " + std::to_string(lengthSeconds));
  // 0 is allowed and holds the state at its time. Negative speeds are refused, as events are only
  // looked for going forwards.
  if (!(speed >= 0) || !std::isfinite(speed))
    Fail("State '" + stateName + "' speed", "must be 0 or more, got " + std::to_string(speed));
  AnimatorState s;
  // Hashed before the name is moved away on the next line.
  s.nameHash = NameHash(stateName);
  s.name = std::move(stateName);
  s.length = lengthSeconds;
  s.loop = loop;
  s.speed = speed;
  states_.push_back(std::move(s));
  int index = static_cast<int>(states_.size()) - 1;
  // The first state added is the default until SetDefaultState names another.
  if (defaultState_ < 0) defaultState_ = index;
  return index;
}

int AnimatorController::StateIndexOrThrow(std::string_view stateName, const char* field) const {
  int i = FindState(stateName);
  if (i < 0) Fail(field, "no state is named '" + std::string(stateName) + "'");
  return i;
}

void AnimatorController::SetDefaultState(std::string_view stateName) {
  // An unknown name throws before the assignment, so the old default stays. Animators already
  // playing take up the new one at their next reset.
  defaultState_ = StateIndexOrThrow(stateName, "Default state");
}

void AnimatorController::AddEvent(std::string_view stateName, float timeSeconds, std::string functionName) {
  AnimationEvent e;
  e.time = timeSeconds;
  e.functionName = std::move(functionName);
  AddEvent(stateName, std::move(e));
}

void AnimatorController::AddEvent(std::string_view stateName, AnimationEvent event) {
  AnimatorState& s = states_[static_cast<size_t>(StateIndexOrThrow(stateName, "Animation event state"))];
  if (event.functionName.empty()) Fail("Animation event in state '" + s.name + "'", "has no function name");
  // Both ends are allowed: an event at 2.0 in a looping 2 s clip fires as each pass ends.
  if (!(event.time >= 0 && event.time <= s.length))
    Fail("Animation event '" + event.functionName + "' time",
         "must lie within the clip (0.." + std::to_string(s.length) + " s), got " + std::to_string(event.time));
  // Keeps events sorted by time, the order in which playback fires them. upper_bound puts equal
  // times in the order added: a new 0.5 joining 0.2, 0.5 and 0.5 goes last.
  auto at = std::upper_bound(s.events.begin(), s.events.end(), event.time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  s.events.insert(at, std::move(event));
}

TransitionBuilder AnimatorController::AddTransition(std::string_view fromState, std::string_view toState) {
  AnimatorTransition t;
  t.source = StateIndexOrThrow(fromState, "Transition source");
  t.destination = StateIndexOrThrow(toState, "Transition destination");
  // The order of adding is the order of priority: within each of its two passes the animator takes
  // the first transition that fits. The entry is stored before the builder's calls, so a builder
  // call that throws leaves it in place.
  transitions_.push_back(std::move(t));
  return TransitionBuilder(*this, transitions_.size() - 1);
}

TransitionBuilder AnimatorController::AddAnyStateTransition(std::string_view toState) {
  AnimatorTransition t;
  // Only the destination is looked up, since this kind has no source state.
  t.source = AnimatorTransition::kAnyState;
  t.destination = StateIndexOrThrow(toState, "Transition destination");
  transitions_.push_back(std::move(t));
  return TransitionBuilder(*this, transitions_.size() - 1);
}

int AnimatorController::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == stateName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindStateByHash(int nameHash) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].nameHash == nameHash) return static_cast<int>(i);
  return -1;
}

// Animators use this index for both the parameter list and their own values; -1 means the id is
// unknown.
int AnimatorController::FindParameterIndex(int id) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].id == id) return static_cast<int>(i);
  return -1;
}

const AnimatorParameter* AnimatorController::FindParameter(int id) const {
  int i = FindParameterIndex(id);
  // Points into the list, so it may be invalid once another parameter is added.
  return i < 0 ? nullptr : &parameters_[static_cast<size_t>(i)];
}

}  // namespace gobble
