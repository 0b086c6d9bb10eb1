#pragma once
// How the local ad networks, the consent service and the network connection behave in this
// run: the "mediation", "secondNetwork", "consent" and "network" sections of services.json.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/sdk/settings_reader.h"

namespace gobble {

// One ad format of a local network. Chances are drawn from the network's own random source,
// seeded from the world's seed, so a run with the same seed fills the same requests.
struct AdFormatBehaviour {
  double fill = 1;             // chance that a load fills
  int latencyFrames = 20;      // load answers after this many frames
  double displayFailure = 0;   // chance that showing a loaded ad fails
  double watched = 1;          // rewarded kinds: chance the viewer watches to the end
  double paidValue = 0.002;    // paid per impression, in `currency` units
  std::string currency = "USD";
  double countdownSeconds = 3; // full-screen kinds: how long the ad runs before it can be closed
};

struct AdNetworkSettings {
  int initFrames = 10;
  std::map<std::string, AdFormatBehaviour> formats;
  // The format's behaviour (the defaults when the file says nothing about it).
  AdFormatBehaviour Of(const std::string& format) const;
};

// Formats: "banner", "mrec", "interstitial", "rewarded".
AdNetworkSettings ReadMediationSettings(const SettingsReader& section);
// Formats: "banner", "interstitial", "rewarded", "rewardedInterstitial", "appOpen".
AdNetworkSettings ReadSecondNetworkSettings(const SettingsReader& section);

struct ConsentSettings {
  // "notRequired", "obtained" (the form is answered with accept), "declined", "formError",
  // "updateError". A person in the window answers the form as they like; this is what a
  // scripted player answers.
  std::string outcome = "notRequired";
  int latencyFrames = 5;
};
ConsentSettings ReadConsentSettings(const SettingsReader& section);

struct ConnectivityChange {
  int64_t frame = 0;
  bool online = true;
};
struct ConnectivitySettings {
  bool online = true;                       // at start (--network replaces it)
  std::vector<ConnectivityChange> pattern;  // later changes, by frame
};
ConnectivitySettings ReadConnectivitySettings(const SettingsReader& section);

}  // namespace gobble
