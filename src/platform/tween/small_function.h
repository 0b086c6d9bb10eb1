#pragma once
// A move-only callable that keeps closures of up to `Capacity` bytes inline, so storing a
// typical callback (a few captured pointers, or a std::function) costs no heap allocation.
// Larger closures go to the heap.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace gobble {

template <class Signature, size_t Capacity = 48>
class SmallFunction;

template <class R, class... A, size_t Capacity>
class SmallFunction<R(A...), Capacity> {
 public:
  SmallFunction() = default;
  SmallFunction(std::nullptr_t) {}
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, SmallFunction> && std::is_invocable_r_v<R, std::decay_t<F>&, A...>)
  SmallFunction(F&& f) {  // NOLINT: converting like std::function
    Emplace(std::forward<F>(f));
  }
  SmallFunction(SmallFunction&& o) noexcept { TakeFrom(o); }
  SmallFunction& operator=(SmallFunction&& o) noexcept {
    if (this != &o) {
      Reset();
      TakeFrom(o);
    }
    return *this;
  }
  SmallFunction(const SmallFunction&) = delete;
  SmallFunction& operator=(const SmallFunction&) = delete;
  ~SmallFunction() { Reset(); }

  template <class F>
  void Emplace(F&& f) {
    using Fn = std::decay_t<F>;
    Reset();
    if constexpr (kFitsInline<Fn>) {
      ::new (static_cast<void*>(buf_)) Fn(std::forward<F>(f));
      ops_ = &kInlineOps<Fn>;
    } else {
      Fn* p = new Fn(std::forward<F>(f));
      ::new (static_cast<void*>(buf_)) Fn*(p);
      ops_ = &kHeapOps<Fn>;
    }
  }

  void Reset() {
    if (ops_) {
      ops_->destroy(buf_);
      ops_ = nullptr;
    }
  }
  explicit operator bool() const { return ops_ != nullptr; }
  // True when the closure did not fit inline (tests and benchmarks check this).
  bool OnHeap() const { return ops_ && ops_->heap; }

  R operator()(A... args) { return ops_->invoke(buf_, std::forward<A>(args)...); }

 private:
  struct Ops {
    R (*invoke)(void*, A&&...);
    void (*move)(void* dst, void* src) noexcept;  // move-constructs into dst, destroys src
    void (*destroy)(void*) noexcept;
    bool heap;
  };

  template <class Fn>
  static constexpr bool kFitsInline = sizeof(Fn) <= Capacity && alignof(Fn) <= alignof(std::max_align_t) &&
                                      std::is_nothrow_move_constructible_v<Fn>;

  template <class Fn>
  static constexpr Ops kInlineOps = {
      [](void* s, A&&... a) -> R { return (*static_cast<Fn*>(s))(std::forward<A>(a)...); },
      [](void* d, void* s) noexcept {
        ::new (d) Fn(std::move(*static_cast<Fn*>(s)));
        static_cast<Fn*>(s)->~Fn();
      },
      [](void* s) noexcept { static_cast<Fn*>(s)->~Fn(); },
      false,
  };
  template <class Fn>
  static constexpr Ops kHeapOps = {
      [](void* s, A&&... a) -> R { return (**static_cast<Fn**>(s))(std::forward<A>(a)...); },
      [](void* d, void* s) noexcept { ::new (d) Fn*(*static_cast<Fn**>(s)); },
      [](void* s) noexcept { delete *static_cast<Fn**>(s); },
      true,
  };

  void TakeFrom(SmallFunction& o) noexcept {
    if (!o.ops_) return;
    o.ops_->move(buf_, o.buf_);
    ops_ = o.ops_;
    o.ops_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char buf_[Capacity];
  const Ops* ops_ = nullptr;
};

}  // namespace gobble
