/*
 * Turns sections of the services settings into plain structs, starting from each struct's defaults
 * and overriding them with what the reader returns. Both ad networks share one parser and differ
 * only in the format names they accept. Entries that can't be used are reported through the reader
 * and skipped, so reading goes on with the rest. Format defaults come from the same lookup that
 * later answers for formats the settings leave out.
 */
#include "platform/sdk/ad_services_settings.h"

namespace gobble {

AdFormatBehaviour AdNetworkSettings::Of(const std::string& format) const {
  auto it = formats.find(format);
  if (it != formats.end()) return it->second;
  AdFormatBehaviour b;
  // These two run 5 seconds unless the settings say otherwise; other formats keep the struct's 3.
  if (format == "rewarded" || format == "rewardedInterstitial") b.countdownSeconds = 5;
  return b;
}

namespace {

AdNetworkSettings ReadNetwork(const SettingsReader& r, std::initializer_list<const char*> names) {
  AdNetworkSettings s;
  r.OnlyKeys({"comment", "initFrames", "formats"});
  s.initFrames = r.Int("initFrames", s.initFrames, 0, 100000);
  SettingsReader formats = r.Object("formats");
  // If this is not an object, the map stays empty and Of answers with defaults.
  if (formats.node().is_object())
    for (auto it = formats.node().begin(); it != formats.node().end(); ++it) {
      if (it.key() == "comment") continue;
      bool known = false;
      for (const char* n : names) known = known || it.key() == n;
      if (!known) {
        std::string list;
        for (const char* n : names) list += (list.empty() ? "" : ", ") + std::string(n);
        formats.Problem(it.key(), "unknown format (expected one of " + list + ")");
        continue;
      }
      SettingsReader f = formats.Object(it.key());
      f.OnlyKeys({"comment", "fill", "latencyFrames", "displayFailure", "watched", "paidValue", "currency", "countdownSeconds"});
      // Nothing is stored for this key yet, so this gives the format's own defaults: "rewarded"
      // without a countdownSeconds keeps 5, not 3.
      AdFormatBehaviour b = s.Of(it.key());
      b.fill = f.Number("fill", b.fill, 0, 1);
      b.latencyFrames = f.Int("latencyFrames", b.latencyFrames, 0, 1000000);
      b.displayFailure = f.Number("displayFailure", b.displayFailure, 0, 1);
      b.watched = f.Number("watched", b.watched, 0, 1);
      b.paidValue = f.Number("paidValue", b.paidValue, 0, 1000);
      b.currency = f.String("currency", b.currency);
      // Only the length is tested; a wrong one is reported and falls back to USD.
      if (b.currency.size() != 3) {
        f.Problem("currency", "expected a three-letter currency code");
        b.currency = "USD";
      }
      b.countdownSeconds = f.Number("countdownSeconds", b.countdownSeconds, 0, 600);
      s.formats[it.key()] = b;
    }
  return s;
}

}  // namespace

AdNetworkSettings ReadMediationSettings(const SettingsReader& r) { return ReadNetwork(r, {"banner", "mrec", "interstitial", "rewarded"}); }

AdNetworkSettings ReadSecondNetworkSettings(const SettingsReader& r) {
  return ReadNetwork(r, {"banner", "interstitial", "rewarded", "rewardedInterstitial", "appOpen"});
}

ConsentSettings ReadConsentSettings(const SettingsReader& r) {
  ConsentSettings s;
  r.OnlyKeys({"comment", "outcome", "latencyFrames"});
  s.outcome = r.Choice("outcome", s.outcome, {"notRequired", "obtained", "declined", "formError", "updateError"});
  s.latencyFrames = r.Int("latencyFrames", s.latencyFrames, 0, 1000000);
  return s;
}

ConnectivitySettings ReadConnectivitySettings(const SettingsReader& r) {
  ConnectivitySettings s;
  r.OnlyKeys({"comment", "online", "pattern"});
  s.online = r.Bool("online", s.online);
  // Below any allowed frame, so a first change at frame 0 passes the order check.
  int64_t last = -1;
  for (const SettingsReader& e : r.List("pattern")) {
    if (!e.node().is_object()) {
      e.ProblemHere("expected {\"frame\": N, \"online\": true|false}");
      continue;
    }
    e.OnlyKeys({"comment", "frame", "online"});
    // Checked first, as the fallbacks below would otherwise turn a missing key into frame 0 or
    // online.
    if (!e.Has("frame") || !e.Has("online")) {
      e.ProblemHere("needs both \"frame\" and \"online\"");
      continue;
    }
    ConnectivityChange c;
    c.frame = e.Int("frame", 0, 0);
    c.online = e.Bool("online", true);
    // An entry out of order is reported but still kept, and the next is compared with it: 10, 5, 7
    // reports only the 5.
    if (c.frame <= last) e.Problem("frame", "frames must increase along the pattern");
    last = c.frame;
    s.pattern.push_back(c);
  }
  return s;
}

}  // namespace gobble
