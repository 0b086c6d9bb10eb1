#pragma once
// Registry of track-object kinds for level templates. A kind validates its parameters and builds
// its scene object; subsystems register their kinds, so the level loader never changes for a new
// kind.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scenes/content_reader.h"

namespace gobble {

class World;
class GameObject;
struct GameSetup;

struct TrackKindContext {
  World& world;
  const GameSetup& setup;
};

struct TrackKind {
  // Checks `params` (report through the reader); must not touch the world.
  std::function<void(const ContentReader& params)> validate;
  // Adds the kind's components (and children) to `object`, which is already placed.
  std::function<void(TrackKindContext& ctx, GameObject& object, const Json& params)> build;
};

class TrackKindRegistry {
 public:
  void Register(const std::string& kind, TrackKind k);
  const TrackKind* Find(const std::string& kind) const;
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, TrackKind> kinds_;
};

}  // namespace gobble
