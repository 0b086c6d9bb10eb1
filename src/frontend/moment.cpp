/*
 * Turns a moment's name into one of three tests and reports the first frame on which that test
 * holds. The constructor picks the test: an object to find by name, a stack size to reach, or bus
 * signals that set a flag. AfterFrame runs the chosen test and latches a hit, so a moment stays
 * seen even if its object goes away again. IsKnown and the constructor read the same tables and
 * prefixes, and a name should pass IsKnown before a watcher is made from it.
 */
#include "frontend/moment.h"

#include <utility>

#include "core/signals.h"
#include "frontend/game.h"
#include "scenes/ads_part.h"
#include "scenes/end_part.h"
#include "scenes/game_setup.h"
#include "scenes/screens_part.h"
#include "stack/inventory.h"

namespace gobble {
namespace {

struct ShownMoment {
  const char* name;
  const char* object;
};
// A name in this table is polled as an object and never subscribes to the bus.
constexpr ShownMoment kShown[] = {
    {"start", scene_names::kStartPanel},       {"hunger", end_names::kHungerScreen},
    {"theme", end_names::kThemeScreen},        {"minigame-panel", end_names::kMinigameScreen},
    {"lose-panel", screen_names::kLosePanel},  {"settings", screen_names::kSettingsPanel},
    {"test-ad", ads_names::kTestAd},           {"consent", ads_names::kConsentForm},
    {"no-internet", ads_names::kNoInternetPanel},
};

// Each name here needs its own line in the constructor; without one it would be accepted and then
// never seen.
constexpr const char* kSignalMoments[] = {
    "run",  "pickup", "gate-add", "gate-subtract", "gate-multiply", "gate-divide", "hit",  "poison", "finish",
    "minigame", "minigame-cannon", "minigame-catch", "minigame-mukbang", "minigame-stack", "face", "coins", "lose",
    "rocket",
};

constexpr const char* kObjectPrefix = "object:";
constexpr const char* kStackPrefix = "stack:";

// Returns 0 for whatever is not a usable size, which the callers read as "no stack moment".
// "stack:12" gives 1, then 1 * 10 + 2 = 12; "stack:", "stack:0", "stack:-3" and "stack:10000" give
// 0. Four digits at most keep n within 9999, far from overflow. The caller must have checked the
// prefix.
int StackSize(std::string_view name) {
  std::string_view digits = name.substr(std::string_view(kStackPrefix).size());
  if (digits.empty() || digits.size() > 4) return 0;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

bool MomentWatcher::IsKnown(std::string_view name) {
  for (const ShownMoment& s : kShown)
    if (name == s.name) return true;
  for (const char* s : kSignalMoments)
    if (name == s) return true;
  if (name.starts_with(kObjectPrefix)) return name.size() > std::string_view(kObjectPrefix).size();
  if (name.starts_with(kStackPrefix)) return StackSize(name) > 0;
  return false;
}

std::vector<std::string> MomentWatcher::KnownMoments() {
  std::vector<std::string> out;
  for (const ShownMoment& s : kShown) out.emplace_back(s.name);
  for (const char* s : kSignalMoments) out.emplace_back(s);
  // Patterns for the reader, not names to use as they are: "stack:N" itself fails IsKnown, because
  // N is no digit.
  out.emplace_back("object:NAME");
  out.emplace_back("stack:N");
  return out;
}

MomentWatcher::MomentWatcher(Game& game, std::string name) : game_(game), name_(std::move(name)) {
  for (const ShownMoment& s : kShown)
    if (name_ == s.name) objectName_ = s.object;
  if (name_.starts_with(kObjectPrefix)) objectName_ = name_.substr(std::string_view(kObjectPrefix).size());
  if (name_.starts_with(kStackPrefix)) tallStack_ = StackSize(name_);
  SignalBus* bus = game_.setup().assets.bus;
  // Object and stack moments are polled, so they leave here without listeners and unsubscribe_
  // stays empty.
  if (!bus || !objectName_.empty() || tallStack_ > 0) return;

  std::vector<std::function<void()>> undo;
  // T is deduced from the std::function type, so callers have to spell that type out; a bare
  // lambda would not deduce. The listener captures this, hence the matching undo entry.
  auto on = [&]<class T>(std::function<bool(const T&)> when) {
    auto listener = SignalListener<T>::From([this, when](T s) {
      if (when(s)) fired_ = true;
    });
    bus->Subscribe(listener);
    undo.push_back([bus, listener] { bus->Unsubscribe(listener); });
  };
  auto always = []<class T>(const T&) { return true; };
  auto gate = [&](Operation op) {
    on(std::function<bool(const GateSignal&)>([op](const GateSignal& g) { return g.Operation == op; }));
  };
  if (name_ == "run") on(std::function<bool(const LevelStartSignal&)>(always));
  if (name_ == "pickup") on(std::function<bool(const PickupSignal&)>(always));
  if (name_ == "gate-add") gate(Operation::Add);
  if (name_ == "gate-subtract") gate(Operation::Subtract);
  if (name_ == "gate-multiply") gate(Operation::Multiply);
  if (name_ == "gate-divide") gate(Operation::Divide);
  // Any of these four signals counts, and the first one sets the flag.
  if (name_ == "hit") {
    on(std::function<bool(const HurdleSignal&)>(always));
    on(std::function<bool(const BoulderSignal&)>(always));
    on(std::function<bool(const LimboSignal&)>(always));
    on(std::function<bool(const DandaSignal&)>(always));
  }
  if (name_ == "poison") on(std::function<bool(const PoisonVialSignal&)>(always));
  if (name_ == "finish") on(std::function<bool(const FinishLineSignal&)>(always));
  if (name_ == "minigame") on(std::function<bool(const MinigameSignal&)>(always));
  if (name_ == "minigame-cannon") on(std::function<bool(const MinigameCannonSignal&)>(always));
  if (name_ == "minigame-catch") on(std::function<bool(const MinigameCatchSignal&)>(always));
  if (name_ == "minigame-mukbang") on(std::function<bool(const MinigameMukbangSignal&)>(always));
  if (name_ == "minigame-stack") on(std::function<bool(const MinigameStackSignal&)>(always));
  if (name_ == "face") on(std::function<bool(const FaceUnlockedSignal&)>(always));
  if (name_ == "coins") on(std::function<bool(const CoinRewardSignal&)>(always));
  if (name_ == "lose") on(std::function<bool(const LevelLoseSignal&)>(always));
  if (name_ == "rocket") on(std::function<bool(const RocketStartSignal&)>(always));
  // Kept until the destructor runs it. The entries hold a plain pointer to the bus, so the bus
  // must outlive the watcher.
  unsubscribe_ = [undo = std::move(undo)] {
    for (const auto& u : undo) u();
  };
}

MomentWatcher::~MomentWatcher() {
  if (unsubscribe_) unsubscribe_();
}

bool MomentWatcher::AfterFrame() {
  if (seen_) return true;
  // The stack test is "at least": a count that goes from 8 to 12 between two calls still meets
  // "stack:10".
  if (!objectName_.empty())
    seen_ = game_.world().Find(objectName_) != nullptr;
  else if (tallStack_ > 0)
    seen_ = game_.setup().assets.inventory && game_.setup().assets.inventory->Value().Count() >= tallStack_;
  else
    seen_ = fired_;
  return seen_;
}

}  // namespace gobble
