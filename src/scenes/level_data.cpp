#include "scenes/level_data.h"

#include <algorithm>

#include "scenes/track_kinds.h"

namespace gobble {

LevelData ParseLevel(const Json& json, const std::string& name, const std::string& file,
                     const TrackKindRegistry& kinds, ContentProblems& problems) {
  LevelData level;
  level.name = name;
  level.file = file;
  ContentReader r(json, file, "$", problems);
  if (!json.is_object()) {
    r.ProblemHere("expected an object");
    return level;
  }
  r.OnlyKeys({"length", "width", "spline", "objects", "comment"});
  level.length = r.Float("length", 100, 1, 100000);
  level.width = r.Float("width", 6, 1, 100, false);

  ContentReader spline = r.Object("spline");
  spline.OnlyKeys({"knots"});
  level.splineKnots = spline.Points("knots");
  constexpr float kLevelMargin = 200.0f;
  constexpr float kMinFinishDistance = 10.0f;

  for (const ContentReader& o : r.Objects("objects")) {
    o.OnlyKeys({"kind", "name", "position", "rotation", "scale", "params"});
    TrackObjectData d;
    d.kind = o.String("kind", "");
    if (o.Has("kind") && o.node()["kind"].is_string() && d.kind.empty()) o.Problem("kind", "empty kind");
    d.name = o.String("name", d.kind, false);
    // Nothing far outside the level: the track objects move with it and are checked every frame.
    d.position = o.Vector3("position", {}, true, level.length + kLevelMargin);
    d.rotation = o.Vector3("rotation", {}, false);
    d.scale = o.Vector3("scale", {1, 1, 1}, false);
    if (o.Has("params")) d.params = o.node()["params"];
    const TrackKind* kind = d.kind.empty() ? nullptr : kinds.Find(d.kind);
    if (!d.kind.empty() && !kind) {
      o.Problem("kind", "unknown kind \"" + d.kind + "\"");
      continue;
    }
    if (kind && kind->validate) {
      ContentReader params = o.Object("params", false);
      kind->validate(params);
    }
    if (kind && d.kind == "finish_line" && d.position.z < kMinFinishDistance)
      o.Problem("position", "the finish line at z=" + std::to_string(d.position.z) + " is not ahead of the start (needs z >= " +
                                std::to_string(static_cast<int>(kMinFinishDistance)) + "): the run could never reach it");
    if (kind) level.objects.push_back(std::move(d));
  }
  // Without a finish line the run never ends (when the game knows that kind at all).
  constexpr const char* kFinish = "finish_line";
  if (r.Has("objects") && kinds.Find(kFinish) &&
      std::none_of(level.objects.begin(), level.objects.end(), [&](const TrackObjectData& d) { return d.kind == kFinish; }))
    r.Problem("objects", "the level has no finish_line: its run could never end");
  return level;
}

}  // namespace gobble
