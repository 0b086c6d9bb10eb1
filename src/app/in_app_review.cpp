/*
 * Requests the store's review information at start, then waits for TryPop. A due call opens the
 * rating panel and ties the caller's follow-up to its exit; a submitted rating above three starts
 * the store's flow. A launch without error stores the "Reviewed" entry, and the next level refresh
 * or Awake then destroys the object.
 */
#include "app/in_app_review.h"

#include "app/rating_view.h"
#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "screens/remote_settings_access.h"

namespace gobble {

// Copies the scene data alone: the unique pointer to the ReviewManager cannot be copied, and a
// copy builds its runtime state in its own Awake.
InAppReview::InAppReview(const InAppReview& other)
    : Component(other),
      _signalBus(other._signalBus),
      _levelNumber(other._levelNumber),
      _inAppReviewPanel(other._inAppReviewPanel),
      _firstAppearOnLevel(other._firstAppearOnLevel),
      _appearAfterLevels(other._appearAfterLevels) {}

bool InAppReview::HasReviewed() const { return world().prefs().GetInt(KEY, 0) == 1; }

void InAppReview::Awake() {
  _getLevelNumber = Cast<IReadable<int>>(_levelNumber);
  const IRemoteSettings* remote = RemoteSettingsInstance::Instance;
  // With no remote settings present the prompt stays; only their explicit no removes it.
  if (HasReviewed() || (remote && !remote->InAppReview())) {
    // _init stays false on this path, which turns OnEnable, OnDisable and Start into no-ops.
    world().Destroy(&gameObject());
    return;
  }
  _init = true;
  _reviewManager = std::make_unique<ReviewManager>(world());
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _ratingView = Cast<IRatingView>(_inAppReviewPanel);
  if (_ratingView) {
    // The panel stores this callback, so it holds a Ref and does nothing once the prompt is gone.
    Ref<InAppReview> self(this);
    _ratingView->OnSubmit() = [self](int stars) {
      if (InAppReview* r = self.Get()) r->Review(stars);
    };
  }
}

void InAppReview::OnEnable() {
  if (_init && _signalObservable) _signalObservable->Subscribe(BindSignal<&InAppReview::OnLevelRefresh>(this));
}

void InAppReview::OnDisable() {
  if (_init && _signalObservable) _signalObservable->Unsubscribe(BindSignal<&InAppReview::OnLevelRefresh>(this));
}

void InAppReview::Start() {
  if (_init) StartRoutine(RequestRoutine());
}

Routine InAppReview::RequestRoutine() {
  struct Outcome {
    bool done = false;
    std::optional<ReviewInfo> info;
    ReviewError error;
  };
  // Shared with the callback, so a late answer still has somewhere to write if the routine has
  // ended.
  auto outcome = std::make_shared<Outcome>();
  _reviewManager->RequestReviewFlow([outcome](std::optional<ReviewInfo> info, ReviewError error) {
    outcome->info = info;
    outcome->error = std::move(error);
    outcome->done = true;
  });
  // A plain pointer in the wait: a captured shared pointer is destroyed twice by GCC 12's
  // coroutine temporaries.
  const Outcome* seen = outcome.get();
  co_await WaitUntil{[seen] { return seen->done; }};
  if (outcome->error)
    Log::Error("Play Review Request Failed because " + outcome->error.name, this);
  else
    _playReviewInfo = outcome->info;
}

// With first level 2 and interval 5, levels 2, 7 and 12 are due: 7 gives d = 5, remainder 0.
// Interval 0 means the first level only and must be caught before the division.
bool InAppReview::IsDue(int level, int firstAppearOnLevel, int appearAfterLevels) {
  const int d = level - firstAppearOnLevel;
  if (appearAfterLevels == 0) return d == 0;
  return d % appearAfterLevels == 0;  // the remainder takes the sign of d
}

// Returns true when the panel was shown; postPopAction then waits for its exit. Otherwise the
// action runs at once, so the caller's queue moves on either way.
bool InAppReview::TryPop(std::function<void()> postPopAction) {
  const int level = _getLevelNumber ? _getLevelNumber->Value() : 0;
  if (_ratingView && IsDue(level, _firstAppearOnLevel, _appearAfterLevels)) {
    std::function<void()>& exit = _ratingView->OnExit();
    if (postPopAction) {
      // A handler already set is kept and run before the new action.
      std::function<void()> before = std::move(exit);
      exit = [before = std::move(before), next = std::move(postPopAction)] {
        if (before) before();
        next();
      };
    }
    _ratingView->Init();
    return true;
  }
  if (postPopAction) postPopAction();
  return false;
}

void InAppReview::Review(int stars) {
  if (stars > 3) StartRoutine(LaunchRoutine());
}

Routine InAppReview::LaunchRoutine() {
  Log::Info("Showing In App Review", this);
  struct Outcome {
    bool done = false;
    ReviewError error;
  };
  auto outcome = std::make_shared<Outcome>();
  _reviewManager->LaunchReviewFlow(_playReviewInfo, [outcome](ReviewError error) {
    outcome->error = std::move(error);
    outcome->done = true;
  });
  const Outcome* seen = outcome.get();
  co_await WaitUntil{[seen] { return seen->done; }};
  _playReviewInfo.reset();
  if (outcome->error)
    Log::Error("Play Review Failed to Launch because " + outcome->error.name, this);
  else
    world().prefs().SetInt(KEY, 1);
}

void InAppReview::OnLevelRefresh(LevelRefreshSignal) {
  if (HasReviewed()) world().Destroy(&gameObject());
}

}  // namespace gobble
