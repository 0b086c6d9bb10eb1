#include "frontend/invariant_checker.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/prefs_variable.h"
#include "frontend/game.h"
#include "platform/engine/world.h"
#include "platform/prefs/file_prefs_store.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween_manager.h"
#include "scenes/end_names.h"
#include "scenes/game_setup.h"
#include "scenes/screens_part.h"
#include "scenes/stack_part.h"
#include "stack/pickup.h"
#include "stack/dummy_counter.h"
#include "stack/inventory.h"

namespace gobble {

namespace {

// Far below any track: something fell through and keeps falling.
constexpr float kFallenTooFar = -1000.0f;
constexpr float kTooFarAway = 1e6f;

std::string PathOf(const GameObject& go) {
  std::string path = go.name;
  for (const Transform* t = go.transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
  return path;
}

int CountNamed(const Transform& t, const char* name) {
  int n = t.gameObject().name == name ? 1 : 0;
  for (const Transform* c : t.children()) n += CountNamed(*c, name);
  return n;
}

std::string CheckPositions(const Transform& t) {
  const Vec3 p = t.position();
  const GameObject& go = t.gameObject();
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
    return "positions: " + PathOf(go) + " is not at a finite position";
  if (go.activeInHierarchy() && (p.y < kFallenTooFar || std::fabs(p.x) > kTooFarAway || std::fabs(p.z) > kTooFarAway))
    return "positions: " + PathOf(go) + " is far outside the level (y=" + std::to_string(p.y) + ")";
  for (const Transform* c : t.children())
    if (std::string e = CheckPositions(*c); !e.empty()) return e;
  return {};
}

}  // namespace

std::string InvariantChecker::AfterFrame() {
  std::string breach = Check();
  if (breach.empty()) return breach;
  return "frame " + std::to_string(game_.world().time().frameCount) + ": " + breach;
}

std::string InvariantChecker::Check() {
  World& world = game_.world();
  const GameAssets& a = game_.setup().assets;

  for (GameObject* root : world.Roots())
    if (std::string e = CheckPositions(root->transform()); !e.empty()) return e;

  // Progress only grows: no rule of the game takes a level or a coin back.
  const int level = a.levelNumber->Value();
  if (level < lastLevelNumber_)
    return "level number: went down from " + std::to_string(lastLevelNumber_) + " to " + std::to_string(level);
  lastLevelNumber_ = level;
  const int coins = a.coins->Value();
  if (coins < 0) return "coins: negative balance " + std::to_string(coins);
  if (coins < lastCoins_) return "coins: went down from " + std::to_string(lastCoins_) + " to " + std::to_string(coins);
  lastCoins_ = coins;

  // One level and one player once the game scene is up (a refresh replaces the level within
  // its frame: the old one is gone when the frame ends).
  if (GameObject* parent = world.Find("Level Parent")) {
    const size_t levels = parent->transform().childCount();
    if (levels != 1) return "level clone: " + std::to_string(levels) + " levels under the level parent";
    int players = 0;
    for (GameObject* root : world.Roots()) players += CountNamed(root->transform(), scene_names::kPlayer);
    if (players != 1) return "player: " + std::to_string(players) + " players in the scene";
  }

  // Screens of different states are never open together.
  const bool lose = world.Find(screen_names::kLosePanel) != nullptr;
  const bool start = world.Find(scene_names::kStartPanel) != nullptr;
  const bool minigame = world.Find(end_names::kMinigameScreen) != nullptr;
  const bool reward = world.Find(end_names::kHungerScreen) != nullptr || world.Find(end_names::kThemeScreen) != nullptr;
  if (lose && (start || minigame || reward))
    return std::string("screens: the lose panel is open with the ") +
           (start ? "start panel" : minigame ? "minigame screen" : "reward screen");
  if (start && reward) return "screens: the start panel is open with a reward screen";
  if (start && minigame) return "screens: the start panel is open with the minigame screen";

  if (std::string e = CheckStack(); !e.empty()) return e;
  if (std::string e = CheckOwners(); !e.empty()) return e;
  return CheckStore();
}

std::string InvariantChecker::CheckStack() {
  World& world = game_.world();
  Inventory* inventory = game_.setup().assets.inventory;
  auto* counter = world.FindObjectOfType<DummyCounter>();
  if (!inventory || !counter) return {};
  const int count = counter->Count();
  if (count < 0 || count > DummyCounter::kMaxCount) return "stack: the counter stands at " + std::to_string(count);
  // The stack shows at most what the counter's curve allows (hits and falls take items
  // without lowering the counter); beyond it only the burger top, and the base once the
  // finish line has taken it in.
  int live = 0;
  bool base = false;
  for (const auto& ref : inventory->Value().RefsTopDown())
    if (Pickup* p = ref.Get()) {
      ++live;
      base = base || p->gameObject().name == stack_names::kBurgerBase;
    }
  const int allowed = std::max(0, counter->Shown(count)) + 1 + (base ? 1 : 0);
  if (live > allowed)
    return "stack: " + std::to_string(live) + " items stacked, the counter (" + std::to_string(count) + ") allows " +
           std::to_string(allowed);
  return {};
}

std::string InvariantChecker::CheckOwners() {
  World& world = game_.world();
  // A tween whose target died this frame is dropped at the next step; one still there a
  // frame later is kept by nothing.
  std::vector<uint64_t> orphans = world.tweens().OrphanedTweens();
  for (uint64_t id : orphans)
    if (std::find(orphanedTweens_.begin(), orphanedTweens_.end(), id) != orphanedTweens_.end()) {
      orphanedTweens_ = std::move(orphans);
      return "tweens: a tween outlived its target by a frame (slot " + std::to_string(id >> 32) + ")";
    }
  orphanedTweens_ = std::move(orphans);
  if (size_t n = world.routines().OrphanedCount(); n > 0)
    return "routines: " + std::to_string(n) + " routine(s) kept after their owner was destroyed";
  return {};
}

std::string InvariantChecker::CheckStore() {
  // What the store says it saved is what the file holds.
  const int64_t frame = game_.world().time().frameCount;
  if (frame - lastStoreCheck_ < storeCheckFrames_ || game_.PrefsFile().empty()) return {};
  lastStoreCheck_ = frame;
  game_.WaitForSaves();
  // Still to be written, or not writable at all (reported on its own): nothing to compare.
  if (game_.prefs().Dirty() || !game_.SaveError().empty()) return {};
  FilePrefsStore disk(game_.PrefsFile());
  disk.Load();
  const PrefsMap inMemory = game_.prefs().Snapshot();
  const PrefsMap onDisk = disk.Snapshot();
  if (inMemory.size() != onDisk.size())
    return "stored values: the file holds " + std::to_string(onDisk.size()) + " values, the game " + std::to_string(inMemory.size());
  for (auto m = inMemory.begin(), d = onDisk.begin(); m != inMemory.end(); ++m, ++d)
    if (m->first != d->first || !SamePrefValue(m->second, d->second)) return "stored values: '" + m->first + "' differs from the file";
  return {};
}

}  // namespace gobble
