#pragma once
// The hidden debug console: held down long enough on its hot spot, it opens. The hot spot's
// pointer-down and pointer-up set Tapping.
#include "platform/engine/component.h"

namespace gobble {

class DebugManager : public Component {
  GOBBLE_COMPONENT(DebugManager)
 public:
  // Scene data.
  GameObject* _debugConsole = nullptr;  // inactive at first
  float _holdDuration = 2.0f;           // seconds

  bool Tapping() const { return _tapping; }
  void SetTapping(bool tapping) { _tapping = tapping; }
  float CurrentHoldingTime() const { return _currentHoldingTime; }

  void Update() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  bool _tapping = false;
  float _currentHoldingTime = 0;
};

}  // namespace gobble
