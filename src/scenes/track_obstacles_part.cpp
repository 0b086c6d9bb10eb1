// The track's obstacles: hurdles, fire stoves, limbo and danda bars, boulders, barrier gates.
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
#include "scenes/track_kit.h"

namespace gobble {

namespace {

using namespace track_kit;

struct HurdleParams {
  HurdleType type = HurdleType::Spikes;
  float width = 2, depth = 0.8f, height = 1.2f;
};
// Matches the type against the enum's own name table, so a name added there is accepted here too;
// only the message below lists the names by hand.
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
  // The type stays Spikes after an unknown name, and the other parameters are still read, so one
  // pass can report several problems.
  if (!known && p.Has("type")) p.Problem("type", "expected Stove, Barrier, Spikes or Volcano, found \"" + type + "\"");
  h.width = p.Float("width", h.width, 0.3f, 20, false);
  h.depth = p.Float("depth", h.depth, 0.1f, 10, false);
  h.height = p.Float("height", h.height, 0.2f, 10, false);
  return h;
}

// The two colours are the ends of the hot plate's gradient; the lit one also colours the flames.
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

// Shared by limbo and danda bars. A limbo bar has no use for swing and period, and ReadLimbo's key
// list does not accept them.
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
  // A danda bar hangs lower by default than the struct's 1.2, which is the limbo's value.
  b.height = p.Float("height", 1.0f, 0.3f, 10);
  b.swing = p.Float("swing", b.swing, 0, 80, false);
  // The lower bound keeps the period away from zero.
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


// Button positions are relative to the barrier's object; a negative z lies before the gate, on the
// player's way to it.
struct BarrierParams {
  struct Button {
    BarrierManager::Tint tint = BarrierManager::Tint::Red;
    float x = 0, z = -6;
  };
  BarrierManager::Tint tint = BarrierManager::Tint::Red;
  float width = 6, height = 2.4f, lockedY = 0, unlockedY = -2.6f, speed = 5, buttonSpeed = 1;
  std::vector<Button> buttons;
};
// An unknown tint is reported and becomes Red, so callers can't tell a real Red from the fallback.
// ReadBarrier parses the name again for that reason.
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
  // Reported but not corrected. With the defaults, a gate 2.4 high lowered to -2.6 has its top at
  // -0.2, just below the track.
  if (b.unlockedY >= b.lockedY) p.Problem("unlockedY", "the open gate must be lower than the locked one");
  b.speed = p.Float("speed", b.speed, 0.1f, 100, false);
  b.buttonSpeed = p.Float("buttonSpeed", b.buttonSpeed, 0.01f, 50, false);
  bool opens = false;
  // Without this, a misspelt gate tint would be reported twice: "Blu" falls back to Red, and a
  // gate with only blue buttons would then also be told that no button matches.
  const bool tintKnown = BarrierManager::ParseTint(p.String("tint", "Red", false)).has_value();
  for (const ContentReader& r : p.Objects("buttons")) {
    r.OnlyKeys({"tint", "x", "z"});
    BarrierParams::Button button;
    button.tint = ReadTint(r, "tint");
    button.x = r.Float("x", 0, -50, 50);
    // At most -1, so that the player gets to a button before the gate.
    button.z = r.Float("z", -6, -100, -1);
    // One matching button is enough; buttons of other tints may stand beside it.
    opens |= button.tint == b.tint;
    b.buttons.push_back(button);
  }
  if (p.Has("buttons") && tintKnown && !opens)
    p.Problem("buttons", std::string("no button has the gate's tint ") + BarrierManager::TintName(b.tint) + ": the gate never opens");
  return b;
}


// Builders

Color TintColor(BarrierManager::Tint tint) {
  switch (tint) {
    case BarrierManager::Tint::Red: return {0.92f, 0.22f, 0.2f};
    case BarrierManager::Tint::Green: return {0.2f, 0.8f, 0.3f};
    case BarrierManager::Tint::Blue: return {0.2f, 0.4f, 0.95f};
  }
  // Reached only by a value outside the three cases.
  return Color::White();
}

// The controller is made for the first volcano and found by name for the later ones, so all of
// them share one state machine.
AnimatorController* VolcanoController(World& world) {
  if (auto* c = dynamic_cast<AnimatorController*>(world.FindAsset("Track/Volcano"))) return c;
  auto* c = world.CreateAsset<AnimatorController>("Track/Volcano");
  c->AddTrigger("Erupt");
  c->AddState("Idle", 1.0f, true);
  c->AddState("Erupt", 2.5f, true);
  // Fired by the trigger of the same name. There is no transition back, so a volcano that has
  // begun to erupt stays in that state.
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
  // At 30 a second and a life of at most 0.8 seconds, about 24 particles are alive at once, well
  // under the cap of 60.
  ps->emission.rateOverTime = 30;
  ps->shape.shapeType = ParticleShapeType::Cone;
  ps->shape.radius = radius;
  ps->shape.angle = 12;
  ps->material = TrackMaterial(world, "Flame", color);
  return ps;
}

// The tag, the component and the contact volume are the same for every type; the switch below adds
// only looks, and for the volcano its animation.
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
      // One spike per 0.45 of width, and at least one, because the narrowest hurdle of 0.3 would
      // round down to none. A width of 2 gives 4 spikes.
      int n = std::max(1, static_cast<int>(p.width / 0.45f));
      for (int i = 0; i < n; ++i) {
        // Each spike stands in the middle of its equal share of the width, so none hangs over an
        // edge. Four spikes across 2 stand at -0.75, -0.25, 0.25 and 0.75.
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
      // Must be the trigger's name in VolcanoController.
      awake->_key = "Erupt";
      break;
    }
  }
}

// A stove carries the hurdle tag and type, and adds the heat: a gradient, a plate material and
// flames that `FireStove` gets pointers to.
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
  // The height is fixed, as the level format has no key for it; volume, body, plate and flames are
  // all placed from it.
  const float height = 1.0f;
  AddVolume(o, p.width, p.depth, height);
  AddVisual(w, o, "Stove", PrimitiveShape::Box, {0, height * 0.45f, 0}, {p.width, height * 0.9f, p.depth},
            TrackMaterial(w, "Stove Body", {0.25f, 0.25f, 0.28f}));
  // Centred just above the body's top at 0.9, so the plate shows as a thin disc on it.
  AddVisual(w, o, "Hot Plate", PrimitiveShape::Cylinder, {0, height * 0.92f, 0}, {p.width * 0.7f, 0.05f, p.depth * 0.7f},
            s->_stoveMat);
  // Does not play on its own, unlike the volcano's lava; `FireStove` holds it in its list. The
  // radius follows the shorter side, so the flames of a long, narrow stove stay on it: 2 by 1
  // gives 0.3.
  s->_fireFx.push_back(AddFlames(w, o, "Fire", {0, height, 0}, std::min(p.width, p.depth) * 0.3f, p.lit, false));
}

// The tag, component and trigger go on the bar and not on the root object, which only holds the
// bar and its posts.
void BuildLimbo(TrackKindContext& ctx, GameObject& o, const BarParams& p) {
  World& w = ctx.world;
  GameObject* bar = AddChild(w, o, "Limbo Bar", {0, p.height, 0}, track_tags::kLimbo);
  bar->AddComponent<Limbo>()->_signalBus = ctx.setup.assets.bus;
  // For a bar at 1.2 the box is 1.7 high and centred 0.35 below the bar, so it reaches from the
  // ground to 0.5 above the bar.
  AddVolumeDownFrom(*bar, p.width, 0.4f, p.height);
  AddVisual(w, *bar, "Bar", PrimitiveShape::Box, {}, {p.width, 0.16f, 0.16f}, TrackMaterial(w, "Limbo", {0.95f, 0.55f, 0.1f}));
  // The extra 0.3 puts the posts just outside the contact volume: at 3.15 when the volume ends at
  // 3.
  for (float s : {-0.5f, 0.5f})
    AddVisual(w, o, "Limbo Post", PrimitiveShape::Cylinder, {s * (p.width + 0.3f), p.height * 0.5f, 0}, {0.2f, p.height, 0.2f},
              TrackMaterial(w, "Post", {0.4f, 0.3f, 0.2f}));
}

void BuildDanda(TrackKindContext& ctx, GameObject& o, const BarParams& p) {
  World& w = ctx.world;
  GameObject* pole = AddChild(w, o, "Danda Pole", {0, p.height, 0}, track_tags::kDanda);
  pole->AddComponent<Danda>()->_signalBus = ctx.setup.assets.bus;
  AddVolumeDownFrom(*pole, p.width, 0.6f, p.height);
  // The arm is a separate child so that it can swing alone: the trigger belongs to the pole above
  // it and keeps its place whatever the arm's angle.
  GameObject* arm = AddChild(w, *pole, "Danda Arm", {});
  auto* swing = arm->AddComponent<SwingMotion>();
  swing->_angle = p.swing;
  swing->_period = p.period;
  AddVisual(w, *arm, "Pole", PrimitiveShape::Box, {}, {p.width * 0.95f, 0.14f, 0.14f}, TrackMaterial(w, "Danda", {0.6f, 0.35f, 0.15f}));
  // Set back by 0.4, so the post does not cut through the arm.
  AddVisual(w, o, "Danda Post", PrimitiveShape::Cylinder, {0, p.height * 0.5f, 0.4f}, {0.18f, p.height, 0.18f},
            TrackMaterial(w, "Post", {0.4f, 0.3f, 0.2f}));
}

void BuildBoulder(TrackKindContext& ctx, GameObject& o, const BoulderParams& p) {
  o.tag = track_tags::kBoulder;
  o.AddComponent<Boulder>()->_signalBus = ctx.setup.assets.bus;
  // Collider and sphere are both raised by the radius, so the boulder rests on the track and is
  // touched where it is seen.
  o.AddComponent<SphereCollider>(p.size * 0.5f, true, Vec3{0, p.size * 0.5f, 0});
  AddVisual(ctx.world, o, "Boulder", PrimitiveShape::Sphere, {0, p.size * 0.5f, 0}, {p.size, p.size, p.size},
            TrackMaterial(ctx.world, "Boulder", {0.55f, 0.5f, 0.45f}));
}


// The manager is made first because gate and buttons are tied to it: it holds the gate and the
// list of buttons, and each button points back to it.
void BuildBarrier(TrackKindContext& ctx, GameObject& o, const BarrierParams& p) {
  World& w = ctx.world;
  const GameAssets& a = ctx.setup.assets;
  auto* manager = o.AddComponent<BarrierManager>();
  manager->_signalBus = a.bus;

  // The gate is a child, so it can sink while the buttons stay put. Its trigger and wall belong to
  // it and move along. It starts at the locked height and counts as a hurdle on contact.
  GameObject* g = AddChild(w, o, "Barrier Gate", {0, p.lockedY, 0}, track_tags::kHurdle);
  auto* gate = g->AddComponent<BarrierGate>();
  gate->_signalBus = a.bus;
  gate->_type = HurdleType::Barrier;
  gate->_tint = p.tint;
  gate->_posYLocked = p.lockedY;
  gate->_posYUnocked = p.unlockedY;
  gate->_speed = p.speed;
  AddVolume(*g, p.width, kBandDepth, p.height);
  // The material is named after the tint, and the button caps use the same name, so a gate and its
  // matching buttons share one colour.
  Material* gateColor = TrackMaterial(w, std::string("Barrier ") + BarrierManager::TintName(p.tint), TintColor(p.tint));
  AddVisual(w, *g, "Gate Wall", PrimitiveShape::Box, {0, p.height * 0.5f, 0}, {p.width, p.height, 0.3f}, gateColor);
  manager->_gate = gate;

  for (const BarrierParams::Button& bp : p.buttons) {
    const char* tint = BarrierManager::TintName(bp.tint);
    GameObject* b = AddChild(w, o, std::string("Barrier Button ") + tint, {bp.x, 0, bp.z}, track_tags::kBarrierButton);
    auto* button = b->AddComponent<BarrierButton>();
    button->_manager = manager;
    button->_tint = bp.tint;
    // The cap is 0.16 high: at 0.08 it stands on the track, and at -0.04 its top is at 0.04, level
    // with the top of the base.
    button->_posYNeutral = 0.08f;
    button->_posYPressed = -0.04f;
    button->_speed = p.buttonSpeed;
    // The trigger sits on the button's object and not on the cap, so it does not sink when the cap
    // is pressed.
    b->AddComponent<BoxCollider>(Vec3{1.4f, 1.0f, 1.4f}, true, Vec3{0, 0.5f, 0});
    AddVisual(w, *b, "Button Base", PrimitiveShape::Cylinder, {0, 0.02f, 0}, {1.6f, 0.04f, 1.6f}, TrackMaterial(w, "Button Base", {0.3f, 0.3f, 0.33f}));
    GameObject* cap = AddVisual(w, *b, "Button Cap", PrimitiveShape::Cylinder, {0, button->_posYNeutral, 0}, {1.2f, 0.16f, 1.2f},
                                TrackMaterial(w, std::string("Barrier ") + tint, TintColor(bp.tint)));
    button->_button = &cap->transform();
    manager->_buttons.push_back(button);
  }
}


}  // namespace

// The names are the words level files use. Each is paired with a reader and a builder that must
// share one parameter struct, since RegisterKind passes the reader's result straight to the
// builder.
void RegisterTrackObstacleKinds(TrackKindRegistry& kinds) {
  RegisterKind(kinds, "hurdle", ReadHurdle, BuildHurdle);
  RegisterKind(kinds, "fire_stove", ReadStove, BuildFireStove);
  RegisterKind(kinds, "limbo", ReadLimbo, BuildLimbo);
  RegisterKind(kinds, "danda", ReadDanda, BuildDanda);
  RegisterKind(kinds, "boulder", ReadBoulder, BuildBoulder);
  RegisterKind(kinds, "barrier", ReadBarrier, BuildBarrier);
}

}  // namespace gobble
