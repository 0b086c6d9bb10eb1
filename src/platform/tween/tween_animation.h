#pragma once
// A tween authored in scene data and attached to the object it animates: screens that pop in
// when shown, idle floating, flashes. It keeps its tween after completion, so it can be rewound
// to its start state or restarted; the tween goes when the component does.
#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/math/vec.h"
#include "platform/tween/tween_manager.h"

namespace gobble {

class TweenAnimation : public Component {
  GOBBLE_COMPONENT(TweenAnimation)

 public:
  enum class Property : uint8_t {
    Move,           // world position
    LocalMove,      // local position
    Rotate,         // world Euler degrees, whole turns kept (0 to 360 spins once)
    LocalRotate,    // local Euler degrees, whole turns kept
    Scale,          // local scale
    ShakePosition,  // local position shake; endValue is the strength
    Custom,         // built by `custom` (fades, colours, interface properties)
  };

  Property property = Property::LocalMove;
  Vec3 endValue;
  bool relative = false;
  bool useFrom = false;  // transform properties; a custom builder sets its own start
  Vec3 fromValue;
  float duration = 1.0f;
  Ease ease = kDefaultEase;
  bool useCurve = false;
  AnimationCurve curve;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  std::string id;
  bool autoPlay = true;          // plays when first enabled
  bool restartOnEnable = false;  // every later enable plays it again from the start
  bool ignoreTimeScale = false;
  int vibrato = 10;
  float randomness = 90.0f;
  bool fadeOut = true;
  // For Property::Custom: makes the tween; the options above are applied to what it returns.
  std::function<TweenHandle(TweenManager&, TweenAnimation&)> custom;

  // The current tween (inactive before the first play and after a kill).
  TweenHandle tween() const { return state_.handle; }
  bool IsPlaying() const { return state_.handle.IsPlaying(); }
  void Play();
  void Pause() { state_.handle.Pause(); }
  // From the start values again (a new tween when the old one was killed).
  void Restart();
  // Back to the start values, stopped.
  void Rewind() { state_.handle.Rewind(); }
  void Complete() { state_.handle.Complete(); }
  void Kill(bool complete = false) { state_.handle.Kill(complete); }

  void OnEnable() override;
  void OnDestroy() override;

 private:
  TweenHandle Build();

  // Runtime state is not part of the authored data: a clone starts without a tween.
  struct RuntimeState {
    TweenHandle handle;
    bool enabledBefore = false;
    RuntimeState() = default;
    RuntimeState(const RuntimeState&) {}
    RuntimeState& operator=(const RuntimeState&) { return *this; }
  };
  RuntimeState state_;
};

}  // namespace gobble
