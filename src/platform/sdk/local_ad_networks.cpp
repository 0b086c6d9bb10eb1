/*
 * Plays two ad networks without a server: loads, shows and banners are answered from the settings
 * (fill chance, latency in frames, paid value) and a seeded random generator, with the delayed
 * answers going through the ServiceQueue. Both networks hand a full-screen show to a
 * FullScreenAdPlayer, which stops the game, lets a screen or a frame countdown close the ad,
 * reports to the network and then brings the game back. The mediation network calls its handlers
 * directly, while the second network runs them on a separate thread and waits for it. A loaded
 * full-screen ad serves one show.
 */
#include "platform/sdk/local_ad_networks.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/audio/audio_system.h"
#include "platform/engine/world.h"
#include "platform/log/bounded_history.h"
#include "platform/log/log.h"
#include "platform/sdk/service_queue.h"

namespace gobble {

namespace {
constexpr int kFramesPerSecond = 60;
// Rounds up and never gives less than one frame: 5 s is 300 frames, 0.01 s is 0.6 and becomes 1,
// and 0 s is 1 too.
int CountdownFrames(double seconds) { return std::max(1, static_cast<int>(std::ceil(seconds * kFramesPerSecond))); }
// Rounded, not truncated, because the product can fall just under the whole number: 0.0123 gives
// 12300.
int64_t Micros(double value) { return static_cast<int64_t>(std::llround(value * 1000000.0)); }
}  // namespace

const char* SecondAdKindName(SecondAdKind kind) {
  switch (kind) {
    case SecondAdKind::Interstitial: return "Interstitial";
    case SecondAdKind::Rewarded: return "Rewarded";
    case SecondAdKind::RewardedInterstitial: return "Rewarded interstitial";
    case SecondAdKind::AppOpen: return "App open";
  }
  return "?";
}

void FullScreenAdPlayer::Play(TestAdShow show) {
  World& w = queue_.world();
  showing_ = true;
  // Saved so that closing brings back what the game had: audio already paused before the ad stays
  // paused after it.
  timeScaleBefore_ = w.time().timeScale;
  audioPausedBefore_ = w.audio().paused();
  // The ad covers the app as another screen would: the game goes to the background.
  w.time().timeScale = 0;
  w.audio().SetPaused(true);
  w.NotifyApplicationFocus(false);
  w.NotifyApplicationPause(true);
  // The network's own callback goes inside a wrapper, so the screen and the timer both close
  // through the same guard and the same restore.
  auto closed = std::move(show.closed);
  show.closed = [this, closed = std::move(closed)](bool watchedToEnd) {
    if (!showing_) return;  // closed twice
    showing_ = false;
    // The network reports first; the game comes back to the front at the next frame, after
    // what the network handed to the main thread.
    if (closed) closed(watchedToEnd);
    const float timeScale = timeScaleBefore_;
    const bool audioPaused = audioPausedBefore_;
    World* world = &queue_.world();
    world->Post([world, timeScale, audioPaused] {
      world->time().timeScale = timeScale;
      world->audio().SetPaused(audioPaused);
      world->NotifyApplicationPause(false);
      world->NotifyApplicationFocus(true);
    });
  };
  if (ISdkScreens* screens = SdkScreensInstance::Instance) {
    screens->ShowFullScreenAd(std::move(show));
    return;
  }
  // Nobody to watch it: the viewer the settings describe closes it.
  const bool watched = !show.rewarded || show.viewerWatches;
  int frames = CountdownFrames(show.countdownSeconds);
  if (!watched) frames = std::max(1, frames / 3);
  queue_.After(frames, [close = show.closed, watched] { close(watched); });
}

// ---------------------------------------------------------------- mediation

LocalMediation::LocalMediation(ServiceQueue& queue, AdNetworkSettings settings, uint64_t seed)
    : queue_(queue), settings_(std::move(settings)), random_(seed ^ 0x6d656469ULL), player_(queue) {}

LocalMediation::~LocalMediation() { *alive_ = false; }

void LocalMediation::InitializeSdk() {
  // A second call, whether the first is still waiting or already done, is ignored, so the event
  // fires once.
  if (initializing_ || initialized_) return;
  initializing_ = true;
  std::weak_ptr<bool> alive = alive_;
  queue_.After(settings_.initFrames, [this, alive] {
    // The weak pointer is taken from alive_, which dies with the object, so an expired one means
    // this can no longer be used.
    if (alive.expired()) return;
    initialized_ = true;
    if (OnSdkInitializedEvent) OnSdkInitializedEvent();
  });
}

MediationAdInfo LocalMediation::InfoFor(const std::string& unit, const char* format, double revenue) const {
  MediationAdInfo info;
  info.Revenue = revenue;
  info.NetworkName = "Local Test Network";
  info.AdUnitIdentifier = unit;
  info.AdFormat = format;
  return info;
}

void LocalMediation::Load(Kind kind, const std::string& unit) {
  ++loadRequests_;
  consentAtLoads.push_back(userConsent_);
  TrimToNewest(consentAtLoads);
  Slot& slot = slots_[kind][unit];
  // A repeated request is counted above but starts nothing and gets no callback of its own.
  if (slot.loading || slot.ready) return;
  const AdFormatBehaviour b = settings_.Of(kind == kInterstitial ? "interstitial" : "rewarded");
  // The outcome is settled at the request, not at the answer: a load asked before initialization
  // ends fails, and then no random number is drawn.
  const bool fills = initialized_ && random_.Value() < b.fill;
  slot.loading = true;
  std::weak_ptr<bool> alive = alive_;
  queue_.After(b.latencyFrames, [this, alive, kind, unit, fills] {
    if (alive.expired()) return;
    Slot& s = slots_[kind][unit];
    s.loading = false;
    s.ready = fills;
    MediationFormatCallbacks& cb = CallbacksOf(kind);
    if (fills) {
      if (cb.OnAdLoadedEvent) cb.OnAdLoadedEvent(unit, InfoFor(unit, kind == kInterstitial ? "INTER" : "REWARDED", 0));
    } else if (cb.OnAdLoadFailedEvent) {
      cb.OnAdLoadFailedEvent(unit, initialized_ ? MediationErrorInfo{204, "No Fill"} : MediationErrorInfo{-5001, "SDK not initialized"});
    }
  });
}

bool LocalMediation::Ready(Kind kind, const std::string& unit) const {
  auto it = slots_[kind].find(unit);
  return it != slots_[kind].end() && it->second.ready && !player_.showing();
}

void LocalMediation::Show(Kind kind, const std::string& unit) {
  const bool rewarded = kind == kRewarded;
  const char* format = rewarded ? "REWARDED" : "INTER";
  const AdFormatBehaviour b = settings_.Of(rewarded ? "rewarded" : "interstitial");
  MediationFormatCallbacks& cb = CallbacksOf(kind);
  std::weak_ptr<bool> alive = alive_;
  MediationAdInfo info = InfoFor(unit, format, b.paidValue);
  if (!Ready(kind, unit) || random_.Value() < b.displayFailure) {
    // A failed show spends a loaded ad too, so the unit needs a new Load. The failure is reported
    // through the queue, not from inside Show.
    slots_[kind][unit].ready = false;
    queue_.After(1, [this, alive, kind, unit, info] {
      if (alive.expired()) return;
      MediationFormatCallbacks& c = CallbacksOf(kind);
      if (c.OnAdDisplayFailedEvent) c.OnAdDisplayFailedEvent(unit, {-23, "Ad display failed"}, info);
    });
    return;
  }
  // Cleared before the events: a handler that loads this unit again would otherwise be turned away
  // by Load as already ready.
  slots_[kind][unit].ready = false;
  ++(rewarded ? rewardedShown_ : interstitialShown_);
  if (cb.OnAdDisplayedEvent) cb.OnAdDisplayedEvent(unit, info);
  if (cb.OnAdRevenuePaidEvent) cb.OnAdRevenuePaidEvent(unit, info);
  TestAdShow show;
  show.network = "Mediation";
  show.format = rewarded ? "Rewarded" : "Interstitial";
  show.unit = unit;
  show.countdownSeconds = b.countdownSeconds;
  show.rewarded = rewarded;
  show.viewerWatches = random_.Value() < b.watched;
  show.closed = [this, alive, kind, unit, info](bool watchedToEnd) {
    if (alive.expired()) return;
    MediationFormatCallbacks& c = CallbacksOf(kind);
    if (kind == kRewarded && watchedToEnd && c.OnAdReceivedRewardEvent) c.OnAdReceivedRewardEvent(unit, info);
    if (c.OnAdHiddenEvent) c.OnAdHiddenEvent(unit, info);
  };
  player_.Play(std::move(show));
}

void LocalMediation::CreateBanner(const std::string& unit, MediationBannerPosition) {
  BannerState& b = banners_[unit];
  b.created = true;
  LoadBanner(unit);
}

void LocalMediation::CreateMRec(const std::string& unit, MediationBannerPosition) {
  BannerState& b = banners_[unit];
  b.created = true;
  // Set before LoadBanner, which reads it to choose the settings and the callbacks.
  b.mrec = true;
  LoadBanner(unit);
}

void LocalMediation::LoadBanner(const std::string& unit) {
  const bool mrec = banners_[unit].mrec;
  const AdFormatBehaviour b = settings_.Of(mrec ? "mrec" : "banner");
  const bool fills = random_.Value() < b.fill;
  std::weak_ptr<bool> alive = alive_;
  queue_.After(b.latencyFrames, [this, alive, unit, fills, mrec, b] {
    if (alive.expired()) return;
    auto it = banners_.find(unit);
    // DestroyBanner leaves the entry in the map with a fresh state, so created is tested as well:
    // the answer for a banner destroyed meanwhile and not created again is dropped.
    if (it == banners_.end() || !it->second.created) return;
    it->second.loaded = fills;
    MediationFormatCallbacks& cb = mrec ? MRec : Banner;
    if (fills) {
      if (cb.OnAdLoadedEvent) cb.OnAdLoadedEvent(unit, InfoFor(unit, mrec ? "MREC" : "BANNER", 0));
      UpdateBanner(unit);
    } else if (cb.OnAdLoadFailedEvent) {
      cb.OnAdLoadFailedEvent(unit, {204, "No Fill"});
    }
  });
}

void LocalMediation::UpdateBanner(const std::string& unit) {
  BannerState& b = banners_[unit];
  // All three are needed, so the game may ask early; whichever of the fill and the show comes last
  // makes the banner visible.
  const bool visible = b.created && b.loaded && b.visible;
  if (ISdkScreens* screens = SdkScreensInstance::Instance) screens->SetBanner("Mediation", b.mrec ? "MediumRectangle" : "Banner", visible);
  if (visible && !b.paid) {
    // Revenue is paid once per banner, at its first appearance. Set before the callback, since a
    // handler that calls ShowBanner comes back here.
    b.paid = true;
    MediationFormatCallbacks& cb = b.mrec ? MRec : Banner;
    if (cb.OnAdRevenuePaidEvent) cb.OnAdRevenuePaidEvent(unit, InfoFor(unit, b.mrec ? "MREC" : "BANNER", settings_.Of(b.mrec ? "mrec" : "banner").paidValue));
  }
}

// Asked before the banner exists, it shows once it is there (the game asks on its first frame).
void LocalMediation::ShowBanner(const std::string& unit) {
  banners_[unit].visible = true;
  UpdateBanner(unit);
}
void LocalMediation::HideBanner(const std::string& unit) {
  banners_[unit].visible = false;
  UpdateBanner(unit);
}
void LocalMediation::DestroyBanner(const std::string& unit) {
  BannerState& b = banners_[unit];
  b = BannerState{};
  UpdateBanner(unit);
}
void LocalMediation::ShowMRec(const std::string& unit) { ShowBanner(unit); }
void LocalMediation::HideMRec(const std::string& unit) { HideBanner(unit); }

bool LocalMediation::bannerVisible() const {
  for (auto& [unit, b] : banners_)
    if (b.created && b.loaded && b.visible) return true;
  return false;
}

// ---------------------------------------------------------------- second network

struct LocalSecondNetwork::Shared {
  // What ads, banner views and queued work hold by shared_ptr, so it can outlive the network;
  // alive then tells them that the network is gone.
  Shared(ServiceQueue& q, uint64_t seed) : queue(q), random(seed), player(q) {}
  ServiceQueue& queue;
  Random random;
  FullScreenAdPlayer player;
  // Points at the network's own settings_, so it is valid only while alive is true.
  AdNetworkSettings* settings = nullptr;
  bool alive = true;
  // Indexed by the integer value of SecondAdKind, which must stay within 0 to 3.
  int shown[4] = {0, 0, 0, 0};
  std::vector<SecondAdRequestRecord> requests;
};

// Gives handlers a thread other than the caller's, then waits, so what f captured by reference
// stays valid. A handler must not wait for the calling thread, which is blocked in join; it can
// pass work on with ExecuteInUpdate.
void LocalSecondNetwork::OnSdkThread(const std::function<void()>& f) {
  std::thread sdk([&f] { f(); });
  sdk.join();
}

namespace {

const char* FormatKey(SecondAdKind kind) {
  switch (kind) {
    case SecondAdKind::Interstitial: return "interstitial";
    case SecondAdKind::Rewarded: return "rewarded";
    case SecondAdKind::RewardedInterstitial: return "rewardedInterstitial";
    case SecondAdKind::AppOpen: return "appOpen";
  }
  return "interstitial";
}

using SharedPtr = std::shared_ptr<LocalSecondNetwork::Shared>;

// A full-screen ad good for one show. It must be owned by a shared_ptr, as Load makes it, because
// Show calls shared_from_this.
class LocalFullScreenAd : public SecondFullScreenAd, public std::enable_shared_from_this<LocalFullScreenAd> {
 public:
  LocalFullScreenAd(SharedPtr shared, SecondAdKind kind, std::string unit) : shared_(std::move(shared)), kind_(kind), unit_(std::move(unit)) {}
  SecondAdKind kind() const override { return kind_; }
  // The player is shared by all the network's full-screen ads, so one showing blocks the others.
  bool CanShowAd() const override { return !used_ && !destroyed_ && !shared_->player.showing(); }
  std::string MediationAdapterClassName() const override { return "LocalTestAdapter"; }
  void Destroy() override { destroyed_ = true; }

  void Show(std::function<void(const AdReward&)> onReward) override {
    SharedPtr s = shared_;
    if (!s->alive) return;
    auto self = shared_from_this();
    const AdFormatBehaviour b = s->settings->Of(FormatKey(kind_));
    // An ad that can't show draws no random number. A display failure leaves used_ false, so
    // unlike in the mediation network the same ad can be tried again.
    if (!CanShowAd() || s->random.Value() < b.displayFailure) {
      AdError error{used_ ? 1 : 0, used_ ? "The ad has already been shown." : "Ad failed to show."};
      s->queue.After(1, [self, error] {
        LocalSecondNetwork::OnSdkThread([&] {
          if (self->OnAdFullScreenContentFailed) self->OnAdFullScreenContentFailed(error);
        });
      });
      return;
    }
    // Set before the handlers run: the player is not showing until Play, so CanShowAd would
    // otherwise still say yes to them.
    used_ = true;
    ++s->shown[static_cast<int>(kind_)];
    const AdPaidValue paid{Micros(b.paidValue), b.currency};
    LocalSecondNetwork::OnSdkThread([&] {
      if (self->OnAdFullScreenContentOpened) self->OnAdFullScreenContentOpened();
      if (self->OnAdImpressionRecorded) self->OnAdImpressionRecorded();
      if (self->OnAdPaid) self->OnAdPaid(paid);
    });
    TestAdShow show;
    show.network = "Second network";
    show.format = SecondAdKindName(kind_);
    show.unit = unit_;
    show.countdownSeconds = b.countdownSeconds;
    show.rewarded = kind_ == SecondAdKind::Rewarded || kind_ == SecondAdKind::RewardedInterstitial;
    show.viewerWatches = s->random.Value() < b.watched;
    const bool rewarded = show.rewarded;
    // self keeps this ad and, through shared_, the player alive until the ad closes, even if the
    // game drops its pointer.
    show.closed = [self, onReward = std::move(onReward), rewarded](bool watchedToEnd) {
      LocalSecondNetwork::OnSdkThread([&] {
        if (rewarded && watchedToEnd && onReward) onReward(AdReward{});
        if (self->OnAdFullScreenContentClosed) self->OnAdFullScreenContentClosed();
      });
    };
    s->player.Play(std::move(show));
  }

 private:
  SharedPtr shared_;
  SecondAdKind kind_;
  std::string unit_;
  bool used_ = false;
  bool destroyed_ = false;
};

// A banner that appears once it is both loaded and visible, whichever comes first; Update works
// that out after each change.
class LocalBannerView : public SecondBannerView, public std::enable_shared_from_this<LocalBannerView> {
 public:
  LocalBannerView(SharedPtr shared, std::string unit, std::string size) : shared_(std::move(shared)), unit_(std::move(unit)), size_(std::move(size)) {}
  std::string MediationAdapterClassName() const override { return "LocalTestAdapter"; }

  void LoadAd(const AdRequest& request) override {
    SharedPtr s = shared_;
    s->requests.push_back({"Banner", unit_, request});
    TrimToNewest(s->requests);
    const AdFormatBehaviour b = s->settings->Of("banner");
    const bool fills = s->random.Value() < b.fill;
    // Held weakly, so a view the game has dropped is not kept alive by a pending load.
    std::weak_ptr<LocalBannerView> weak = weak_from_this();
    s->queue.After(b.latencyFrames, [weak, fills] {
      auto self = weak.lock();
      if (!self || self->destroyed_) return;
      self->loaded_ = fills;
      LocalSecondNetwork::OnSdkThread([&] {
        if (fills && self->OnBannerAdLoaded) self->OnBannerAdLoaded();
        if (!fills && self->OnBannerAdLoadFailed) self->OnBannerAdLoadFailed(AdError{3, "No fill."});
      });
      self->Update();
    });
  }
  void Show() override {
    visible_ = true;
    Update();
  }
  void Hide() override {
    visible_ = false;
    Update();
  }
  void Destroy() override {
    destroyed_ = true;
    visible_ = false;
    Update();
  }
  // Takes a view dropped without Destroy off the screen. Update is no use here: it would report
  // the banner as visible, and the shared_from_this it can reach throws in a destructor.
  ~LocalBannerView() override {
    if (visible_ && loaded_ && !destroyed_ && shared_->alive)
      if (ISdkScreens* screens = SdkScreensInstance::Instance) screens->SetBanner("Second network", size_, false);
  }

 private:
  void Update() {
    if (!shared_->alive) return;
    const bool on = visible_ && loaded_ && !destroyed_;
    if (ISdkScreens* screens = SdkScreensInstance::Instance) screens->SetBanner("Second network", size_, on);
    if (on && !paid_) {
      // Set before the handlers run, so revenue is reported once per view, however often it is
      // hidden, shown or loaded again.
      paid_ = true;
      const AdFormatBehaviour b = shared_->settings->Of("banner");
      auto self = shared_from_this();
      LocalSecondNetwork::OnSdkThread([&] {
        if (self->OnAdImpressionRecorded) self->OnAdImpressionRecorded();
        if (self->OnAdPaid) self->OnAdPaid(AdPaidValue{Micros(b.paidValue), b.currency});
      });
    }
  }
  SharedPtr shared_;
  std::string unit_;
  std::string size_;
  bool loaded_ = false, visible_ = false, destroyed_ = false, paid_ = false;
};

}  // namespace

// The seed is mixed with a constant other than the mediation's, so the same seed starts the two
// networks' generators differently.
LocalSecondNetwork::LocalSecondNetwork(ServiceQueue& queue, AdNetworkSettings settings, uint64_t seed)
    : shared_(std::make_shared<Shared>(queue, seed ^ 0x7365636fULL)), settings_(std::move(settings)) {
  shared_->settings = &settings_;
}

LocalSecondNetwork::~LocalSecondNetwork() { shared_->alive = false; }

const std::vector<SecondAdRequestRecord>& LocalSecondNetwork::requests() const { return shared_->requests; }

int LocalSecondNetwork::shown(SecondAdKind kind) const { return shared_->shown[static_cast<int>(kind)]; }

void LocalSecondNetwork::Initialize(std::function<void(const InitializationStatus&)> done) {
  SharedPtr s = shared_;
  // Captures s and not this, so the work can run after the network is gone and find that out from
  // alive.
  s->queue.After(settings_.initFrames, [s, done = std::move(done)] {
    if (!s->alive) return;
    OnSdkThread([&] {
      if (done) done(InitializationStatus{});
    });
  });
}

// Queues the action instead of running it, which brings work from a handler's SDK thread back to
// the world's own.
void LocalSecondNetwork::ExecuteInUpdate(std::function<void()> action) { shared_->queue.world().Post(std::move(action)); }

void LocalSecondNetwork::Load(SecondAdKind kind, const std::string& unit, const AdRequest& request, LoadDone done) {
  SharedPtr s = shared_;
  s->requests.push_back({SecondAdKindName(kind), unit, request});
  TrimToNewest(s->requests);
  const AdFormatBehaviour b = settings_.Of(FormatKey(kind));
  // Drawn at the call, so results follow the order of the calls and not the latencies.
  const bool fills = s->random.Value() < b.fill;
  s->queue.After(b.latencyFrames, [s, kind, unit, fills, done = std::move(done)] {
    if (!s->alive) return;
    std::shared_ptr<SecondFullScreenAd> ad;
    if (fills) ad = std::make_shared<LocalFullScreenAd>(s, kind, unit);
    OnSdkThread([&] {
      if (!done) return;
      if (fills)
        done(ad, std::nullopt);
      else
        done(nullptr, AdError{3, "No fill."});
    });
  });
}

std::shared_ptr<SecondBannerView> LocalSecondNetwork::CreateBannerView(const std::string& unit, SecondAdSize size, SecondAdPosition) {
  const char* name = size == SecondAdSize::MediumRectangle ? "MediumRectangle" : "Banner";
  return std::make_shared<LocalBannerView>(shared_, unit, name);
}

}  // namespace gobble
