// The track's shape: jumps, fall zones, turns, elevators, curves with their gate keepers, double ramps, bridges.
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

struct JumpParams {
  float width = 6, height = 2, jumpFactor = 8;
};
// The struct's own values are passed as fallbacks, so a default is changed in the struct alone.
// The readers below work the same way.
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
  // The tolerance also catches values such as 0.0005, which an exact comparison with 0 would let
  // through. The range check cannot do this, since 0 lies inside -180 to 180.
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
  // The slope is worked out first and then serves as the fallback, so an angle in the file
  // overrides it. A climb of 2 over a distance of 10 gives about 11.3 degrees. Climb and distance
  // must therefore be read before this line.
  e.angle = std::atan2(e.climb, e.distance) * 180.0f / kPi;
  e.angle = p.Float("angle", e.angle, -89, 89, false);
  return e;
}

// The block is optional in its parent kind. The builders test present before they add a gate, so
// the other fields count only when it is true.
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
  // The upper limit of -1 keeps the gate ahead of its curve or ramp, so the player reaches it
  // before the parent's own origin.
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
  // The lengthwise layout derives from these four. With the defaults the top is 4.5, the deck runs
  // from z 8.3 to 38.3 and the whole ramp is 44.3 long. BuildDoubleRamp repeats the 0.3 as the
  // start of the first climb and the 6 as the run-out to the exit band, so a change here must be
  // made there as well.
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
  // The second climb starts in the middle of the deck. With a deck of 30 it has 15 units; a longer
  // one would put its upper knot beyond the deck's end and make the path double back.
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
  // This limit depends on another field, so a fixed range cannot express it. With maxAngle 30 a
  // threshold of 28.9 passes and 29 is refused.
  if (b.threshold >= b.maxAngle - 1) p.Problem("threshold", "must be below maxAngle - 1 (the plank would fall before it leans)");
  b.smoothness = p.Float("smoothness", b.smoothness, 0.05f, 100, false);
  b.minSmoothness = p.Float("minSmoothness", b.minSmoothness, 0.01f, 100, false);
  return b;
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
  // Over the pad's half length of 0.8, a tilt of 8 degrees shifts the ends by about 0.11, close to
  // the centre height of 0.12, so the lower end comes down near the ground.
  pad->transform().SetLocalEulerAngles({-8, 0, 0});
}

void BuildFallZone(TrackKindContext& ctx, GameObject& o, const FallZoneParams& p) {
  o.tag = track_tags::kFallZone;
  o.AddComponent<FallZone>()->_signalBus = ctx.setup.assets.bus;
  // The last argument moves the volume's centre forward by half the depth, so the zone begins at
  // the object's origin: a depth of 4 covers z 0 to 4. The visual below uses the same offset and
  // must move with it.
  AddVolume(o, p.width, p.depth, 1.2f, p.depth * 0.5f);
  AddVisual(ctx.world, o, "Gap", PrimitiveShape::Box, {0, 0.02f, p.depth * 0.5f}, {p.width + 0.2f, 0.04f, p.depth},
            TrackMaterial(ctx.world, "Gap", {0.08f, 0.08f, 0.1f}));
}

// A turn draws nothing of its own. The volume is also handed to the component, so it has to be
// created in this builder and not left to a caller.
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
  // The angle keeps the sign of the climb although the height is negated: a climb of 2 over 10
  // gives height -2 and, unless the file sets its own, an angle of 11.3.
  e->_angle = p.angle;
  AddVolume(o, p.width, kBandDepth, kBandHeight);
}

// Shared by the curve and the double ramp. The gate is a child of the parent, so x and z count
// from the parent's origin. It is returned with its action still unbound, because what a reward
// does differs between the callers.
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
  // The box stands on the ground, with its centre at half its height, and is shifted along z by
  // kCurveBandLead, so the curve is met at that offset and not at the object's origin.
  c->_collider = o.AddComponent<BoxCollider>(Vec3{p.width, kBandHeight, kBandDepth}, true, Vec3{0, kBandHeight * 0.5f, kCurveBandLead});
  // The route object sits at the curve's origin, so the knots are in the curve's local space. The
  // track is drawn from the container's own spline, which keeps the visible path and the stored
  // route the same.
  auto route = [&](const char* name, const std::vector<Vec3>& knots) {
    GameObject* r = AddChild(w, o, name, {});
    auto* container = r->AddComponent<SplineContainer>(Spline::Through(knots));
    DrawPath(w, o, std::string(name) + " Track", container->spline(), p.width, m.track, m.trackSide);
    return container;
  };
  // Both routes are built before the length is taken, since it is measured on the finished left
  // spline.
  c->_leftSplineContainer = route("Left Route", p.left);
  c->_rightSplineContainer = route("Right Route", p.right);
  c->_length = c->_leftSplineContainer->spline().Length();
  if (p.gateKeeper.present)
    AddGateKeeper(ctx, o, p.gateKeeper)->GetComponent<GateKeeper>()->_action.AddBound<&Curve::Rewarded>(c, "Curve.Rewarded");
}

// A band that calls a ramp's operation when the player passes, whether on the deck or below it.
GameObject* AddRampBand(World& w, GameObject& parent, const std::string& name, float z, float width, float height) {
  // The band has no target yet; the caller binds its Triggerable to the ramp operation it needs.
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
  // With the defaults top is 4.5 and mid is 23.3. A width of 6 gives a lane 3 wide centred at x
  // 1.5, so the right lane covers x 0 to 3 and the left half of the track stays free.
  const float top = p.Top();
  const float mid = p.DeckStart() + p.deckLength * 0.5f;
  const float laneX = p.width * 0.25f;
  const float laneWidth = p.width * 0.5f;

  AddRampBand(w, o, "Ramp Entry", 0, p.width, top + kBandHeight)
      ->GetComponent<Triggerable>()
      ->_onTrigger.AddBound<&UpDownRamp::EnterRamp>(ramp, "UpDownRamp.EnterRamp");

  // Creates one climb of the right lane, sized to that lane so a runner on the left does not touch
  // it. The object is switched off after it is complete, and the component is returned so the
  // caller can keep either it or its object.
  auto addElevator = [&](const char* name, Vec3 at, float climb, float distance) {
    GameObject* e = AddChild(w, o, name, at, track_tags::kElevator);
    auto* elevator = e->AddComponent<Elevator>();
    elevator->_signalBus = a.bus;
    elevator->_maxSpeed = a.maxSpeed;
    elevator->_height = -climb;
    elevator->_distance = distance;
    // The same slope rule as for a plain elevator: 3 over 8 gives about 20.6 degrees, 1.5 over 5
    // about 16.7.
    elevator->_angle = std::atan2(climb, distance) * 180.0f / kPi;
    AddVolume(*e, laneWidth, kBandDepth, 1.8f);
    e->SetActive(false);
    return elevator;
  };
  ramp->_elevator = addElevator("Ramp Climb", {laneX, 0, 0.3f}, p.climb, p.climbDistance);
  // It starts at the height the first climb reaches, in the middle of the deck. The ramp keeps the
  // object for this one, but the component for the first.
  ramp->_elevator2 = &addElevator("Ramp Climb 2", {laneX, p.climb, mid}, p.secondClimb, p.secondClimbDistance)->gameObject();

  // Drop, edge and exit follow one another along z. With the defaults the drop is centred at 38.3,
  // the edge volume covers 38.9 to 41.9 and the exit band is centred at 44.3, so the ramp's own
  // drop zone comes before the plain fall zone. Keep this order when moving any of them.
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
  // With the defaults the knots lie at z 0.3, 8.3, 23.3, 28.3 and 38.3, with heights 0, 3, 3, 4.5
  // and 4.5. The slopes start where the two elevators stand and are as long as their distances, so
  // the drawn deck agrees with the climbs. Change both together.
  DrawPath(w, o, "Deck", deck, laneWidth, m.track, m.trackSide);
  Material* pillar = TrackMaterial(w, "Pillar", {0.6f, 0.55f, 0.5f});
  // Rows stand 8 units apart from the start of the deck. With the defaults that makes four, at z
  // 8.3, 16.3, 24.3 and 32.3; the next would be at 40.3, past the end at 38.3.
  for (float z = p.DeckStart(); z <= p.DeckEnd(); z += 8) {
    float h = z < mid ? p.climb : top;
    // Taking the pillar's 0.3 off the lane width puts the outer faces flush with the lane: for a
    // lane from x 0 to 3 the centres are at 0.15 and 2.85.
    for (float s : {-0.5f, 0.5f})
      AddVisual(w, o, "Pillar", PrimitiveShape::Box, {laneX + s * (laneWidth - 0.3f), h * 0.5f, z}, {0.3f, h, 0.3f}, pillar);
  }
  // In this builder the gate's action is the sole link to Rewarded, so a ramp without a gate
  // keeper gets no binding to it.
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

  // The plank is an empty pivot at half the bridge's length, and the board hangs below it centred.
  // Turning the plank therefore tilts the board about its middle, while the water and the volumes,
  // which are children of the bridge, stay still. The height 0.06 is half the board's thickness
  // and rests it on the ground.
  GameObject* plank = AddChild(w, o, "Plank", {0, 0.06f, p.length * 0.5f});
  AddVisual(w, *plank, "Plank Board", PrimitiveShape::Box, {}, {p.width, 0.12f, p.length}, TrackMaterial(w, "Plank", {0.6f, 0.42f, 0.25f}));
  AddVisual(w, o, "Water", PrimitiveShape::Box, {0, 0.02f, p.length * 0.5f}, {p.trackWidth + 0.4f, 0.03f, p.length},
            TrackMaterial(w, "Water", {0.2f, 0.5f, 0.9f}));

  // One unit before the plank, which starts at z 0, so the bridge is given its target ahead of the
  // plank. The band has the track's width and not the plank's, so a runner who will miss the plank
  // triggers it too.
  GameObject* entry = AddChild(w, o, "Bridge Entry", {0, 0, -1}, track_tags::kBridge);
  AddVolume(*entry, p.trackWidth, kBandDepth, kBandHeight);
  // Bound to the plank, so a clone of the bridge hands over its own plank.
  entry->AddComponent<Triggerable>()->_onTrigger.AddBound(&plank->transform(), "Bridge.SetTarget", [](Object* target) {
    // The cast relies on the Transform bound above; binding another type here would break it. The
    // bridge is then searched for upwards from the plank, and nothing happens if there is none.
    auto* board = static_cast<Transform*>(target);
    if (auto* b = board->gameObject().GetComponentInParent<Bridge>()) b->SetTarget(board);
  });

  GameObject* fall = AddChild(w, o, "Bridge Fall", {}, track_tags::kFallZone);
  fall->AddComponent<FallZone>()->_signalBus = ctx.setup.assets.bus;
  // Covers the full track width along the whole bridge, not just the water beside the plank: a
  // length of 14 is centred at 7 and spans z 0 to 14. The bridge gets the object on the next line.
  AddVolume(*fall, p.trackWidth, p.length, 1.2f, p.length * 0.5f);
  bridge->_fallZone = fall;
}


}  // namespace

// Called by RegisterTrackObjectKinds. The names are the ones level files use, so renaming one
// breaks the levels that contain it. A reader must return the params type its builder takes.
void RegisterTrackShapeKinds(TrackKindRegistry& kinds) {
  RegisterKind(kinds, "jump", ReadJump, BuildJump);
  RegisterKind(kinds, "fall_zone", ReadFallZone, BuildFallZone);
  RegisterKind(kinds, "turn", ReadTurn, BuildTurn);
  RegisterKind(kinds, "elevator", ReadElevator, BuildElevator);
  RegisterKind(kinds, "curve", ReadCurve, BuildCurve);
  RegisterKind(kinds, "double_ramp", ReadDoubleRamp, BuildDoubleRamp);
  RegisterKind(kinds, "bridge", ReadBridge, BuildBridge);
}

}  // namespace gobble
