#pragma once
// Stand-ins for the views the hunger meter drives: three bars held in 0..1 like the meter's
// sliders, and a hunger screen that remembers what it was asked to show.
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/math/mathf.h"
#include "screens/hunger_view.h"
#include "screens/meter_view.h"

namespace gobble::testing {

class FakeMeterView : public IMeterView {
 public:
  RectTransform* Canvas() const override { return nullptr; }
  float White() const override { return white; }
  void SetWhite(float v) override { white = Clamp01(v); }
  float Green() const override { return green; }
  void SetGreen(float v) override { green = Clamp01(v); }
  float Red() const override { return red; }
  void SetRed(float v) override { red = Clamp01(v); }
  float white = 0, green = 0, red = 0;
};

class FakeHungerView : public Object, public IHungerView {
 public:
  void Bg() override { calls.push_back("Bg"); }
  void Claim() override { calls.push_back("Claim"); }
  void Activate() override { calls.push_back("Activate"); }
  void Extra(bool on) override { calls.push_back(on ? "Extra" : "-Extra"); }
  void Continue(bool on) override { calls.push_back(on ? "Continue" : "-Continue"); }
  bool IsPoppableAvailable() override {
    calls.push_back("Poppable");
    return popupShows;
  }
  bool popupShows = false;
  std::vector<std::string> calls;
};

}  // namespace gobble::testing
