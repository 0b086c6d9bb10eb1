#pragma once
// The review prompt and its rating panel, and development and pointer utilities in the scenes: the event system of each scene (one kept
// across scenes), the element logger on the game canvas, and the hidden debug console with its
// hot spot; their places and timings come from content/app.json.
#include "platform/math/vec.h"
#include "scenes/content_reader.h"
#include "scenes/content_sections.h"

namespace gobble {

class World;
class GameObject;
struct GameSceneContext;

struct AppContent {
  // The hot spot, on the game canvas: anchor (0..1), size and offset in canvas units.
  Vec2 hotSpotAnchor{0.5f, 1};
  Vec2 hotSpotSize{120, 24};
  Vec2 hotSpotOffset{0, -12};
  float holdDuration = 2.0f;
  int consoleLines = 12;
  // The review prompt: due on this level number (0-based, as it stands after a win) and every
  // `appearAfterLevels` levels before and after it.
  int firstAppearOnLevel = 2;
  int appearAfterLevels = 5;
};

AppContent ReadAppContent(const ContentReader& root);
ContentSection AppContentSection();

// The start-up scene's event system, kept for the whole run.
GameObject* BuildStartupEventSystem(World& world);
void BuildAppPart(GameSceneContext& ctx);

namespace app_names {
inline constexpr const char* kEventSystem = "EventSystem";
inline constexpr const char* kDebugHotSpot = "Debug Hot Spot";
inline constexpr const char* kDebugConsole = "Debug Console";
inline constexpr const char* kDebugCloseButton = "Debug Close Button";
inline constexpr const char* kInAppReview = "In App Review";
inline constexpr const char* kReviewPanel = "Review Panel";
inline constexpr const char* kReviewSubmitButton = "Review Submit Button";
inline constexpr const char* kReviewCloseButton = "Review Close Button";
// The star buttons are "Star 1" to "Star 5".
inline constexpr const char* kReviewStarPrefix = "Star ";
}  // namespace app_names

}  // namespace gobble
