#pragma once
// The autopilot's skill and mood: how well it plays, and what it does when it could go on or
// stop. Only decisions live here; the presses go through the skills like any other.
#include <optional>
#include <string_view>

#include "platform/random/random.h"

namespace gobble {

class World;
struct GameOptions;

// What the autopilot does when it could go on or stop: keen revives once and takes every
// reward; a quitter gives up on the lose screen, goes home from a minigame and declines
// rewarded offers; a restarter sometimes presses restart mid-run; random draws one of the
// three for every attempt.
enum class AutopilotMood { Keen, Quitter, Restarter, Random };
std::optional<AutopilotMood> ParseAutopilotMood(std::string_view text);  // "keen", "quitter", ...

struct AutopilotPersona {
  float skill = 1;  // 1 plays as well as it can; lower misses food and runs into hurdles now and then
  AutopilotMood mood = AutopilotMood::Keen;
};

// The autopilot's mind on the current attempt, shared by its skills. Its draws come from its
// own generator, seeded from the world's seed: the same seed plays the same, and a replay
// (which has no autopilot) leaves the world's random sequence as it was recorded.
struct AutopilotTemper {
  AutopilotPersona persona;
  AutopilotMood now = AutopilotMood::Keen;
  double restartAt = -1;  // unscaled time at which to press restart on this attempt; -1 none
  Random random{1};
  bool seeded = false;

  // Called when a new attempt's start screen shows.
  void NewAttempt(World& world);
  bool Revives() const { return now != AutopilotMood::Quitter; }
  bool DeclinesRewards() const { return now == AutopilotMood::Quitter; }
  bool GoesHome() const { return now == AutopilotMood::Quitter; }
  // Whether the steering leaves a kind of track object alone: one that pays only with a
  // rewarded ad (the rocket, the purifier), for a player who declines them.
  bool LeavesAlone(std::string_view kind) const;
};

// The persona the command line asks for (a mood it doesn't know plays keen).
AutopilotPersona PersonaOf(const GameOptions& options);

}  // namespace gobble
