/*
 * Answers the consent form, closes a running test ad and retries on the no-internet panel, checked
 * in that order by one skill. While one of them is up the skill returns true even on frames
 * without a tap, which keeps the skills after it from acting. All three share one reaction clock,
 * which restarts after a tap and is cleared when none of them is showing.
 */
#include "frontend/autopilot_ads.h"

#include <memory>

#include "ads/test_ad_screens.h"
#include "platform/engine/world.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "scenes/ads_part.h"

namespace gobble {

namespace {
constexpr float kReaction = 0.5f;
constexpr float kRetryEvery = 2.0f;

std::optional<Vec2> ButtonCenter(World& world, AutopilotHand& hand, const char* name) {
  GameObject* go = hand.Find(world, name);
  if (!go) return std::nullopt;
  auto* button = go->GetComponent<Button>();
  auto* rect = go->GetComponent<RectTransform>();
  if (!button || !rect || !button->IsInteractable()) return std::nullopt;
  return rect->WorldRect().center();
}

// Matches the label's exact texts, so rewording them on the ad screen would keep a watching viewer
// from closing the ad.
bool CountdownOver(World& world, AutopilotHand& hand) {
  GameObject* go = hand.Find(world, "Test Ad Countdown");
  auto* text = go ? go->GetComponent<Text>() : nullptr;
  return text && (text->text() == "Reward earned" || text->text() == "You can close the ad");
}
}  // namespace

bool NoAdToastShowing(World& world) {
  GameObject* go = world.Find(ads_names::kToastText);
  auto* text = go ? go->GetComponent<Text>() : nullptr;
  return text && text->text() == "Video Ad not Available";
}

AutopilotSkill AdsSkill() {
  struct State {
    Reaction seen;
  };
  auto state = std::make_shared<State>();
  return [state](World& world, AutopilotHand& hand) {
    // The cast gives null when no screens are set and also when they are of another type; the
    // consent and ad branches are then skipped.
    auto* screens = dynamic_cast<TestAdScreens*>(SdkScreensInstance::Instance);
    if (screens && screens->ConsentShowing()) {
      auto at = ButtonCenter(world, hand, screens->ViewerAccepts() ? ads_names::kConsentAccept : ads_names::kConsentDecline);
      if (at && state->seen.Ready(world, kReaction)) {
        hand.Tap(world, *at);
        state->seen.Reset();
      }
      return true;
    }
    if (screens && screens->AdShowing()) {
      auto at = ButtonCenter(world, hand, ads_names::kTestAdClose);
      // Watching: until the countdown is over; not watching: as soon as it can be closed.
      const bool closeNow = at && (CountdownOver(world, hand) || !screens->ViewerWatches());
      // Ready is not asked before the ad may be closed, so the reaction time starts at that moment
      // and not when the ad opens.
      if (closeNow && state->seen.Ready(world, kReaction)) {
        hand.Tap(world, *at);
        state->seen.Reset();
      }
      return true;
    }
    if (hand.Find(world, ads_names::kNoInternetPanel)) {
      auto at = ButtonCenter(world, hand, ads_names::kInternetRetry);
      // The reset after a tap restarts the wait, which spaces repeated taps about two seconds
      // apart.
      if (at && state->seen.Ready(world, kRetryEvery)) {
        hand.Tap(world, *at);
        state->seen.Reset();
      }
      return true;
    }
    state->seen.Reset();
    return false;
  };
}

}  // namespace gobble
