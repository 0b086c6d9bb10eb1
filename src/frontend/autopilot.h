#pragma once
// Plays the game like a person, through the same pointer events a finger makes: it looks at
// what is on screen (buttons, prompts, the track ahead) and never calls into a component.
//
// Each frame the skills are asked in order (see autopilot.cpp); the first that acts wins.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/autopilot_mood.h"
#include "platform/math/vec.h"

namespace gobble {

class World;
class GameObject;

// What the autopilot sees this frame: shown objects by name. Between BeginFrame calls it
// answers from one walk of the scene for every name asked so far (a walk per question was most
// of the autopilot's cost); without BeginFrame every question is a fresh World::Find.
class SceneLookup {
 public:
  void BeginFrame() { fresh_ = true, caching_ = true; }
  GameObject* Find(World& world, std::string_view name);

 private:
  void Walk(World& world);
  struct Entry {
    std::string name;
    GameObject* found = nullptr;
  };
  std::vector<Entry> entries_;
  static uint64_t ShapeBit(std::string_view name);
  uint64_t shapes_ = 0;  // the ShapeBits of the names asked for
  bool caching_ = false;
  bool fresh_ = true;
};

// The autopilot's one finger, and the eyes that guide it.
class AutopilotHand {
 public:
  enum class State { Up, Tapping, Holding };
  State state() const { return state_; }
  Vec2 position() const { return at_; }
  // A short tap at `pixel` (down now, up a few frames later).
  void Tap(World& world, Vec2 pixel);
  // Finger down and kept down.
  void Hold(World& world, Vec2 pixel);
  // Drag the held finger towards `pixel`, at most `maxPixelsPerFrame` (a person's drag speed).
  void DragTowards(World& world, Vec2 pixel, float maxPixelsPerFrame);
  void Release(World& world);
  // Advances a running tap; true while the tap is still going.
  bool UpdateTap(World& world);
  // The first shown object called `name` (as World::Find answers).
  GameObject* Find(World& world, std::string_view name) { return lookup_.Find(world, name); }
  SceneLookup& lookup() { return lookup_; }

 private:
  SceneLookup lookup_;
  State state_ = State::Up;
  Vec2 at_;
  int tapFrames_ = 0;
};

// Seconds a person takes to notice something before acting on it.
class Reaction {
 public:
  // True once `what` has been seen for `seconds` of real time; forget with Reset().
  bool Ready(World& world, float seconds);
  void Reset() { since_ = -1; }

 private:
  double since_ = -1;
};

// A skill looks at the world and, when it has something to do, moves the hand and returns true.
using AutopilotSkill = std::function<bool(World& world, AutopilotHand& hand)>;

class Autopilot {
 public:
  explicit Autopilot(AutopilotPersona persona = {});
  // Queues this frame's pointer events (call before World::Step).
  void BeforeFrame(World& world);
  const AutopilotHand& hand() const { return hand_; }
  const AutopilotTemper& temper() const { return *temper_; }

 private:
  AutopilotHand hand_;
  std::shared_ptr<AutopilotTemper> temper_;
  bool startShown_ = false;
  std::vector<AutopilotSkill> skills_;
};

// Skills of the level flow (autopilot.cpp); other subsystems add theirs in their own files.
AutopilotSkill AcceptPrivacySkill();
AutopilotSkill StartRunSkill();

}  // namespace gobble
