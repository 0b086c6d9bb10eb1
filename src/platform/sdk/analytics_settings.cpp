/*
 * Fills two settings structs from a SettingsReader, passing each struct's own defaults and the
 * allowed choices or ranges, and reports a bad collector address or event token as a problem while
 * still reading the rest.
 */
#include "platform/sdk/analytics_settings.h"

#include <cctype>

#include "platform/sdk/http_get.h"

namespace gobble {

AnalyticsSettings ReadAnalyticsSettings(const SettingsReader& r) {
  AnalyticsSettings s;
  r.OnlyKeys({"comment", "mode", "collector", "eventToken", "uploadBatch", "retryMilliseconds", "httpTimeoutMilliseconds"});
  s.mode = r.Choice("mode", s.mode, {"off", "files", "upload"});
  s.collector = r.String("collector", "");
  // Parsed only to check it: the result is dropped, and the text stays in s.collector even when a
  // problem is reported.
  if (!s.collector.empty()) {
    HttpAddress a;
    std::string why;
    if (!ParseHttpAddress(s.collector, a, why)) r.Problem("collector", why);
  }
  s.eventToken = r.String("eventToken", s.eventToken);
  bool tokenOk = s.eventToken.size() == 6;
  // Without the cast a byte beyond ASCII could be a negative char, for which islower and isdigit
  // are undefined.
  for (char c : s.eventToken) tokenOk = tokenOk && (std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)));
  if (!tokenOk) {
    r.Problem("eventToken", "expected six lowercase letters or digits");
    // The rejected text is not kept: "Gbl3vt" has six characters but fails on its capital, so the
    // default token is returned.
    s.eventToken = AnalyticsSettings{}.eventToken;
  }
  s.uploadBatch = r.Int("uploadBatch", s.uploadBatch, 1, 10000);
  s.retryMilliseconds = r.Int("retryMilliseconds", s.retryMilliseconds, 1, 600000);
  s.httpTimeoutMilliseconds = r.Int("httpTimeoutMilliseconds", s.httpTimeoutMilliseconds, 1, 600000);
  return s;
}

DeviceSettings ReadDeviceSettings(const SettingsReader& r) {
  DeviceSettings s;
  r.OnlyKeys({"comment", "systemMemorySize", "processorFrequency", "processorCount", "batteryLevel", "charging"});
  s.systemMemorySize = r.Int("systemMemorySize", s.systemMemorySize, 1, 1 << 24);
  s.processorFrequency = r.Int("processorFrequency", s.processorFrequency, 1, 100000);
  s.processorCount = r.Int("processorCount", s.processorCount, 1, 4096);
  s.batteryLevel = r.Number("batteryLevel", s.batteryLevel, -1, 1);
  s.charging = r.Bool("charging", s.charging);
  return s;
}

}  // namespace gobble
