#include "frontend/level_cycle_tracker.h"

#include <cstdio>

#include "core/signals.h"
#include "frontend/game.h"
#include "head/hunger.h"
#include "level/level_spawner.h"
#include "platform/prefs/prefs_store.h"
#include "stack/inventory.h"

namespace gobble {

LevelCycleTracker::LevelCycleTracker(Game& game, std::ostream& out) : game_(game), out_(out) {
  SignalBus* bus = game_.setup().assets.bus;
  // Subscribed before the game scene exists, so this hears the finish line before the stack
  // takes the burger base in.
  auto onFinish = SignalListener<FinishLineSignal>::From([this](FinishLineSignal) {
    Inventory* inventory = game_.setup().assets.inventory;
    stack_ = inventory ? std::to_string(inventory->Value().Count()) : "-";
  });
  // The last of these before the refresh says how the cycle ended.
  auto onWin = SignalListener<LevelWinSignal>::From([this](LevelWinSignal) { outcome_ = "won"; });
  auto onGiveUp = SignalListener<PlayerDieSignal>::From([this](PlayerDieSignal) { outcome_ = "lost"; });
  auto onRestart = SignalListener<LevelRestartSignal>::From([this](LevelRestartSignal) { outcome_ = "restarted"; });
  auto onHome = SignalListener<LevelImmediateNextSignal>::From([this](LevelImmediateNextSignal) { outcome_ = "home"; });
  auto onRefresh = SignalListener<LevelRefreshSignal>::From([this](LevelRefreshSignal) {
    if (inCycle_) EndCycle(outcome_.empty() ? "restarted" : outcome_);
    BeginCycle();
  });
  bus->Subscribe(onFinish);
  bus->Subscribe(onWin);
  bus->Subscribe(onGiveUp);
  bus->Subscribe(onRestart);
  bus->Subscribe(onHome);
  bus->Subscribe(onRefresh);
  unsubscribe_ = [bus, onFinish, onWin, onGiveUp, onRestart, onHome, onRefresh] {
    bus->Unsubscribe(onFinish);
    bus->Unsubscribe(onWin);
    bus->Unsubscribe(onGiveUp);
    bus->Unsubscribe(onRestart);
    bus->Unsubscribe(onHome);
    bus->Unsubscribe(onRefresh);
  };
}

LevelCycleTracker::~LevelCycleTracker() {
  if (unsubscribe_) unsubscribe_();
}

void LevelCycleTracker::BeginCycle() {
  inCycle_ = true;
  outcome_.clear();
  stack_.assign(1, '-');  // not = "-": GCC 12 warns falsely (-Wrestrict) on that at -O2
  startFrame_ = game_.world().time().frameCount;
  levelShown_ = game_.setup().assets.levelNumber->Value() + 1;
}

void LevelCycleTracker::AfterFrame() {
  // The first level is built with the game scene, not by a refresh.
  if (!inCycle_ && !runOver_ && game_.world().FindObjectOfType<LevelSpawner>()) BeginCycle();
  if (inCycle_ && game_.world().time().frameCount - startFrame_ > kStuckFrames) {
    EndCycle("stuck");
    runOver_ = true;
  }
}

void LevelCycleTracker::EndCycle(const std::string& result) {
  if (!inCycle_) return;
  inCycle_ = false;
  ++ended_;
  const GameAssets& a = game_.setup().assets;
  int64_t frames = game_.world().time().frameCount - startFrame_;
  // Read as the cycle ends: the refresh that begins the next cycle reaches this tracker before
  // the spawner replaces the level.
  auto* spawner = game_.world().FindObjectOfType<LevelSpawner>();
  std::string templateName = spawner ? spawner->CurrentTemplateName() : "-";
  char hunger[32];
  std::snprintf(hunger, sizeof hunger, "%.2f", static_cast<double>(game_.prefs().GetFloat(Hunger::PREFS_KEY, 0.0f)));
  out_ << "level=" << levelShown_ << " template=" << templateName << " result=" << result << " frames=" << frames
       << " stack=" << (result == "won" ? stack_ : std::string("-")) << " coins=" << a.coins->Value() << " hunger=" << hunger
       << " face=" << a.headIndex->Value() << "\n";
  out_.flush();
}

}  // namespace gobble
