#include "frontend/autopilot_steering.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/render_system.h"
#include "platform/render/renderers.h"
#include "scenes/end_names.h"
#include "scenes/game_setup.h"

namespace gobble {

namespace {

using Rule = SteeringRule;

constexpr const char* kLevelParent = "Level Parent";
constexpr const char* kTrack = "Track";
constexpr const char* kTrackSlab = "Track Slab";
constexpr const char* kPlayerModel = "Player Model";
constexpr const char* kPlayerTrigger = "Player Trigger";
constexpr float kDefaultPlayerHalfWidth = 0.4f;
constexpr float kDefaultTrackHalfWidth = 3.0f;
constexpr float kTooClose = 0.05f;  // metres of clearance that still feel like a hit
constexpr float kComfort = 0.6f;    // clearance beyond which a danger is not minded

// Something on the track as the autopilot sees it.
struct Sighting {
  float minX = 0, maxX = 0;
  float z = 0;
  const Rule* rule = nullptr;
  Color colour = Color::White();  // its most colourful drawn part
  bool opens = false;             // a key with its danger still ahead
};

float Saturation(Color c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }
bool SameColour(Color a, Color b) {
  return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) < 0.15f && Saturation(a) > 0.1f;
}

bool Matches(const Rule& rule, const GameObject& go) {
  switch (rule.match) {
    case Rule::Match::Tag: return go.tag == rule.key;
    case Rule::Match::Name: return go.name.size() >= rule.key.size() && go.name.find(rule.key) != std::string::npos;
    case Rule::Match::Component:
      for (const auto& c : go.components())
        if (c && !c->destroyRequested() && rule.key == c->TypeName()) return true;
      return false;
  }
  return false;
}

// What is drawn of an object and its children, sideways: primitives are unit sized, so their
// world scale is their size. Empty when nothing is drawn.
// Both walks only go into shown objects, so an object's own flag says whether it is shown.
void LookAtDrawing(const GameObject& go, float& minX, float& maxX, Color& colour) {
  if (!go.activeSelf()) return;
  if (auto* r = go.GetComponent<MeshRenderer>()) {
    float half = std::fabs(go.transform().lossyScale().x) * 0.5f;
    float x = go.transform().position().x;
    minX = std::min(minX, x - half);
    maxX = std::max(maxX, x + half);
    if (const Material* m = r->sharedMaterial())
      if (Saturation(m->color()) > Saturation(colour)) colour = m->color();
  }
  for (Transform* c : go.transform().children()) LookAtDrawing(c->gameObject(), minX, maxX, colour);
}

// Which component rules a component type meets, by the type's name (one string per type, so its
// address keys it): the names are compared once per type, not per object and frame.
class TypeRules {
 public:
  explicit TypeRules(const std::vector<Rule>& rules) : rules_(rules) {}
  uint64_t Of(const char* typeName) {
    auto [it, added] = known_.try_emplace(typeName, 0);
    if (added)
      for (size_t i = 0; i < rules_.size() && i < 64; ++i)
        if (rules_[i].match == Rule::Match::Component && rules_[i].key == typeName) it->second |= uint64_t{1} << i;
    return it->second;
  }
  uint64_t Of(const GameObject& go) {
    uint64_t mask = 0;
    for (const auto& c : go.components())
      if (c && !c->destroyRequested()) mask |= Of(c->TypeName());
    return mask;
  }

 private:
  const std::vector<Rule>& rules_;
  std::unordered_map<const char*, uint64_t> known_;
};

void Look(const GameObject& go, const std::vector<Rule>& rules, TypeRules& types, float nearZ, float farZ,
          std::vector<Sighting>& out) {
  // The end platform rides at the end of the level; it is the stage, not the track.
  if (!go.activeSelf() || go.name == kTrack || go.name == end_names::kEndPlatform) return;
  const uint64_t byType = rules.size() <= 64 ? types.Of(go) : 0;
  for (size_t i = 0; i < rules.size(); ++i) {
    const Rule& rule = rules[i];
    const bool matched = rule.match == Rule::Match::Component && i < 64 ? (byType >> i & 1u) != 0 : Matches(rule, go);
    if (!matched) continue;
    Vec3 p = go.transform().position();
    if (p.z < nearZ || p.z > farZ) return;
    Sighting s{p.x - rule.halfWidth, p.x + rule.halfWidth, p.z, &rule};
    float lo = 1e30f, hi = -1e30f;
    LookAtDrawing(go, lo, hi, s.colour);
    if (lo <= hi) s.minX = lo, s.maxX = hi;
    out.push_back(s);
    return;  // one thing; its parts are not looked at separately
  }
  for (Transform* c : go.transform().children()) Look(c->gameObject(), rules, types, nearZ, farZ, out);
}

// The runner's own body, not the burger base it carries (which comes first among the player's
// children once a rocket ride has put the model back): the named model, else the first drawn part.
const MeshRenderer* PlayerBody(const GameObject& player) {
  std::vector<const Transform*> open{&player.transform()};
  while (!open.empty()) {
    const Transform* t = open.back();
    open.pop_back();
    if (t->gameObject().name == kPlayerModel)
      if (auto* r = t->gameObject().GetComponent<MeshRenderer>()) return r;
    for (const Transform* c : t->children()) open.push_back(c);
  }
  return player.GetComponentInChildren<MeshRenderer>();
}

const BoxCollider* PlayerVolume(const GameObject& player) {
  for (const Transform* c : player.transform().children())
    if (c->gameObject().name == kPlayerTrigger)
      if (auto* box = c->gameObject().GetComponent<BoxCollider>()) return box;
  return nullptr;
}

// The middle and half width of the track where the player is, from the drawn slabs.
struct TrackAt {
  float centre = 0;
  float halfWidth = kDefaultTrackHalfWidth;
};

std::optional<TrackAt> FindTrack(const GameObject& levelRoot, float z) {
  Transform* track = levelRoot.transform().Find(kTrack);
  if (!track) return std::nullopt;
  for (Transform* slab : track->children()) {
    if (slab->gameObject().name != kTrackSlab) continue;
    Vec3 p = slab->position();
    Vec3 f = slab->forward();
    float halfLength = std::fabs(slab->lossyScale().z) * 0.5f;
    if (std::fabs(f.z) < 1e-3f) continue;
    float t = (z - p.z) / f.z;
    if (t < -halfLength || t > halfLength) continue;
    return TrackAt{p.x + f.x * t, std::fabs(slab->lossyScale().x) * 0.5f};
  }
  return std::nullopt;
}

float Score(float x, float playerX, float playerHalf, const TrackAt& track, const std::vector<Sighting>& seen,
            float nearZ, float lookAhead) {
  float score = -0.02f * std::fabs(x - track.centre) - 0.05f * std::fabs(x - playerX);
  for (const Sighting& s : seen) {
    // Nearer things matter more: there is less time left to do something about them.
    float urgency = 1.0f - Clamp01((s.z - nearZ) / lookAhead) * 0.8f;
    // Signed clearance between the player's body and the thing: negative when they overlap.
    float gap = std::max(s.minX - (x + playerHalf), (x - playerHalf) - s.maxX);
    if (s.rule->intent == Rule::Intent::Key && !s.opens) continue;
    if (s.rule->intent == Rule::Intent::Avoid) {
      // Squared, so that in a narrow gap the middle is best rather than anywhere in it.
      float near = Clamp01(1.0f - gap / kComfort);
      float closeness = gap < kTooClose ? 1.0f : 0.5f * near * near;
      score -= s.rule->weight * urgency * closeness;
    } else {
      float centre = (s.minX + s.maxX) * 0.5f;
      score += s.rule->weight * urgency * Clamp01(1.0f - std::fabs(x - centre) / 1.2f);
    }
  }
  return score;
}

struct SteerState {
  std::vector<Rule> rules;
  TypeRules types{rules};  // set once the rules are in; it reads them when it first meets a type
  SteeringOptions options;
  Ref<Transform> level;
  float lastLevelZ = 0;
  int64_t lastFrame = -1;
  std::vector<Sighting> seen;
  std::shared_ptr<AutopilotTemper> temper;
  int64_t lapseUntil = -1;  // a lapse steers to lapseX until this frame
  int64_t nextRoll = 0;
  float lapseX = 0;
};

}  // namespace

const std::vector<SteeringRule>& DefaultSteeringRules() {
  using M = Rule::Match;
  using I = Rule::Intent;
  static const std::vector<SteeringRule> rules = {
      // What ends a run.
      {M::Component, "Hurdle", I::Avoid, 10, 0.6f},
      {M::Component, "FireStove", I::Avoid, 10, 0.6f},
      {M::Component, "BarrierGate", I::Avoid, 10, 1.0f},
      {M::Component, "FallZone", I::Avoid, 10, 1.0f},
      {M::Component, "UpDownFallZone", I::Avoid, 10, 1.0f},
      // What costs food.
      {M::Component, "Boulder", I::Avoid, 3, 0.6f},
      {M::Component, "Danda", I::Avoid, 2, 0.4f},
      {M::Component, "PoisonVial", I::Avoid, 1, 0.3f},
      {M::Name, "Trash", I::Avoid, 0.6f, 0.3f},
      // A button opens the barrier of its colour.
      {M::Component, "BarrierButton", I::Key, 4, 0.7f},
      // Gates by what their signs say.
      {M::Name, "Gate x", I::Want, 3, 0.5f},
      {M::Name, "Gate +", I::Want, 2, 0.5f},
      {M::Name, "Gate -", I::Avoid, 2, 0.5f},
      {M::Name, "Gate /", I::Avoid, 3, 0.5f},
      // What a player runs for: the extras that pay, and food.
      {M::Component, "RocketManager", I::Want, 4, 0.7f},
      {M::Component, "Purifier", I::Want, 3, 1.2f},
      {M::Component, "Pickup", I::Want, 1, 0.3f},
  };
  return rules;
}

AutopilotSkill SteerSkill(std::vector<SteeringRule> rules, SteeringOptions options, std::shared_ptr<AutopilotTemper> temper) {
  auto state = std::make_shared<SteerState>();
  state->temper = temper ? std::move(temper) : std::make_shared<AutopilotTemper>();
  state->rules = std::move(rules);
  state->options = options;
  return [state](World& world, AutopilotHand& hand) {
    if (hand.state() != AutopilotHand::State::Holding) return false;
    GameObject* player = hand.Find(world, scene_names::kPlayer);
    Camera* cam = world.render().MainCamera();
    GameObject* parent = hand.Find(world, kLevelParent);
    if (!player || !cam || !parent || parent->transform().childCount() == 0) return false;
    GameObject& levelRoot = parent->transform().GetChild(parent->transform().childCount() - 1)->gameObject();
    if (!levelRoot.activeSelf()) return false;  // the parent was found shown; the level must be too

    // Only while the track runs: a still track means there is nothing to steer.
    float levelZ = levelRoot.transform().position().z;
    bool sameLevel = state->level.Get() == &levelRoot.transform();
    bool running = sameLevel && state->lastFrame + 1 == world.time().frameCount && levelZ != state->lastLevelZ;
    state->level.Reset(&levelRoot.transform());
    state->lastLevelZ = levelZ;
    state->lastFrame = world.time().frameCount;
    if (!running) return false;

    const SteeringOptions& o = state->options;
    Vec3 playerPos = player->transform().position();
    float playerHalf = kDefaultPlayerHalfWidth;
    // The width that touches things: the player's trigger volume, not the drawn body (which
    // squashes on pickups).
    if (const BoxCollider* volume = PlayerVolume(*player))
      playerHalf = std::fabs(volume->size().x * volume->transform().lossyScale().x) * 0.5f;
    else if (const MeshRenderer* body = PlayerBody(*player))
      playerHalf = std::fabs(body->transform().lossyScale().x) * 0.5f;
    TrackAt track = FindTrack(levelRoot, playerPos.z).value_or(TrackAt{});

    float nearZ = playerPos.z - 0.5f;
    state->seen.clear();
    for (Transform* c : levelRoot.transform().children())
      Look(c->gameObject(), state->rules, state->types, nearZ, playerPos.z + o.lookAhead, state->seen);
    std::erase_if(state->seen, [&](const Sighting& s) { return state->temper->LeavesAlone(s.rule->key); });

    for (Sighting& key : state->seen) {
      if (key.rule->intent != Rule::Intent::Key) continue;
      for (const Sighting& lock : state->seen)
        key.opens |= lock.rule->intent == Rule::Intent::Avoid && lock.z > key.z && SameColour(key.colour, lock.colour);
    }

    float reach = std::max(track.halfWidth - playerHalf - o.edgeMargin, 0.0f);
    float target = track.centre;
    if (!state->seen.empty()) {
      float best = -1e30f;
      const int lanes = static_cast<int>(2 * reach / o.laneStep + 1e-3f);
      for (int i = 0; i <= lanes; ++i) {
        float x = track.centre - reach + static_cast<float>(i) * o.laneStep;
        float s = Score(x, playerPos.x, playerHalf, track, state->seen, nearZ, o.lookAhead);
        if (s > best) best = s, target = x;
      }
    }
    if (o.skill < 1) {
      // A lapse: for a moment the player heads for the nearest thing ahead, good or bad.
      Random& random = state->temper->random;
      const int64_t frame = world.time().frameCount;
      if (frame >= state->lapseUntil && frame >= state->nextRoll) {
        state->nextRoll = frame + 30;
        if (random.Value() < (1 - o.skill) * 0.35f) {
          state->lapseUntil = frame + 45;
          const Sighting* nearest = nullptr;
          for (const Sighting& s : state->seen)
            if (s.z > playerPos.z && (!nearest || s.z < nearest->z)) nearest = &s;
          state->lapseX = nearest ? (nearest->minX + nearest->maxX) * 0.5f : track.centre + random.Range(-reach, reach);
        }
      }
      if (frame < state->lapseUntil) target = state->lapseX;
    }
    target = Clamp(target, track.centre - reach, track.centre + reach);

    // Where the player and the goal appear on screen: drag by the difference.
    Vec3 from = cam->WorldToScreenPoint(playerPos);
    Vec3 to = cam->WorldToScreenPoint({target, playerPos.y, playerPos.z});
    float dx = to.x - from.x;
    if (std::fabs(dx) < o.deadZonePixels) return false;
    Vec2 size = world.input().screenSize();
    Vec2 at = hand.position();
    float goal = at.x + dx * 0.6f;  // part of the way each frame, as an eye-hand loop does
    float margin = size.x * 0.05f;
    if (goal < margin || goal > size.x - margin) {
      // The finger ran out of screen: lift it and put it down again in the middle.
      hand.Hold(world, {size.x * 0.5f, at.y});
      return true;
    }
    hand.DragTowards(world, {goal, at.y}, o.maxPixelsPerFrame);
    return true;
  };
}

}  // namespace gobble
