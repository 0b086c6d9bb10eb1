/*
 * Plays the two steps of a review flow, request then launch, with outcomes taken from the
 * settings. Each outcome is decided during the call, and After delays only its delivery to the
 * callback. ReviewManager forwards to the registered service, or posts an error itself when there
 * is none.
 */
#include "platform/sdk/review_service.h"

#include "platform/sdk/settings_reader.h"

#include <algorithm>

#include "platform/engine/world.h"

namespace gobble {

ReviewSettings ReadReviewSettings(const SettingsReader& r) {
  ReviewSettings s;
  r.OnlyKeys({"comment", "latencyFrames", "requestError", "launchError", "playerStars"});
  s.latencyFrames = r.Int("latencyFrames", s.latencyFrames, 1, 1000000);
  s.requestError = r.String("requestError", s.requestError);
  s.launchError = r.String("launchError", s.launchError);
  s.playerStars = r.Int("playerStars", s.playerStars, 1, 5);
  return s;
}

// Each hop posts the next with one frame less: 3 frames means two hops that only repost, then the
// work on the third.
void ReviewService::After(int frames, std::function<void()> work) {
  if (frames <= 1) {
    _world.Post(std::move(work));
    return;
  }
  _world.Post([this, frames, work = std::move(work)]() mutable { After(frames - 1, std::move(work)); });
}

void ReviewService::RequestReviewFlow(RequestDone done) {
  ++_requests;
  std::optional<ReviewInfo> info;
  ReviewError error;
  // Exactly one of info and error is filled, and a failed request uses up no token.
  if (_settings.requestError.empty())
    info = ReviewInfo{_nextToken++};
  else
    error = {kRequestErrorCode, _settings.requestError};
  // The settings can be changed after they were read, so the latency is held to at least one frame
  // here too.
  After(std::max(_settings.latencyFrames, 1), [done = std::move(done), info, error] {
    if (done) done(info, error);
  });
}

void ReviewService::LaunchReviewFlow(std::optional<ReviewInfo> info, LaunchDone done) {
  ReviewError error;
  // Missing information is tested first, so it wins over a configured launch error.
  if (!info)
    error = {kInvalidRequestCode, "INVALID_REQUEST"};
  else if (!_settings.launchError.empty())
    error = {kLaunchErrorCode, _settings.launchError};
  // The card is presented inside this call, before the latency passes; a refused launch is neither
  // counted nor shown.
  if (!error) {
    ++_launches;
    if (presentLaunch) presentLaunch();
  }
  After(std::max(_settings.latencyFrames, 1), [done = std::move(done), error] {
    if (done) done(error);
  });
}

void ReviewManager::RequestReviewFlow(ReviewService::RequestDone done) {
  if (ReviewService* s = ReviewServiceInstance::Instance) return s->RequestReviewFlow(std::move(done));
  _world.Post([done = std::move(done)] {
    if (done) done(std::nullopt, ReviewError{-1, "SERVICE_UNAVAILABLE"});
  });
}

void ReviewManager::LaunchReviewFlow(std::optional<ReviewInfo> info, ReviewService::LaunchDone done) {
  if (ReviewService* s = ReviewServiceInstance::Instance) return s->LaunchReviewFlow(info, std::move(done));
  _world.Post([done = std::move(done)] {
    if (done) done(ReviewError{-1, "SERVICE_UNAVAILABLE"});
  });
}

}  // namespace gobble
