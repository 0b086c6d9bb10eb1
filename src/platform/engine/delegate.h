#pragma once
// Equality-comparable callbacks. A listener is "the same" as another when it has the same
// target object and the same method, which is what unsubscribing relies on.
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace gobble {

template <class Sig>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
 public:
  using Thunk = R (*)(void* target, Args... args);
  // Calls `count` delegates from `first` on, all of one kind (the same method on the same
  // class, or the same callable type: equal RunnerOf()), with the method inline for each
  // target and no indirect call per delegate. Only for void callbacks whose arguments can be
  // handed to several calls (no rvalue references); others have none.
  template <class A>
  using RunArg = std::conditional_t<std::is_lvalue_reference_v<A>, A, const A&>;
  using Runner = void (*)(const Delegate* first, std::size_t count, RunArg<Args>... args);
  static constexpr bool kRunnable = std::is_void_v<R> && (!std::is_rvalue_reference_v<Args> && ...);

  Delegate() = default;

  // A member function bound to an object: Delegate<void(int)>::Bind<&Foo::OnValue>(this).
  template <auto Method, class C>
  static Delegate Bind(C* target) {
    Delegate d;
    d.target_ = const_cast<void*>(static_cast<const void*>(target));
    d.thunk_ = [](void* t, Args... a) -> R { return (static_cast<C*>(t)->*Method)(std::forward<Args>(a)...); };
    d.method_ = MethodKey<Method>();
    if constexpr (kRunnable) d.runner_ = &MethodRun<Method, C>;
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
    if constexpr (kRunnable) d.runner_ = &FunctionObjectRun;
    return d;
  }

  // A plain function.
  template <auto Fn>
  static Delegate Function() {
    Delegate d;
    d.target_ = nullptr;
    d.thunk_ = [](void*, Args... a) -> R { return Fn(std::forward<Args>(a)...); };
    d.method_ = MethodKey<Fn>();
    if constexpr (kRunnable) d.runner_ = &FunctionRun<Fn>;
    return d;
  }

  R operator()(Args... args) const { return thunk_(target_, std::forward<Args>(args)...); }
  explicit operator bool() const { return thunk_ != nullptr; }
  bool operator==(const Delegate& o) const {
    return target_ == o.target_ && method_ == o.method_ && (method_ != nullptr || thunk_ == o.thunk_);
  }
  void* Target() const { return target_; }
  // Null for an empty delegate and for callbacks that can't be walked by runs.
  Runner RunnerOf() const { return runner_; }

 private:
  // Each call gets its own copy of a by-value argument, as through operator().
  template <auto Method, class C>
  static void MethodRun(const Delegate* d, std::size_t count, RunArg<Args>... a) {
    for (const Delegate* end = d + count; d != end; ++d) (static_cast<C*>(d->target_)->*Method)(a...);
  }
  static void FunctionObjectRun(const Delegate* d, std::size_t count, RunArg<Args>... a) {
    for (const Delegate* end = d + count; d != end; ++d) (*static_cast<std::function<R(Args...)>*>(d->target_))(a...);
  }
  template <auto Fn>
  static void FunctionRun(const Delegate*, std::size_t count, RunArg<Args>... a) {
    for (std::size_t i = 0; i < count; ++i) Fn(a...);
  }

  template <auto M>
  static const void* MethodKey() {
    static const char key = 0;  // one address per bound method
    return &key;
  }

  void* target_ = nullptr;
  Thunk thunk_ = nullptr;
  const void* method_ = nullptr;
  Runner runner_ = nullptr;
  std::shared_ptr<void> owned_;
};

// Ordered multicast list: subscribing twice delivers twice; unsubscribing removes the last
// equal entry; invocation walks the list as it was when invoked, so listeners may change it
// while called. The walked list is shared, not copied: a change made while it is walked goes
// to a fresh copy, so an invocation never allocates.
template <class... Args>
class MulticastDelegate {
 public:
  using Listener = Delegate<void(Args...)>;
  void Subscribe(const Listener& l) { Writable().push_back(l); }
  void Unsubscribe(const Listener& l) {
    if (!list_) return;
    for (size_t i = list_->size(); i-- > 0;) {
      if ((*list_)[i] == l) {
        auto& items = Writable();
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }
  void Invoke(Args... args) const {
    if (!list_ || list_->empty()) return;
    const std::shared_ptr<const std::vector<Listener>> walked = list_;
    for (const auto& l : *walked) l(args...);
  }
  bool Empty() const { return !list_ || list_->empty(); }
  size_t Count() const { return list_ ? list_->size() : 0; }
  void Clear() {
    if (list_) Writable().clear();
  }

 private:
  std::vector<Listener>& Writable() {
    if (!list_)
      list_ = std::make_shared<std::vector<Listener>>();
    else if (list_.use_count() > 1)  // walked by an invocation, or shared with a copy of this list
      list_ = std::make_shared<std::vector<Listener>>(*list_);
    return *list_;
  }

  std::shared_ptr<std::vector<Listener>> list_;
};

}  // namespace gobble
