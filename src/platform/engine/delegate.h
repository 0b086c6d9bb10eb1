#pragma once
// Equality-comparable callbacks. A listener is "the same" as another when it has the same
// target object and the same method, which is what unsubscribing relies on.
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace gobble {

template <class Sig>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
 public:
  using Thunk = R (*)(void* target, Args... args);

  Delegate() = default;

  // A member function bound to an object: Delegate<void(int)>::Bind<&Foo::OnValue>(this).
  template <auto Method, class C>
  static Delegate Bind(C* target) {
    Delegate d;
    d.target_ = const_cast<void*>(static_cast<const void*>(target));
    d.thunk_ = [](void* t, Args... a) -> R { return (static_cast<C*>(t)->*Method)(std::forward<Args>(a)...); };
    d.method_ = MethodKey<Method>();
    return d;
  }

  // A callable owned by the delegate (lambdas in tests and glue code). Each From() call makes a
  // distinct listener; copies of that delegate compare equal to it.
  template <class F>
  static Delegate From(F&& f) {
    Delegate d;
    auto holder = std::make_shared<std::function<R(Args...)>>(std::forward<F>(f));
    d.owned_ = holder;
    d.target_ = holder.get();
    d.thunk_ = [](void* t, Args... a) -> R { return (*static_cast<std::function<R(Args...)>*>(t))(std::forward<Args>(a)...); };
    d.method_ = nullptr;
    return d;
  }

  // A plain function.
  template <auto Fn>
  static Delegate Function() {
    Delegate d;
    d.target_ = nullptr;
    d.thunk_ = [](void*, Args... a) -> R { return Fn(std::forward<Args>(a)...); };
    d.method_ = MethodKey<Fn>();
    return d;
  }

  R operator()(Args... args) const { return thunk_(target_, std::forward<Args>(args)...); }
  explicit operator bool() const { return thunk_ != nullptr; }
  bool operator==(const Delegate& o) const {
    return target_ == o.target_ && method_ == o.method_ && (method_ != nullptr || thunk_ == o.thunk_);
  }
  void* Target() const { return target_; }

 private:
  template <auto M>
  static const void* MethodKey() {
    static const char key = 0;  // one address per bound method
    return &key;
  }

  void* target_ = nullptr;
  Thunk thunk_ = nullptr;
  const void* method_ = nullptr;
  std::shared_ptr<void> owned_;
};

// Ordered multicast list: subscribing twice delivers twice; unsubscribing removes the last
// equal entry; invocation walks a snapshot so listeners may change the list while called.
template <class... Args>
class MulticastDelegate {
 public:
  using Listener = Delegate<void(Args...)>;
  void Subscribe(const Listener& l) { list_.push_back(l); }
  void Unsubscribe(const Listener& l) {
    for (size_t i = list_.size(); i-- > 0;) {
      if (list_[i] == l) {
        list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }
  void Invoke(Args... args) const {
    if (list_.empty()) return;
    auto snapshot = list_;
    for (const auto& l : snapshot) l(args...);
  }
  bool Empty() const { return list_.empty(); }
  size_t Count() const { return list_.size(); }
  void Clear() { list_.clear(); }

 private:
  std::vector<Listener> list_;
};

}  // namespace gobble
