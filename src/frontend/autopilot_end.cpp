#include "frontend/autopilot_end.h"
#include "frontend/autopilot_ads.h"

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
constexpr float kSwipeSpeed = 25;      // pixels a frame: a quick swipe along the card row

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
  bool swiping = false;  // the held finger is swiping the card row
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

// Cards a player may pick, in view or scrolled away: shown, interactable, affordable.
std::vector<GameObject*> PickableCards(GameObject& cards, bool pays) {
  std::vector<GameObject*> out;
  for (Transform* t : cards.transform().children()) {
    GameObject& card = t->gameObject();
    auto* button = card.GetComponent<Button>();
    if (card.activeInHierarchy() && button && button->IsInteractable() && (pays || !IsPaidCard(card))) out.push_back(&card);
  }
  return out;
}

bool MinigamePanel(World& world, AutopilotHand& hand, State& s) {
  GameObject* screen = hand.Find(world, end_names::kMinigameScreen);
  if (!screen || hand.Find(world, end_names::kClickStopper)) return false;
  if (auto play = PressableButton(world, hand, end_names::kPlayMinigameButton)) return Press(world, hand, s, play);
  GameObject* cards = hand.Find(world, end_names::kMinigameCards);
  if (!cards) return false;
  // A different card each panel so every minigame gets played; paid cards only while rewarded
  // ads pay. A card scrolled out of view is swiped in first, as a person would.
  std::vector<GameObject*> pickable = PickableCards(*cards, RewardedAdsPay(world));
  if (pickable.empty()) return false;
  GameObject* card = pickable[static_cast<size_t>(s.panelChoices) % pickable.size()];
  Vec2 size = world.input().screenSize();
  float x = card->GetComponent<RectTransform>()->WorldRect().center().x;
  bool inView = x > size.x * 0.2f && x < size.x * 0.8f;
  if (!inView) {
    if (hand.state() == AutopilotHand::State::Tapping) return true;
    if (hand.state() == AutopilotHand::State::Holding && !s.swiping) {
      hand.Release(world);  // the run's finger
      return true;
    }
    if (!s.seen.Ready(world, kReaction)) return true;
    if (hand.state() != AutopilotHand::State::Holding) {
      hand.Hold(world, cards->transform().parent()->gameObject().GetComponent<RectTransform>()->WorldRect().center());
      s.swiping = true;
      return true;
    }
    hand.DragTowards(world, {hand.position().x + (size.x * 0.5f - x), hand.position().y}, kSwipeSpeed);
    return true;
  }
  if (hand.state() == AutopilotHand::State::Holding) {
    hand.Release(world);
    s.swiping = false;
    s.seen.Reset();
    return true;
  }
  std::optional<Vec2> at = PressableButton(world, card);
  if (!at) return true;  // the row is still settling
  bool tapping = s.seen.Ready(world, kReaction);
  bool acted = Press(world, hand, s, at);
  if (tapping) ++s.panelChoices;
  return acted;
}

bool RewardScreens(World& world, AutopilotHand& hand, State& s) {
  bool pays = RewardedAdsPay(world);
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

bool RewardedAdsPay(World& world) { return !AdsManagerInstance::Instance || (AutopilotAds::testAdsPay && !NoAdToastShowing(world)); }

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
