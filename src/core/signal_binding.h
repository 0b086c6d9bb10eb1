#pragma once
// Binds a component's signal handler as a bus listener: BindSignal<&LevelSpawner::RefreshLevel>(this).
// The signal type comes from the handler's parameter.
#include "core/signal_bus.h"

namespace gobble {

namespace detail {
template <class C, class S>
S SignalParameterOf(void (C::*)(S));
}  // namespace detail

template <auto Method, class C>
auto BindSignal(C* self) {
  using S = decltype(detail::SignalParameterOf(Method));
  return SignalListener<S>::template Bind<Method>(self);
}

}  // namespace gobble
