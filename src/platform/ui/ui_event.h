#pragma once
// An interface event (a button's click, a slider's value change, an event trigger entry):
// calls bound in scene data, which run first and in binding order, then listeners added at
// run time. Each call is guarded: one that throws is logged and the rest still run.
//
// A bound call names its target object, so cloning a hierarchy points it at the clone's
// counterpart (RemapTargets) and a call whose target is gone is skipped with a warning.
#include <functional>
#include <memory>
#include <stdexcept>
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
    Edit().bound.push_back({Ref<Object>(target), std::move(methodName), std::move(invoke)});
  }
  // A bound member function taking the event's own arguments.
  template <auto Method, class C>
  void AddBound(C* target, std::string methodName) {
    AddBound(target, std::move(methodName), [](Object* t, Args... a) { (static_cast<C*>(t)->*Method)(std::forward<Args>(a)...); });
  }
  size_t GetBoundCallCount() const { return _lists ? _lists->bound.size() : 0; }
  const BoundCall& GetBoundCall(size_t i) const {
    if (!_lists) throw std::out_of_range("UiEvent::GetBoundCall: no bound calls");
    return _lists->bound.at(i);
  }

  // Run-time listeners. RemoveAllListeners leaves the bound calls alone.
  void AddListener(const Delegate<void(Args...)>& listener) { Edit().listeners.push_back(listener); }
  void RemoveListener(const Delegate<void(Args...)>& listener) {
    if (!_lists) return;
    const auto& listeners = _lists->listeners;
    for (size_t i = listeners.size(); i-- > 0;)
      if (listeners[i] == listener) {
        auto& edited = Edit().listeners;
        edited.erase(edited.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  void RemoveAllListeners() {
    if (_lists && !_lists->listeners.empty()) Edit().listeners.clear();
  }
  size_t ListenerCount() const { return _lists ? _lists->listeners.size() : 0; }

  // `context` names the owner in logs; `hook` names the event ("onClick"). A call may change
  // the event it runs from: this invocation goes on with the lists as they were.
  void Invoke(const Object* context, const char* hook, Args... args) const {
    if (!_lists) return;
    const std::shared_ptr<const Lists> lists = _lists;  // a count, not a copy of the lists
    for (const BoundCall& call : lists->bound) {
      Object* target = call.target.Get();
      if (!target) {
        Log::Warning(std::string(hook) + ": the target of bound call '" + call.methodName + "' no longer exists", context);
        continue;
      }
      GuardedCall(context, hook, [&] { call.invoke(target, args...); });
    }
    for (const auto& l : lists->listeners) GuardedCall(context, hook, [&] { l(args...); });
  }

  // After cloning: bound calls aimed inside the original hierarchy aim at the clone.
  void RemapTargets(const CloneMap& map) {
    if (!_lists || _lists->bound.empty()) return;
    for (BoundCall& call : Edit().bound)
      if (Object* t = call.target.Get()) call.target = map.Map(t);
  }

 private:
  struct Lists {
    std::vector<BoundCall> bound;
    std::vector<Delegate<void(Args...)>> listeners;
  };
  // Copy on write: an invocation holds the lists it started with, and copies of the event
  // (a cloned hierarchy) share them until one of them changes. Invoking allocates nothing.
  Lists& Edit() {
    if (!_lists)
      _lists = std::make_shared<Lists>();
    else if (_lists.use_count() > 1)
      _lists = std::make_shared<Lists>(*_lists);
    return *_lists;
  }
  std::shared_ptr<Lists> _lists;
};

}  // namespace gobble
