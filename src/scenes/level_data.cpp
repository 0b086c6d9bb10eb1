#include "scenes/level_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "scenes/track_kinds.h"

namespace gobble {
namespace {

// Something on the road that ends the run on touch, whatever state it is in.
struct Blocker {
  size_t index;  // in the file's objects
  float yaw;     // degrees
  float along0, along1, side0, side1;
};

float ParamOr(const Json& params, const char* key, float fallback) {
  auto it = params.find(key);
  return it != params.end() && it->is_number() ? it->get<float>() : fallback;
}

// The nearest point of the route's polyline to `p` (on the ground plane); with `extendEnds`,
// the road runs on straight before its first knot and past its last.
Vec3 NearestOnRoute(const std::vector<Vec3>& knots, Vec3 p, bool extendEnds = false) {
  Vec3 best = knots.empty() ? Vec3{} : knots.front();
  float bestDistance = INFINITY;
  for (size_t i = 0; i + 1 < knots.size(); ++i) {
    const float ax = knots[i].x, az = knots[i].z, dx = knots[i + 1].x - ax, dz = knots[i + 1].z - az;
    const float length2 = dx * dx + dz * dz;
    float t = length2 > 0 ? ((p.x - ax) * dx + (p.z - az) * dz) / length2 : 0;
    const bool first = i == 0, last = i + 2 == knots.size();
    t = std::clamp(t, extendEnds && first ? -INFINITY : 0.0f, extendEnds && last ? INFINITY : 1.0f);
    const float x = ax + t * dx, z = az + t * dz;
    const float d = (p.x - x) * (p.x - x) + (p.z - z) * (p.z - z);
    if (d < bestDistance) {
      bestDistance = d;
      best = {x, p.y, z};
    }
  }
  return best;
}

// Hurdles and stoves side by side across the whole road leave the runner no way past; the
// level could only end lost. Rows are hurdles facing the same way whose depths overlap.
void CheckRoadsStayOpen(const LevelData& level, const std::vector<size_t>& fileIndex, const ContentReader& r, float runnerWidth) {
  std::vector<Blocker> blockers;
  for (size_t i = 0; i < level.objects.size(); ++i) {
    const TrackObjectData& d = level.objects[i];
    if (d.kind != "hurdle" && d.kind != "fire_stove") continue;
    if (std::fabs(d.rotation.x) > 1e-3f || std::fabs(d.rotation.z) > 1e-3f) continue;  // not standing on the road
    const float width = ParamOr(d.params, "width", 2) * std::fabs(d.scale.x);
    const float depth = ParamOr(d.params, "depth", d.kind == "hurdle" ? 0.8f : 1.0f) * std::fabs(d.scale.z);
    const float yaw = d.rotation.y * 3.14159265f / 180.0f;
    const Vec3 forward{std::sin(yaw), 0, std::cos(yaw)}, side{std::cos(yaw), 0, -std::sin(yaw)};
    const Vec3 centre = NearestOnRoute(level.splineKnots, d.position);
    const float along = d.position.x * forward.x + d.position.z * forward.z;
    const float offset = (d.position.x - centre.x) * side.x + (d.position.z - centre.z) * side.z;
    blockers.push_back({fileIndex[i], d.rotation.y, along - depth / 2, along + depth / 2, offset - width / 2, offset + width / 2});
  }
  const float half = level.width / 2;
  std::vector<bool> reported(blockers.size(), false);
  for (size_t i = 0; i < blockers.size(); ++i) {
    if (reported[i]) continue;
    std::vector<size_t> row;
    for (size_t j = 0; j < blockers.size(); ++j) {
      const Blocker &a = blockers[i], &b = blockers[j];
      float turn = std::fmod(std::fabs(a.yaw - b.yaw), 360.0f);
      if (std::min(turn, 360.0f - turn) < 1.0f && a.along0 < b.along1 && b.along0 < a.along1) row.push_back(j);
    }
    std::sort(row.begin(), row.end(), [&](size_t a, size_t b) { return blockers[a].side0 < blockers[b].side0; });
    // The widest gap left across the road, edges included.
    float reach = -half, widest = 0;
    for (size_t j : row) {
      widest = std::max(widest, std::min(blockers[j].side0, half) - reach);
      reach = std::max(reach, blockers[j].side1);
    }
    widest = std::max(widest, half - reach);
    if (widest >= runnerWidth) continue;
    std::string others;
    for (size_t j : row) {
      reported[j] = true;
      if (j != i) others += (others.empty() ? "" : ", ") + std::string("objects[") + std::to_string(blockers[j].index) + "]";
    }
    char sizes[96];
    std::snprintf(sizes, sizeof sizes, "widest gap %.2f m, the runner needs %.2f m", static_cast<double>(widest),
                  static_cast<double>(runnerWidth));
    r.Problem("objects[" + std::to_string(blockers[i].index) + "]", (others.empty() ? std::string("it") : "with " + others + " it") +
                                                                        " leaves no way past (" + sizes + "): the run could never reach the finish");
  }
}

}  // namespace

namespace {

// `owned`: the caller gave `json` up, so the params move into the level.
LevelData ReadLevel(const Json& json, bool owned, const std::string& name, const std::string& file,
                    const TrackKindRegistry& kinds, ContentProblems& problems, float runnerWidth) {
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

  std::vector<size_t> fileIndex;
  size_t index = 0;
  for (const ContentReader& o : r.Objects("objects")) {
    const size_t at = index++;
    o.OnlyKeys({"kind", "name", "position", "rotation", "scale", "params"});
    TrackObjectData d;
    d.kind = o.String("kind", "");
    if (o.Has("kind") && o.node()["kind"].is_string() && d.kind.empty()) o.Problem("kind", "empty kind");
    d.name = o.String("name", d.kind, false);
    // Nothing far outside the level: the track objects move with it and are checked every frame.
    const size_t problemsBefore = problems.Count();
    d.position = o.Vector3("position", {}, true, level.length + kLevelMargin);
    const bool positionRead = problems.Count() == problemsBefore;
    d.rotation = o.Vector3("rotation", {}, false);
    d.scale = o.Vector3("scale", {1, 1, 1}, false);
    if (!owned && o.Has("params")) d.params = o.node()["params"];
    const TrackKind* kind = d.kind.empty() ? nullptr : kinds.Find(d.kind);
    if (!d.kind.empty() && !kind) {
      o.Problem("kind", "unknown kind \"" + d.kind + "\"");
      continue;
    }
    if (kind && kind->validate) {
      ContentReader params = o.Object("params", false);
      kind->validate(params);
    }
    // The document's params are not read past the kind's check.
    if (owned && kind && o.Has("params")) d.params = std::move(const_cast<Json&>(o.node()).find("params").value());
    if (kind && d.kind == "finish_line" && positionRead && d.position.z < kMinFinishDistance) {
      char where[48];
      std::snprintf(where, sizeof where, "%g", static_cast<double>(d.position.z));
      o.Problem("position", std::string("the finish line at z=") + where + " is not ahead of the start (needs z >= " +
                                std::to_string(static_cast<int>(kMinFinishDistance)) + "): the run could never reach it");
    }
    if (kind && d.kind == "finish_line" && positionRead) {
      // The runner's body reaches the road's edges and no further: a band wholly beside the
      // road is never crossed.
      const Vec3 centre = level.splineKnots.size() >= 2 ? NearestOnRoute(level.splineKnots, d.position, true) : Vec3{0, 0, d.position.z};
      const float apart = std::hypot(d.position.x - centre.x, d.position.z - centre.z);
      const float beyond = apart - ParamOr(d.params, "width", 6) * std::fabs(d.scale.x) / 2 - level.width / 2;
      if (beyond > 0) {
        char gap[48];
        std::snprintf(gap, sizeof gap, "%.2f", static_cast<double>(beyond));
        o.Problem("position", std::string("the finish line lies beside the road (") + gap +
                                  " m past its edge): the run could never reach it");
      }
    }
    if (kind) {
      level.objects.push_back(std::move(d));
      fileIndex.push_back(at);
    }
  }
  // Without a finish line the run never ends (when the game knows that kind at all).
  constexpr const char* kFinish = "finish_line";
  if (r.Has("objects") && kinds.Find(kFinish) &&
      std::none_of(level.objects.begin(), level.objects.end(), [&](const TrackObjectData& d) { return d.kind == kFinish; }))
    r.Problem("objects", "the level has no finish_line: its run could never end");
  int pickups = 0;
  for (const TrackObjectData& d : level.objects)
    if (d.kind == "food" || d.kind == "trash") pickups += static_cast<int>(std::clamp(ParamOr(d.params, "count", 1), 1.0f, 100.0f));
  if (pickups > kMaxLevelPickups)
    r.Problem("objects", "the food and trash objects spawn " + std::to_string(pickups) + " items, at most " +
                             std::to_string(kMaxLevelPickups));
  CheckRoadsStayOpen(level, fileIndex, r, runnerWidth);
  return level;
}

}  // namespace

LevelData ParseLevel(const Json& json, const std::string& name, const std::string& file,
                     const TrackKindRegistry& kinds, ContentProblems& problems, float runnerWidth) {
  return ReadLevel(json, false, name, file, kinds, problems, runnerWidth);
}

LevelData ParseLevel(Json&& json, const std::string& name, const std::string& file,
                     const TrackKindRegistry& kinds, ContentProblems& problems, float runnerWidth) {
  return ReadLevel(json, true, name, file, kinds, problems, runnerWidth);
}

}  // namespace gobble
