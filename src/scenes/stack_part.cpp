/*
 * Builds the burger stack from stack.json, and the food, trash and gates that a track places.
 * Content is read twice by the same rules: a validating pass reports problems, and a building pass
 * reads the values again with its problems going to a scratch list that is dropped. Pickups of all
 * sorts, whether on the track, in the burger or made from a template, are assembled by
 * DressPickup. BuildStackPart registers the templates, makes the two buns and puts the stack's
 * components on one root, where they share the inventory and are wired to each other by pointer.
 */
#include "scenes/stack_part.h"

#include <cmath>
#include <optional>

#include "platform/engine/world.h"
#include "platform/tween/tween_manager.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "scenes/content_sections.h"
#include "scenes/game_scene_context.h"
#include "scenes/game_setup.h"
#include "scenes/ui_builder.h"
#include "stack/dummy_counter.h"
#include "stack/gate.h"
#include "stack/gate_evaluator.h"
#include "stack/inventory.h"
#include "stack/inventory_healer.h"
#include "stack/inventory_modifier.h"
#include "stack/inventory_movement.h"
#include "stack/obstacle_hit_faller.h"
#include "stack/pickup.h"
#include "stack/stack_height_computer.h"

namespace gobble {

namespace {

constexpr const char* kStackFile = "stack.json";
constexpr float kMaxShownFood = 1000;  // the curve's ceiling: a stack taller than this is a typo

// Matches the exact spelling, case included. The cast relies on the enum's values running from 0
// in the same order as Names.
template <NamedEnum E>
std::optional<E> EnumFromName(const std::string& name) {
  for (int i = 0; i < EnumCount<E>; ++i)
    if (name == EnumInfo<E>::Names[static_cast<size_t>(i)]) return static_cast<E>(i);
  return std::nullopt;
}

template <NamedEnum E>
std::string EnumChoices() {
  std::string out;
  for (int i = 0; i < EnumCount<E>; ++i) out += (i ? ", " : "") + std::string(EnumInfo<E>::Names[static_cast<size_t>(i)]);
  return out;
}

// Every failing case returns the fallback, so a caller can go on reading and collect further
// problems. An absent key counts as a problem only when it is required.
template <NamedEnum E>
E ReadEnum(const ContentReader& r, const std::string& key, E fallback, bool required) {
  if (!r.Has(key)) {
    if (required) r.Problem(key, "missing field");
    return fallback;
  }
  std::string name = r.String(key, "", true);
  // A value of another type also leaves the name empty, so the node's type tells the two apart: an
  // empty string written in the file goes on and is reported as an unknown value.
  if (name.empty() && !r.node()[key].is_string()) return fallback;  // already reported
  if (auto e = EnumFromName<E>(name)) return *e;
  r.Problem(key, "unknown value \"" + name + "\" (expected one of " + EnumChoices<E>() + ")");
  return fallback;
}

PrimitiveShape ReadShape(const ContentReader& r, PrimitiveShape fallback) {
  if (!r.Has("shape")) return fallback;
  std::string s = r.String("shape", "", true);
  if (s == "box") return PrimitiveShape::Box;
  if (s == "cylinder") return PrimitiveShape::Cylinder;
  if (s == "sphere") return PrimitiveShape::Sphere;
  // This message is kept for strings that match none of the three names; a value of another type
  // does not get it as well.
  if (r.node()["shape"].is_string()) r.Problem("shape", "expected box, cylinder or sphere");
  return fallback;
}

InventoryMovement::Calibration ReadCalibration(const ContentReader& r) {
  r.OnlyKeys({"moveDamping", "turnDamping", "turnSpeed", "maxAngle", "stackCount"});
  InventoryMovement::Calibration c;
  c.MoveDamping = r.Float("moveDamping", c.MoveDamping, 0, 10);
  c.TurnDamping = r.Float("turnDamping", c.TurnDamping, 0, 10);
  c.TurnSpeed = r.Float("turnSpeed", c.TurnSpeed, -1000, 1000);
  c.MaxAngle = r.Float("maxAngle", c.MaxAngle, 0, 90);
  c.StackCount = r.Int("stackCount", c.StackCount, 0, 100000);
  return c;
}

// Keys as [time, value] (straight segments between them) or [time, value, inSlope, outSlope].
AnimationCurve ReadCurve(const ContentReader& r, const std::string& key) {
  // This line gives back its input, 250 for 250, and stands in whenever the keys cannot be used.
  AnimationCurve fallback = AnimationCurve::Linear(0, 0, kMaxShownFood, kMaxShownFood);
  if (!r.Has(key)) {
    r.Problem(key, "missing field");
    return fallback;
  }
  const Json& keys = r.node()[key];
  if (!keys.is_array() || keys.empty()) {
    r.Problem(key, "expected an array of [time, value] keys");
    return fallback;
  }
  std::vector<Keyframe> frames;
  // Grows in step with frames, so one index means the same key in both lists.
  std::vector<bool> tangentsGiven;
  // Cleared on a bad key in place of returning at once, so that one pass reports the problems of
  // all the keys.
  bool ok = true;
  for (size_t i = 0; i < keys.size(); ++i) {
    const Json& k = keys[i];
    std::string at = key + "[" + std::to_string(i) + "]";
    bool shape = k.is_array() && (k.size() == 2 || k.size() == 4);
    // Stops at the first element that is not a number; the get calls below rely on this check
    // having passed.
    for (size_t j = 0; shape && j < k.size(); ++j) shape = k[j].is_number();
    if (!shape) {
      r.Problem(at, "expected [time, value] or [time, value, inSlope, outSlope] numbers");
      ok = false;
      continue;
    }
    Keyframe f{k[0].get<float>(), k[1].get<float>(), 0, 0};
    if (k.size() == 4) f.inTangent = k[2].get<float>(), f.outTangent = k[3].get<float>();
    if (!std::isfinite(f.time) || !std::isfinite(f.value) || !std::isfinite(f.inTangent) || !std::isfinite(f.outTangent)) {
      r.Problem(at, "expected finite numbers");
      ok = false;
      continue;
    }
    // A key with its value out of range is still stored below, so the time of the next key is
    // compared with its real neighbour.
    if (f.value < 0 || f.value > kMaxShownFood) {
      r.Problem(at, "value " + std::to_string(f.value) + " out of range [0, 1000] food items");
      ok = false;
    }
    // Equal times are refused as well, because the slopes below divide by the time between
    // neighbouring keys.
    if (!frames.empty() && f.time <= frames.back().time) {
      r.Problem(at, "times must increase from key to key");
      ok = false;
    }
    frames.push_back(f);
    tangentsGiven.push_back(k.size() == 4);
  }
  // Past this point no key was skipped and the times rise strictly, which the slope step needs.
  if (!ok) return fallback;
  // Straight segments where no slopes were given.
  for (size_t i = 0; i < frames.size(); ++i) {
    // Slopes from the file are kept. Otherwise each side gets the slope of the line to its
    // neighbour: for keys [0,0], [10,5] and [30,45] the middle one gets 0.5 coming in and 2 going
    // out. The outer sides of the first and last keys have no neighbour and stay at 0.
    if (tangentsGiven[i]) continue;
    if (i > 0) frames[i].inTangent = (frames[i].value - frames[i - 1].value) / (frames[i].time - frames[i - 1].time);
    if (i + 1 < frames.size())
      frames[i].outTangent = (frames[i + 1].value - frames[i].value) / (frames[i + 1].time - frames[i].time);
  }
  AnimationCurve curve(frames);
  // Outside the keys the curve holds the value of the nearest end key, so it does not run on past
  // the range checked above.
  curve.preWrapMode = CurveWrap::Clamp;
  curve.postWrapMode = CurveWrap::Clamp;
  return curve;
}

// The name is read here and not in ReadPickupSpec because the food and trash track kinds, which
// share that reader, accept no name among their parameters.
PickupSpec ReadNamedSpec(const ContentReader& r, bool trash, const char* fallbackName) {
  PickupSpec s = ReadPickupSpec(r, trash);
  s.name = r.String("name", fallbackName, false);
  return s;
}

// Materials are shared by asset name. The first call fixes the colour and a later call with the
// same name gets that material back with its own colour ignored, so one name must stand for one
// colour.
Material* FindOrMakeMaterial(World& world, const std::string& name, Color color) {
  if (auto* m = dynamic_cast<Material*>(world.FindAsset(name))) return m;
  auto* m = world.CreateAsset<Material>(name);
  m->SetColor(color);
  return m;
}

// There is no default case, so a paint without an entry here is drawn white.
Color PaintColor(Paint paint) {
  switch (paint) {
    case Paint::Green: return {0.35f, 0.75f, 0.25f};
    case Paint::Red: return {0.86f, 0.16f, 0.12f};
    case Paint::Yellow: return {0.98f, 0.85f, 0.20f};
    case Paint::Black: return {0.14f, 0.14f, 0.14f};
    case Paint::Orange: return {0.98f, 0.56f, 0.12f};
    case Paint::Salmon: return {0.98f, 0.57f, 0.47f};
    case Paint::Brown: return {0.56f, 0.33f, 0.15f};
    case Paint::Purple: return {0.56f, 0.26f, 0.66f};
  }
  return Color::White();
}

// The shape goes on a child of its own, so the scale stretches the drawn mesh alone and leaves the
// parent's collider and other children undistorted.
void AddVisual(World& world, GameObject& parent, const std::string& name, PrimitiveShape shape, Vec3 localPos, Vec3 scale,
               Material* material) {
  GameObject* v = world.CreateGameObject(name, &parent.transform());
  v->transform().SetLocalPosition(localPos);
  v->transform().SetLocalScale(scale);
  v->AddComponent<MeshRenderer>(shape, material);
}

// Green fumes over a trash item.
void AddStench(World& world, GameObject& item, float height) {
  GameObject* go = world.CreateGameObject("Stench", &item.transform());
  go->transform().SetLocalPosition({0, height, 0});
  auto* fx = go->AddComponent<ParticleSystem>();
  fx->main.looping = true;
  fx->main.playOnAwake = true;
  fx->main.duration = 2;
  fx->main.startLifetime = {0.8f, 1.4f};
  fx->main.startSpeed = {0.3f, 0.7f};
  fx->main.startSize = {0.12f, 0.25f};
  fx->main.startColor = {0.45f, 0.75f, 0.20f, 0.7f};
  // At 6 particles a second living at most 1.4 seconds, about 8 are alive at a time, so this cap
  // leaves room to spare.
  fx->main.maxParticles = 24;
  fx->main.stopAction = ParticleStopAction::Destroy;  // once left behind by an eaten item
  fx->emission.rateOverTime = 6;
  fx->shape.shapeType = ParticleShapeType::Sphere;
  fx->shape.radius = 0.3f;
  fx->material = FindOrMakeMaterial(world, "Stench", {0.45f, 0.75f, 0.20f, 0.7f});
  // DressPickup adds the Pickup before it calls AddStench, and this lookup depends on that order.
  // The effect is listed on the pickup so that the pickup can reach it later.
  item.GetComponent<Pickup>()->_stenchFxs.push_back(fx);
}

GameObject* MakeVortex(World& world) {
  GameObject* go = world.CreateGameObject("Vortex");
  auto* fx = go->AddComponent<ParticleSystem>();
  fx->main.looping = true;
  // Making a vortex does not start it; whoever takes one from the template has to play it.
  fx->main.playOnAwake = false;
  fx->main.duration = 1;
  fx->main.startLifetime = {0.4f, 0.7f};
  fx->main.startSpeed = {1.0f, 2.0f};
  fx->main.startSize = {0.15f, 0.3f};
  fx->main.startColor = {0.70f, 0.45f, 1.0f, 0.9f};
  // 80 particles a second living up to 0.7 seconds give about 56 at a time, so the cap does not
  // thin the effect.
  fx->main.maxParticles = 120;
  fx->main.stopAction = ParticleStopAction::Destroy;  // a released vortex clears itself away
  fx->emission.rateOverTime = 80;
  fx->shape.shapeType = ParticleShapeType::Sphere;
  fx->shape.radius = 0.45f;
  fx->material = FindOrMakeMaterial(world, "Vortex", {0.70f, 0.45f, 1.0f, 0.9f});
  return go;
}

// The food and trash kinds share their parameters; trash cannot choose its taste.
void ValidatePickupParams(const ContentReader& p, bool trash) {
  if (trash)
    p.OnlyKeys({"height", "width", "paint", "sfx", "shape", "rotate", "speed", "count", "spacing"});
  else
    p.OnlyKeys({"height", "width", "paint", "taste", "sfx", "shape", "rotate", "speed", "count", "spacing"});
  // Called for the problems it reports; the spec is dropped. The defaults passed to the reads
  // below do not matter either, as just the types and ranges are being checked.
  ReadPickupSpec(p, trash);
  p.Bool("rotate", true, false);
  p.Float("speed", 90, -3600, 3600, false);
  p.Int("count", 1, 1, 100, false);
  p.Float("spacing", 2.0f, 0.5f, 100, false);
}

// Pickups lying on the track spin and are collected through a sphere; stack.json tunes both.
struct TrackPickupTuning {
  float spinSpeed = 90.0f;
  float triggerRadius = 0.5f;
};

// Reads the pickups object of stack.json on its own, without the rest of the tuning. The ranges
// have to stay equal to those in ReadStackTuning, because a problem found here goes to the scratch
// list and nobody would see it.
TrackPickupTuning ReadTrackPickupTuning(const GameContent& content) {
  ContentProblems scratch;
  ContentReader p = SectionReader(content, kStackFile, scratch).Object("pickups", false);
  TrackPickupTuning t;
  t.spinSpeed = p.Float("spinSpeed", t.spinSpeed, -3600, 3600, false);
  t.triggerRadius = p.Float("triggerRadius", t.triggerRadius, 0.05f, 5, false);
  return t;
}

// Turns a placed object into one pickup or a row of them. The parameters were checked by
// ValidatePickupParams, so the reads here use the same ranges and drop their problems.
void BuildPickups(TrackKindContext& ctx, GameObject& o, const Json& params, bool trash) {
  ContentProblems scratch;
  ContentReader p(params, "", "$", scratch);
  const TrackPickupTuning tuning = ReadTrackPickupTuning(ctx.setup.content);
  PickupSpec spec = ReadPickupSpec(p, trash);
  // Unnamed ones say what they are (the kind's own name is lower case).
  if (o.name == (trash ? "trash" : "food")) o.name = trash ? "Trash" : "Food";
  spec.name = o.name;
  bool rotate = p.Bool("rotate", true, false);
  // A speed given on the placed object wins over the spinSpeed of stack.json, which in turn wins
  // over the built-in 90.
  float speed = p.Float("speed", tuning.spinSpeed, -3600, 3600, false);
  int count = p.Int("count", 1, 1, 100, false);
  float spacing = p.Float("spacing", 2.0f, 0.5f, 100, false);
  Object* bus = ctx.setup.assets.bus;
  // One item is the placed object itself; a row is a line of items along the track.
  for (int i = 0; i < count; ++i) {
    GameObject* item = &o;
    // In a row the placed object is just the holder and gets no Pickup itself. A count of 3 with
    // spacing 2 puts its children at 0, 2 and 4 along its local z axis, so the first item lies at
    // the placed position.
    if (count > 1) {
      item = ctx.world.CreateGameObject(o.name, &o.transform());
      item->transform().SetLocalPosition({0, 0, spacing * static_cast<float>(i)});
    }
    Pickup* pickup = DressPickup(ctx.world, *item, spec, bus, true, tuning.triggerRadius);
    pickup->_rotate = rotate;
    pickup->_speed = speed;
  }
}

const char* OperationSymbol(Operation op) {
  switch (op) {
    case Operation::Add: return "+";
    case Operation::Subtract: return "-";
    case Operation::Multiply: return "x";
    case Operation::Divide: return "/";
  }
  return "?";
}

// Shared by a lone gate, whose fields sit directly in the parameters, and by the entries of a row,
// so both obey the same limits.
void ValidateGateEntry(const ContentReader& g) {
  ReadEnum<Operation>(g, "operation", Operation::Add, true);
  g.Int("quantity", 1, 0, 1000);
}

void ValidateGateParams(const ContentReader& p) {
  p.OnlyKeys({"operation", "quantity", "width", "height", "gates"});
  p.Float("width", 6, 0.5f, 100, false);
  p.Float("height", 3, 0.5f, 20, false);
  if (p.Has("gates")) {
    if (p.Has("operation") || p.Has("quantity")) p.ProblemHere("give either operation and quantity or a gates row, not both");
    auto gates = p.Objects("gates");
    // The array test keeps the count message away from a value that is no array at all.
    if (p.node()["gates"].is_array() && (gates.empty() || gates.size() > 4))
      p.Problem("gates", "a row holds 1 to 4 gates");
    for (const ContentReader& g : gates) {
      g.OnlyKeys({"operation", "quantity"});
      ValidateGateEntry(g);
    }
  } else {
    ValidateGateEntry(p);
  }
}

// The gate's "+N", "xN", "-N" or "/N", as world-space text on the panel's near face, so the
// choice reads from far down the track.
void AddGateLabel(World& w, GameObject& gate, const std::string& label, float width, float height) {
  // The label is laid out in units a hundred times finer than the world and scaled back down by
  // the root. A panel 5.85 wide on a gate 3 high gets a rect of 585 by 150, which ends up 5.85 by
  // 1.5 in the gate's space.
  constexpr float kUnitsPerMetre = 100;
  GameObject* root = MakeRect(w, "Gate Label", gate.transform(), UiRect::At({0.5f, 0.5f}, {width * kUnitsPerMetre, height * 0.5f * kUnitsPerMetre}));
  root->layer = gate.layer;
  // The panel is 0.08 deep, so its near face lies at -0.04; -0.06 puts the text just in front of
  // it, where the two surfaces do not flicker through each other.
  root->transform().SetLocalPosition({0, height * 0.6f, -0.06f});
  root->transform().SetLocalScale(Vec3{1, 1, 1} * (1 / kUnitsPerMetre));
  root->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
  // The smaller limit decides. A lone gate 6 wide and 3 high is bound by its height and gets 126;
  // in a row of four, each panel is 1.35 wide and the width brings it down to 67.5.
  float fontSize = std::min(height * 0.42f, width * 0.5f) * kUnitsPerMetre;
  Text* text = MakeText(w, "Gate Label Text", root->transform(), UiRect::Stretch(), label, fontSize, Color::White());
  text->gameObject().layer = gate.layer;
}

// Builds one gate or a row of gates side by side across the given width. Each gate gets a trigger,
// a tinted panel, two posts and a label.
void BuildGates(TrackKindContext& ctx, GameObject& o, const Json& params) {
  ContentProblems scratch;
  ContentReader p(params, "", "$", scratch);
  float width = p.Float("width", 6, 0.5f, 100, false);
  float height = p.Float("height", 3, 0.5f, 20, false);
  struct Entry {
    Operation op;
    int quantity;
  };
  std::vector<Entry> entries;
  if (p.Has("gates"))
    for (const ContentReader& g : p.Objects("gates"))
      entries.push_back({ReadEnum<Operation>(g, "operation", Operation::Add, true), g.Int("quantity", 1, 0, 1000)});
  else
    entries.push_back({ReadEnum<Operation>(p, "operation", Operation::Add, true), p.Int("quantity", 1, 0, 1000)});
  // With no entries there is nothing to build, and the share of the width below divides by their
  // number.
  if (entries.empty()) return;

  World& w = ctx.world;
  Material* gain = FindOrMakeMaterial(w, "Gate Gain", {0.25f, 0.70f, 0.95f, 0.55f});
  Material* loss = FindOrMakeMaterial(w, "Gate Loss", {0.95f, 0.30f, 0.25f, 0.55f});
  Material* post = FindOrMakeMaterial(w, "Gate Post", {0.95f, 0.95f, 0.95f});
  // The panels are see-through: the track behind a gate stays readable.
  gain->SetTransparent(true);
  loss->SetTransparent(true);
  const float each = width / static_cast<float>(entries.size());
  std::vector<Gate*> gates;
  // Filled over the whole loop and handed to the gates afterwards. Handing it over inside the loop
  // would leave the first gate of a row knowing just its own collider.
  std::vector<Collider*> colliders;
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    // A lone gate is the placed object itself; in a row the placed object holds the gates as
    // children.
    GameObject* g = entries.size() == 1 ? &o : w.CreateGameObject("Gate", &o.transform());
    g->name = std::string("Gate ") + OperationSymbol(e.op) + std::to_string(e.quantity);
    // Centres the row on the placed object: a width of 6 with two gates gives shares of 3 and
    // centres at -1.5 and 1.5.
    if (g != &o) g->transform().SetLocalPosition({-width * 0.5f + each * (static_cast<float>(i) + 0.5f), 0, 0});
    auto* gate = g->AddComponent<Gate>();
    gate->_signalBus = ctx.setup.assets.bus;
    gate->_operation = e.op;
    gate->_quantity = e.quantity;
    // The trigger covers the gate's full share of the width, so neighbours in a row meet without a
    // gap, although the drawn panels are 0.15 narrower. Raising the centre by half the height puts
    // the bottom of the box at the gate's origin.
    colliders.push_back(g->AddComponent<BoxCollider>(Vec3{each, height, 0.5f}, true, Vec3{0, height * 0.5f, 0}));
    gates.push_back(gate);
    // The tint follows the operation alone; the quantity plays no part.
    bool grows = e.op == Operation::Add || e.op == Operation::Multiply;
    AddVisual(w, *g, "Gate Panel", PrimitiveShape::Box, {0, height * 0.5f, 0}, {each - 0.15f, height, 0.08f}, grows ? gain : loss);
    for (float side : {-0.5f, 0.5f})
      AddVisual(w, *g, "Gate Post", PrimitiveShape::Box, {side * each, height * 0.5f, 0}, {0.12f, height + 0.1f, 0.12f}, post);
    AddGateLabel(w, *g, std::string(OperationSymbol(e.op)) + std::to_string(e.quantity), each - 0.15f, height);
  }
  // A row counts once: whichever gate is touched switches the whole row off.
  for (Gate* gate : gates) gate->_colliders = colliders;
}

void RegisterStackTemplates(World& world, const StackTuning& t, Object* bus) {
  // A vortex template that is already registered is kept.
  if (!world.templates().Has(InventoryHealer::kVortexPath))
    world.templates().Register(InventoryHealer::kVortexPath, [](World& w) { return MakeVortex(w); });
  // The factory holds its own copy of the spec, because the tuning is a local of BuildStackPart
  // and is gone by the time an item is made. These items get no trigger, so the radius passed is
  // 0.
  for (const PickupSpec& spec : t.goodItems)
    world.templates().Register(stack_names::kGoodItemPrefix + spec.name,
                               [spec, bus](World& w) { return MakePickupObject(w, spec, nullptr, bus, false, 0); });
}

}  // namespace

// Reads what all pickups share. Trash starts from its own taste, paint, sound and shape, and the
// optional fields further down can still change all of these but the taste.
PickupSpec ReadPickupSpec(const ContentReader& r, bool trash) {
  PickupSpec s;
  if (trash) {
    s.taste = Taste::Terrible;
    s.paint = Paint::Black;
    s.sfx = SFx::PickupTrash;
    s.shape = PrimitiveShape::Box;
  } else {
    s.taste = ReadEnum<Taste>(r, "taste", Taste::Normal, false);
    if (s.taste == Taste::Terrible) {
      r.Problem("taste", "Terrible food is trash: use the trash kind");
      // Taste::Terrible is what makes DressPickup add the stench, so food that asks for it goes on
      // as Normal.
      s.taste = Taste::Normal;
    }
    // The default sound follows the taste, so the taste has to be read first; an sfx field below
    // still overrides it.
    s.sfx = s.taste == Taste::Hot ? SFx::PickupHot : SFx::PickupFood;
  }
  s.height = r.Float("height", s.height, 0.02f, 5.0f, false);
  s.width = r.Float("width", s.width, 0.1f, 5.0f, false);
  s.paint = ReadEnum<Paint>(r, "paint", s.paint, false);
  s.sfx = ReadEnum<SFx>(r, "sfx", s.sfx, false);
  s.shape = ReadShape(r, s.shape);
  return s;
}

// Gives back a tuning that can be built from even when the content has problems: the fields begin
// at their defaults, those defaults serve as the fallbacks, and goodItems ends up with at least
// one entry.
StackTuning ReadStackTuning(const ContentReader& root) {
  StackTuning t;
  root.OnlyKeys({"comment", "burgerBase", "burgerTop", "movement", "counter", "knockOff", "purification", "pickups"});

  ContentReader base = root.Object("burgerBase");
  base.OnlyKeys({"name", "height", "width", "paint", "taste", "sfx", "shape", "position"});
  t.burgerBase = ReadNamedSpec(base, false, stack_names::kBurgerBase);
  t.burgerBasePosition = base.Vector3("position", t.burgerBasePosition);
  ContentReader top = root.Object("burgerTop");
  top.OnlyKeys({"name", "height", "width", "paint", "taste", "sfx", "shape"});
  t.burgerTop = ReadNamedSpec(top, false, stack_names::kBurgerTop);

  ContentReader movement = root.Object("movement");
  movement.OnlyKeys({"lowStack", "highStack"});
  t.lowStack = ReadCalibration(movement.Object("lowStack"));
  t.highStack = ReadCalibration(movement.Object("highStack"));

  ContentReader counter = root.Object("counter");
  counter.OnlyKeys({"curve"});
  t.pickupCurve = ReadCurve(counter, "curve");

  ContentReader knock = root.Object("knockOff");
  knock.OnlyKeys({"launchDuration", "launchForce", "launchTorque"});
  t.launchDuration = knock.Float("launchDuration", t.launchDuration, 0.05f, 10);
  t.launchForce = knock.Float("launchForce", t.launchForce, 0, 100);
  t.launchTorque = knock.Float("launchTorque", t.launchTorque, -7200, 7200);

  ContentReader purify = root.Object("purification");
  purify.OnlyKeys({"moveOutDuration", "popDownDuration", "popUpDuration", "moveInDuration", "moveDistance", "goodItems"});
  t.moveOutDuration = purify.Float("moveOutDuration", t.moveOutDuration, 0, 10);
  t.popDownDuration = purify.Float("popDownDuration", t.popDownDuration, 0, 10);
  t.popUpDuration = purify.Float("popUpDuration", t.popUpDuration, 0, 10);
  t.moveInDuration = purify.Float("moveInDuration", t.moveInDuration, 0, 10);
  t.moveDistance = purify.Float("moveDistance", t.moveDistance, 0, 20);
  std::vector<std::string> names;
  for (const ContentReader& g : purify.Objects("goodItems")) {
    g.OnlyKeys({"name", "height", "width", "paint", "taste", "sfx", "shape"});
    if (!g.Has("name")) g.Problem("name", "missing field");
    PickupSpec s = ReadNamedSpec(g, false, "Food");
    // The name becomes part of the template path, so two items with one name would claim the same
    // path. Items without a name both become Food and are caught here as well.
    for (const std::string& n : names)
      if (n == s.name) g.Problem("name", "\"" + s.name + "\" is listed twice");
    names.push_back(s.name);
    t.goodItems.push_back(s);
  }
  if (purify.Has("goodItems") && purify.node()["goodItems"].is_array() && t.goodItems.empty())
    purify.Problem("goodItems", "needs at least one good item");
  // Leaves the healer one item to name when the list is absent or empty.
  if (t.goodItems.empty()) t.goodItems.push_back(PickupSpec{});

  ContentReader pickups = root.Object("pickups", false);
  pickups.OnlyKeys({"spinSpeed", "triggerRadius"});
  t.spinSpeed = pickups.Float("spinSpeed", t.spinSpeed, -3600, 3600, false);
  t.triggerRadius = pickups.Float("triggerRadius", t.triggerRadius, 0.05f, 5, false);
  return t;
}

ContentSection StackContentSection() {
  // The tuning is thrown away; the call is made for the problems it reports.
  return {kStackFile, [](const ContentReader& root) { ReadStackTuning(root); }};
}

// Items with the same paint share one material, so changing it changes them all.
Material* PaintMaterial(World& world, Paint paint) {
  return FindOrMakeMaterial(world, std::string("Paint ") + ToString(paint), PaintColor(paint));
}

// Makes an existing object a pickup, which lets a placed track object become the item itself;
// MakePickupObject creates the object first. The radius is used only together with the trigger.
Pickup* DressPickup(World& world, GameObject& go, const PickupSpec& spec, Object* bus, bool withTrigger, float triggerRadius) {
  // One batch: the item wakes up with its fields set, also when made outside a scene build.
  world.BeginBatch();
  auto* pickup = go.AddComponent<Pickup>();
  pickup->_signalBus = bus;
  pickup->_height = spec.height;
  pickup->_taste = spec.taste;
  pickup->_paint = spec.paint;
  pickup->_sfx = spec.sfx;
  // The origin is the bottom face: the drawn shape sits on it.
  AddVisual(world, go, "Visual", spec.shape, {0, spec.height * 0.5f, 0}, {spec.width, spec.height, spec.width},
            PaintMaterial(world, spec.paint));
  if (withTrigger) {
    GameObject* contact = world.CreateGameObject("Pickup Trigger", &go.transform());
    // Lifting the sphere by its own radius rests it on the item's bottom face: a radius of 0.5
    // reaches from 0 to 1 in height.
    pickup->_trigger = contact->AddComponent<SphereCollider>(triggerRadius, true, Vec3{0, triggerRadius, 0});
    contact->AddComponent<PickupContact>();
  }
  if (spec.taste == Taste::Terrible) AddStench(world, go, spec.height);
  // Closes the batch opened at the top, so an early return added in between would leave it open.
  world.EndBatch();
  return pickup;
}

GameObject* MakePickupObject(World& world, const PickupSpec& spec, Transform* parent, Object* bus, bool withTrigger,
                             float triggerRadius) {
  GameObject* go = world.CreateGameObject(spec.name, parent);
  DressPickup(world, *go, spec, bus, withTrigger, triggerRadius);
  return go;
}

// Pairs a checker with a builder for each kind. Their ranges must change together, since the
// builders drop the problems they find: a count, for one, runs from 1 to 100 in both.
void RegisterStackTrackKinds(TrackKindRegistry& kinds) {
  kinds.Register("food", {[](const ContentReader& p) { ValidatePickupParams(p, false); },
                          [](TrackKindContext& ctx, GameObject& o, const Json& params) { BuildPickups(ctx, o, params, false); }});
  kinds.Register("trash", {[](const ContentReader& p) { ValidatePickupParams(p, true); },
                           [](TrackKindContext& ctx, GameObject& o, const Json& params) { BuildPickups(ctx, o, params, true); }});
  kinds.Register("gate", {ValidateGateParams, BuildGates});
}

// The order matters: the base is placed before the top that rests on it, and the counter exists
// before the modifier and the gate evaluator that point to it.
void BuildStackPart(GameSceneContext& ctx) {
  World& w = ctx.world;
  const GameAssets& a = ctx.setup.assets;
  ContentProblems scratch;
  const StackTuning t = ReadStackTuning(SectionReader(ctx.setup.content, kStackFile, scratch));
  RegisterStackTemplates(w, t, a.bus);

  // The bottom bun rides on the player; the stack's items are pulled onto it.
  PickupSpec baseSpec = t.burgerBase;
  // The fixed name replaces the one from stack.json, so a search for kBurgerBase finds the bun
  // whatever the content calls it. The top is treated the same way.
  baseSpec.name = stack_names::kBurgerBase;
  // Without a player the base has no parent, and the position set next is then a world position.
  GameObject* base = MakePickupObject(w, baseSpec, ctx.player ? &ctx.player->transform() : nullptr, a.bus, false, 0);
  base->transform().SetLocalPosition(t.burgerBasePosition);
  auto* basePickup = base->GetComponent<Pickup>();

  // The stack's root stays at the origin; stacked items are its children and move in world space.
  GameObject* root = w.CreateGameObject(stack_names::kStackRoot);
  root->transform().ReserveChildren(kStackRoom);  // collected items are its children
  PickupSpec topSpec = t.burgerTop;
  topSpec.name = stack_names::kBurgerTop;
  GameObject* top = MakePickupObject(w, topSpec, &root->transform(), a.bus, false, 0);
  // The two buns have different parents, so the point is worked out in the base's space and set in
  // world space. It is the middle of the base's upper face, and the top's origin, its bottom face,
  // lands there. The base must already be in position.
  top->transform().SetPosition(base->transform().TransformPoint({0, baseSpec.height, 0}));

  // One counter serves as the cashier of both the modifier and the gate evaluator, so the two work
  // with the same curve.
  auto* counter = root->AddComponent<DummyCounter>();
  counter->_signalBus = a.bus;
  counter->_inventory = a.inventory;
  counter->_pickupCurve = t.pickupCurve;

  auto* modifier = root->AddComponent<InventoryModifier>();
  modifier->_signalBus = a.bus;
  modifier->_inventory = a.inventory;
  modifier->_burgerBase = basePickup;
  modifier->_cashier = counter;

  auto* height = root->AddComponent<StackHeightComputer>();
  height->_inventory = a.inventory;
  height->_stackHeight = a.stackHeight;
  height->_basePickup = basePickup;

  auto* movement = root->AddComponent<InventoryMovement>();
  movement->_signalBus = a.bus;
  movement->_inventory = a.inventory;
  movement->_burgerBase = basePickup;
  movement->_lowStackCalibration = t.lowStack;
  movement->_highStackCalibration = t.highStack;

  auto* gates = root->AddComponent<GateEvaluator>();
  gates->_signalBus = a.bus;
  gates->_inventory = a.inventory;
  gates->_cashier = counter;

  auto* faller = root->AddComponent<ObstacleHitFaller>();
  // The room it takes as it wakes, taken now: the scene's build runs behind the splash.
  w.tweens().Reserve(ObstacleHitFaller::kLaunchRoom * ObstacleHitFaller::kTweensPerLaunch + ObstacleHitFaller::kOtherTweens);
  faller->_signalBus = a.bus;
  faller->_inventory = a.inventory;
  faller->_launchDuration = t.launchDuration;
  faller->_launchForce = t.launchForce;
  faller->_launchTorque = t.launchTorque;

  auto* healer = root->AddComponent<InventoryHealer>();
  healer->_signalBus = a.bus;
  healer->_inventory = a.inventory;
  healer->_burger = base;
  healer->_moveOutDuration = t.moveOutDuration;
  healer->_popDownDuration = t.popDownDuration;
  healer->_popUpDuration = t.popUpDuration;
  healer->_moveInDuration = t.moveInDuration;
  healer->_moveDistance = t.moveDistance;
  // These paths must equal the ones RegisterStackTemplates used; both are put together from the
  // same tuning with the same prefix.
  for (const PickupSpec& s : t.goodItems) healer->_goodItems.push_back(stack_names::kGoodItemPrefix + s.name);
}

}  // namespace gobble
