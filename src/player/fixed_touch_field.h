#pragma once
// The full-screen touch field: turns the interface's pointer events into the game's global
// touch notifications and the pressed flag.
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/engine/delegate.h"
#include "platform/ui/pointer_events.h"

namespace gobble {

using MouseActions = MulticastDelegate<>;

class FixedTouchField : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
  GOBBLE_COMPONENT(FixedTouchField)
 public:
  Object* _signalBus = nullptr;

  static inline MouseActions OnTouchUp;
  static inline MouseActions OnTouchDown;
  static inline MouseActions OnClick;
  static inline bool Pressed = false;
  static inline bool AllowTouch = false;
  // Back to the state of a fresh start (tests and a new world).
  static void ResetGlobals();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void OnPointerDown(PointerEventData& eventData) override { PointerDown(eventData); }
  void OnPointerUp(PointerEventData& eventData) override { PointerUp(eventData); }
  void OnPointerClick(PointerEventData& eventData) override;
  void PointerDown(const PointerEventData& eventData);
  void PointerUp(const PointerEventData& eventData);
  void OnPointerDownSignal(PointerDownSignal signal);
  void OnPointerUpSignal(PointerUpSignal signal);

 private:
  ISignalObservable* _signalObservable = nullptr;
};

}  // namespace gobble
