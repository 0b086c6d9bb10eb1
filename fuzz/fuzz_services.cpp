// The services settings file: parsing and every service's own section check.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sdk/services_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gobble;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  SettingsProblems problems;
  ServicesSettings settings = ParseServicesSettings(text, "services.json", problems);
  for (const SettingsProblem& p : problems)
    if (p.file != "services.json" || p.message.empty() || p.message.size() > 400) __builtin_trap();  // named, short
  // What loaded is read again the way each service reads its section when it is made.
  for (const ServiceSection& s : ServiceSections()) {
    SettingsProblems scratch;
    s.validate(settings.Section(s.name, scratch));
  }
  return 0;
}
