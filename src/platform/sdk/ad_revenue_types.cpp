/*
 * Turns the two ad payment records into one-line text.
 */
#include "platform/sdk/ad_revenue_types.h"

#include "platform/device/number_format.h"

namespace gobble {

std::string MediationAdInfo::ToString() const {
  return "[MediationAdInfo adUnitIdentifier: " + AdUnitIdentifier + ", adFormat: " + AdFormat + ", networkName: " + NetworkName +
         ", revenue: " + FormatGeneral(Revenue) + "]";
}

// The micros are not divided: 1500000 with USD reads "1500000 USD".
std::string AdPaidValue::ToString() const { return std::to_string(Value) + " " + CurrencyCode; }

}  // namespace gobble
