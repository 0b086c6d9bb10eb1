/*
 * Builds the objects behind the ads: the scene's ad handlers, the no-internet panel's template,
 * and a canvas of hidden ad screens with the ads manager beside it. BuildAdsManagerPart drives the
 * start-up side: it checks that ads are wanted and not yet set up, registers the template, builds
 * the screens and then fills in the manager. The screen builders share one TestAdScreens, storing
 * in it the objects and texts it has to show or change, and the buttons call back into that same
 * component.
 */
#include "scenes/ads_part.h"

#include "ads/ad_mob.h"
#include "ads/ads_handler.h"
#include "ads/ads_manager.h"
#include "ads/internet_panel_manager.h"
#include "ads/test_ad_screens.h"
#include "frontend/autopilot_end.h"
#include "platform/engine/world.h"
#include "platform/sdk/local_ad_networks.h"
#include "platform/sdk/services.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "scenes/game_assets.h"
#include "scenes/game_setup.h"
#include "scenes/ui_builder.h"

namespace gobble {

namespace {

const Color kInk{0.20f, 0.20f, 0.22f};
const Color kAdYellow{1.0f, 0.85f, 0.20f};

// The test ad: a full-screen card that says what it is.
void BuildTestAd(World& w, Transform& canvas, TestAdScreens& screens) {
  // The trailing true makes the backdrop take touches, so the game behind cannot be tapped while
  // the ad is up.
  Image* panel = MakeImage(w, ads_names::kTestAd, canvas, UiRect::Stretch(), {0.08f, 0.08f, 0.12f, 0.96f}, true);
  Transform& p = panel->transform();
  Image* stripe = MakeImage(w, "Test Ad Stripe", p, UiRect::At({0.5f, 0.5f}, {500, 520}), kAdYellow);
  Transform& s = stripe->transform();
  screens._adTitle = MakeText(w, "Test Ad Title", s, UiRect::At({0.5f, 1}, {470, 80}, {0, -60}), "TEST AD", 48, kInk);
  // The detail and the countdown start empty; screens keeps the pointers so that their text can be
  // set when an ad is shown.
  screens._adDetail = MakeText(w, "Test Ad Detail", s, UiRect::At({0.5f, 0.6f}, {470, 160}), "", 24, kInk);
  screens._adCountdown = MakeText(w, "Test Ad Countdown", s, UiRect::At({0.5f, 0.33f}, {470, 60}), "", 30, kInk);
  Button* close = MakeButton(w, ads_names::kTestAdClose, s, UiRect::At({0.5f, 0}, {260, 76}, {0, 70}), {0.15f, 0.15f, 0.18f},
                             "CLOSE  X", 32);
  close->onClick.AddBound<&TestAdScreens::CloseAd>(&screens, "CloseAd");
  screens._adClose = close;
  screens._adPanel = &panel->gameObject();
  // Built in full and then switched off; the pointer stored just above is what brings the panel
  // back.
  panel->gameObject().SetActive(false);
}

// The banner strip at the very bottom; it takes no touches.
void BuildTestBanner(World& w, Transform& canvas, TestAdScreens& screens) {
  // The anchors span the full width at the bottom edge, and the pivot is the centre, so the strip
  // is raised by half its height: 56 units tall, lifted 28, it covers 0 to 56.
  UiRect strip{{0, 0}, {1, 0}, {0, ads_names::kBannerHeight * 0.5f}, {0, ads_names::kBannerHeight}, {0.5f, 0.5f}};
  Image* banner = MakeImage(w, ads_names::kTestBanner, canvas, strip, {0.10f, 0.10f, 0.14f, 0.92f});
  screens._bannerText = MakeText(w, "Test Banner Text", banner->transform(), UiRect::Stretch(), "TEST BANNER", 22, kAdYellow);
  screens._banner = &banner->gameObject();
  banner->gameObject().SetActive(false);
}

// Builds the form around exactly two answers. There is no close button and the backdrop takes
// touches, so a player leaves the form by accepting or declining.
void BuildConsentForm(World& w, Transform& canvas, TestAdScreens& screens) {
  Image* panel = MakeImage(w, ads_names::kConsentForm, canvas, UiRect::Stretch(), {0, 0, 0, 0.7f}, true);
  Image* card = MakeImage(w, "Consent Card", panel->transform(), UiRect::At({0.5f, 0.5f}, {480, 460}), {1, 1, 1});
  Transform& c = card->transform();
  MakeText(w, "Consent Title", c, UiRect::At({0.5f, 1}, {440, 60}, {0, -50}), "Your privacy", 38, kInk);
  MakeText(w, "Consent Text", c, UiRect::At({0.5f, 0.62f}, {440, 170}),
           "Gobble Run and its partners would like to use your data to show personalised ads. "
           "You can accept or decline. (Consent stand-in: nothing is sent.)",
           22, {0.3f, 0.3f, 0.3f});
  Button* accept = MakeButton(w, ads_names::kConsentAccept, c, UiRect::At({0.5f, 0}, {300, 70}, {0, 150}), {0.25f, 0.6f, 0.95f}, "ACCEPT", 30);
  Button* decline = MakeButton(w, ads_names::kConsentDecline, c, UiRect::At({0.5f, 0}, {300, 60}, {0, 65}), {0.7f, 0.7f, 0.72f}, "DECLINE", 26);
  accept->onClick.AddBound<&TestAdScreens::AcceptConsent>(&screens, "AcceptConsent");
  decline->onClick.AddBound<&TestAdScreens::DeclineConsent>(&screens, "DeclineConsent");
  screens._consentPanel = &panel->gameObject();
  panel->gameObject().SetActive(false);
}

// Builds a short message line whose text is empty until it is set through screens. At 150 units up
// it stays clear of the 56-unit banner strip, and like the banner it takes no touches.
void BuildToast(World& w, Transform& canvas, TestAdScreens& screens) {
  Image* toast = MakeImage(w, ads_names::kToast, canvas, UiRect::At({0.5f, 0}, {460, 56}, {0, 150}), {0.15f, 0.15f, 0.15f, 0.88f});
  screens._toastText = MakeText(w, ads_names::kToastText, toast->transform(), UiRect::Stretch(), "", 24, {1, 1, 1});
  screens._toast = &toast->gameObject();
  toast->gameObject().SetActive(false);
}

}  // namespace

// Both handlers sit on one object and get the same bus; only AdsHandler is also given the level
// number.
void BuildAdPlacements(World& w, const GameAssets& a) {
  GameObject* ads = w.CreateGameObject("Ad Placements");
  auto* adsHandler = ads->AddComponent<AdsHandler>();
  adsHandler->_signalBus = a.bus;
  adsHandler->_levelNumber = a.levelNumber;
  ads->AddComponent<LevelEndInterstitialHandler>()->_signalBus = a.bus;
}

// The builder captures nothing and works only with the world handed to it, so it stays valid after
// this call has returned. Both buttons are bound to the NoInternetPanel made in the same run of
// the builder.
void RegisterInternetPanelTemplate(World& w) {
  w.templates().Register("Prefabs/InternetPanel", [](World& world) {
    GameObject* canvas = MakeCanvas(world, ads_names::kNoInternetPanel, 900);
    auto* panel = canvas->AddComponent<NoInternetPanel>();
    Image* back = MakeImage(world, "No Internet Backdrop", canvas->transform(), UiRect::Stretch(), {0, 0, 0, 0.75f}, true);
    Image* card = MakeImage(world, "No Internet Card", back->transform(), UiRect::At({0.5f, 0.5f}, {460, 420}), {1, 1, 1});
    Transform& c = card->transform();
    MakeText(world, "No Internet Title", c, UiRect::At({0.5f, 1}, {420, 60}, {0, -55}), "NO INTERNET", 40, kInk);
    MakeText(world, "No Internet Text", c, UiRect::At({0.5f, 0.62f}, {420, 110}),
             "Gobble Run needs a connection. Check your Wi-Fi or mobile data and retry.", 24, {0.3f, 0.3f, 0.3f});
    Button* retry = MakeButton(world, ads_names::kInternetRetry, c, UiRect::At({0.5f, 0}, {300, 76}, {0, 160}), {0.25f, 0.7f, 0.3f}, "RETRY", 34);
    Button* wifi = MakeButton(world, ads_names::kOpenWifi, c, UiRect::At({0.5f, 0}, {340, 60}, {0, 70}), {0.25f, 0.55f, 0.9f},
                              "OPEN WI-FI SETTINGS", 24);
    retry->onClick.AddBound<&NoInternetPanel::Panel_RetryBtn>(panel, "Panel_RetryBtn");
    wifi->onClick.AddBound<&NoInternetPanel::OpenWifiSettings>(panel, "OpenWifiSettings");
    return canvas;
  });
}

void BuildAdsManagerPart(World& w, GameSetup& setup) {
  // With an instance already present, the function returns before it registers or creates
  // anything, so calling it again does not double the screens or the manager.
  if (!setup.services || !setup.ads || AdsManager::Instance) return;
  // Done before the objects below are created, so the template is in place by the time the panel
  // manager exists.
  RegisterInternetPanelTemplate(w);

  GameObject* screensCanvas = MakeCanvas(w, ads_names::kSdkScreens, 1000);
  auto* screens = screensCanvas->AddComponent<TestAdScreens>();
  // The order of these four calls is the drawing order, later siblings on top: the full-screen ad
  // covers the consent form, the toast and the banner.
  BuildTestBanner(w, screensCanvas->transform(), *screens);
  BuildToast(w, screensCanvas->transform(), *screens);
  BuildConsentForm(w, screensCanvas->transform(), *screens);
  BuildTestAd(w, screensCanvas->transform(), *screens);

  GameObject* adMobObject = w.CreateGameObject(ads_names::kAdMob);
  auto* adMob = adMobObject->AddComponent<AdMob>();
  GameObject* managerObject = w.CreateGameObject(ads_names::kAdsManager);
  auto* panels = managerObject->AddComponent<InternetPanelManager>();
  auto* manager = managerObject->AddComponent<AdsManager>();
  // Whatever AdsManager runs inside AddComponent still sees these fields at their defaults; they
  // are filled from here on.
  manager->adMob = adMob;
  manager->InternetPanel = panels;
  // The policy address comes from the tuning content, while the ad unit ids below are fixed in
  // code.
  manager->PrivacyPolicy = setup.content.tuning.privacyPolicyUrl;
  manager->simpleBannerAdUnitId = "gobble-banner";
  manager->InterstitialAdUnitId = "3f9a1c27b84e0d65";
  manager->RewardedAdUnitId = "b1e47c0a93d2f856";
  manager->MRecAdUnitId = "gobble-mrec";
  // The Admob_ fields hold the second network's ids, kept apart from the four above, so either set
  // can change alone.
  manager->Admob_App_Id = "gobble-second-app";
  manager->Admob_Banner_Simple = "gobble-second-banner";
  manager->Admob_Banner_Collapsible = "gobble-second-collapsible";
  manager->Admob_Inter_Id = "gobble-second-interstitial";
  manager->Admob_Rewarded_Id = "gobble-second-rewarded";
  manager->Admob_AppOpen_Id = "gobble-second-app-open";

  // The scripted player claims rewards while the run's rewarded ads are watched.
  AutopilotAds::testAdsPay = setup.services->mediation().settings().Of("rewarded").watched >= 0.5;
}

}  // namespace gobble
