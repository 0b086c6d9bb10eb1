#pragma once
// An interface event (a button's click, a slider's value change, an event trigger entry):
// calls bound in scene data, which run first and in binding order, then listeners added at
// run time. Each call is guarded: one that throws is logged and the rest still run.
//
// A bound call names its target object, so cloning a hierarchy points it at the clone's
// counterpart (RemapTargets) and a call whose target is gone is skipped with a warning.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/delegate.h"
#include "platform/engine/object.h"
#include "platform/engine/templates.h"
#include "platform/engine/world.h"
#include "platform/log/log.h"

namespace gobble {

template <class... Args>
class UiEvent {
 public:
  using Invoker = std::function<void(Object* target, Args... args)>;

  struct BoundCall {
    Ref<Object> target;
    std::string methodName;  // for logs and inspection
    Invoker invoke;
  };

  // A call bound in scene data: `invoke` receives the live target.
  void AddBound(Object* target, std::string methodName, Invoker invoke) {
    _bound.push_back({Ref<Object>(target), std::move(methodName), std::move(invoke)});
  }
  // A bound member function taking the event's own arguments.
  template <auto Method, class C>
  void AddBound(C* target, std::string methodName) {
    AddBound(target, std::move(methodName), [](Object* t, Args... a) { (static_cast<C*>(t)->*Method)(std::forward<Args>(a)...); });
  }
  size_t GetBoundCallCount() const { return _bound.size(); }
  const BoundCall& GetBoundCall(size_t i) const { return _bound.at(i); }

  // Run-time listeners. RemoveAllListeners leaves the bound calls alone.
  void AddListener(const Delegate<void(Args...)>& listener) { _listeners.push_back(listener); }
  void RemoveListener(const Delegate<void(Args...)>& listener) {
    for (size_t i = _listeners.size(); i-- > 0;)
      if (_listeners[i] == listener) {
        _listeners.erase(_listeners.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  void RemoveAllListeners() { _listeners.clear(); }
  size_t ListenerCount() const { return _listeners.size(); }

  // `context` names the owner in logs; `hook` names the event ("onClick").
  void Invoke(const Object* context, const char* hook, Args... args) const {
    auto bound = _bound;
    auto listeners = _listeners;
    for (const BoundCall& call : bound) {
      Object* target = call.target.Get();
      if (!target) {
        Log::Warning(std::string(hook) + ": the target of bound call '" + call.methodName + "' no longer exists", context);
        continue;
      }
      GuardedCall(context, hook, [&] { call.invoke(target, args...); });
    }
    for (const auto& l : listeners) GuardedCall(context, hook, [&] { l(args...); });
  }

  // After cloning: bound calls aimed inside the original hierarchy aim at the clone.
  void RemapTargets(const CloneMap& map) {
    for (BoundCall& call : _bound)
      if (Object* t = call.target.Get()) call.target = map.Map(t);
  }

 private:
  std::vector<BoundCall> _bound;
  std::vector<Delegate<void(Args...)>> _listeners;
};

}  // namespace gobble
