#include "frontend/autopilot.h"
#include "frontend/autopilot_ads.h"

#include <cmath>
#include <memory>

#include "frontend/autopilot_end.h"
#include "frontend/autopilot_minigames.h"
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
std::optional<Vec2> ButtonCenter(World& world, AutopilotHand& hand, const char* name) {
  GameObject* go = hand.Find(world, name);
  if (!go) return std::nullopt;
  auto* button = go->GetComponent<Button>();
  auto* rect = go->GetComponent<RectTransform>();
  if (!button || !rect || !button->IsInteractable()) return std::nullopt;
  return rect->WorldRect().center();
}
}  // namespace

uint64_t SceneLookup::ShapeBit(std::string_view name) {
  // Length, first and last letter: most names are ruled out without a comparison.
  if (name.empty()) return 1;
  auto c = [](char ch) { return static_cast<unsigned>(static_cast<unsigned char>(ch)); };
  return uint64_t{1} << ((name.size() + 31 * c(name.front()) + 17 * c(name.back())) & 63u);
}

GameObject* SceneLookup::Find(World& world, std::string_view name) {
  if (!caching_) return world.Find(std::string(name));
  if (fresh_) Walk(world);
  for (const Entry& e : entries_)
    if (e.name == name) return e.found;
  // A name not asked before: looked for now, and in every walk from the next frame on.
  GameObject* found = world.Find(std::string(name));
  entries_.push_back({std::string(name), found});
  shapes_ |= ShapeBit(name);
  return found;
}

void SceneLookup::Walk(World& world) {
  fresh_ = false;
  for (Entry& e : entries_) e.found = nullptr;
  size_t missing = entries_.size();
  // World::Find's order: depth first, roots in order, only into shown objects.
  std::vector<Transform*> stack;
  auto roots = world.Roots();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(&(*it)->transform());
  while (missing > 0 && !stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject& g = t->gameObject();
    if (!g.activeSelf()) continue;
    if (shapes_ & ShapeBit(g.name))
      for (Entry& e : entries_)
        if (!e.found && e.name == g.name) e.found = &g, --missing;
    for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
  }
}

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
    auto accept = ButtonCenter(world, hand, scene_names::kAcceptButton);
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
    if (!hand.Find(world, scene_names::kStartPanel) || hand.state() != AutopilotHand::State::Up) {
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

Autopilot::Autopilot(AutopilotPersona persona) : temper_(std::make_shared<AutopilotTemper>()) {
  temper_->persona = persona;
  temper_->now = persona.mood == AutopilotMood::Random ? AutopilotMood::Keen : persona.mood;
  SteeringOptions steering;
  steering.skill = persona.skill;
  // In order of priority: the first skill that acts this frame wins.
  skills_ = {
      AdsSkill(),
      AcceptPrivacySkill(),
      LoseScreenSkill(temper_),
      ReviewPanelSkill(),
      MoodSkill(temper_),
      LevelEndSkill(),
      MinigamesSkill(),
      StartRunSkill(),
      SteerSkill(DefaultSteeringRules(), steering, temper_),
  };
}

void Autopilot::BeforeFrame(World& world) {
  hand_.lookup().BeginFrame();
  const bool start = hand_.Find(world, scene_names::kStartPanel) != nullptr;
  if (start && !startShown_) temper_->NewAttempt(world);
  startShown_ = start;
  if (hand_.UpdateTap(world)) return;
  for (auto& skill : skills_)
    if (skill(world, hand_)) return;
}

}  // namespace gobble
