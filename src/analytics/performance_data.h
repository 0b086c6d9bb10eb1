#pragma once
// One quality profile of the device performance handler.
#include <utility>

namespace gobble {

struct PerformanceData {
  int QualityIndex = 0;
  float CamFarClipPlane = 300;  // carried, not applied
  bool ObjectShouldRotate = false;  // carried, not read
  std::pair<float, float> MinMaxFramesRate{30, 30};
  std::pair<float, float> MinMaxTargetRes{1, 1};

  PerformanceData() = default;
  PerformanceData(int qualityIndex, float farClipPlane, bool rotateObject, std::pair<float, float> minmaxFramesRate,
                  std::pair<float, float> minmaxTargetRes)
      : QualityIndex(qualityIndex),
        CamFarClipPlane(farClipPlane),
        ObjectShouldRotate(rotateObject),
        MinMaxFramesRate(minmaxFramesRate),
        MinMaxTargetRes(minmaxTargetRes) {}
};

}  // namespace gobble
