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

  for (const ContentReader& o : r.Objects("objects")) {
    o.OnlyKeys({"kind", "name", "position", "rotation", "scale", "params"});
    TrackObjectData d;
    d.kind = o.String("kind", "");
    d.name = o.String("name", d.kind, false);
    d.position = o.Vector3("position", {});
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
