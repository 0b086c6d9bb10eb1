#pragma once
// The review prompt of the level-end queue: on its due levels it shows the game's own rating
// panel; four or five stars hand the player to the store's review flow, and once that flow has
// run the prompt is gone for good ("Reviewed").
#include <functional>
#include <memory>
#include <optional>

#include "core/interfaces.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/component.h"
#include "platform/routine/routine.h"
#include "platform/sdk/review_service.h"
#include "screens/popable.h"

namespace gobble {

class IRatingView;

class InAppReview : public Component, public IPopable {
  GOBBLE_COMPONENT(InAppReview)
 public:
  static constexpr const char* KEY = "Reviewed";

  // Scene data.
  Object* _signalBus = nullptr;
  Object* _levelNumber = nullptr;       // zero-based
  Object* _inAppReviewPanel = nullptr;  // IRatingView
  int _firstAppearOnLevel = 2;
  int _appearAfterLevels = 5;

  InAppReview() = default;
  InAppReview(const InAppReview& other);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  bool HasReviewed() const;
  // Whether the prompt is due at level number `level`.
  static bool IsDue(int level, int firstAppearOnLevel, int appearAfterLevels);

  bool TryPop(std::function<void()> postPopAction) override;
  void Review(int stars);
  void OnLevelRefresh(LevelRefreshSignal);

  bool hasReviewInfo() const { return _playReviewInfo.has_value(); }

 private:
  Routine RequestRoutine();
  Routine LaunchRoutine();

  bool _init = false;
  IRatingView* _ratingView = nullptr;
  std::unique_ptr<ReviewManager> _reviewManager;
  std::optional<ReviewInfo> _playReviewInfo;
  IReadable<int>* _getLevelNumber = nullptr;
  ISignalObservable* _signalObservable = nullptr;
};

}  // namespace gobble
