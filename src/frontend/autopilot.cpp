#include "frontend/autopilot.h"

#include <cmath>
#include <memory>

#include "frontend/autopilot_end.h"
#include "frontend/autopilot_screens.h"
#include "frontend/autopilot_steering.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "scenes/game_setup.h"

namespace gobble {

namespace {
constexpr float kReaction = 0.4f;  // a person needs a moment to see a button before pressing it
constexpr int kTapFrames = 4;      // a tap holds the finger down for a few frames

// The centre of an active, interactable button, in screen pixels.
std::optional<Vec2> ButtonCenter(World& world, const char* name) {
  GameObject* go = world.Find(name);
  if (!go) return std::nullopt;
  auto* button = go->GetComponent<Button>();
  auto* rect = go->GetComponent<RectTransform>();
  if (!button || !rect || !button->IsInteractable()) return std::nullopt;
  return rect->WorldRect().center();
}
}  // namespace

void AutopilotHand::Tap(World& world, Vec2 pixel) {
  if (state_ == State::Holding) Release(world);
  at_ = pixel;
  world.input().QueuePointer(PointerEventKind::Down, pixel);
  state_ = State::Tapping;
  tapFrames_ = kTapFrames;
}

void AutopilotHand::Hold(World& world, Vec2 pixel) {
  if (state_ != State::Up) Release(world);
  at_ = pixel;
  world.input().QueuePointer(PointerEventKind::Down, pixel);
  state_ = State::Holding;
}

void AutopilotHand::DragTowards(World& world, Vec2 pixel, float maxPixelsPerFrame) {
  if (state_ != State::Holding) return;
  Vec2 d = pixel - at_;
  float len = d.Length();
  if (len < 0.5f) return;
  Vec2 step = len > maxPixelsPerFrame ? d * (maxPixelsPerFrame / len) : d;
  // Whole pixels, as a finger reports them.
  Vec2 next{std::round(at_.x + step.x), std::round(at_.y + step.y)};
  if (next == at_) return;
  at_ = next;
  world.input().QueuePointer(PointerEventKind::Move, at_);
}

void AutopilotHand::Release(World& world) {
  if (state_ == State::Up) return;
  world.input().QueuePointer(PointerEventKind::Up, at_);
  state_ = State::Up;
}

bool AutopilotHand::UpdateTap(World& world) {
  if (state_ != State::Tapping) return false;
  if (--tapFrames_ <= 0) Release(world);
  return true;
}

bool Reaction::Ready(World& world, float seconds) {
  double now = world.time().unscaledTime;
  if (since_ < 0) since_ = now;
  return now - since_ >= seconds;
}

AutopilotSkill AcceptPrivacySkill() {
  auto seen = std::make_shared<Reaction>();
  return [seen](World& world, AutopilotHand& hand) {
    auto accept = ButtonCenter(world, scene_names::kAcceptButton);
    if (!accept) {
      seen->Reset();
      return false;
    }
    if (seen->Ready(world, kReaction)) {
      hand.Tap(world, *accept);
      seen->Reset();
    }
    return true;
  };
}

AutopilotSkill StartRunSkill() {
  auto seen = std::make_shared<Reaction>();
  return [seen](World& world, AutopilotHand& hand) {
    // The start prompt: put a finger down on the lower part of the screen and keep it there.
    if (!world.Find(scene_names::kStartPanel) || hand.state() != AutopilotHand::State::Up) {
      seen->Reset();
      return false;
    }
    if (seen->Ready(world, kReaction)) {
      Vec2 size = world.input().screenSize();
      hand.Hold(world, {size.x * 0.5f, size.y * 0.2f});
      seen->Reset();
    }
    return true;
  };
}

Autopilot::Autopilot() {
  // In order of priority: the first skill that acts this frame wins.
  skills_ = {
      AcceptPrivacySkill(),
      LoseScreenSkill(),
      LevelEndSkill(),
      StartRunSkill(),
      SteerSkill(),
  };
}

void Autopilot::BeforeFrame(World& world) {
  if (hand_.UpdateTap(world)) return;
  for (auto& skill : skills_)
    if (skill(world, hand_)) return;
}

}  // namespace gobble
