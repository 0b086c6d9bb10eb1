#pragma once
// The services settings file: how every outside service behaves in this run (one section per
// service, e.g. "remoteConfig"). Read from --services FILE, else DATA/services.json when
// present, else the shipped content/services.json.
//
// A service owns its section: it lists it in service_sections.cpp with one function that both
// validates the section (at load and by --check-content) and gives its values (when the
// service is made), so the two can never disagree.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sdk/settings_reader.h"

namespace gobble {

struct ServiceSection {
  std::string name;  // the top-level key, e.g. "remoteConfig"
  std::function<void(const SettingsReader& section)> validate;
};

// Every section a service owns; listed in service_sections.cpp.
const std::vector<ServiceSection>& ServiceSections();

inline constexpr const char* kServicesFileName = "services.json";

class ServicesSettings {
 public:
  ServicesSettings() = default;  // no file: every service on its defaults
  ServicesSettings(nlohmann::json document, std::string file) : document_(std::move(document)), file_(std::move(file)) {}

  const std::string& file() const { return file_; }
  // The named section (an empty object when the file has none). The file was validated at
  // load; a problem found while reading goes to `scratch`.
  SettingsReader Section(const std::string& name, SettingsProblems& scratch) const;

 private:
  nlohmann::json document_ = nlohmann::json::object();
  std::string file_ = kServicesFileName;
};

// `overrideFile` when given, else DATA/services.json when it exists, else CONTENT/services.json.
std::filesystem::path ChooseServicesFile(const std::filesystem::path& dataDir, const std::filesystem::path& contentDir,
                                         const std::filesystem::path& overrideFile);

// Reads and validates the file: a missing or malformed file, a key no service owns, a wrong
// type or value, each is a problem naming the file and the JSON path.
ServicesSettings LoadServicesSettings(const std::filesystem::path& file, SettingsProblems& problems);
// The same for text already read; `shown` is the file name the problems carry.
ServicesSettings ParseServicesSettings(std::string_view text, const std::string& shown, SettingsProblems& problems);

}  // namespace gobble
