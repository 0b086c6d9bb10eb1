/*
 * Keeps one position in an AnimatorController's state graph and moves it on by each frame's time
 * step. Update passes the step to Advance, which stores the new time, fires the events passed by
 * it, and then, outside a cross-fade, may start one transition. The controller holds the shared
 * definitions, while values_ and the clock fields belong to this animator. Event handlers run in
 * the middle of a step and may jump, swap the controller or destroy the animator, so members are
 * written before handlers run, and epoch_ tells the step whether to go on.
 */
#include "platform/anim/animator.h"

#include <cmath>

#include "platform/engine/world.h"
#include "platform/log/log.h"

namespace gobble {

// ---------------------------------------------------------------------------------------
// AnimationEventReceiver

void AnimationEventReceiver::RegisterAnimationEvent(std::string functionName,
                                                    std::function<void(const AnimationEvent&)> handler) {
  handlers_.emplace_back(std::move(functionName), std::move(handler));
}

void AnimationEventReceiver::RegisterAnimationEvent(std::string functionName, std::function<void()> handler) {
  // The wrapper drops the event argument, so both overloads share one list and one dispatch path.
  handlers_.emplace_back(std::move(functionName), [h = std::move(handler)](const AnimationEvent&) { h(); });
}

void AnimationEventReceiver::UnregisterAnimationEvent(std::string_view functionName) {
  // Removes every handler of that name, whichever overload registered it.
  std::erase_if(handlers_, [&](const auto& h) { return h.first == functionName; });
}

bool AnimationEventReceiver::HandlesAnimationEvent(std::string_view functionName) const {
  for (const auto& h : handlers_)
    if (h.first == functionName) return true;
  return false;
}

int AnimationEventReceiver::DispatchAnimationEvent(const AnimationEvent& event, const Object* context) {
  // Handlers may register or unregister while called: call a snapshot.
  std::vector<std::function<void(const AnimationEvent&)>> matching;
  // Because of the copy, a handler unregistered by an earlier one still runs for this event, and
  // one registered meanwhile waits for the next event.
  for (const auto& h : handlers_)
    if (h.first == event.functionName) matching.push_back(h.second);
  for (auto& f : matching) GuardedCall(context, event.functionName.c_str(), [&] { f(event); });
  return static_cast<int>(matching.size());
}

// ---------------------------------------------------------------------------------------
// Animator: set-up

Animator::Animator(AnimatorController* controller) : controller_(controller) { ResetState(); }

// Parameter values, play position and wasDisabled_ are not copied, so the clone's first OnEnable
// doesn't count as a re-enable.
Animator::Animator(const Animator& other)
    : Component(other),
      speed(other.speed),
      updateMode(other.updateMode),
      keepAnimatorStateOnDisable(other.keepAnimatorStateOnDisable),
      controller_(other.controller_) {
  ResetState();
}

void Animator::SetRuntimeAnimatorController(AnimatorController* controller) {
  // Returning early keeps the parameter values and play position when the same controller is
  // assigned again.
  if (controller == controller_.Get()) return;
  controller_.Reset(controller);
  ResetState();
}

void Animator::ResetState() {
  // Bumped even without a controller, so a FireEvents call further up the stack notices that its
  // state is gone.
  ++epoch_;
  values_.clear();
  state_ = -1;
  time_ = 0;
  fromStart_ = true;
  next_ = -1;
  nextTime_ = 0;
  fadeElapsed_ = 0;
  AnimatorController* c = controller_.Get();
  // Without a controller state_ stays -1, StateAt gives null and Advance does nothing.
  if (!c) return;
  // Filled in the controller's parameter order, so an index from FindParameterIndex addresses both
  // lists.
  for (const auto& p : c->parameters()) values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
  state_ = c->defaultState();
}

void Animator::Rebind() { ResetState(); }

const AnimatorState* Animator::StateAt(int index) const {
  AnimatorController* c = controller_.Get();
  // The range check also covers the -1 that means no state. The pointer returned leads into the
  // controller's own list, so don't hold it across code that may add states.
  if (!c || index < 0 || index >= static_cast<int>(c->states().size())) return nullptr;
  return &c->states()[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------------------------------
// Parameters

Animator::Value* Animator::Param(int id, std::string_view nameForLog, AnimatorParameterType type, const char* operation) {
  // Lookup for the setters: each failure logs the operation's name and returns null, and the
  // setter then writes nothing.
  AnimatorController* c = controller_.Get();
  if (!c) {
    Log::Warning(std::string("Animator.") + operation + ": the animator has no controller", &gameObject());
    return nullptr;
  }
  int i = c->FindParameterIndex(id);
  if (i < 0) {
    // The name is empty when the caller passed an id, so the message reads "with id 42" rather
    // than "'Jump'".
    std::string which = nameForLog.empty() ? "with id " + std::to_string(id) : "'" + std::string(nameForLog) + "'";
    Log::Warning(std::string("Animator.") + operation + ": controller '" + c->name + "' has no parameter " + which,
                 &gameObject());
    return nullptr;
  }
  const AnimatorParameter& p = c->parameters()[static_cast<size_t>(i)];
  if (p.type != type) {
    Log::Warning(std::string("Animator.") + operation + ": parameter '" + p.name + "' of controller '" + c->name +
                     "' is of another type",
                 &gameObject());
    return nullptr;
  }
  // Parameters added to the controller after this animator started get their defaults.
  for (size_t k = values_.size(); k < c->parameters().size(); ++k) {
    // With 2 stored values and 4 parameters this appends entries 2 and 3 and leaves the values
    // already set alone.
    const auto& q = c->parameters()[k];
    values_.push_back({q.defaultFloat, q.defaultInt, q.defaultBool});
  }
  return &values_[static_cast<size_t>(i)];
}

// Lookup for the getters: silent, and const, so it can't extend values_. An index past its end
// gives null, which the getters turn into false or 0.
const Animator::Value* Animator::Param(int id, AnimatorParameterType type) const {
  AnimatorController* c = controller_.Get();
  if (!c) return nullptr;
  int i = c->FindParameterIndex(id);
  if (i < 0 || c->parameters()[static_cast<size_t>(i)].type != type || static_cast<size_t>(i) >= values_.size())
    return nullptr;
  return &values_[static_cast<size_t>(i)];
}

void Animator::SetTriggerValue(int id, std::string_view nameForLog, bool value, const char* operation) {
  if (Value* v = Param(id, nameForLog, AnimatorParameterType::Trigger, operation)) v->b = value;
}
bool Animator::IsTriggerSet(int id) const {
  // The type must match here too: asking about a Bool parameter gives false even when it is true.
  const Value* v = Param(id, AnimatorParameterType::Trigger);
  return v && v->b;
}
void Animator::SetBoolValue(int id, std::string_view nameForLog, bool value) {
  if (Value* v = Param(id, nameForLog, AnimatorParameterType::Bool, "SetBool")) v->b = value;
}
bool Animator::GetBool(int id) const {
  const Value* v = Param(id, AnimatorParameterType::Bool);
  return v && v->b;
}
void Animator::SetFloatValue(int id, std::string_view nameForLog, float value) {
  if (Value* v = Param(id, nameForLog, AnimatorParameterType::Float, "SetFloat")) v->f = value;
}
float Animator::GetFloat(int id) const {
  const Value* v = Param(id, AnimatorParameterType::Float);
  return v ? v->f : 0.0f;
}
void Animator::SetIntValue(int id, std::string_view nameForLog, int value) {
  if (Value* v = Param(id, nameForLog, AnimatorParameterType::Int, "SetInteger")) v->i = value;
}
int Animator::GetInteger(int id) const {
  const Value* v = Param(id, AnimatorParameterType::Int);
  return v ? v->i : 0;
}
bool Animator::HasParameter(int id) const {
  AnimatorController* c = controller_.Get();
  return c && c->FindParameterIndex(id) >= 0;
}

// ---------------------------------------------------------------------------------------
// States

void Animator::Play(std::string_view stateName, float normalizedTime) {
  AnimatorController* c = controller_.Get();
  int i = c ? c->FindState(stateName) : -1;
  if (i < 0) {
    Log::Warning("Animator.Play: state '" + std::string(stateName) + "' could not be found", &gameObject());
    return;
  }
  // The hash overload does the actual jump, so both forms reset the same fields.
  Play(c->states()[static_cast<size_t>(i)].nameHash, normalizedTime);
}

void Animator::Play(int stateNameHash, float normalizedTime) {
  AnimatorController* c = controller_.Get();
  int i = c ? c->FindStateByHash(stateNameHash) : -1;
  if (i < 0) {
    Log::Warning("Animator.Play: no state has hash " + std::to_string(stateNameHash), &gameObject());
    return;
  }
  // Tells a FireEvents loop that called this through a handler to stop, so the rest of the old
  // step can't overwrite the jump.
  ++epoch_;
  state_ = i;
  // Stored in seconds: 0.5 on a 2 s clip gives 1.0, and 1.25 gives 2.5, which on a looping clip is
  // in its second pass. Negative input starts at 0. Events before this point are skipped.
  time_ = static_cast<double>(std::max(0.0f, normalizedTime)) * StateAt(i)->length;
  fromStart_ = true;
  next_ = -1;
  fadeElapsed_ = 0;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
  AnimatorStateInfo info;
  // With no state the info keeps its defaults. The division below relies on AddState accepting
  // only lengths above 0.
  if (const AnimatorState* s = StateAt(state_)) {
    info.name = s->name;
    info.nameHash = s->nameHash;
    info.length = s->length;
    info.loop = s->loop;
    info.speed = s->speed;
    info.normalizedTime = static_cast<float>(time_ / s->length);
  }
  return info;
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo() const {
  AnimatorStateInfo info;
  // During a fade this describes the destination, while GetCurrentAnimatorStateInfo still reports
  // the source until the fade ends.
  if (const AnimatorState* s = next_ >= 0 ? StateAt(next_) : nullptr) {
    info.name = s->name;
    info.nameHash = s->nameHash;
    info.length = s->length;
    info.loop = s->loop;
    info.speed = s->speed;
    info.normalizedTime = static_cast<float>(nextTime_ / s->length);
  }
  return info;
}

std::string Animator::currentStateName() const {
  const AnimatorState* s = StateAt(state_);
  return s ? s->name : std::string();
}

float Animator::normalizedTime() const {
  const AnimatorState* s = StateAt(state_);
  return s ? static_cast<float>(time_ / s->length) : 0.0f;
}

// ---------------------------------------------------------------------------------------
// Stepping

void Animator::Advance(float dt) {
  const AnimatorState* cur = StateAt(state_);
  if (!cur) return;
  double step = static_cast<double>(dt) * speed;
  // Written as a negation so that a NaN step stops here as well as a negative one. Events waiting
  // at the start time keep waiting, since fromStart_ is untouched.
  if (!(step > 0)) return;  // time scale 0 (or speed 0) freezes

  if (next_ >= 0) {
    const AnimatorState* dest = StateAt(next_);
    // The destination no longer exists, so the fade is dropped and the source carries on from the
    // next step.
    if (!dest) {
      next_ = -1;
      return;
    }
    double n0 = nextTime_, n1 = n0 + step * dest->speed;
    bool fromStart = nextFromStart_;
    // All times are stored before events fire, so handlers read the new position and a Play from a
    // handler is not overwritten afterwards.
    time_ += step * cur->speed;
    nextTime_ = n1;
    nextFromStart_ = false;
    // The fade runs on the animator's speed but not on either state's: a 0.5 s fade at speed 2 is
    // over after 0.25 s of dt.
    fadeElapsed_ += step;
    if (!FireEvents(next_, n0, n1, fromStart)) return;
    if (fadeElapsed_ >= fadeDuration_) {
      // The destination keeps the time it has already played, and fromStart_ is false because its
      // opening events fired during the fade. Transitions out of it are first tested on the next
      // step.
      state_ = next_;
      time_ = nextTime_;
      fromStart_ = false;
      next_ = -1;
    }
    return;
  }

  // A state speed of 0 leaves t1 equal to t0, but events at the start and transitions are still
  // handled, unlike an animator speed of 0, which stops everything.
  double t0 = time_, t1 = t0 + step * cur->speed;
  bool fromStart = fromStart_;
  time_ = t1;
  fromStart_ = false;
  // Copied now because a handler may edit the controller, after which cur may no longer be valid.
  double length = cur->length;
  // On false the animator may already be destroyed, so no member may be touched after it.
  if (!FireEvents(state_, t0, t1, fromStart)) return;
  EvaluateTransitions(t0 / length, t1 / length, fromStart);
}

bool Animator::FireEvents(int state, double t0, double t1, bool fromStart) {
  const AnimatorState* s = StateAt(state);
  if (!s || s->events.empty()) return true;
  // Turns null if a handler destroys the animator. It must be tested before epoch_, which is
  // itself a member.
  Ref<Animator> self(this);
  const uint64_t epoch = epoch_;
  // The start is left out and the end included, so steps 0.4 to 0.5 and 0.5 to 0.6 fire an event
  // at 0.5 once, in the first. With fromStart the start counts too, or events at time 0 would be
  // lost.
  auto due = [&](double at) { return (at > t0 || (fromStart && at >= t0)) && at <= t1; };
  double length = s->length;
  // A non-looping clip plays its events once; a looping one once per pass over the clip.
  double firstLoop = s->loop ? std::floor(t0 / length) : 0;
  double lastLoop = s->loop ? std::floor(t1 / length) : 0;
  constexpr int kMaxLoopsPerStep = 10000;  // a huge step must not hang the frame
  int loops = 0;
  for (double k = firstLoop; k <= lastLoop && loops < kMaxLoopsPerStep; k += 1, ++loops) {
    for (size_t i = 0;; ++i) {
      s = StateAt(state);  // a handler may have edited the controller
      if (!s || i >= s->events.size()) break;
      double at = k * length + s->events[i].time;
      if (!due(at)) continue;
      AnimationEvent event = s->events[i];
      std::string stateName = s->name;  // copies: handlers may edit the controller
      FireEvent(event, stateName);
      if (!self || epoch_ != epoch) return false;
    }
  }
  return true;
}

void Animator::FireEvent(const AnimationEvent& event, const std::string& stateName) {
  std::vector<Ref<Component>> receivers;
  // The receivers are gathered before any is called, because a handler may add or remove
  // components while the list is being walked.
  for (const auto& c : gameObject().components())
    if (c && !c->destroyRequested() && dynamic_cast<AnimationEventReceiver*>(c.get())) receivers.emplace_back(c.get());
  Ref<Animator> self(this);
  int handled = 0;
  for (auto& r : receivers)
    if (Component* c = r.Get()) handled += dynamic_cast<AnimationEventReceiver*>(c)->DispatchAnimationEvent(event, c);
  // The message reads gameObject(), so it is skipped when a handler has destroyed the animator.
  if (handled == 0 && self)
    Log::Error("AnimationEvent '" + event.functionName + "' in state '" + stateName + "' of the animator on '" +
                   gameObject().name + "' has no receiver",
               &gameObject());
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, double n0, double n1, bool fromStart) const {
  if (!t.hasExitTime) return true;
  const AnimatorState* s = StateAt(state_);
  double e = t.exitTime;
  // Once a non-looping state has passed its exit time this stays true, so the conditions may come
  // to hold later.
  if (!s || !s->loop) return n1 >= e;
  // Looping source: the moments exitTime, exitTime + 1, ... ; is one of them in this step?
  double k = std::max(0.0, std::ceil(n0 - e));
  double at = k + e;
  if (at <= n0 && !fromStart) at += 1;
  return at <= n1;
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  AnimatorController* c = controller_.Get();
  // All conditions must hold, and an empty list holds. The caller has already checked that there
  // is a controller.
  for (const AnimatorCondition& cond : t.conditions) {
    int i = c->FindParameterIndex(cond.parameter);
    if (i < 0 || static_cast<size_t>(i) >= values_.size()) return false;
    const AnimatorParameter& p = c->parameters()[static_cast<size_t>(i)];
    const Value& v = values_[static_cast<size_t>(i)];
    float number = p.type == AnimatorParameterType::Float ? v.f : static_cast<float>(v.i);
    bool ok = false;
    switch (cond.mode) {
      case AnimatorConditionMode::If:
        // Bools and triggers share the field b, so this test serves both.
        ok = v.b;
        break;
      case AnimatorConditionMode::IfNot:
        ok = !v.b;
        break;
      case AnimatorConditionMode::Greater:
        ok = number > cond.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = number < cond.threshold;
        break;
      case AnimatorConditionMode::Equals:
        ok = v.i == static_cast<int>(cond.threshold);
        break;
      case AnimatorConditionMode::NotEqual:
        ok = v.i != static_cast<int>(cond.threshold);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::EvaluateTransitions(double n0, double n1, bool fromStart) {
  AnimatorController* c = controller_.Get();
  if (!c) return;
  const auto& all = c->transitions();
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimatorTransition& t : all) {
      bool anyState = t.source == AnimatorTransition::kAnyState;
      // The first pass takes only any-state transitions, the second only those leaving the current
      // state.
      if (pass == 0 ? !anyState : t.source != state_) continue;
      // Without this, an any-state transition on a Bool that stays true would restart its own
      // destination again and again.
      if (anyState && t.destination == state_ && !t.canTransitionToSelf) continue;
      if (t.conditions.empty() && !t.hasExitTime) continue;  // would fire every frame
      if (!ExitTimeReached(t, n0, n1, fromStart) || !ConditionsHold(t)) continue;
      StartTransition(t);
      // At most one transition starts per step, so going from A through B to C takes at least two.
      return;
    }
  }
}

void Animator::StartTransition(const AnimatorTransition& t) {
  AnimatorController* c = controller_.Get();
  for (const AnimatorCondition& cond : t.conditions) {
    int i = c->FindParameterIndex(cond.parameter);
    // Only triggers are cleared; a Bool tested by the same transition keeps its value.
    // ConditionsHold has already checked the index against values_.
    if (i >= 0 && c->parameters()[static_cast<size_t>(i)].type == AnimatorParameterType::Trigger)
      values_[static_cast<size_t>(i)].b = false;
  }
  if (t.duration <= 0) {
    state_ = t.destination;
    // Time played past the exit point is not carried over. epoch_ stays as it is, because the
    // events of this step have already fired.
    time_ = 0;
    fromStart_ = true;
    next_ = -1;
    return;
  }
  // state_ still names the source; Advance switches it when fadeElapsed_ reaches fadeDuration_.
  next_ = t.destination;
  nextTime_ = 0;
  nextFromStart_ = true;
  fadeElapsed_ = 0;
  fadeDuration_ = t.duration;
}

// ---------------------------------------------------------------------------------------
// Hooks

void Animator::OnEnable() {
  // The flag tells a re-enable from the first enable, so parameters set or a Play made before the
  // first one are kept.
  if (wasDisabled_ && !keepAnimatorStateOnDisable) ResetState();
  wasDisabled_ = false;
}

// The reset waits for OnEnable, so state and parameters can still be read while disabled.
void Animator::OnDisable() { wasDisabled_ = true; }

void Animator::Update() {
  const Time& t = world().time();
  Advance(updateMode == AnimatorUpdateMode::UnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

}  // namespace gobble
