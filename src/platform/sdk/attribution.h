#pragma once
// The attribution service: ad-revenue records and events that carry string callback
// parameters, in the order they were added.
#include <string>
#include <utility>
#include <vector>

namespace gobble {

struct AttributionAdRevenue {
  std::string source;  // "applovin_max_sdk", "admob_sdk"
  double revenue = 0;
  std::string currency;
  std::string network;
  std::string unit;
};

struct AttributionEvent {
  std::string token;
  std::vector<std::pair<std::string, std::string>> callbackParameters;

  explicit AttributionEvent(std::string eventToken) : token(std::move(eventToken)) {}
  void AddCallbackParameter(std::string key, std::string value) { callbackParameters.emplace_back(std::move(key), std::move(value)); }
};

class IAttributionService {
 public:
  virtual ~IAttributionService() = default;
  virtual void TrackAdRevenue(const AttributionAdRevenue& revenue) = 0;
  virtual void TrackEvent(const AttributionEvent& event) = 0;
};

struct AttributionInstance {
  static inline IAttributionService* Instance = nullptr;
};

}  // namespace gobble
