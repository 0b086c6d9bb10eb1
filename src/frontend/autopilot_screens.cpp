#include "frontend/autopilot_screens.h"

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/world.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/sdk/review_service.h"
#include "scenes/app_part.h"
#include "scenes/screens_part.h"

namespace gobble {

namespace {
constexpr float kReaction = 0.4f;  // a person reads the panel before choosing

bool IsSelfOrChild(const GameObject* hit, const GameObject* of) {
  for (const Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == of) return true;
  return false;
}
}  // namespace

// The centre of a button a person can see and press: active, interactable and not covered by
// anything drawn over it (an ad, another panel).
std::optional<Vec2> VisibleButtonCenter(World& world, AutopilotHand& hand, const char* name) {
  GameObject* go = hand.Find(world, name);
  if (!go) return std::nullopt;
  auto* button = go->GetComponent<Button>();
  auto* rect = go->GetComponent<RectTransform>();
  if (!button || !rect || !button->IsInteractable()) return std::nullopt;
  Vec2 center = rect->WorldRect().center();
  std::vector<RaycastResult> hits = world.eventSystem().RaycastAll(center);
  if (hits.empty() || !IsSelfOrChild(hits.front().gameObject.Get(), go)) return std::nullopt;
  return center;
}

AutopilotSkill LoseScreenSkill(std::shared_ptr<AutopilotTemper> temper) {
  struct State {
    Reaction seen;
    std::string level;     // the level as the bar shows it
    bool revived = false;  // revive already tried in this attempt
  };
  auto state = std::make_shared<State>();
  return [state, temper](World& world, AutopilotHand& hand) {
    // A new level number on the bar is a new attempt.
    if (GameObject* go = hand.Find(world, screen_names::kLevelText))
      if (auto* text = go->GetComponent<Text>(); text && text->text() != state->level) {
        state->level = text->text();
        state->revived = false;
      }
    if (!hand.Find(world, screen_names::kLosePanel)) {
      state->seen.Reset();
      return false;
    }
    // While the panel is up nothing else is pressed, also while an ad covers it.
    const bool revive = !state->revived && temper->Revives();
    auto at = VisibleButtonCenter(world, hand, revive ? screen_names::kReviveButton : screen_names::kGiveUpButton);
    if (!at) {
      state->seen.Reset();
      return true;
    }
    if (state->seen.Ready(world, kReaction)) {
      hand.Tap(world, *at);
      // Giving up builds the level again: the next attempt may revive once more.
      state->revived = revive;
      state->seen.Reset();
    }
    return true;
  };
}

AutopilotSkill ReviewPanelSkill() {
  struct State {
    Reaction seen;
    bool rated = false;
  };
  auto state = std::make_shared<State>();
  return [state](World& world, AutopilotHand& hand) {
    if (!hand.Find(world, app_names::kReviewPanel)) {
      state->seen.Reset();
      state->rated = false;
      return false;
    }
    const ReviewService* service = ReviewServiceInstance::Instance;
    const int stars = service ? service->settings().playerStars : 5;
    std::string target = stars < 1 ? app_names::kReviewCloseButton
                         : state->rated ? app_names::kReviewSubmitButton
                                        : app_names::kReviewStarPrefix + std::to_string(std::min(stars, 5));
    auto at = VisibleButtonCenter(world, hand, target.c_str());
    if (!at) {
      state->seen.Reset();
      return true;
    }
    if (state->seen.Ready(world, kReaction)) {
      hand.Tap(world, *at);
      state->rated = !state->rated;
      state->seen.Reset();
    }
    return true;
  };
}

}  // namespace gobble
