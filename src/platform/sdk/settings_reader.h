#pragma once
// Typed, validating reads of the services settings file. Every problem is collected as
// "FILE: JSON-PATH: what is wrong", like the content files, so a check lists them all.
#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gobble {

struct SettingsProblem {
  std::string file;
  std::string path;
  std::string message;
  std::string Text() const { return file + ": " + path + ": " + message; }
};

using SettingsProblems = std::vector<SettingsProblem>;

// A view of one JSON object with its path ("$.remoteConfig.fetch"). Absent keys give the
// fallback silently (every setting has a default); a present key of the wrong type or out of
// range is a problem and gives the fallback.
class SettingsReader {
 public:
  SettingsReader(const nlohmann::json& node, std::string file, std::string path, SettingsProblems& problems)
      : node_(&node), file_(std::move(file)), path_(std::move(path)), problems_(&problems) {}

  const nlohmann::json& node() const { return *node_; }
  const std::string& file() const { return file_; }
  const std::string& path() const { return path_; }
  std::string PathOf(const std::string& key) const { return path_ + "." + key; }
  void Problem(const std::string& key, const std::string& message) const;
  void ProblemHere(const std::string& message) const;

  bool Has(const std::string& key) const;
  bool Bool(const std::string& key, bool fallback) const;
  int Int(const std::string& key, int fallback, int min = -2147483647, int max = 2147483647) const;
  double Number(const std::string& key, double fallback, double min = -1e300, double max = 1e300) const;
  std::string String(const std::string& key, const std::string& fallback) const;
  // One of `choices`; anything else is a problem naming them.
  std::string Choice(const std::string& key, const std::string& fallback, std::initializer_list<const char*> choices) const;
  // A child object; absent reads as empty, a non-object is a problem and reads as empty.
  SettingsReader Object(const std::string& key) const;
  // The elements of a list; absent reads as none, a non-list is a problem and reads as none.
  std::vector<SettingsReader> List(const std::string& key) const;
  // Rejects keys not in `known` (a typo in a setting would otherwise be silently ignored).
  void OnlyKeys(std::initializer_list<const char*> known) const;

 private:
  const nlohmann::json* Field(const std::string& key) const;
  const nlohmann::json* node_;
  std::string file_;
  std::string path_;
  SettingsProblems* problems_;
};

}  // namespace gobble
