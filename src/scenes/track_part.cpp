#include "scenes/track_part.h"

#include <cmath>
#include <stdexcept>

#include "level/level_checkpoint.h"
#include "level/level_curving.h"
#include "level/level_distance_calculator.h"
#include "level/level_elevation.h"
#include "level/level_falling.h"
#include "level/level_movement.h"
#include "level/level_spawner.h"
#include "level/level_turning.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderers.h"
#include "platform/spline/spline_container.h"
#include "scenes/game_scene_context.h"
#include "scenes/game_setup.h"
#include "screens/level_progress_view.h"
#include "track/barrier.h"
#include "track/bridge.h"
#include "track/finish_line.h"
#include "track/fire_stove.h"
#include "track/gate_keeper.h"
#include "track/obstacles.h"
#include "track/special_ramps.h"
#include "track/swing_motion.h"
#include "track/track_motion.h"
#include "track/track_tags.h"
#include "track/triggers.h"

namespace gobble {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBandDepth = 0.5f;
constexpr float kBandHeight = 3.0f;
// A curve's band sits this far ahead of its first knot, so the contact comes when the knot
// reaches the player and the world does not jump when the follower takes over.
constexpr float kCurveBandLead = 0.45f;

// ---------------------------------------------------------------------------------------
// Building blocks

Material* TrackMaterial(World& world, const std::string& name, Color color) {
  const std::string full = "Track/" + name;
  if (auto* m = dynamic_cast<Material*>(world.FindAsset(full))) return m;
  auto* m = world.CreateAsset<Material>(full);
  m->SetColor(color);
  return m;
}

GameObject* AddVisual(World& world, GameObject& parent, const std::string& name, PrimitiveShape shape, Vec3 localPos, Vec3 scale,
                      Material* material) {
  GameObject* v = world.CreateGameObject(name, &parent.transform());
  v->transform().SetLocalPosition(localPos);
  v->transform().SetLocalScale(scale);
  v->AddComponent<MeshRenderer>(shape, material);
  return v;
}

GameObject* AddChild(World& world, GameObject& parent, const std::string& name, Vec3 localPos, const char* tag = nullptr) {
  GameObject* c = world.CreateGameObject(name, &parent.transform());
  c->transform().SetLocalPosition(localPos);
  if (tag) c->tag = tag;
  return c;
}

// A trigger volume standing on the track: `width` across, `depth` along, from the ground up.
BoxCollider* AddVolume(GameObject& object, float width, float depth, float height, float zOffset = 0) {
  return object.AddComponent<BoxCollider>(Vec3{width, height, depth}, true, Vec3{0, height * 0.5f, zOffset});
}

// A volume hanging from an object above the track (a bar) down to the ground.
BoxCollider* AddVolumeDownFrom(GameObject& object, float width, float depth, float height) {
  float top = height + 0.5f;
  return object.AddComponent<BoxCollider>(Vec3{width, top, depth}, true, Vec3{0, top * 0.5f - height, 0});
}

// Drawn track along a path (a route of a curve, a ramp's deck): slabs between samples.
void DrawPath(World& world, GameObject& parent, const std::string& name, const Spline& path, float width, Material* top,
              Material* side) {
  GameObject* drawn = world.CreateGameObject(name, &parent.transform());
  float length = path.Length();
  int steps = std::max(1, static_cast<int>(std::ceil(length / 2.0f)));
  Vec3 a = path.EvaluatePosition(0);
  for (int i = 1; i <= steps; ++i) {
    Vec3 b = path.EvaluatePosition(static_cast<float>(i) / static_cast<float>(steps));
    Vec3 d = b - a;
    float len = d.Length();
    if (len > 1e-4f) {
      GameObject* slab = world.CreateGameObject("Slab", &drawn->transform());
      slab->transform().SetLocalPosition((a + b) * 0.5f + Vec3{0, -0.25f, 0});
      slab->transform().SetLocalRotation(Quat::LookRotation(d));
      slab->transform().SetLocalScale({width, 0.5f, len + 0.1f});
      slab->AddComponent<MeshRenderer>(PrimitiveShape::Box, top);
      for (float s : {-0.5f, 0.5f}) {
        GameObject* rail = world.CreateGameObject("Rail", &slab->transform());
        rail->transform().SetLocalPosition({s, 0.6f, 0});
        rail->transform().SetLocalScale({0.06f, 0.5f, 1.0f});
        rail->AddComponent<MeshRenderer>(PrimitiveShape::Box, side);
      }
    }
    a = b;
  }
}

// An arch of two posts and a top bar (gate keepers, the finish line).
void AddArch(World& world, GameObject& parent, float width, float height, Material* material) {
  for (float s : {-0.5f, 0.5f})
    AddVisual(world, parent, "Arch Post", PrimitiveShape::Box, {s * width, height * 0.5f, 0}, {0.25f, height, 0.25f}, material);
  AddVisual(world, parent, "Arch Top", PrimitiveShape::Box, {0, height, 0}, {width + 0.25f, 0.3f, 0.3f}, material);
}

// Reads a kind's parameters with the same code that validated them; at build time the file is
// known to be good, so problems go to a scratch list.
template <class Read, class Build>
void RegisterKind(TrackKindRegistry& kinds, const std::string& name, Read read, Build build) {
  kinds.Register(name, {[read](const ContentReader& p) { read(p); },
                        [read, build](TrackKindContext& ctx, GameObject& o, const Json& params) {
                          ContentProblems scratch;
                          ContentReader r(params, "level", "$", scratch);
                          build(ctx, o, read(r));
                        }});
}

Color ReadColor(const ContentReader& p, const std::string& key, Color fallback) {
  Vec3 v = p.Vector3(key, {fallback.r, fallback.g, fallback.b}, false);
  if (v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1 || v.z < 0 || v.z > 1) {
    p.Problem(key, "colour channels must lie in [0, 1]");
    return fallback;
  }
  return {v.x, v.y, v.z};
}

// A route as knots relative to its object; it must start at the object.
std::vector<Vec3> ReadRoute(const ContentReader& p, const std::string& key) {
  std::vector<Vec3> knots = p.Points(key);
  if (!knots.empty() && knots.front().Length() > 1e-4f) p.Problem(key + "[0]", "a route starts at its object: expected [0, 0, 0]");
  return knots;
}

// ---------------------------------------------------------------------------------------
// Parameters of every kind

struct BandParams {
  float width = 6;
};
BandParams ReadBand(const ContentReader& p) {
  p.OnlyKeys({"width"});
  return {p.Float("width", 6, 0.5f, 100, false)};
}

struct DecorParams {
  PrimitiveShape shape = PrimitiveShape::Box;
  Vec3 size{1, 1, 1};
};
DecorParams ReadDecor(const ContentReader& p) {
  p.OnlyKeys({"shape", "size"});
  DecorParams d;
  std::string shape = p.String("shape", "box", false);
  if (shape == "cylinder")
    d.shape = PrimitiveShape::Cylinder;
  else if (shape == "sphere")
    d.shape = PrimitiveShape::Sphere;
  else if (shape != "box")
    p.Problem("shape", "expected box, cylinder or sphere");
  d.size = p.Vector3("size", {1, 1, 1}, false);
  return d;
}

struct HurdleParams {
  HurdleType type = HurdleType::Spikes;
  float width = 2, depth = 0.8f, height = 1.2f;
};
HurdleParams ReadHurdle(const ContentReader& p) {
  p.OnlyKeys({"type", "width", "depth", "height"});
  HurdleParams h;
  std::string type = p.String("type", "Spikes");
  bool known = false;
  for (int i = 0; i < EnumCount<HurdleType>; ++i)
    if (type == EnumInfo<HurdleType>::Names[static_cast<size_t>(i)]) {
      h.type = static_cast<HurdleType>(i);
      known = true;
    }
  if (!known && p.Has("type")) p.Problem("type", "expected Stove, Barrier, Spikes or Volcano, found \"" + type + "\"");
  h.width = p.Float("width", h.width, 0.3f, 20, false);
  h.depth = p.Float("depth", h.depth, 0.1f, 10, false);
  h.height = p.Float("height", h.height, 0.2f, 10, false);
  return h;
}

struct StoveParams {
  float width = 2, depth = 1, duration = 2;
  Color lit{1.0f, 0.35f, 0.1f}, cold{0.3f, 0.3f, 0.32f};
};
StoveParams ReadStove(const ContentReader& p) {
  p.OnlyKeys({"width", "depth", "duration", "litColor", "coldColor"});
  StoveParams s;
  s.width = p.Float("width", s.width, 0.3f, 20, false);
  s.depth = p.Float("depth", s.depth, 0.1f, 10, false);
  s.duration = p.Float("duration", s.duration, 0.1f, 60, false);
  s.lit = ReadColor(p, "litColor", s.lit);
  s.cold = ReadColor(p, "coldColor", s.cold);
  return s;
}

struct BarParams {
  float width = 6, height = 1.2f, swing = 35, period = 1.6f;
};
BarParams ReadLimbo(const ContentReader& p) {
  p.OnlyKeys({"width", "height"});
  BarParams b;
  b.width = p.Float("width", b.width, 0.5f, 100, false);
  b.height = p.Float("height", b.height, 0.3f, 10);
  return b;
}
BarParams ReadDanda(const ContentReader& p) {
  p.OnlyKeys({"width", "height", "swing", "period"});
  BarParams b;
  b.width = p.Float("width", b.width, 0.5f, 100, false);
  b.height = p.Float("height", 1.0f, 0.3f, 10);
  b.swing = p.Float("swing", b.swing, 0, 80, false);
  b.period = p.Float("period", b.period, 0.2f, 10, false);
  return b;
}

struct BoulderParams {
  float size = 1.6f;
};
BoulderParams ReadBoulder(const ContentReader& p) {
  p.OnlyKeys({"size"});
  return {p.Float("size", 1.6f, 0.4f, 6, false)};
}

struct JumpParams {
  float width = 6, height = 2, jumpFactor = 8;
};
JumpParams ReadJump(const ContentReader& p) {
  p.OnlyKeys({"width", "height", "jumpFactor"});
  JumpParams j;
  j.width = p.Float("width", j.width, 0.5f, 100, false);
  j.height = p.Float("height", j.height, 0.1f, 20, false);
  j.jumpFactor = p.Float("jumpFactor", j.jumpFactor, 0.5f, 100, false);
  return j;
}

struct FallZoneParams {
  float width = 6, depth = 4;
};
FallZoneParams ReadFallZone(const ContentReader& p) {
  p.OnlyKeys({"width", "depth"});
  FallZoneParams f;
  f.width = p.Float("width", f.width, 0.5f, 100, false);
  f.depth = p.Float("depth", f.depth, 0.5f, 200, false);
  return f;
}

struct TurnParams {
  float width = 6, angle = 90, turnFactor = 10;
};
TurnParams ReadTurn(const ContentReader& p) {
  p.OnlyKeys({"width", "angle", "turnFactor"});
  TurnParams t;
  t.width = p.Float("width", t.width, 0.5f, 100, false);
  t.angle = p.Float("angle", t.angle, -180, 180);
  if (p.Has("angle") && std::fabs(t.angle) < 1e-3f) p.Problem("angle", "a turn of 0 degrees does nothing");
  t.turnFactor = p.Float("turnFactor", t.turnFactor, 0.5f, 200, false);
  return t;
}

struct ElevatorParams {
  float width = 6, climb = 2, distance = 10, angle = 0;
};
ElevatorParams ReadElevator(const ContentReader& p) {
  p.OnlyKeys({"width", "climb", "distance", "angle"});
  ElevatorParams e;
  e.width = p.Float("width", e.width, 0.5f, 100, false);
  e.climb = p.Float("climb", e.climb, -50, 50);
  if (p.Has("climb") && std::fabs(e.climb) < 1e-3f) p.Problem("climb", "a climb of 0 does nothing");
  e.distance = p.Float("distance", e.distance, 0.5f, 500);
  e.angle = std::atan2(e.climb, e.distance) * 180.0f / kPi;
  e.angle = p.Float("angle", e.angle, -89, 89, false);
  return e;
}

struct GateKeeperParams {
  bool present = false;
  std::string placement;
  float x = 2, z = -12, width = 2;
};
GateKeeperParams ReadGateKeeper(const ContentReader& parent) {
  GateKeeperParams g;
  if (!parent.Has("gateKeeper")) return g;
  ContentReader p = parent.Object("gateKeeper");
  p.OnlyKeys({"placement", "x", "z", "width"});
  g.present = true;
  g.placement = p.String("placement", "");
  if (p.Has("placement") && g.placement.empty()) p.Problem("placement", "needs a placement name");
  g.x = p.Float("x", g.x, -50, 50, false);
  g.z = p.Float("z", g.z, -200, -1, false);
  g.width = p.Float("width", g.width, 0.5f, 20, false);
  return g;
}

struct CurveParams {
  float width = 6;
  std::vector<Vec3> left, right;
  GateKeeperParams gateKeeper;
};
CurveParams ReadCurve(const ContentReader& p) {
  p.OnlyKeys({"width", "left", "right", "gateKeeper"});
  CurveParams c;
  c.width = p.Float("width", c.width, 1, 100, false);
  c.left = ReadRoute(p, "left");
  c.right = ReadRoute(p, "right");
  c.gateKeeper = ReadGateKeeper(p);
  return c;
}

struct DoubleRampParams {
  float width = 6, climb = 3, climbDistance = 8, secondClimb = 1.5f, secondClimbDistance = 5, deckLength = 30;
  GateKeeperParams gateKeeper;
  float Top() const { return climb + secondClimb; }
  float DeckStart() const { return 0.3f + climbDistance; }
  float DeckEnd() const { return DeckStart() + deckLength; }
  float Length() const { return DeckEnd() + 6; }
};
DoubleRampParams ReadDoubleRamp(const ContentReader& p) {
  p.OnlyKeys({"width", "climb", "climbDistance", "secondClimb", "secondClimbDistance", "deckLength", "gateKeeper"});
  DoubleRampParams d;
  d.width = p.Float("width", d.width, 1, 100, false);
  // The deck must clear the player's head, so a runner on the ground passes beneath it.
  d.climb = p.Float("climb", d.climb, 2, 30, false);
  d.climbDistance = p.Float("climbDistance", d.climbDistance, 1, 100, false);
  d.secondClimb = p.Float("secondClimb", d.secondClimb, 0.2f, 30, false);
  d.secondClimbDistance = p.Float("secondClimbDistance", d.secondClimbDistance, 1, 100, false);
  d.deckLength = p.Float("deckLength", d.deckLength, 6, 300, false);
  if (d.secondClimbDistance > d.deckLength * 0.5f) p.Problem("secondClimbDistance", "must fit in the second half of the deck");
  d.gateKeeper = ReadGateKeeper(p);
  return d;
}

struct BridgeParams {
  float length = 14, width = 5, trackWidth = 6, maxAngle = 30, threshold = 12, smoothness = 6, minSmoothness = 0.6f;
};
BridgeParams ReadBridge(const ContentReader& p) {
  p.OnlyKeys({"length", "width", "trackWidth", "maxAngle", "threshold", "smoothness", "minSmoothness"});
  BridgeParams b;
  b.length = p.Float("length", b.length, 4, 80, false);
  b.width = p.Float("width", b.width, 1, 20, false);
  b.trackWidth = p.Float("trackWidth", b.trackWidth, 1, 100, false);
  b.maxAngle = p.Float("maxAngle", b.maxAngle, 5, 85, false);
  b.threshold = p.Float("threshold", b.threshold, 1, 84, false);
  if (b.threshold >= b.maxAngle - 1) p.Problem("threshold", "must be below maxAngle - 1 (the plank would fall before it leans)");
  b.smoothness = p.Float("smoothness", b.smoothness, 0.05f, 100, false);
  b.minSmoothness = p.Float("minSmoothness", b.minSmoothness, 0.01f, 100, false);
  return b;
}

struct BarrierParams {
  struct Button {
    BarrierManager::Tint tint = BarrierManager::Tint::Red;
    float x = 0, z = -6;
  };
  BarrierManager::Tint tint = BarrierManager::Tint::Red;
  float width = 6, height = 2.4f, lockedY = 0, unlockedY = -2.6f, speed = 5, buttonSpeed = 1;
  std::vector<Button> buttons;
};
BarrierManager::Tint ReadTint(const ContentReader& p, const std::string& key) {
  std::string name = p.String(key, "Red");
  auto tint = BarrierManager::ParseTint(name);
  if (!tint && p.Has(key)) p.Problem(key, "expected Red, Green or Blue, found \"" + name + "\"");
  return tint.value_or(BarrierManager::Tint::Red);
}
BarrierParams ReadBarrier(const ContentReader& p) {
  p.OnlyKeys({"tint", "width", "height", "lockedY", "unlockedY", "speed", "buttonSpeed", "buttons"});
  BarrierParams b;
  b.tint = ReadTint(p, "tint");
  b.width = p.Float("width", b.width, 0.5f, 100, false);
  b.height = p.Float("height", b.height, 0.5f, 10, false);
  b.lockedY = p.Float("lockedY", b.lockedY, -10, 10, false);
  b.unlockedY = p.Float("unlockedY", b.unlockedY, -20, 10, false);
  if (b.unlockedY >= b.lockedY) p.Problem("unlockedY", "the open gate must be lower than the locked one");
  b.speed = p.Float("speed", b.speed, 0.1f, 100, false);
  b.buttonSpeed = p.Float("buttonSpeed", b.buttonSpeed, 0.01f, 50, false);
  bool opens = false;
  const bool tintKnown = BarrierManager::ParseTint(p.String("tint", "Red", false)).has_value();
  for (const ContentReader& r : p.Objects("buttons")) {
    r.OnlyKeys({"tint", "x", "z"});
    BarrierParams::Button button;
    button.tint = ReadTint(r, "tint");
    button.x = r.Float("x", 0, -50, 50);
    button.z = r.Float("z", -6, -100, -1);
    opens |= button.tint == b.tint;
    b.buttons.push_back(button);
  }
  if (p.Has("buttons") && tintKnown && !opens)
    p.Problem("buttons", std::string("no button has the gate's tint ") + BarrierManager::TintName(b.tint) + ": the gate never opens");
  return b;
}

struct MaterializerParams {
  float width = 2;
  std::string kind;
  Vec3 position{0, 0, 8}, rotation;
  Json params = Json::object();
};

// ---------------------------------------------------------------------------------------
// Builders

Color TintColor(BarrierManager::Tint tint) {
  switch (tint) {
    case BarrierManager::Tint::Red: return {0.92f, 0.22f, 0.2f};
    case BarrierManager::Tint::Green: return {0.2f, 0.8f, 0.3f};
    case BarrierManager::Tint::Blue: return {0.2f, 0.4f, 0.95f};
  }
  return Color::White();
}

AnimatorController* VolcanoController(World& world) {
  if (auto* c = dynamic_cast<AnimatorController*>(world.FindAsset("Track/Volcano"))) return c;
  auto* c = world.CreateAsset<AnimatorController>("Track/Volcano");
  c->AddTrigger("Erupt");
  c->AddState("Idle", 1.0f, true);
  c->AddState("Erupt", 2.5f, true);
  c->AddTransition("Idle", "Erupt").If("Erupt");
  return c;
}

ParticleSystem* AddFlames(World& world, GameObject& parent, const std::string& name, Vec3 at, float radius, Color color,
                          bool playOnAwake) {
  GameObject* fx = AddChild(world, parent, name, at);
  fx->transform().SetLocalEulerAngles({-90, 0, 0});  // emit upwards
  auto* ps = fx->AddComponent<ParticleSystem>();
  ps->main.playOnAwake = playOnAwake;
  ps->main.startLifetime = {0.4f, 0.8f};
  ps->main.startSpeed = {1.0f, 2.0f};
  ps->main.startSize = {0.15f, 0.35f};
  ps->main.startColor = color;
  ps->main.maxParticles = 60;
  ps->emission.rateOverTime = 30;
  ps->shape.shapeType = ParticleShapeType::Cone;
  ps->shape.radius = radius;
  ps->shape.angle = 12;
  ps->material = TrackMaterial(world, "Flame", color);
  return ps;
}

void BuildHurdle(TrackKindContext& ctx, GameObject& o, const HurdleParams& p) {
  World& w = ctx.world;
  o.tag = track_tags::kHurdle;
  auto* h = o.AddComponent<Hurdle>();
  h->_signalBus = ctx.setup.assets.bus;
  h->_type = p.type;
  AddVolume(o, p.width, p.depth, p.height);
  switch (p.type) {
    case HurdleType::Stove:
      AddVisual(w, o, "Stove", PrimitiveShape::Box, {0, p.height * 0.5f, 0}, {p.width, p.height, p.depth},
                TrackMaterial(w, "Stove Body", {0.25f, 0.25f, 0.28f}));
      break;
    case HurdleType::Barrier:
      for (float s : {-0.45f, 0.45f})
        AddVisual(w, o, "Barrier Leg", PrimitiveShape::Box, {s * p.width, p.height * 0.5f, 0}, {0.15f, p.height, 0.15f},
                  TrackMaterial(w, "Barrier Leg", {0.35f, 0.35f, 0.38f}));
      AddVisual(w, o, "Barrier Board", PrimitiveShape::Box, {0, p.height * 0.7f, 0}, {p.width, p.height * 0.45f, 0.12f},
                TrackMaterial(w, "Barrier", {0.92f, 0.22f, 0.2f}));
      break;
    case HurdleType::Spikes: {
      int n = std::max(1, static_cast<int>(p.width / 0.45f));
      for (int i = 0; i < n; ++i) {
        float x = -p.width * 0.5f + (static_cast<float>(i) + 0.5f) * p.width / static_cast<float>(n);
        AddVisual(w, o, "Spike", PrimitiveShape::Cylinder, {x, p.height * 0.5f, 0}, {0.12f, p.height, 0.12f},
                  TrackMaterial(w, "Spikes", {0.72f, 0.72f, 0.78f}));
      }
      AddVisual(w, o, "Spike Base", PrimitiveShape::Box, {0, 0.05f, 0}, {p.width, 0.1f, p.depth},
                TrackMaterial(w, "Spike Base", {0.3f, 0.3f, 0.33f}));
      break;
    }
    case HurdleType::Volcano: {
      AddVisual(w, o, "Volcano", PrimitiveShape::Cylinder, {0, p.height * 0.5f, 0}, {p.width, p.height, p.depth},
                TrackMaterial(w, "Volcano", {0.45f, 0.22f, 0.12f}));
      AddFlames(w, o, "Lava", {0, p.height, 0}, p.width * 0.25f, {1.0f, 0.45f, 0.1f}, true);
      // The eruption loop starts with the volcano.
      auto* anim = o.AddComponent<Animator>(VolcanoController(w));
      auto* awake = o.AddComponent<AnimatorAwakeTrigger>();
      awake->_anim = anim;
      awake->_key = "Erupt";
      break;
    }
  }
}

void BuildFireStove(TrackKindContext& ctx, GameObject& o, const StoveParams& p) {
  World& w = ctx.world;
  o.tag = track_tags::kHurdle;
  auto* s = o.AddComponent<FireStove>();
  s->_signalBus = ctx.setup.assets.bus;
  s->_type = HurdleType::Stove;
  s->_duration = p.duration;
  s->_stoveColor.keys = {{0, p.lit}, {1, p.cold}};
  // One material for every stove: their plates glow together.
  s->_stoveMat = TrackMaterial(w, "Stove Plate", p.cold);
  const float height = 1.0f;
  AddVolume(o, p.width, p.depth, height);
  AddVisual(w, o, "Stove", PrimitiveShape::Box, {0, height * 0.45f, 0}, {p.width, height * 0.9f, p.depth},
            TrackMaterial(w, "Stove Body", {0.25f, 0.25f, 0.28f}));
  AddVisual(w, o, "Hot Plate", PrimitiveShape::Cylinder, {0, height * 0.92f, 0}, {p.width * 0.7f, 0.05f, p.depth * 0.7f},
            s->_stoveMat);
  s->_fireFx.push_back(AddFlames(w, o, "Fire", {0, height, 0}, std::min(p.width, p.depth) * 0.3f, p.lit, false));
}

void BuildLimbo(TrackKindContext& ctx, GameObject& o, const BarParams& p) {
  World& w = ctx.world;
  GameObject* bar = AddChild(w, o, "Limbo Bar", {0, p.height, 0}, track_tags::kLimbo);
  bar->AddComponent<Limbo>()->_signalBus = ctx.setup.assets.bus;
  AddVolumeDownFrom(*bar, p.width, 0.4f, p.height);
  AddVisual(w, *bar, "Bar", PrimitiveShape::Box, {}, {p.width, 0.16f, 0.16f}, TrackMaterial(w, "Limbo", {0.95f, 0.55f, 0.1f}));
  for (float s : {-0.5f, 0.5f})
    AddVisual(w, o, "Limbo Post", PrimitiveShape::Cylinder, {s * (p.width + 0.3f), p.height * 0.5f, 0}, {0.2f, p.height, 0.2f},
              TrackMaterial(w, "Post", {0.4f, 0.3f, 0.2f}));
}

void BuildDanda(TrackKindContext& ctx, GameObject& o, const BarParams& p) {
  World& w = ctx.world;
  GameObject* pole = AddChild(w, o, "Danda Pole", {0, p.height, 0}, track_tags::kDanda);
  pole->AddComponent<Danda>()->_signalBus = ctx.setup.assets.bus;
  AddVolumeDownFrom(*pole, p.width, 0.6f, p.height);
  GameObject* arm = AddChild(w, *pole, "Danda Arm", {});
  auto* swing = arm->AddComponent<SwingMotion>();
  swing->_angle = p.swing;
  swing->_period = p.period;
  AddVisual(w, *arm, "Pole", PrimitiveShape::Box, {}, {p.width * 0.95f, 0.14f, 0.14f}, TrackMaterial(w, "Danda", {0.6f, 0.35f, 0.15f}));
  AddVisual(w, o, "Danda Post", PrimitiveShape::Cylinder, {0, p.height * 0.5f, 0.4f}, {0.18f, p.height, 0.18f},
            TrackMaterial(w, "Post", {0.4f, 0.3f, 0.2f}));
}

void BuildBoulder(TrackKindContext& ctx, GameObject& o, const BoulderParams& p) {
  o.tag = track_tags::kBoulder;
  o.AddComponent<Boulder>()->_signalBus = ctx.setup.assets.bus;
  o.AddComponent<SphereCollider>(p.size * 0.5f, true, Vec3{0, p.size * 0.5f, 0});
  AddVisual(ctx.world, o, "Boulder", PrimitiveShape::Sphere, {0, p.size * 0.5f, 0}, {p.size, p.size, p.size},
            TrackMaterial(ctx.world, "Boulder", {0.55f, 0.5f, 0.45f}));
}

void BuildJump(TrackKindContext& ctx, GameObject& o, const JumpParams& p) {
  o.tag = track_tags::kJump;
  auto* j = o.AddComponent<Jump>();
  j->_signalBus = ctx.setup.assets.bus;
  j->_levelSpeed = ctx.setup.assets.levelSpeed;
  j->_height = p.height;
  j->_jumpFactor = p.jumpFactor;
  AddVolume(o, p.width, kBandDepth, kBandHeight);
  GameObject* pad = AddVisual(ctx.world, o, "Jump Pad", PrimitiveShape::Box, {0, 0.12f, -0.6f}, {p.width, 0.08f, 1.6f},
                              TrackMaterial(ctx.world, "Jump", {1.0f, 0.85f, 0.1f}));
  pad->transform().SetLocalEulerAngles({-8, 0, 0});
}

void BuildFallZone(TrackKindContext& ctx, GameObject& o, const FallZoneParams& p) {
  o.tag = track_tags::kFallZone;
  o.AddComponent<FallZone>()->_signalBus = ctx.setup.assets.bus;
  AddVolume(o, p.width, p.depth, 1.2f, p.depth * 0.5f);
  AddVisual(ctx.world, o, "Gap", PrimitiveShape::Box, {0, 0.02f, p.depth * 0.5f}, {p.width + 0.2f, 0.04f, p.depth},
            TrackMaterial(ctx.world, "Gap", {0.08f, 0.08f, 0.1f}));
}

void BuildTurn(TrackKindContext& ctx, GameObject& o, const TurnParams& p) {
  o.tag = track_tags::kTurn;
  auto* t = o.AddComponent<Turn>();
  t->_signalBus = ctx.setup.assets.bus;
  t->_maxSpeed = ctx.setup.assets.maxSpeed;
  t->_angle = p.angle;
  t->_turnFactor = p.turnFactor;
  t->_collider = AddVolume(o, p.width, kBandDepth, kBandHeight);
}

void BuildElevator(TrackKindContext& ctx, GameObject& o, const ElevatorParams& p) {
  o.tag = track_tags::kElevator;
  auto* e = o.AddComponent<Elevator>();
  e->_signalBus = ctx.setup.assets.bus;
  e->_maxSpeed = ctx.setup.assets.maxSpeed;
  // The rig, not the player, moves: a climb lowers the world.
  e->_height = -p.climb;
  e->_distance = p.distance;
  e->_angle = p.angle;
  AddVolume(o, p.width, kBandDepth, kBandHeight);
}

GameObject* AddGateKeeper(TrackKindContext& ctx, GameObject& parent, const GateKeeperParams& p) {
  World& w = ctx.world;
  GameObject* g = AddChild(w, parent, "Gate Keeper", {p.x, 0, p.z}, track_tags::kGateKeeper);
  auto* keeper = g->AddComponent<GateKeeper>();
  keeper->_signalBus = ctx.setup.assets.bus;
  keeper->_placement = p.placement;
  keeper->_trigger = AddVolume(*g, p.width, kBandDepth, kBandHeight);
  AddArch(w, *g, p.width, 2.6f, TrackMaterial(w, "Gate Keeper", {1.0f, 0.8f, 0.2f}));
  return g;
}

void BuildCurve(TrackKindContext& ctx, GameObject& o, const CurveParams& p) {
  World& w = ctx.world;
  const GameMaterials& m = ctx.setup.materials;
  o.tag = track_tags::kCurve;
  auto* c = o.AddComponent<Curve>();
  c->_signalBus = ctx.setup.assets.bus;
  c->_collider = o.AddComponent<BoxCollider>(Vec3{p.width, kBandHeight, kBandDepth}, true, Vec3{0, kBandHeight * 0.5f, kCurveBandLead});
  auto route = [&](const char* name, const std::vector<Vec3>& knots) {
    GameObject* r = AddChild(w, o, name, {});
    auto* container = r->AddComponent<SplineContainer>(Spline::Through(knots));
    DrawPath(w, o, std::string(name) + " Track", container->spline(), p.width, m.track, m.trackSide);
    return container;
  };
  c->_leftSplineContainer = route("Left Route", p.left);
  c->_rightSplineContainer = route("Right Route", p.right);
  c->_length = c->_leftSplineContainer->spline().Length();
  if (p.gateKeeper.present)
    AddGateKeeper(ctx, o, p.gateKeeper)->GetComponent<GateKeeper>()->_action.AddBound<&Curve::Rewarded>(c, "Curve.Rewarded");
}

// A band that calls a ramp's operation when the player passes, whether on the deck or below it.
GameObject* AddRampBand(World& w, GameObject& parent, const std::string& name, float z, float width, float height) {
  GameObject* band = AddChild(w, parent, name, {0, 0, z}, track_tags::kRamp);
  band->AddComponent<Triggerable>();
  AddVolume(*band, width, kBandDepth, height);
  return band;
}

// The double ramp: the track splits into two lanes. The left one stays on the ground; the right
// one climbs onto a deck, but only after the rewarded ad (its climbs start switched off). The
// deck ends in a drop back to the ground.
void BuildDoubleRamp(TrackKindContext& ctx, GameObject& o, const DoubleRampParams& p) {
  World& w = ctx.world;
  const GameAssets& a = ctx.setup.assets;
  const GameMaterials& m = ctx.setup.materials;
  o.tag = track_tags::kRamp;
  auto* ramp = o.AddComponent<UpDownRamp>();
  ramp->_signalBus = a.bus;
  ramp->_length = p.Length();
  const float top = p.Top();
  const float mid = p.DeckStart() + p.deckLength * 0.5f;
  const float laneX = p.width * 0.25f;
  const float laneWidth = p.width * 0.5f;

  AddRampBand(w, o, "Ramp Entry", 0, p.width, top + kBandHeight)
      ->GetComponent<Triggerable>()
      ->_onTrigger.AddBound<&UpDownRamp::EnterRamp>(ramp, "UpDownRamp.EnterRamp");

  auto addElevator = [&](const char* name, Vec3 at, float climb, float distance) {
    GameObject* e = AddChild(w, o, name, at, track_tags::kElevator);
    auto* elevator = e->AddComponent<Elevator>();
    elevator->_signalBus = a.bus;
    elevator->_maxSpeed = a.maxSpeed;
    elevator->_height = -climb;
    elevator->_distance = distance;
    elevator->_angle = std::atan2(climb, distance) * 180.0f / kPi;
    AddVolume(*e, laneWidth, kBandDepth, 1.8f);
    e->SetActive(false);
    return elevator;
  };
  ramp->_elevator = addElevator("Ramp Climb", {laneX, 0, 0.3f}, p.climb, p.climbDistance);
  ramp->_elevator2 = &addElevator("Ramp Climb 2", {laneX, p.climb, mid}, p.secondClimb, p.secondClimbDistance)->gameObject();

  GameObject* drop = AddChild(w, o, "Ramp Drop", {laneX, top, p.DeckEnd()}, track_tags::kRamp);
  drop->AddComponent<UpDownFallZone>()->_ramp = ramp;
  AddVolume(*drop, laneWidth, kBandDepth, 1.8f);

  GameObject* edge = AddChild(w, o, "Ramp Edge", {laneX, top, p.DeckEnd() + 0.6f}, track_tags::kFallZone);
  edge->AddComponent<FallZone>()->_signalBus = a.bus;
  AddVolume(*edge, laneWidth, 3.0f, 1.2f, 1.5f);
  ramp->_fallZone = edge;

  AddRampBand(w, o, "Ramp Exit", p.DeckEnd() + 6, p.width, top + kBandHeight)
      ->GetComponent<Triggerable>()
      ->_onTrigger.AddBound<&UpDownRamp::ExitRamp>(ramp, "UpDownRamp.ExitRamp");

  // The deck: up, along, up again, along, then the edge.
  Spline deck(std::vector<SplineKnot>{SplineKnot(Vec3{laneX, 0, 0.3f}, {}, {}), SplineKnot(Vec3{laneX, p.climb, p.DeckStart()}, {}, {}),
                                      SplineKnot(Vec3{laneX, p.climb, mid}, {}, {}),
                                      SplineKnot(Vec3{laneX, top, mid + p.secondClimbDistance}, {}, {}),
                                      SplineKnot(Vec3{laneX, top, p.DeckEnd()}, {}, {})});
  DrawPath(w, o, "Deck", deck, laneWidth, m.track, m.trackSide);
  Material* pillar = TrackMaterial(w, "Pillar", {0.6f, 0.55f, 0.5f});
  for (float z = p.DeckStart(); z <= p.DeckEnd(); z += 8) {
    float h = z < mid ? p.climb : top;
    for (float s : {-0.5f, 0.5f})
      AddVisual(w, o, "Pillar", PrimitiveShape::Box, {laneX + s * (laneWidth - 0.3f), h * 0.5f, z}, {0.3f, h, 0.3f}, pillar);
  }
  if (p.gateKeeper.present)
    AddGateKeeper(ctx, o, p.gateKeeper)->GetComponent<GateKeeper>()->_action.AddBound<&UpDownRamp::Rewarded>(ramp, "UpDownRamp.Rewarded");
}

void BuildBridge(TrackKindContext& ctx, GameObject& o, const BridgeParams& p) {
  World& w = ctx.world;
  o.tag = track_tags::kBridge;
  auto* bridge = o.AddComponent<Bridge>();
  bridge->_stackHeight = ctx.setup.assets.stackHeight;
  bridge->_maxAngle = p.maxAngle;
  bridge->_threshold = p.threshold;
  bridge->_smoothness = p.smoothness;
  bridge->_minSmoothness = p.minSmoothness;

  GameObject* plank = AddChild(w, o, "Plank", {0, 0.06f, p.length * 0.5f});
  AddVisual(w, *plank, "Plank Board", PrimitiveShape::Box, {}, {p.width, 0.12f, p.length}, TrackMaterial(w, "Plank", {0.6f, 0.42f, 0.25f}));
  AddVisual(w, o, "Water", PrimitiveShape::Box, {0, 0.02f, p.length * 0.5f}, {p.trackWidth + 0.4f, 0.03f, p.length},
            TrackMaterial(w, "Water", {0.2f, 0.5f, 0.9f}));

  GameObject* entry = AddChild(w, o, "Bridge Entry", {0, 0, -1}, track_tags::kBridge);
  AddVolume(*entry, p.trackWidth, kBandDepth, kBandHeight);
  // Bound to the plank, so a clone of the bridge hands over its own plank.
  entry->AddComponent<Triggerable>()->_onTrigger.AddBound(&plank->transform(), "Bridge.SetTarget", [](Object* target) {
    auto* board = static_cast<Transform*>(target);
    if (auto* b = board->gameObject().GetComponentInParent<Bridge>()) b->SetTarget(board);
  });

  GameObject* fall = AddChild(w, o, "Bridge Fall", {}, track_tags::kFallZone);
  fall->AddComponent<FallZone>()->_signalBus = ctx.setup.assets.bus;
  AddVolume(*fall, p.trackWidth, p.length, 1.2f, p.length * 0.5f);
  bridge->_fallZone = fall;
}

void BuildBarrier(TrackKindContext& ctx, GameObject& o, const BarrierParams& p) {
  World& w = ctx.world;
  const GameAssets& a = ctx.setup.assets;
  auto* manager = o.AddComponent<BarrierManager>();
  manager->_signalBus = a.bus;

  GameObject* g = AddChild(w, o, "Barrier Gate", {0, p.lockedY, 0}, track_tags::kHurdle);
  auto* gate = g->AddComponent<BarrierGate>();
  gate->_signalBus = a.bus;
  gate->_type = HurdleType::Barrier;
  gate->_tint = p.tint;
  gate->_posYLocked = p.lockedY;
  gate->_posYUnocked = p.unlockedY;
  gate->_speed = p.speed;
  AddVolume(*g, p.width, kBandDepth, p.height);
  Material* gateColor = TrackMaterial(w, std::string("Barrier ") + BarrierManager::TintName(p.tint), TintColor(p.tint));
  AddVisual(w, *g, "Gate Wall", PrimitiveShape::Box, {0, p.height * 0.5f, 0}, {p.width, p.height, 0.3f}, gateColor);
  manager->_gate = gate;

  for (const BarrierParams::Button& bp : p.buttons) {
    const char* tint = BarrierManager::TintName(bp.tint);
    GameObject* b = AddChild(w, o, std::string("Barrier Button ") + tint, {bp.x, 0, bp.z}, track_tags::kBarrierButton);
    auto* button = b->AddComponent<BarrierButton>();
    button->_manager = manager;
    button->_tint = bp.tint;
    button->_posYNeutral = 0.08f;
    button->_posYPressed = -0.04f;
    button->_speed = p.buttonSpeed;
    b->AddComponent<BoxCollider>(Vec3{1.4f, 1.0f, 1.4f}, true, Vec3{0, 0.5f, 0});
    AddVisual(w, *b, "Button Base", PrimitiveShape::Cylinder, {0, 0.02f, 0}, {1.6f, 0.04f, 1.6f}, TrackMaterial(w, "Button Base", {0.3f, 0.3f, 0.33f}));
    GameObject* cap = AddVisual(w, *b, "Button Cap", PrimitiveShape::Cylinder, {0, button->_posYNeutral, 0}, {1.2f, 0.16f, 1.2f},
                                TrackMaterial(w, std::string("Barrier ") + tint, TintColor(bp.tint)));
    button->_button = &cap->transform();
    manager->_buttons.push_back(button);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Tuning

TrackRigTuning ReadTrackRigTuning(const ContentReader& root) {
  TrackRigTuning t;
  root.OnlyKeys({"comment", "rig"});
  ContentReader rig = root.Object("rig");
  rig.OnlyKeys({"rewindDuration", "gravity", "followerPath"});
  t.rewindDuration = rig.Float("rewindDuration", t.rewindDuration, 0.05f, 10);
  t.gravity = rig.Float("gravity", t.gravity, 0.5f, 200);
  t.followerPath = rig.String("followerPath", t.followerPath, false);
  if (t.followerPath.empty()) rig.Problem("followerPath", "needs a template path");
  return t;
}

ContentSection TrackContentSection() {
  return {"track.json", [](const ContentReader& root) { ReadTrackRigTuning(root); }};
}

// ---------------------------------------------------------------------------------------
// Kinds

void RegisterTrackObjectKinds(TrackKindRegistry& kinds) {
  RegisterKind(kinds, "finish_line", ReadBand, [](TrackKindContext& ctx, GameObject& o, const BandParams& p) {
    o.tag = track_tags::kFinish;
    o.AddComponent<FinishLine>()->_signalBus = ctx.setup.assets.bus;
    AddVolume(o, p.width, kBandDepth, kBandHeight);
    AddVisual(ctx.world, o, "Finish Stripe", PrimitiveShape::Box, {0, 0.02f, 0}, {p.width, 0.05f, 1.0f}, ctx.setup.materials.finish);
    AddVisual(ctx.world, o, "Finish Arch", PrimitiveShape::Box, {0, 3.2f, 0}, {p.width + 0.6f, 0.4f, 0.4f}, ctx.setup.materials.finish);
    // The arch stands on posts at the track's edges rather than floating over it.
    for (float side : {-1.0f, 1.0f})
      AddVisual(ctx.world, o, "Finish Post", PrimitiveShape::Box, {side * (p.width * 0.5f + 0.15f), 1.7f, 0}, {0.3f, 3.4f, 0.3f},
                ctx.setup.materials.finish);
  });
  RegisterKind(kinds, "checkpoint", ReadBand, [](TrackKindContext& ctx, GameObject& o, const BandParams& p) {
    o.tag = track_tags::kCheckpoint;
    o.AddComponent<Checkpoint>()->_signalBus = ctx.setup.assets.bus;
    AddVolume(o, p.width, kBandDepth, kBandHeight);
    AddVisual(ctx.world, o, "Checkpoint Stripe", PrimitiveShape::Box, {0, 0.02f, 0}, {p.width, 0.04f, 0.4f}, ctx.setup.materials.checkpoint);
  });
  // Scenery beside the track: no contact, drawn only.
  RegisterKind(kinds, "decor", ReadDecor, [](TrackKindContext& ctx, GameObject& o, const DecorParams& p) {
    AddVisual(ctx.world, o, "Decor", p.shape, {0, p.size.y * 0.5f, 0}, p.size, ctx.setup.materials.decor);
  });
  RegisterKind(kinds, "hurdle", ReadHurdle, BuildHurdle);
  RegisterKind(kinds, "fire_stove", ReadStove, BuildFireStove);
  RegisterKind(kinds, "limbo", ReadLimbo, BuildLimbo);
  RegisterKind(kinds, "danda", ReadDanda, BuildDanda);
  RegisterKind(kinds, "boulder", ReadBoulder, BuildBoulder);
  RegisterKind(kinds, "jump", ReadJump, BuildJump);
  RegisterKind(kinds, "fall_zone", ReadFallZone, BuildFallZone);
  RegisterKind(kinds, "turn", ReadTurn, BuildTurn);
  RegisterKind(kinds, "elevator", ReadElevator, BuildElevator);
  RegisterKind(kinds, "curve", ReadCurve, BuildCurve);
  RegisterKind(kinds, "double_ramp", ReadDoubleRamp, BuildDoubleRamp);
  RegisterKind(kinds, "bridge", ReadBridge, BuildBridge);
  RegisterKind(kinds, "barrier", ReadBarrier, BuildBarrier);

  // A pad that summons another kind's object (built hidden) onto the track.
  const TrackKindRegistry* registry = &kinds;
  auto readMaterializer = [registry](const ContentReader& p) {
    p.OnlyKeys({"width", "summon"});
    MaterializerParams m;
    m.width = p.Float("width", m.width, 0.5f, 20, false);
    ContentReader s = p.Object("summon");
    if (!p.Has("summon")) return m;
    s.OnlyKeys({"kind", "position", "rotation", "params"});
    m.kind = s.String("kind", "");
    m.position = s.Vector3("position", m.position, false);
    m.rotation = s.Vector3("rotation", {}, false);
    if (s.Has("params")) m.params = s.node()["params"];
    if (!m.kind.empty()) {
      const TrackKind* kind = registry->Find(m.kind);
      if (!kind)
        s.Problem("kind", "unknown kind \"" + m.kind + "\"");
      else if (m.kind == "materializer")
        s.Problem("kind", "a materializer cannot summon another materializer");
      else if (kind->validate)
        kind->validate(s.Object("params", false));
    }
    return m;
  };
  RegisterKind(kinds, "materializer", readMaterializer, [](TrackKindContext& ctx, GameObject& o, const MaterializerParams& p) {
    World& w = ctx.world;
    o.tag = track_tags::kMaterializer;
    auto* mat = o.AddComponent<Materializer>();
    mat->_signalBus = ctx.setup.assets.bus;
    mat->_colliders.push_back(AddVolume(o, p.width, 1.0f, 1.0f));
    Material* purple = TrackMaterial(w, "Materializer", {0.6f, 0.3f, 0.9f});
    AddVisual(w, o, "Materializer Pad", PrimitiveShape::Cylinder, {0, 0.03f, 0}, {p.width, 0.06f, 1.0f}, purple);
    mat->_icon = AddVisual(w, o, "Materializer Icon", PrimitiveShape::Box, {0, 1.4f, 0}, {0.5f, 0.5f, 0.5f}, purple);
    const TrackKind* kind = ctx.setup.kinds.Find(p.kind);
    if (!kind) throw std::runtime_error("materializer: unknown kind \"" + p.kind + "\"");
    GameObject* summoned = AddChild(w, o, "Summoned " + p.kind, p.position);
    summoned->transform().SetLocalEulerAngles(p.rotation);
    kind->build(ctx, *summoned, p.params);
    summoned->SetActive(false);
    mat->_object = summoned;
  });
}

// ---------------------------------------------------------------------------------------
// The rig

void BuildTrackPart(GameSceneContext& ctx) {
  World& w = ctx.world;
  const GameAssets& a = ctx.setup.assets;
  ContentProblems scratch;
  TrackRigTuning t = ReadTrackRigTuning(SectionReader(ctx.setup.content, "track.json", scratch));

  GameObject* pivot = ctx.levelPivot;

  auto* turning = pivot->AddComponent<LevelTurning>();
  turning->_signalBus = a.bus;
  turning->_normalizedSpeed = a.normalizedSpeed;
  auto* elevation = pivot->AddComponent<LevelElevation>();
  elevation->_signalBus = a.bus;
  elevation->_normalizedSpeed = a.normalizedSpeed;
  auto* falling = pivot->AddComponent<LevelFalling>();
  falling->_signalBus = a.bus;
  falling->_gravity = t.gravity;
  auto* checkpoint = pivot->AddComponent<LevelCheckpoint>();
  checkpoint->_signalBus = a.bus;
  checkpoint->_levelSpawner = ctx.levelSpawner;
  checkpoint->_rewindDuration = t.rewindDuration;

  GameObject* progress = w.CreateGameObject("Level Progress");
  auto* distance = progress->AddComponent<LevelDistanceCalculator>();
  distance->_signalBus = a.bus;
  distance->_levelSpawner = ctx.levelSpawner;
  ILevelProgressView* view = ctx.canvas ? ctx.canvas->GetComponentInChildren<ILevelProgressView>(true) : nullptr;
  if (!view) Log::Warning("Track part: the game canvas has no level progress bar; progress is measured but not shown");
  distance->_levelProgress = dynamic_cast<Object*>(view);

  LevelCurving* curving = ctx.levelCurving;
  curving->_signalBus = a.bus;
  curving->_levelMovement = ctx.levelMovement;
  curving->_levelSpawner = ctx.levelSpawner;
  curving->_distanceCalculator = distance;
  curving->_followerPath = t.followerPath;
}

}  // namespace gobble
