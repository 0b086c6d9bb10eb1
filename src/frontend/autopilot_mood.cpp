#include "frontend/autopilot_mood.h"

#include <memory>

#include "frontend/autopilot.h"
#include "frontend/autopilot_screens.h"
#include "frontend/options.h"
#include "platform/engine/world.h"
#include "scenes/end_names.h"
#include "scenes/screens_part.h"

namespace gobble {

namespace {
constexpr float kReaction = 0.4f;  // the mood decides only after the screen has been seen
}  // namespace

std::optional<AutopilotMood> ParseAutopilotMood(std::string_view text) {
  if (text == "keen") return AutopilotMood::Keen;
  if (text == "quitter") return AutopilotMood::Quitter;
  if (text == "restarter") return AutopilotMood::Restarter;
  if (text == "random") return AutopilotMood::Random;
  return std::nullopt;
}

AutopilotPersona PersonaOf(const GameOptions& options) {
  return {options.autopilotSkill, ParseAutopilotMood(options.autopilotMood).value_or(AutopilotMood::Keen)};
}

void AutopilotTemper::NewAttempt(World& world) {
  restartAt = -1;
  now = persona.mood;
  // Today's player draws nothing: its runs stay exactly as they were.
  if (persona.mood == AutopilotMood::Keen) return;
  if (!seeded) {
    random.Seed(world.random().seed() ^ 0x9e3779b97f4a7c15ull);
    seeded = true;
  }
  if (persona.mood == AutopilotMood::Random) {
    static constexpr AutopilotMood kMoods[] = {AutopilotMood::Keen, AutopilotMood::Quitter, AutopilotMood::Restarter};
    now = kMoods[random.Range(0, 3)];
  }
  // Half of a restarter's attempts end with the restart button some seconds into the run.
  if (now == AutopilotMood::Restarter && random.Value() < 0.5f)
    restartAt = world.time().unscaledTime + static_cast<double>(random.Range(2.0f, 9.0f));
}

bool AutopilotTemper::LeavesAlone(std::string_view kind) const {
  return DeclinesRewards() && (kind == "RocketManager" || kind == "Purifier");
}

AutopilotSkill MoodSkill(std::shared_ptr<AutopilotTemper> temper) {
  auto seen = std::make_shared<Reaction>();
  return [seen, temper](World& world, AutopilotHand& hand) {
    const char* button = nullptr;
    bool waits = false;  // on a screen the mood owns, nothing else may press meanwhile
    if (temper->restartAt >= 0 && world.time().unscaledTime >= temper->restartAt) {
      button = screen_names::kRestartButton;
    } else if (temper->GoesHome() && VisibleButtonCenter(world, hand, screen_names::kHomeButton)) {
      button = screen_names::kHomeButton;  // shown only while a minigame plays
    } else if (temper->DeclinesRewards() && hand.Find(world, end_names::kThemeScreen)) {
      button = end_names::kThemeNextButton, waits = true;
    } else if (temper->DeclinesRewards() && hand.Find(world, end_names::kHungerScreen)) {
      button = end_names::kContinueButton, waits = true;
    }
    auto at = button ? VisibleButtonCenter(world, hand, button) : std::nullopt;
    if (!at) {
      seen->Reset();
      return waits;
    }
    if (hand.state() == AutopilotHand::State::Holding && waits) {
      hand.Release(world);
      return true;
    }
    if (!seen->Ready(world, kReaction)) return waits;  // keeps steering while it decides
    hand.Tap(world, *at);
    if (button == screen_names::kRestartButton) temper->restartAt = -1;
    seen->Reset();
    return true;
  };
}

}  // namespace gobble
