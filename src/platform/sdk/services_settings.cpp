/*
 * Turns the services settings text into a checked document and hands out readers for its sections.
 * Loading reads the file and passes the text to parsing, which walks the top-level keys and lets
 * each section's owner validate its part. Failures are added to the caller's problem list rather
 * than thrown, and a usable document, empty at worst, comes back either way.
 */
#include "platform/sdk/services_settings.h"

#include <fstream>
#include <sstream>

#include "platform/json/json_text.h"

namespace gobble {

namespace fs = std::filesystem;

SettingsReader ServicesSettings::Section(const std::string& name, SettingsProblems& scratch) const {
  // Static because the reader keeps a pointer to its node, which a local object would leave
  // dangling. For the same reason a reader of a found section must not outlive these settings.
  static const nlohmann::json empty = nlohmann::json::object();
  auto it = document_.find(name);
  const nlohmann::json& node = it == document_.end() ? empty : *it;
  return SettingsReader(node, file_, "$." + name, scratch);
}

fs::path ChooseServicesFile(const fs::path& dataDir, const fs::path& contentDir, const fs::path& overrideFile) {
  if (!overrideFile.empty()) return overrideFile;
  std::error_code ec;
  fs::path inData = dataDir / kServicesFileName;
  // With no data folder the joined path would be a bare file name, looked up in the current
  // directory, hence the empty test. The error code makes a failed lookup count as absent instead
  // of throwing.
  if (!dataDir.empty() && fs::exists(inData, ec)) return inData;
  return contentDir / kServicesFileName;
}

ServicesSettings LoadServicesSettings(const fs::path& file, SettingsProblems& problems) {
  const std::string shown = file.string();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problems.push_back({shown, "$", "file not found"});
    return ServicesSettings(nlohmann::json::object(), shown);
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseServicesSettings(text.str(), shown, problems);
}

ServicesSettings ParseServicesSettings(std::string_view text, const std::string& shown, SettingsProblems& problems) {
  JsonTextResult parsed = ParseJsonText(text);
  if (!parsed.value) {
    problems.push_back({shown, "$", "not valid JSON: " + parsed.error});
    return ServicesSettings(nlohmann::json::object(), shown);
  }
  nlohmann::json doc = std::move(*parsed.value);
  SettingsReader root(doc, shown, "$", problems);
  if (!doc.is_object()) {
    root.ProblemHere("expected an object");
    return ServicesSettings(nlohmann::json::object(), shown);
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    // A top-level "comment" key is allowed without an owner, and its value may be of any type.
    if (it.key() == "comment") continue;
    const ServiceSection* owner = nullptr;
    for (const ServiceSection& s : ServiceSections())
      if (s.name == it.key()) owner = &s;
    if (!owner) {
      root.Problem(TextExcerpt(it.key()), "unknown key (no service has this section)");
      continue;
    }
    if (!it->is_object()) {
      root.Problem(it.key(), "expected an object");
      continue;
    }
    owner->validate(SettingsReader(*it, shown, "$." + it.key(), problems));
  }
  // The document is kept whole even when sections had problems; later reads fall back value by
  // value. The move comes last because root points into doc.
  return ServicesSettings(std::move(doc), shown);
}

}  // namespace gobble
