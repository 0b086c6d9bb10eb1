#pragma once
// Walks the meter's prizes in order as the meter slider rises: each prize reached pops and
// sends its coins; the line slides on to the next one.
#include <vector>

#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "platform/engine/component.h"

namespace gobble {

class MeterLine;
class MeterReward;

class MeterRewardsController : public Component {
  GOBBLE_COMPONENT(MeterRewardsController)
 public:
  // Scene data.
  Object* _signalBus = nullptr;
  MeterLine* _line = nullptr;
  std::vector<MeterReward*> _rewards;  // in the order the meter reaches them

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;
  // Bound to the meter slider's value-changed event.
  void OnSliderValueUpdate(float value);

  int index() const { return _index; }

 private:
  ISignalFireable* _signalFireable = nullptr;
  bool _isInitialized = false;
  float _initialValue = 0;
  int _index = 0;
};

}  // namespace gobble
