#pragma once
// The "analytics" section of the services settings (where the three analytics services write
// and whether they upload) and the "device" section (the machine facts of a headless run).
#include <string>

#include "platform/sdk/settings_reader.h"

namespace gobble {

struct AnalyticsSettings {
  std::string mode = "files";  // off, files (DATA/analytics/*.jsonl) or upload (files, and posted to the collector)
  std::string collector;       // http://HOST:PORT/PATH for upload
  std::string eventToken = "gbl3vt";  // the attribution event token: six lowercase letters or digits
  int uploadBatch = 50;               // lines per request
  int retryMilliseconds = 500;        // first back-off after a failed upload, doubled up to 30 s
  int httpTimeoutMilliseconds = 2000;
};
AnalyticsSettings ReadAnalyticsSettings(const SettingsReader& r);

// What a headless run says the device is (a window reads the real machine).
struct DeviceSettings {
  int systemMemorySize = 8192;  // MB
  int processorFrequency = 2400;
  int processorCount = 8;
  double batteryLevel = 1;  // 0 or less: unknown
  bool charging = false;
};
DeviceSettings ReadDeviceSettings(const SettingsReader& r);

}  // namespace gobble
