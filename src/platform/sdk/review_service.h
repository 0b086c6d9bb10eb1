#pragma once
// The store's in-app review service: a request flow that gives review information, and a
// launch flow that shows the store's review card with it. This local service behaves as its
// settings say; completions arrive on the main thread `latencyFrames` frames after the call
// (World::Post). The window sets `presentLaunch` to show its stand-in of the store's card.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace gobble {

class World;

struct ReviewInfo {
  int64_t token = 0;
};

// code 0 is no error.
struct ReviewError {
  int code = 0;
  std::string name;
  explicit operator bool() const { return code != 0; }
};

struct ReviewSettings {
  int latencyFrames = 2;
  std::string requestError;  // empty: the request succeeds; otherwise the error's name
  std::string launchError;   // empty: the launch succeeds
  int playerStars = 5;       // what a scripted player (the autopilot) gives the game's rating panel
};

class SettingsReader;
// The "review" section of the services settings.
ReviewSettings ReadReviewSettings(const SettingsReader& section);

class ReviewService {
 public:
  static constexpr int kRequestErrorCode = 1;
  static constexpr int kLaunchErrorCode = 2;
  static constexpr int kInvalidRequestCode = 3;  // a launch without review information

  ReviewService(World& world, ReviewSettings settings = {}) : _world(world), _settings(std::move(settings)) {}
  ReviewSettings& settings() { return _settings; }
  const ReviewSettings& settings() const { return _settings; }

  using RequestDone = std::function<void(std::optional<ReviewInfo> info, ReviewError error)>;
  using LaunchDone = std::function<void(ReviewError error)>;
  void RequestReviewFlow(RequestDone done);
  void LaunchReviewFlow(std::optional<ReviewInfo> info, LaunchDone done);

  std::function<void()> presentLaunch;
  int requestCount() const { return _requests; }
  int launchCount() const { return _launches; }  // launches that reached the card

 private:
  void After(int frames, std::function<void()> work);
  World& _world;
  ReviewSettings _settings;
  int _requests = 0;
  int _launches = 0;
  int64_t _nextToken = 1;
};

// The service of the run, registered by the program; none: every call fails with
// "SERVICE_UNAVAILABLE" on the next frame.
struct ReviewServiceInstance {
  static inline ReviewService* Instance = nullptr;
};

// What a component holds to talk to the service (created on its creation).
class ReviewManager {
 public:
  explicit ReviewManager(World& world) : _world(world) {}
  void RequestReviewFlow(ReviewService::RequestDone done);
  void LaunchReviewFlow(std::optional<ReviewInfo> info, ReviewService::LaunchDone done);

 private:
  World& _world;
};

}  // namespace gobble
