#pragma once
// A named event parameter of the app-analytics service: text or a number.
#include <string>
#include <variant>

namespace gobble {

struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, double> value;
};

}  // namespace gobble
