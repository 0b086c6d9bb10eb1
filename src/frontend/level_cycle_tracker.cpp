/*
 * Follows the run level by level and writes one summary line as each cycle ends. The first cycle
 * opens when AfterFrame finds a LevelSpawner; a LevelRefreshSignal closes the cycle still open and
 * begins the next. In between, signal handlers note the outcome, stack, minigame and whether the
 * extra was taken, in members that BeginCycle resets and EndCycle prints. AfterFrame has to run
 * after each step, since it also finds out which extra the level holds and ends a cycle that lasts
 * too long.
 */
#include "frontend/level_cycle_tracker.h"

#include <cstdio>

#include "core/signals.h"
#include "frontend/game.h"
#include "head/hunger.h"
#include "level/level_spawner.h"
#include "platform/prefs/prefs_store.h"
#include "platform/sdk/local_ad_networks.h"
#include "platform/sdk/services.h"
#include "platform/engine/world.h"
#include "rocket/rocket_manager.h"
#include "stack/inventory.h"
#include "track/level_rewardeds.h"
#include "track/poison_vial.h"
#include "track/purifier.h"
#include "track/rewarded_power_up.h"
#include "track/rewarded_ramp.h"
#include "track/special_ramps.h"

namespace gobble {

// The handlers capture `this`, so the tracker must stay at its address until unsubscribe_ has run.
LevelCycleTracker::LevelCycleTracker(Game& game, std::ostream& out) : game_(game), out_(out) {
  SignalBus* bus = game_.setup().assets.bus;
  // Subscribed before the game scene exists, so this hears the finish line before the stack
  // takes the burger base in.
  auto onFinish = SignalListener<FinishLineSignal>::From([this](FinishLineSignal) {
    Inventory* inventory = game_.setup().assets.inventory;
    stack_ = inventory ? std::to_string(inventory->Value().Count()) : "-";
  });
  auto onStart = SignalListener<LevelStartSignal>::From([this](LevelStartSignal) { started_ = true; });
  // The last of these before the refresh says how the cycle ended.
  auto onWin = SignalListener<LevelWinSignal>::From([this](LevelWinSignal) { outcome_ = "won"; });
  auto onGiveUp = SignalListener<PlayerDieSignal>::From([this](PlayerDieSignal) { outcome_ = "lost"; });
  auto onRestart = SignalListener<LevelRestartSignal>::From([this](LevelRestartSignal) { outcome_ = "restarted"; });
  auto onHome = SignalListener<LevelImmediateNextSignal>::From([this](LevelImmediateNextSignal) { outcome_ = "home"; });
  // Counts only when the signal matches the extra found in this level: a rocket ending while
  // extra_ is "poison" changes nothing. The |= keeps an earlier true from being cleared.
  auto onRocketEnd = SignalListener<RocketEndSignal>::From([this](RocketEndSignal) { took_ |= extra_ == "rocket"; });
  auto onPoison = SignalListener<PoisonVialSignal>::From([this](PoisonVialSignal) { took_ |= extra_ == "poison"; });
  auto onPurifier = SignalListener<PurifierSignal>::From([this](PurifierSignal s) {
    if (!s.EventContainer || extra_ != "purifier") return;
    // The signal itself does not count as taking the purifier; took_ is set only once the
    // container reports Start.
    s.EventContainer->Subscribe(PurificationState::Start, [this] { took_ = true; });
  });
  // The minigame that ended the level, as its start signal names it.
  auto onCannon = SignalListener<MinigameCannonSignal>::From([this](MinigameCannonSignal) { minigame_ = "cannon"; });
  auto onCatch = SignalListener<MinigameCatchSignal>::From([this](MinigameCatchSignal) { minigame_ = "catch"; });
  auto onMukbang = SignalListener<MinigameMukbangSignal>::From([this](MinigameMukbangSignal) { minigame_ = "mukbang"; });
  auto onStack = SignalListener<MinigameStackSignal>::From([this](MinigameStackSignal) { minigame_ = "stack"; });
  auto onRefresh = SignalListener<LevelRefreshSignal>::From([this](LevelRefreshSignal) {
    // With no ending signal heard since the cycle began, the refresh counts as a restart. EndCycle
    // must come first, because BeginCycle clears what it prints.
    if (inCycle_) EndCycle(outcome_.empty() ? "restarted" : outcome_);
    BeginCycle();
  });
  bus->Subscribe(onStart);
  bus->Subscribe(onFinish);
  bus->Subscribe(onWin);
  bus->Subscribe(onGiveUp);
  bus->Subscribe(onRestart);
  bus->Subscribe(onHome);
  bus->Subscribe(onRocketEnd);
  bus->Subscribe(onPoison);
  bus->Subscribe(onPurifier);
  bus->Subscribe(onCannon);
  bus->Subscribe(onCatch);
  bus->Subscribe(onMukbang);
  bus->Subscribe(onStack);
  bus->Subscribe(onRefresh);
  // The listeners are locals, so they are captured by value to be at hand after the constructor
  // returns. A new listener has to be added to the Subscribe calls, this capture list and the
  // Unsubscribe calls.
  unsubscribe_ = [bus, onStart, onFinish, onWin, onGiveUp, onRestart, onHome, onRocketEnd, onPoison, onPurifier, onCannon, onCatch,
                  onMukbang, onStack, onRefresh] {
    bus->Unsubscribe(onStart);
    bus->Unsubscribe(onCannon);
    bus->Unsubscribe(onCatch);
    bus->Unsubscribe(onMukbang);
    bus->Unsubscribe(onStack);
    bus->Unsubscribe(onFinish);
    bus->Unsubscribe(onWin);
    bus->Unsubscribe(onGiveUp);
    bus->Unsubscribe(onRestart);
    bus->Unsubscribe(onHome);
    bus->Unsubscribe(onRocketEnd);
    bus->Unsubscribe(onPoison);
    bus->Unsubscribe(onPurifier);
    bus->Unsubscribe(onRefresh);
  };
}

LevelCycleTracker::~LevelCycleTracker() {
  if (unsubscribe_) unsubscribe_();
}

void LevelCycleTracker::BeginCycle() {
  inCycle_ = true;
  started_ = false;
  outcome_.clear();
  stack_.assign(1, '-');  // not = "-": GCC 12 warns falsely (-Wrestrict) on that at -O2
  minigame_.assign(1, '-');
  // Empty means the level has not been looked at yet, which is different from "none": looked at,
  // nothing recognised.
  extra_.clear();
  rampRef_.Reset(nullptr);
  took_ = false;
  startFrame_ = game_.world().time().frameCount;
  // The ad counts are running totals, so the values at the start are kept and EndCycle prints the
  // differences.
  interstitialsAtStart_ = AdsShown(false);
  rewardedAtStart_ = AdsShown(true);
  // A stored value of 0 is shown as level 1. It is read now so that the line names the level
  // played even if the value has moved on by the end.
  levelShown_ = game_.setup().assets.levelNumber->Value() + 1;
}

void LevelCycleTracker::AfterFrame() {
  // The first level is built with the game scene, not by a refresh.
  if (!inCycle_ && !runOver_ && game_.world().FindObjectOfType<LevelSpawner>()) BeginCycle();
  // Retried after each frame until a level root exists; after that extra_ is set and the level is
  // not searched again.
  if (inCycle_ && extra_.empty()) LookAtExtra();
  if (inCycle_ && game_.world().time().frameCount - startFrame_ > kStuckFrames) {
    EndCycle("stuck");
    // Stops AfterFrame from opening a new cycle on the level that stalled, and tells the caller to
    // end the run.
    runOver_ = true;
  }
}

void LevelCycleTracker::LookAtExtra() {
  auto* spawner = game_.world().FindObjectOfType<LevelSpawner>();
  Transform* level = spawner ? spawner->LevelRoot() : nullptr;
  if (!level) return;  // looked at again next frame
  extra_ = "none";
  auto* rewardeds = level->gameObject().GetComponent<LevelRewardeds>();
  Object* picked = rewardeds ? rewardeds->Picked() : nullptr;
  GameObject* spawned = nullptr;
  // picked may be null or of another type; dynamic_cast then gives null and spawned stays null,
  // leaving the extra at "none".
  if (auto* p = dynamic_cast<RewardedPowerUp*>(picked)) spawned = p->spawned();
  if (auto* r = dynamic_cast<RewardedRamp*>(picked)) spawned = r->spawned();
  if (!spawned) return;
  if (spawned->GetComponentInChildren<RocketManager>(true))
    extra_ = "rocket";
  else if (spawned->GetComponentInChildren<PoisonVial>(true))
    extra_ = "poison";
  else if (spawned->GetComponentInChildren<Purifier>(true))
    extra_ = "purifier";
  else if (auto* ramp = spawned->GetComponentInChildren<UpDownRamp>(true)) {
    extra_ = "ramp";
    // Unlike the other extras, no signal handler here reports a ramp as taken, so it is remembered
    // and asked when the cycle ends.
    rampRef_.Reset(ramp);
  } else if (auto* curve = spawned->GetComponentInChildren<Curve>(true)) {
    extra_ = "ramp";
    rampRef_.Reset(curve);
  }
}

int LevelCycleTracker::AdsShown(bool rewarded) const {
  Services& s = game_.services();
  if (rewarded)
    return s.mediation().shown(true) + s.secondNetwork().shown(SecondAdKind::Rewarded) + s.secondNetwork().shown(SecondAdKind::RewardedInterstitial);
  return s.mediation().shown(false) + s.secondNetwork().shown(SecondAdKind::Interstitial);
}

void LevelCycleTracker::EndCycle(const std::string& result) {
  // Keeps a cycle from being printed or counted twice. Each result adds to ended_, "stuck"
  // included.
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
  // The stack noted at the finish line is printed only for a win; other results show "-", even if
  // the line was crossed.
  out_ << "level=" << levelShown_ << " template=" << templateName << " result=" << result << " frames=" << frames
       << " stack=" << (result == "won" ? stack_ : std::string("-")) << " coins=" << a.coins->Value() << " hunger=" << hunger
       << " face=" << a.headIndex->Value();
  // A ramp was taken when its rewarded route opened.
  if (Object* ramp = rampRef_.Get()) {
    // took_ was cleared at the start of the cycle; if the ramp can no longer be reached through
    // rampRef_, it is left as it stands.
    if (auto* r = dynamic_cast<UpDownRamp*>(ramp)) took_ |= r->_rewardedWatched;
    if (auto* r = dynamic_cast<Curve*>(ramp)) took_ |= r->IsRewarded();
  }
  // extra_ is still empty if the cycle ended before a level root was found. Interstitials going
  // from 4 to 6 and rewarded ads from 1 to 2 print as ads=2/1.
  out_ << " extra=" << (extra_.empty() ? "none" : extra_) << " took=" << (took_ ? 1 : 0) << " minigame=" << minigame_
       << " ads=" << AdsShown(false) - interstitialsAtStart_ << "/" << AdsShown(true) - rewardedAtStart_ << "\n";
  // Flushed per cycle so that finished lines are already out if a later frame ends the run early.
  out_.flush();
}

}  // namespace gobble
