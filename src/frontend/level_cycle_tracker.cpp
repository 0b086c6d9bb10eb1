#include "frontend/level_cycle_tracker.h"

#include "core/signals.h"
#include "frontend/game.h"
#include "level/level_spawner.h"

namespace gobble {

LevelCycleTracker::LevelCycleTracker(Game& game, std::ostream& out) : game_(game), out_(out) {
  SignalBus* bus = game_.setup().assets.bus;
  auto onFinish = SignalListener<FinishLineSignal>::From([this](FinishLineSignal) {
    EndCycle("finished");
    runOver_ = true;
  });
  auto onRefresh = SignalListener<LevelRefreshSignal>::From([this](LevelRefreshSignal) {
    if (inCycle_) EndCycle("restarted");
    BeginCycle();
  });
  bus->Subscribe(onFinish);
  bus->Subscribe(onRefresh);
  unsubscribe_ = [bus, onFinish, onRefresh] {
    bus->Unsubscribe(onFinish);
    bus->Unsubscribe(onRefresh);
  };
}

LevelCycleTracker::~LevelCycleTracker() {
  if (unsubscribe_) unsubscribe_();
}

void LevelCycleTracker::BeginCycle() {
  inCycle_ = true;
  startFrame_ = game_.world().time().frameCount;
  levelShown_ = game_.setup().assets.levelNumber->Value() + 1;
  auto* spawner = game_.world().FindObjectOfType<LevelSpawner>();
  template_ = spawner ? spawner->CurrentTemplateName() : "-";
}

void LevelCycleTracker::AfterFrame() {
  // The first level is built with the game scene, not by a refresh.
  if (!inCycle_ && !runOver_ && game_.world().FindObjectOfType<LevelSpawner>()) BeginCycle();
}

void LevelCycleTracker::EndCycle(const std::string& result) {
  if (!inCycle_) return;
  inCycle_ = false;
  ++ended_;
  int64_t frames = game_.world().time().frameCount - startFrame_;
  out_ << "level=" << levelShown_ << " template=" << template_ << " result=" << result << " frames=" << frames
       << " stack=- coins=- hunger=-\n";
  out_.flush();
}

}  // namespace gobble
