#pragma once
// Typed, validating reads of content files. Every problem is collected as
// "FILE: JSON-PATH: what is wrong", so a check can list them all instead of the first.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/json/json_text.h"
#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace gobble {

using Json = nlohmann::json;

// Bounds for every content value: far past what a level needs, well inside what the
// simulation can handle (a coordinate of 1e39 is infinite as a float).
inline constexpr float kMaxContentNumber = 1e6f;
inline constexpr float kMaxContentCoordinate = 1e5f;
inline constexpr size_t kMaxContentPoints = 1000;
inline constexpr size_t kMaxContentObjects = 400;
// Food and trash items a level spawns in all (each object's "count" summed): every one is
// a trigger the physics tests against the others that overlap it.
inline constexpr int kMaxLevelPickups = 1000;

struct ContentProblem {
  std::string file;
  std::string path;
  std::string message;
  std::string Text() const { return file + ": " + path + ": " + message; }
};

class ContentProblems {
 public:
  // A message that quotes a long value from the file is cut: the file name and path say where.
  void Add(std::string file, std::string path, std::string message) {
    if (message.size() > kMaxMessage) message = TextExcerpt(message, kMaxMessage);
    list_.push_back({std::move(file), std::move(path), std::move(message)});
  }
  static constexpr size_t kMaxMessage = 240;
  bool Empty() const { return list_.empty(); }
  size_t Count() const { return list_.size(); }
  const std::vector<ContentProblem>& All() const { return list_; }
  std::string Text() const;  // one problem per line

 private:
  std::vector<ContentProblem> list_;
};

// The whole file into `text`; false when it can't be opened.
bool ReadWholeFile(const std::filesystem::path& file, std::string& text);
bool ReadWholeFile(const char* file, std::string& text);

// Reads the file as JSON; a missing or malformed file is a problem ("$" path) and gives nullopt.
std::optional<Json> ReadJsonFile(const std::filesystem::path& file, const std::string& shownName, ContentProblems& problems);

// A view of one JSON object inside a file, with its JSON path ("$.level.speed").
class ContentReader {
 public:
  ContentReader(const Json& node, std::string file, std::string path, ContentProblems& problems)
      : node_(&node), file_(std::move(file)), path_(std::move(path)), problems_(&problems) {}

  const Json& node() const { return *node_; }
  const std::string& file() const { return file_; }
  const std::string& path() const { return path_; }
  std::string PathOf(const std::string& key) const { return path_ + "." + key; }
  void Problem(const std::string& key, const std::string& message) const;
  void ProblemHere(const std::string& message) const;
  ContentProblems& problems() const { return *problems_; }

  bool Has(const std::string& key) const;
  // Required fields report "missing" and give the fallback; optional ones take `fallback` silently.
  // Every number has a range: the defaults keep a value finite and far from what a float can't hold.
  float Float(const std::string& key, float fallback, float min = -kMaxContentNumber, float max = kMaxContentNumber,
              bool required = true) const;
  int Int(const std::string& key, int fallback, int min = -2147483647, int max = 2147483647, bool required = true) const;
  bool Bool(const std::string& key, bool fallback, bool required = true) const;
  std::string String(const std::string& key, const std::string& fallback, bool required = true) const;
  // Each coordinate within +-`limit`.
  Vec3 Vector3(const std::string& key, Vec3 fallback, bool required = true, float limit = kMaxContentCoordinate) const;
  std::vector<std::string> Strings(const std::string& key, bool required = true) const;
  // An array of at least two [x, y, z] points (a spline's knots, a route); a bad point is
  // reported by its index and left out.
  // At most kMaxContentPoints points, each coordinate within +-kMaxContentCoordinate.
  std::vector<Vec3> Points(const std::string& key, bool required = true) const;
  // Child object; a missing or non-object child is a problem (when required) and reads as empty.
  ContentReader Object(const std::string& key, bool required = true) const;
  // Elements of an array of objects; more than `maxCount` is a problem (the first `maxCount` are read).
  std::vector<ContentReader> Objects(const std::string& key, bool required = true, size_t maxCount = kMaxContentObjects) const;
  // Rejects keys not in `known` (typos in content are caught, not silently ignored).
  void OnlyKeys(std::initializer_list<const char*> known) const;

 private:
  const Json* Field(const std::string& key, bool required) const;
  const Json* node_;
  std::string file_;
  std::string path_;
  ContentProblems* problems_;
};

}  // namespace gobble
