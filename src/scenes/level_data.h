#pragma once
// A level template as data: its length, its track spline and its track objects.
#include <string>
#include <vector>

#include "scenes/content_reader.h"

namespace gobble {

class TrackKindRegistry;

struct TrackObjectData {
  std::string kind;
  std::string name;
  Vec3 position;
  Vec3 rotation;  // Euler degrees
  Vec3 scale{1, 1, 1};
  Json params = Json::object();
};

struct LevelData {
  std::string name;
  std::string file;
  float length = 0;     // world units from the start to the finish line
  float width = 6;      // track width, for drawing and for the steering range
  std::vector<Vec3> splineKnots;
  std::vector<TrackObjectData> objects;
};

// Parses and validates one level file; every problem goes to `problems`. A row of hurdles
// that leaves no gap of `runnerWidth` across the road is a problem.
LevelData ParseLevel(const Json& json, const std::string& name, const std::string& file,
                     const TrackKindRegistry& kinds, ContentProblems& problems, float runnerWidth = 0.8f);
// The same, taking each object's params out of `json` instead of copying them.
LevelData ParseLevel(Json&& json, const std::string& name, const std::string& file,
                     const TrackKindRegistry& kinds, ContentProblems& problems, float runnerWidth = 0.8f);

}  // namespace gobble
