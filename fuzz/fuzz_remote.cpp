// The remote-configuration values as served: the JSON object, then every value read as each
// type the game asks for. A value of the wrong type may only be refused with ConfigValueError,
// with a short message (the served text is never quoted whole), and a number read must be finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "platform/sdk/local_remote_config.h"
#include "platform/sdk/remote_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gobble;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::map<std::string, std::string> values;
  std::string why;
  if (!ParseServedValues(text, values, why)) {
    if (why.empty() || why.size() > 400) __builtin_trap();  // a short reason, never the input
    return 0;
  }
  for (const auto& [key, served] : values) {
    ConfigValue v(served, ConfigValueSource::Remote);
    auto refused = [](const ConfigValueError& e) {
      if (std::strlen(e.what()) > 120) __builtin_trap();
    };
    try {
      (void)v.BooleanValue();
    } catch (const ConfigValueError& e) {
      refused(e);
    }
    try {
      (void)v.LongValue();
    } catch (const ConfigValueError& e) {
      refused(e);
    }
    try {
      if (!std::isfinite(v.DoubleValue())) __builtin_trap();
    } catch (const ConfigValueError& e) {
      refused(e);
    }
  }
  return 0;
}
