#pragma once
// What the ad networks hand over when an impression is paid.
#include <cstdint>
#include <string>

namespace gobble {

// The mediation network's impression record.
struct MediationAdInfo {
  double Revenue = 0;  // US dollars
  std::string NetworkName;
  std::string AdUnitIdentifier;
  std::string AdFormat;  // the network's own text, e.g. "INTER"
  std::string ToString() const;
};

// The second network's paid event.
struct AdPaidValue {
  int64_t Value = 0;  // micros
  std::string CurrencyCode;
  std::string ToString() const;
};

}  // namespace gobble
