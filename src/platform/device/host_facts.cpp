/*
 * Fills the caller's DeviceFacts from sysconf, /sys and /proc, one independent probe after
 * another. A failed memory, count or frequency probe leaves its field as the caller set it, while
 * platform, SDK level and battery are overwritten first.
 */
#include "platform/device/host_facts.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace gobble {

namespace {

// A file that can't be opened gives an empty string, so callers test for emptiness instead of
// handling an error.
std::string FirstLine(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

void ReadHostFacts(DeviceFacts& facts) {
  facts.platform = RuntimePlatform::LinuxPlayer;
  facts.androidSdkLevel = 0;
  // Multiplied as long long and capped at 1 << 30 so the cast to int fits: 4194304 pages of 4096
  // bytes give 16384.
  if (long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGE_SIZE); pages > 0 && size > 0)
    facts.systemMemorySize = static_cast<int>(std::min<long long>(static_cast<long long>(pages) * size / (1024 * 1024), 1 << 30));
  if (long n = ::sysconf(_SC_NPROCESSORS_ONLN); n > 0) facts.processorCount = static_cast<int>(n);
  // The highest clock the processor reports, in MHz.
  std::string khz = FirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
  // Digits only, at most nine of them, so std::stol can't throw; "3600000" becomes 3600.
  if (!khz.empty() && std::all_of(khz.begin(), khz.end(), ::isdigit) && khz.size() < 10) {
    facts.processorFrequency = static_cast<int>(std::stol(khz) / 1000);
  } else {
    std::ifstream cpu("/proc/cpuinfo");
    for (std::string line; std::getline(cpu, line);)
      if (line.rfind("cpu MHz", 0) == 0) {
        if (auto colon = line.find(':'); colon != std::string::npos) {
          std::istringstream v(line.substr(colon + 1));
          double mhz = 0;
          if (v >> mhz && mhz > 0 && mhz < 100000) facts.processorFrequency = static_cast<int>(mhz);
        }
        // Later processors' lines are not consulted, even if this one held no usable value.
        break;
      }
  }
  facts.batteryLevel = 0;
  facts.batteryStatus = BatteryStatus::Unknown;
  std::error_code ec;
  // With the error_code, a missing directory gives an empty loop instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/power_supply", ec)) {
    if (FirstLine(entry.path() / "type") != "Battery") continue;
    std::string capacity = FirstLine(entry.path() / "capacity");
    // An entry without a usable percentage is passed over and the search goes on to the next.
    if (capacity.empty() || capacity.size() > 3 || !std::all_of(capacity.begin(), capacity.end(), ::isdigit)) continue;
    facts.batteryLevel = std::clamp(std::stoi(capacity), 0, 100) / 100.0f;
    std::string status = FirstLine(entry.path() / "status");
    facts.batteryStatus = status == "Charging"       ? BatteryStatus::Charging
                          : status == "Full"         ? BatteryStatus::Full
                          : status == "Not charging" ? BatteryStatus::NotCharging
                                                     : BatteryStatus::Discharging;
    break;
  }
}

}  // namespace gobble
