/*
 * Follows the review prompt from the rule for due levels to the launch of the store flow. TryPop
 * either shows the panel and holds the caller's follow-up until Exit, or declines and runs it at
 * once; Submit passes the rating back to the prompt. The review information is requested on the
 * first frame, arrives some frames later and is used up by one launch, so the tests step frames
 * between calls. The service and the remote settings are reached through global pointers, which
 * the rig clears. The last test checks the wiring in the booted game.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "app/in_app_review.h"
#include "app/in_app_review_ui_handler.h"
#include "core/prefs_variable.h"
#include "frontend/game.h"
#include "head/hunger.h"
#include "scenes/app_part.h"
#include "support/temp_dir.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/world.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/sdk/review_service.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "screens/remote_settings_access.h"

namespace gobble {
namespace {

constexpr float kFrame = 1.0f / 60;

class FakeRemote : public IRemoteSettings {
 public:
  bool review = true;
  bool EndingMinigames() const override { return false; }
  bool InAppReview() const override { return review; }
};

// The prompt with its panel and a local review service, at a stored level number.
struct ReviewRig {
  // Declaration order matters: the level uses the store, and the initialisers of bus and service
  // need a world that is already built.
  MemoryPrefsStore prefs;
  World world{9};
  SignalBus* bus = world.CreateAsset<SignalBus>("bus");
  ObservableIntPrefsVariable* level = nullptr;
  ReviewService service{world};
  CaptureSink log;
  InAppReview* review = nullptr;
  // Turns empty when the prompt is destroyed, so tests of removal read this one and not the raw
  // pointer, which would dangle.
  Ref<InAppReview> reviewRef;
  InAppReviewUiHandler* panel = nullptr;
  Button* submit = nullptr;
  Image* active = nullptr;
  Image* inactive = nullptr;
  std::vector<Image*> stars;

  explicit ReviewRig(int first = 4, int cycle = 5, std::vector<std::pair<const char*, int>> stored = {}, bool withService = true) {
    world.SetPrefs(&prefs);
    // Stored before the prompt exists, so it starts as it would in a later launch of the game with
    // these values already saved.
    for (auto [k, v] : stored) prefs.SetInt(k, v);
    level = world.CreateAsset<ObservableIntPrefsVariable>("level", &prefs, "LevelNumber");
    // Left out, the pointer stays null and the request is logged as failed with
    // SERVICE_UNAVAILABLE.
    if (withService) ReviewServiceInstance::Instance = &service;
    world.BeginBatch();
    GameObject* root = world.CreateGameObject("Review Panel");
    panel = root->AddComponent<InAppReviewUiHandler>();
    GameObject* s = world.CreateGameObject("Submit", &root->transform());
    submit = s->AddComponent<Button>();
    submit->SetInteractable(false);
    // The two images serve as colour samples: a star takes the colour of one or the other, which
    // is how the tests tell lit from unlit.
    active = world.CreateGameObject("Active", &root->transform())->AddComponent<Image>();
    active->color = {1, 0.8f, 0.1f};
    inactive = world.CreateGameObject("Inactive", &root->transform())->AddComponent<Image>();
    inactive->color = {0.5f, 0.5f, 0.5f};
    for (int i = 0; i < 5; ++i) {
      stars.push_back(world.CreateGameObject("Star", &root->transform())->AddComponent<Image>());
      stars.back()->color = inactive->color;
    }
    panel->_submitButton = submit;
    panel->_activeStar = active;
    panel->_inactiveStar = inactive;
    panel->_stars = stars;
    root->SetActive(false);
    GameObject* r = world.CreateGameObject("In App Review");
    review = r->AddComponent<InAppReview>();
    review->_signalBus = bus;
    review->_levelNumber = level;
    review->_inAppReviewPanel = panel;
    review->_firstAppearOnLevel = first;
    review->_appearAfterLevels = cycle;
    reviewRef.Reset(review);
    world.EndBatch();
  }
  // This body runs before the members are destroyed, so the global pointers are cleared while the
  // service still exists and the next test starts without them.
  ~ReviewRig() {
    ReviewServiceInstance::Instance = nullptr;
    RemoteSettingsInstance::Instance = nullptr;
  }
  void Frames(int n) { world.Step(kFrame, n); }
  bool PanelShown() const { return panel->gameObject().activeSelf(); }
  // Shows the panel at `levelNumber`; true when it showed. `continued` counts the follow-ups run.
  bool Pop(int levelNumber, int& continued) {
    level->SetValue(levelNumber);
    // The follow-up holds a reference to the counter, so the counter has to be alive whenever the
    // follow-up runs.
    return review->TryPop([&continued] { ++continued; });
  }
};

TEST(InAppReview, DueOnTheFirstLevelAndEveryCycleAfterAndBefore) {
  struct Case {
    int first, cycle;
    std::vector<int> due, notDue;
  };
  // A level is due when its distance from first is a multiple of cycle, in either direction: with
  // 10 and 5, level 0 is due because 0 - 10 = -10. A cycle of 0 leaves only the first level due,
  // and -5 acts like 5, so 4, 9 and -1 are due.
  for (const Case& c : {Case{4, 5, {4, 9, 14}, {0, 3, 5, 6, 7, 8, 10}}, Case{10, 5, {0, 5, 10, 15}, {1, 4, 11}},
                        Case{3, 0, {3}, {0, 2, 4, 6}}, Case{4, -5, {4, 9, -1}, {5}}}) {
    for (int n : c.due) EXPECT_TRUE(InAppReview::IsDue(n, c.first, c.cycle)) << n << " first " << c.first << " cycle " << c.cycle;
    for (int n : c.notDue) EXPECT_FALSE(InAppReview::IsDue(n, c.first, c.cycle)) << n << " first " << c.first << " cycle " << c.cycle;
  }
}

TEST(InAppReview, NotDueItRunsTheFollowUpAtOnceAndDeclines) {
  ReviewRig rig;
  int continued = 0;
  // With first 4 and cycle 5, level 5 lies 1 past the first, which is no full cycle.
  EXPECT_FALSE(rig.Pop(5, continued));
  EXPECT_EQ(continued, 1) << "the hunger meter goes on with its commit";
  EXPECT_FALSE(rig.PanelShown());
  EXPECT_FALSE(rig.review->TryPop(nullptr)) << "no follow-up: nothing to run";
}

TEST(InAppReview, DueItShowsThePanelAndTheFollowUpRunsOnceWhenThePlayerLeaves) {
  ReviewRig rig;
  int continued = 0;
  // 9 - 4 = 5 is one full cycle. A true result tells the caller that the panel now holds the
  // follow-up, so it must not carry on by itself.
  EXPECT_TRUE(rig.Pop(9, continued));
  EXPECT_TRUE(rig.PanelShown());
  EXPECT_EQ(continued, 0);
  rig.panel->Exit();
  rig.panel->Exit();
  EXPECT_EQ(continued, 1) << "Exit twice: the follow-up runs once";
}

TEST(InAppReviewUiHandler, StarsLightUpToTheChosenOneAndSubmitWakesWithTheFirst) {
  ReviewRig rig;
  EXPECT_FALSE(rig.submit->interactable());
  // Rate takes a zero-based star index, while rating() counts from 1 and keeps 0 for no choice.
  rig.panel->Rate(2);
  EXPECT_EQ(rig.panel->rating(), 3);
  EXPECT_TRUE(rig.submit->interactable());
  // Going from a higher choice to a lower one must also put stars out: index 2 lights three, then
  // index 0 leaves one.
  rig.panel->Rate(0);
  EXPECT_EQ(rig.panel->rating(), 1);
  EXPECT_EQ(rig.stars[0]->color, rig.active->color);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(rig.stars[static_cast<size_t>(i)]->color, rig.inactive->color) << i;
  std::optional<int> submitted;
  rig.panel->OnSubmit() = [&](int r) { submitted = r; };
  rig.panel->Submit();
  EXPECT_EQ(submitted, 1);
  // Leaving clears the choice, so the panel opens blank the next time.
  rig.panel->Exit();
  EXPECT_EQ(rig.panel->rating(), 0);
  EXPECT_FALSE(rig.submit->interactable());
  EXPECT_EQ(rig.stars[0]->color, rig.inactive->color);
}

TEST(InAppReview, FourOrFiveStarsLaunchTheStoreFlowAndASuccessIsNeverAskedAgain) {
  for (int stars : {1, 2, 3, 4, 5}) {
    ReviewRig rig;
    rig.Frames(5);  // the request flow has answered
    // Without the information a launch would fail with INVALID_REQUEST, and the counts below would
    // say nothing about the star limit.
    ASSERT_TRUE(rig.review->hasReviewInfo());
    int continued = 0;
    ASSERT_TRUE(rig.Pop(4, continued));
    rig.panel->Rate(stars - 1);
    rig.panel->Submit();
    rig.panel->Exit();
    // The launch is answered on a later frame, and the Reviewed entry depends on that answer.
    rig.Frames(5);
    const bool launched = stars > 3;
    EXPECT_EQ(rig.service.launchCount(), launched ? 1 : 0) << stars;
    EXPECT_EQ(rig.log.Contains("Showing In App Review"), launched) << stars;
    EXPECT_EQ(rig.prefs.GetInt("Reviewed", 0), launched ? 1 : 0) << stars;
    EXPECT_EQ(continued, 1) << stars;
    rig.bus->Fire(LevelRefreshSignal());
    rig.Frames(1);
    EXPECT_EQ(static_cast<bool>(rig.reviewRef), !launched) << stars << ": a success removes the prompt at the next refresh";
  }
  // A later launch of the game never makes it again.
  ReviewRig later(4, 5, {{"Reviewed", 1}});
  // One frame is enough for the prompt to find the stored entry and go, before it asks the service
  // for anything.
  later.Frames(1);
  EXPECT_FALSE(later.reviewRef);
  EXPECT_EQ(later.service.requestCount(), 0);
}

TEST(InAppReview, StoreFailuresAreLoggedAndThePromptComesBackNextTime) {
  {
    ReviewRig rig;
    rig.service.settings().launchError = "ERROR_PLAY_STORE_NOT_FOUND";
    rig.Frames(5);
    // Calls the prompt directly, past the due check and the panel; 5 is above the limit of three
    // stars, so a launch is tried.
    rig.review->Review(5);
    rig.Frames(5);
    EXPECT_TRUE(rig.log.Contains(LogLevel::Error, "Play Review Failed to Launch because ERROR_PLAY_STORE_NOT_FOUND"));
    EXPECT_EQ(rig.prefs.GetInt("Reviewed", 0), 0);
    // After a success this signal would remove the prompt; with Reviewed still 0 it has to stay.
    rig.bus->Fire(LevelRefreshSignal());
    rig.Frames(1);
    EXPECT_TRUE(rig.reviewRef) << "shown again on the next due level";
    EXPECT_FALSE(rig.review->hasReviewInfo()) << "one launch uses up the information";
  }
  {
    ReviewRig rig;
    // Setting the error after the rig is built still works, because the request goes out on the
    // first frame and not during creation.
    rig.service.settings().requestError = "NETWORK_ERROR";
    rig.Frames(5);
    EXPECT_TRUE(rig.log.Contains(LogLevel::Error, "Play Review Request Failed because NETWORK_ERROR"));
    int continued = 0;
    EXPECT_TRUE(rig.Pop(4, continued)) << "the panel still shows";
    // The failed request left no information to pass on, so this launch cannot succeed even though
    // the panel could be shown.
    rig.review->Review(4);
    rig.Frames(5);
    EXPECT_TRUE(rig.log.Contains(LogLevel::Error, "Play Review Failed to Launch because INVALID_REQUEST"));
    EXPECT_EQ(rig.prefs.GetInt("Reviewed", 0), 0);
  }
  {
    ReviewRig rig;  // a second launch in the same scene has nothing to pass
    rig.Frames(5);
    rig.review->Review(5);
    rig.Frames(5);
    EXPECT_EQ(rig.prefs.GetInt("Reviewed", 0), 1);
    // The earlier success does not block this call: it gets as far as the launch and fails there,
    // as the information is gone.
    rig.review->Review(5);
    rig.Frames(5);
    EXPECT_TRUE(rig.log.Contains(LogLevel::Error, "Play Review Failed to Launch because INVALID_REQUEST"));
  }
  {
    ReviewRig rig(4, 5, {}, false);  // no review service at all
    rig.Frames(3);
    EXPECT_TRUE(rig.log.Contains(LogLevel::Error, "Play Review Request Failed because SERVICE_UNAVAILABLE"));
  }
}

TEST(InAppReview, RemoteSwitchOffRemovesThePromptBeforeItCanShow) {
  // Declared before the rig so that it outlives it; the rig's destructor clears the global pointer
  // to it.
  FakeRemote remote;
  remote.review = false;
  RemoteSettingsInstance::Instance = &remote;
  ReviewRig rig;
  rig.Frames(1);
  EXPECT_FALSE(rig.reviewRef);
  EXPECT_EQ(rig.service.requestCount(), 0);
}

TEST(InAppReview, TheCompletionArrivesOnAFrameNotInsideTheCall) {
  ReviewRig rig;
  rig.service.settings().latencyFrames = 3;
  rig.Frames(1);  // first frame: the request goes out
  EXPECT_EQ(rig.service.requestCount(), 1);
  EXPECT_FALSE(rig.review->hasReviewInfo());
  // Four more frames cover the latency of 3 with one to spare.
  rig.Frames(4);
  EXPECT_TRUE(rig.review->hasReviewInfo());
}

}  // namespace
}  // namespace gobble

namespace gobble {
namespace {

TEST(ReviewInTheGame, TheHungerMeterAsksThePromptAndThePanelHasFiveStarsOnItsCard) {
  // Declared before the game, so the directory outlives it, and stored values from other runs play
  // no part.
  testing::TempDir dir;
  GameOptions o;
  o.dataDir = dir.path() / "data";
  o.contentDir = testing::ShippedContent();
  Game game(o);
  std::ostringstream err;
  ASSERT_TRUE(game.Boot(err)) << err.str();
  EXPECT_EQ(ReviewServiceInstance::Instance, &game.reviewService());
  World& w = game.world();
  w.scenes().LoadSceneNow(1);
  GameObject* prompt = w.Find(app_names::kInAppReview);
  ASSERT_NE(prompt, nullptr);
  Hunger* hunger = nullptr;
  // Takes the first meter found; the check keeps later roots without one from overwriting it with
  // null.
  for (GameObject* root : w.Roots())
    if (!hunger) hunger = root->GetComponentInChildren<Hunger>(true);
  ASSERT_NE(hunger, nullptr);
  EXPECT_EQ(hunger->_inAppReview, prompt->GetComponent<InAppReview>());
  GameObject* canvas = w.Find("Game Canvas");
  // The true argument takes in inactive objects, which is needed because the panel is closed at
  // this point.
  auto* panel = canvas->GetComponentInChildren<InAppReviewUiHandler>(true);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->_stars.size(), 5u);
  EXPECT_FALSE(panel->gameObject().activeSelf()) << "closed until due";
}

}  // namespace
}  // namespace gobble
