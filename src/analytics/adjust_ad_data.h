#pragma once
// One ad impression as the attribution event reports it.
#include <string>

namespace gobble {

struct AdjustAdData {
  std::string Platform;
  std::string Source;
  std::string UnitName;
  std::string Format;
  std::string Placement;
  std::string Revenue;
  std::string Currency;
};

}  // namespace gobble
