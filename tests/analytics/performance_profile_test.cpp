/*
 * Gives a PerformanceHandler made-up device facts and reads back what it set: quality, frame rate,
 * screen width, fixed time step and freed memory. The facts are written before the handler is
 * created, and one frame runs before anything is checked. A static flag marks that a handler has
 * initialised, so each rig clears it at both ends.
 */
#include <gtest/gtest.h>

#include "analytics/performance_handler.h"
#include "platform/device/device.h"
#include "platform/engine/world.h"

namespace gobble {
namespace {

struct Rig {
  World world{1};
  PerformanceHandler* handler = nullptr;
  explicit Rig(DeviceFacts facts) {
    // A flag left set by an earlier rig would make this handler count as a second one, and a
    // second one is removed.
    PerformanceHandler::hasInitialized = false;
    world.device().facts() = facts;
    handler = world.CreateGameObject("Performance")->AddComponent<PerformanceHandler>();
    world.Step(1.0f / 60);
  }
  ~Rig() { PerformanceHandler::hasInitialized = false; }
};

// The defaults describe a full battery, so tests of memory and processor are not disturbed by the
// low-battery path. A display 1000 px wide makes factors easy to read: 0.85 gives 850.
DeviceFacts Facts(int mb, int mhz, int cores, float battery = 1, BatteryStatus status = BatteryStatus::Discharging) {
  DeviceFacts f;
  f.systemMemorySize = mb;
  f.processorFrequency = mhz;
  f.processorCount = cores;
  f.batteryLevel = battery;
  f.batteryStatus = status;
  f.displayResolution = {1000, 2000, 60};
  return f;
}

TEST(PerformanceProfile, MemoryClassPicksTheProfileAndWeakProcessorsLowerIt) {
  // Lowering changes quality and frame rate but not the width: 3072 MB normally gives 1, 60 and
  // 850, and with four cores at 2000 MHz it gives 0, 30 and 850. A low clock alone is not enough,
  // as the row with eight cores at 1800 MHz shows.
  struct Case {
    const char* name;
    DeviceFacts facts;
    int quality, fps, width;  // screen width after the factor of the 1000 px display; 0: left as it was
  } cases[] = {
      {"1 GB", Facts(1024, 3000, 8), 0, 30, 800},
      {"2 GB", Facts(2048, 3000, 8), 0, 30, 850},
      {"3 GB", Facts(3072, 3000, 8), 1, 60, 850},
      {"4 GB", Facts(4096, 3000, 8), 1, 60, 900},
      {"6 GB: factor 1 leaves the screen", Facts(6144, 3000, 8), 2, 60, 0},
      {"12 GB", Facts(12288, 3000, 8), 2, 60, 0},
      {"3 GB, 2.0 GHz quad core: lowered to profile 1", Facts(3072, 2000, 4), 0, 30, 850},
      {"2 GB, 2.0 GHz quad core: no lowering below class 2", Facts(2048, 2000, 4), 0, 30, 850},
      {"8 GB, 1.8 GHz with eight cores keeps its class", Facts(8192, 1800, 8), 2, 60, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.facts);
    Device& d = rig.world.device();
    EXPECT_EQ(d.qualityLevel(), c.quality);
    EXPECT_EQ(d.targetFrameRate(), c.fps);
    // 540 is the width the device reports when the handler sets none; it is unrelated to the 1000
    // px in the facts.
    EXPECT_EQ(d.screenWidth(), c.width ? c.width : 540);
    EXPECT_EQ(d.vSyncCount(), 0);
    EXPECT_EQ(rig.handler->DefaultResolution.first, 1000);  // captured before any scaling
  }
}

TEST(PerformanceProfile, LowBatteryWhileDischargingFreesMemoryAtStart) {
  // The rows place the limit at or above 0.15 and below 0.20, and a low level counts only while
  // discharging.
  struct Case {
    float level;
    BatteryStatus status;
    bool low;
  } cases[] = {
      {0.10f, BatteryStatus::Discharging, true},
      {0.10f, BatteryStatus::Charging, false},
      {0.15f, BatteryStatus::Discharging, true},
      {0.20f, BatteryStatus::Discharging, false},
      {0.0f, BatteryStatus::Unknown, false},  // not available
  };
  for (const Case& c : cases) {
    Rig rig(Facts(8192, 3000, 8, c.level, c.status));
    // The value is static and the second row expects false after the first left it true, so each
    // new handler has to write it again.
    EXPECT_EQ(PerformanceHandler::BatteryWasLow, c.low);
    EXPECT_EQ(rig.world.device().unloadUnusedAssetsCount(), c.low ? 1 : 0);
    EXPECT_FLOAT_EQ(rig.world.time().fixedDeltaTime, c.low ? 0.025f : 1.0f / 60.0f);
  }
}

TEST(PerformanceProfile, OneHandlerForTheRunAndLowMemoryWarningsFreeMemory) {
  Rig rig(Facts(8192, 3000, 8));
  GameObject* second = rig.world.CreateGameObject("Performance 2");
  second->AddComponent<PerformanceHandler>();
  rig.world.Step(1.0f / 60);
  EXPECT_EQ(rig.world.Find("Performance 2"), nullptr);
  EXPECT_NE(rig.world.Find("Performance"), nullptr);
  // The battery is full, so nothing was freed at start and both counts of 1 come from this
  // warning.
  rig.world.device().NotifyLowMemory();
  EXPECT_EQ(rig.world.device().unloadUnusedAssetsCount(), 1);
  EXPECT_EQ(rig.world.device().garbageCollectionCount(), 1);
}

}  // namespace
}  // namespace gobble
