#pragma once
// The autopilot's steering: while the track runs towards the player, it looks at what lies
// ahead and drags the held finger towards what a player wants and away from what ends a run.
#include <string>
#include <vector>

#include "frontend/autopilot.h"

namespace gobble {

// How a person reads one kind of track object.
struct SteeringRule {
  enum class Match { Component, Tag, Name };  // component type, object tag, or a part of its name
  // Key: wanted while a danger of its own colour lies ahead of it (a button that opens a gate).
  enum class Intent { Want, Avoid, Key };
  Match match = Match::Component;
  std::string key;
  Intent intent = Intent::Want;
  float weight = 1;        // how much it matters next to the others
  float halfWidth = 0.5f;  // sideways reach when the object shows nothing drawn
};

struct SteeringOptions {
  float lookAhead = 30;          // metres of track the autopilot pays attention to
  float maxPixelsPerFrame = 14;  // a quick but human drag (about 840 px/s at 60 fps)
  float deadZonePixels = 2;      // closer than this is close enough
  float edgeMargin = 0.3f;       // kept between the player and the track's edge
  float laneStep = 0.05f;        // the sideways resolution of the decision
  float skill = 1;               // below 1: now and then a lapse steers into what lies ahead
};

// The kinds the game has so far, checked in order: the first matching rule wins.
const std::vector<SteeringRule>& DefaultSteeringRules();

// `temper` gives the generator a lapse is drawn from (only used when options.skill < 1).
AutopilotSkill SteerSkill(std::vector<SteeringRule> rules = DefaultSteeringRules(), SteeringOptions options = {},
                          std::shared_ptr<AutopilotTemper> temper = nullptr);

}  // namespace gobble
