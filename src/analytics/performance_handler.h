#pragma once
// Sizes the rendering to the device at start-up: a quality profile by the device's memory,
// lowered for weak processors, with its frame-rate cap and render-resolution factor; low
// battery and low-memory warnings free memory. One handler lives for the whole run.
#include <utility>
#include <vector>

#include "analytics/performance_data.h"
#include "platform/engine/component.h"

namespace gobble {

class PerformanceHandler : public Component {
  GOBBLE_COMPONENT(PerformanceHandler)
 public:
  std::pair<float, float> DefaultResolution{0, 0};
  bool ResAlreadyOptimzied = false;

  static inline PerformanceData CurrentProfile;
  static inline bool BatteryWasLow = false;
  static inline bool hasInitialized = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnApplicationQuit() override;

  int RamIndex() const;
  void SetQuality();
  void SetTargetFrameRate(int targetFPS);
  void SetResolution(float factor);
  void Optimize_OnLowMemory();
  int RamInGB() const;

  const std::vector<PerformanceData>& profiles() const { return _profiles; }
  // Render target clears done by resolution changes (the front end does the real clear).
  int renderTargetClears() const { return _clears; }

 private:
  bool _duplicate = false;
  std::vector<PerformanceData> _profiles;
  int _clears = 0;
};

// Forces a frame-rate cap every frame (a diagnostic, when a scene carries it).
class FPS_test : public Component {
  GOBBLE_COMPONENT(FPS_test)
 public:
  int fps = 60;
  void Update() override;
};

}  // namespace gobble
