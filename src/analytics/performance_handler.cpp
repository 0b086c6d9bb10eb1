/*
 * Picks a quality profile from the device's memory and applies its quality level, frame rate and
 * resolution. Awake settles which instance is the live one, and the other callbacks do nothing on
 * a duplicate. Start builds the profiles, applies one, then checks the battery and processor,
 * which may free memory or force a lower profile. Low-memory warnings reach Optimize_OnLowMemory
 * while the handler is enabled.
 */
#include "analytics/performance_handler.h"

#include <algorithm>
#include <cmath>

#include "platform/device/device.h"
#include "platform/engine/world.h"

namespace gobble {

void PerformanceHandler::Awake() {
  // The static flag marks an earlier handler. A duplicate also remembers what it is, so that
  // callbacks still reaching it neither subscribe nor change the device.
  if (hasInitialized) {
    _duplicate = true;
    world().Destroy(&gameObject());
    return;
  }
  hasInitialized = true;
  world().DontDestroyOnLoad(&gameObject());
}

void PerformanceHandler::OnEnable() {
  if (_duplicate) return;
  world().device().lowMemory.Subscribe(Delegate<void()>::Bind<&PerformanceHandler::Optimize_OnLowMemory>(this));
}

void PerformanceHandler::OnDisable() {
  if (_duplicate) return;
  world().device().lowMemory.Unsubscribe(Delegate<void()>::Bind<&PerformanceHandler::Optimize_OnLowMemory>(this));
}

void PerformanceHandler::OnApplicationQuit() {
  // Lets a second game in the same process have a handler; a duplicate must not clear the flag for
  // the live one.
  if (!_duplicate) hasInitialized = false;
}

// The result indexes the six entries of _profiles, so the steps and the table must change
// together. Limits are inclusive: 3072 MB gives 2, 3073 gives 3.
int PerformanceHandler::RamIndex() const {
  const int mb = world().device().systemMemorySize();
  if (mb <= 1024) return 0;
  if (mb <= 2048) return 1;
  if (mb <= 3072) return 2;
  if (mb <= 4096) return 3;
  if (mb <= 6144) return 4;
  return 5;
}

int PerformanceHandler::RamInGB() const {
  const int mb = world().device().systemMemorySize();
  // Rounds up, as devices often report less than their nominal memory: 3000 MB gives 2.93 and so
  // 3.
  return std::clamp(static_cast<int>(std::ceil(static_cast<double>(mb) / 1024.0)), 1, 8);
}

void PerformanceHandler::Start() {
  if (_duplicate) return;
  _profiles = {
      PerformanceData(0, 300, false, {30, 30}, {0.7f, 0.8f}),  PerformanceData(0, 300, false, {30, 30}, {0.7f, 0.85f}),
      PerformanceData(1, 300, false, {60, 60}, {0.7f, 0.85f}), PerformanceData(1, 300, true, {60, 60}, {0.8f, 0.9f}),
      PerformanceData(2, 300, true, {60, 60}, {1, 1}),         PerformanceData(2, 300, true, {60, 60}, {1, 1}),
  };
  Device& d = world().device();
  const Resolution r = d.currentResolution();
  // Taken before SetQuality changes the resolution. SetResolution scales from this, so applying a
  // second profile does not shrink the first one's result.
  DefaultResolution = {static_cast<float>(r.width), static_cast<float>(r.height)};
  CurrentProfile = _profiles[static_cast<size_t>(RamIndex())];
  SetQuality();
  d.SetVSyncCount(0);
  const float battery = d.batteryLevel();
  // A level of 0 or below is not treated as low, since a platform may report an unknown level that
  // way.
  if (battery > 0 && battery <= 0.15f && !d.isCharging()) {
    BatteryWasLow = true;
    Optimize_OnLowMemory();
  } else {
    BatteryWasLow = false;
  }
  const double ghz = static_cast<double>(d.processorFrequency()) / 1000.0;
  // For example, 2000 MHz with four cores and 4096 MB drops from profile 3 to 1: 30 frames and a
  // factor of 0.85. Indexes 0 and 1 are left out, so this cannot raise a profile.
  if (ghz < 2.25 && d.processorCount() <= 4 && RamIndex() >= 2) {
    CurrentProfile = _profiles[1];
    SetQuality();
  }
}

void PerformanceHandler::SetQuality() {
  world().device().SetQualityLevel(CurrentProfile.QualityIndex);
  // Only the upper end of each range is applied, here and for the resolution.
  SetTargetFrameRate(static_cast<int>(CurrentProfile.MinMaxFramesRate.second));
  SetResolution(CurrentProfile.MinMaxTargetRes.second);
}

void PerformanceHandler::SetTargetFrameRate(int targetFPS) {
  Device& d = world().device();
  if (d.targetFrameRate() != targetFPS) d.SetTargetFrameRate(targetFPS);
}

void PerformanceHandler::SetResolution(float factor) {
  // Factor 1 leaves the present resolution as it is; it does not restore the default.
  if (factor == 1) return;
  // Truncated to whole pixels: 1080 by 2400 at 0.85 gives 918 by 2040.
  const int width = static_cast<int>(DefaultResolution.first * factor);
  const int height = static_cast<int>(factor * DefaultResolution.second);
  Device& d = world().device();
  d.SetResolution(width, height, true);
  d.SetRenderingResolution(width, height);
  ++_clears;
}

void PerformanceHandler::Optimize_OnLowMemory() {
  // Fewer physics steps, 40 a second; the setting stays after the memory has been freed.
  world().time().fixedDeltaTime = 0.025f;
  world().device().UnloadUnusedAssets();
  world().device().CollectGarbage();
}

void FPS_test::Update() { world().device().SetTargetFrameRate(fps); }

}  // namespace gobble
