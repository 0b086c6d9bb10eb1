// The remote-configuration values as served: the JSON object, then every value read as each
// type the game asks for. A value of the wrong type may only be refused with ConfigValueError.
#include <cstddef>
#include <cstdint>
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
    try {
      (void)v.BooleanValue();
    } catch (const ConfigValueError&) {
    }
    try {
      (void)v.LongValue();
    } catch (const ConfigValueError&) {
    }
    try {
      (void)v.DoubleValue();
    } catch (const ConfigValueError&) {
    }
  }
  return 0;
}
