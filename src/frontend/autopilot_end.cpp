#include "frontend/autopilot_end.h"

#include <memory>
#include <optional>

#include "ads/ads_manager_access.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "scenes/end_part.h"

namespace gobble {

namespace {
constexpr float kReaction = 0.4f;     // a person reads a screen before pressing
constexpr float kTapInterval = 0.25f;  // a brisk tapping finger

bool IsSelfOrChild(const GameObject* hit, const GameObject* of) {
  for (const Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == of) return true;
  return false;
}

// The centre of a button a person can see and press: shown, interactable, nothing over it.
std::optional<Vec2> PressableButton(World& world, GameObject* go) {
  if (!go || !go->activeInHierarchy()) return std::nullopt;
  auto* button = go->GetComponent<Button>();
  auto* rect = go->GetComponent<RectTransform>();
  if (!button || !rect || !button->IsInteractable()) return std::nullopt;
  Vec2 center = rect->WorldRect().center();
  Vec2 screen = world.input().screenSize();
  if (center.x < 0 || center.y < 0 || center.x > screen.x || center.y > screen.y) return std::nullopt;  // scrolled out of view
  std::vector<RaycastResult> hits = world.eventSystem().RaycastAll(center);
  if (hits.empty() || !IsSelfOrChild(hits.front().gameObject.Get(), go)) return std::nullopt;
  return center;
}

std::optional<Vec2> PressableButton(World& world, AutopilotHand& hand, const char* name) {
  return PressableButton(world, hand.Find(world, name));
}

// How full the cannon's ammunition bar looks.
float AmmoShown(World& world, AutopilotHand& hand) {
  GameObject* bar = hand.Find(world, end_names::kAmmoBar);
  if (!bar) return 0;
  auto* slider = bar->GetComponentInChildren<Slider>();
  return slider ? slider->normalizedValue() : 0;
}

struct State {
  Reaction seen;
  double lastTap = -1;
  int panelChoices = 0;  // cards pressed so far on minigame panels
};

// One press after the reaction time; true while there was something to press.
bool Press(World& world, AutopilotHand& hand, State& s, std::optional<Vec2> at) {
  if (!at) return false;
  if (hand.state() == AutopilotHand::State::Holding) {
    hand.Release(world);
    return true;
  }
  if (s.seen.Ready(world, kReaction)) {
    hand.Tap(world, *at);
    s.seen.Reset();
  }
  return true;
}

bool Cannon(World& world, AutopilotHand& hand, State& s) {
  if (!hand.Find(world, end_names::kAmmoBar)) return false;
  // The finger of the run comes off when the cannon shows up; shooting is tapping.
  if (hand.state() == AutopilotHand::State::Holding) {
    hand.Release(world);
    return true;
  }
  // Loading: wait for the cannon to be ready.
  if (!hand.Find(world, end_names::kTapHint)) return true;
  if (AmmoShown(world, hand) < 0.001f) return false;
  if (!s.seen.Ready(world, kReaction)) return true;
  double now = world.time().unscaledTime;
  if (s.lastTap < 0 || now - s.lastTap >= kTapInterval) {
    Vec2 size = world.input().screenSize();
    hand.Tap(world, {size.x * 0.5f, size.y * 0.4f});
    s.lastTap = now;
  }
  return true;
}

// A card's badge says what it costs: "AD" is paid with a rewarded ad.
bool IsPaidCard(GameObject& card) {
  for (Text* t : card.GetComponentsInChildren<Text>())
    if (t->gameObject().name == end_names::kCardBadge) return t->text() == "AD";
  return false;
}

bool MinigamePanel(World& world, AutopilotHand& hand, State& s) {
  GameObject* screen = hand.Find(world, end_names::kMinigameScreen);
  if (!screen || hand.Find(world, end_names::kClickStopper)) return false;
  if (auto play = PressableButton(world, hand, end_names::kPlayMinigameButton)) return Press(world, hand, s, play);
  GameObject* cards = hand.Find(world, end_names::kMinigameCards);
  if (!cards) return false;
  // Any card it can afford, a different one each panel so every minigame gets played; paid
  // cards only while rewarded ads pay.
  bool pays = RewardedAdsPay();
  std::vector<Vec2> affordable;
  for (Transform* card : cards->transform().children())
    if (auto at = PressableButton(world, &card->gameObject()); at && (pays || !IsPaidCard(card->gameObject()))) affordable.push_back(*at);
  if (affordable.empty()) return false;
  bool tapping = hand.state() != AutopilotHand::State::Holding && s.seen.Ready(world, kReaction);
  bool acted = Press(world, hand, s, affordable[static_cast<size_t>(s.panelChoices) % affordable.size()]);
  if (tapping) ++s.panelChoices;
  return acted;
}

bool RewardScreens(World& world, AutopilotHand& hand, State& s) {
  bool pays = RewardedAdsPay();
  if (hand.Find(world, end_names::kThemeScreen)) {
    auto claim = pays ? PressableButton(world, hand, end_names::kThemeClaimButton) : std::nullopt;
    return Press(world, hand, s, claim ? claim : PressableButton(world, hand, end_names::kThemeNextButton));
  }
  if (hand.Find(world, end_names::kHungerScreen)) {
    auto claim = pays ? PressableButton(world, hand, end_names::kClaimButton) : std::nullopt;
    return Press(world, hand, s, claim ? claim : PressableButton(world, hand, end_names::kContinueButton));
  }
  return false;
}
}  // namespace

bool RewardedAdsPay() { return !AdsManagerInstance::Instance || AutopilotAds::testAdsPay; }

AutopilotSkill LevelEndSkill() {
  auto state = std::make_shared<State>();
  return [state](World& world, AutopilotHand& hand) {
    if (Cannon(world, hand, *state) || MinigamePanel(world, hand, *state) || RewardScreens(world, hand, *state)) return true;
    state->seen.Reset();
    state->lastTap = -1;
    return false;
  };
}

}  // namespace gobble
