/*
 * Turns the track's JSON content into configured scene objects. A kind is registered as a pair: a
 * reader that checks keys and ranges into a plain struct, and a builder that puts the tag,
 * components, volumes and visuals on the object it is given. BuildTrackPart then equips the level
 * pivot with the rig components, which share the setup's signal bus with the track objects. The
 * context must already hold the pivot, spawner, movement and curving component when it runs, and
 * the registry must outlive the materializer's reader, which searches it.
 */
#include "scenes/track_part.h"

#include <cmath>
#include <stdexcept>

#include "camera/props.h"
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
#include "scenes/end_names.h"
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

// ---------------------------------------------------------------------------------------
// Parameters of every kind

struct BandParams {
  // ReadBand passes its own literal 6 as the fallback, so a new default has to be changed in both
  // places.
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
  // With a collecting reader an unknown name is reported and the shape stays a box, so the size
  // below is still checked.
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


// The params stay raw JSON because their layout depends on the summoned kind, whose own reader
// interprets them. The default position puts the object 8 units further along the track than the
// pad.
struct MaterializerParams {
  float width = 2;
  std::string kind;
  Vec3 position{0, 0, 8}, rotation;
  Json params = Json::object();
};

// ---------------------------------------------------------------------------------------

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
  // An explicit empty string would replace the default path, so it is reported here.
  if (t.followerPath.empty()) rig.Problem("followerPath", "needs a template path");
  return t;
}

// The check runs the same reader as the build and drops the result, so both apply the same keys
// and ranges.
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
    // With width 6 the arch spans x -3.3 to 3.3 and heights 3.0 to 3.4. The posts below, centred
    // at 3.15 and 0.3 wide, end at the same 3.3, and being 3.4 high around 1.7 they reach from the
    // ground to the arch's top. Change these numbers together.
    AddVisual(ctx.world, o, "Finish Arch", PrimitiveShape::Box, {0, 3.2f, 0}, {p.width + 0.6f, 0.4f, 0.4f}, ctx.setup.materials.finish)
        ->layer = kFinishArchLayer;
    // The arch stands on posts at the track's edges rather than floating over it.
    for (float side : {-1.0f, 1.0f})
      AddVisual(ctx.world, o, "Finish Post", PrimitiveShape::Box, {side * (p.width * 0.5f + 0.15f), 1.7f, 0}, {0.3f, 3.4f, 0.3f},
                ctx.setup.materials.finish)
          ->layer = kFinishArchLayer;
  });
  RegisterKind(kinds, "checkpoint", ReadBand, [](TrackKindContext& ctx, GameObject& o, const BandParams& p) {
    o.tag = track_tags::kCheckpoint;
    o.AddComponent<Checkpoint>()->_signalBus = ctx.setup.assets.bus;
    AddVolume(o, p.width, kBandDepth, kBandHeight);
    // The stripe is only drawn; contact comes from the volume above, so its 0.4 depth has no
    // effect on where the checkpoint is met.
    AddVisual(ctx.world, o, "Checkpoint Stripe", PrimitiveShape::Box, {0, 0.02f, 0}, {p.width, 0.04f, 0.4f}, ctx.setup.materials.checkpoint);
  });
  // Scenery beside the track: no contact, drawn only.
  RegisterKind(kinds, "decor", ReadDecor, [](TrackKindContext& ctx, GameObject& o, const DecorParams& p) {
    // The centre is raised by half the height: a box 2 high is placed at y 1 and stands on the
    // ground.
    AddVisual(ctx.world, o, "Decor", p.shape, {0, p.size.y * 0.5f, 0}, p.size, ctx.setup.materials.decor);
    o.AddComponent<Props>()->_levelProps = ctx.setup.assets.levelProps;  // the theme says whether it shows
  });
  RegisterTrackObstacleKinds(kinds);
  RegisterTrackShapeKinds(kinds);

  // A pad that summons another kind's object (built hidden) onto the track.
  const TrackKindRegistry* registry = &kinds;
  // The lookup happens when content is read, not here, so kinds registered after this one can be
  // summoned too. The pointer is captured by value, so the registry has to stay at this address
  // while the reader is in use.
  auto readMaterializer = [registry](const ContentReader& p) {
    p.OnlyKeys({"width", "summon"});
    MaterializerParams m;
    m.width = p.Float("width", m.width, 0.5f, 20, false);
    ContentReader s = p.Object("summon");
    // Without a summon block the kind stays empty and the rest has nothing to read.
    if (!p.Has("summon")) return m;
    s.OnlyKeys({"kind", "position", "rotation", "params"});
    m.kind = s.String("kind", "");
    m.position = s.Vector3("position", m.position, false);
    m.rotation = s.Vector3("rotation", {}, false);
    if (s.Has("params")) m.params = s.node()["params"];
    // The summoned kind validates its own nested params, so a mistake in them is found with the
    // materializer and not first at build time. Refusing the materializer itself keeps this reader
    // and the builder from calling themselves level after level.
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
    // A collecting reader merely notes an unknown kind, while the build would go through a null
    // pointer below, so it stops here.
    if (!kind) throw std::runtime_error("materializer: unknown kind \"" + p.kind + "\"");
    GameObject* summoned = AddChild(w, o, "Summoned " + p.kind, p.position);
    summoned->transform().SetLocalEulerAngles(p.rotation);
    // The child is passed instead of the pad, so the summoned kind's tag and components do not
    // land on the pad itself. Hiding comes last, once all of its parts are in place.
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

  // The four components sit on the one pivot. Turning and elevation share the normalized speed
  // asset, while falling and checkpoint take their tuning from track.json.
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
  // The cast goes from the view interface to the Object base of the same component. A null view
  // gives null, which leaves the field empty and the game running without a bar.
  distance->_levelProgress = dynamic_cast<Object*>(view);

  // This component comes ready-made from the context, so only its fields are filled. It is wired
  // last because it needs the distance calculator created above.
  LevelCurving* curving = ctx.levelCurving;
  curving->_signalBus = a.bus;
  curving->_levelMovement = ctx.levelMovement;
  curving->_levelSpawner = ctx.levelSpawner;
  curving->_distanceCalculator = distance;
  curving->_followerPath = t.followerPath;
}

}  // namespace gobble
