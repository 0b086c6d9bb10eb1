/*
 * Turns the journal of tracked analytics calls into a text table with one row per level. Journal
 * lines are filtered down to named trackEvent calls and folded into a LevelRow keyed by level
 * number; printing starts once the whole journal is read. The map keeps its keys sorted, so rows
 * come out in ascending level order whatever order the events had.
 */
#include "frontend/analytics_report.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/sdk/analytics_journal.h"

namespace gobble {

namespace {

struct LevelRow {
  int starts = 0;
  std::vector<std::string> finishes;  // "Success/none", "Fail/hit_hurdles", ...
  std::string minigame;
  int revives = 0, rewarded = 0, interstitials = 0, impressions = 0;
};

// Parameters are [key, value] pairs and the first match with a string value wins. An absent array,
// a missing key and a non-string value all give an empty string, so callers can't tell them apart.
std::string Param(const nlohmann::json& line, const std::string& key) {
  if (!line.contains("callbackParameters") || !line["callbackParameters"].is_array()) return "";
  for (const auto& kv : line["callbackParameters"])
    if (kv.is_array() && kv.size() == 2 && kv[0] == key && kv[1].is_string()) return kv[1].get<std::string>();
  return "";
}

// stoi throws on text without a leading number and on overflow, and both count as 0; trailing text
// is ignored, so "12abc" gives 12.
int ToInt(const std::string& s) {
  try {
    return std::stoi(s);
  } catch (...) {
    return 0;
  }
}

}  // namespace

int PrintAnalyticsReport(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err) {
  const auto file = dataDir / "analytics" / "attribution.jsonl";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    err << "gobble: --analytics-report: no " << file.string() << "\n";
    return 2;
  }
  std::map<int, LevelRow> rows;
  for (const auto& line : ReadJournal(file)) {
    if (!line.is_object() || line.value("call", "") != "trackEvent") continue;
    const std::string name = Param(line, "adjust_event_name");
    if (name.empty()) continue;
    // An event with no readable level is collected in row 0.
    LevelRow& row = rows[ToInt(Param(line, "level"))];
    if (name == "level_started") ++row.starts;
    if (name == "ad_impression") ++row.impressions;
    if (name != "level_finished") continue;
    row.finishes.push_back(Param(line, "level_status") + "/" + Param(line, "fail_reason"));
    if (Param(line, "ending_game") != "NA") row.minigame = Param(line, "ending_game");
    // Keeps the largest count reported, not the sum: finishes with 1, 3 and 2 revives show 3.
    row.revives = std::max(row.revives, ToInt(Param(line, "revive_count")));
    row.rewarded = std::max(row.rewarded, ToInt(Param(line, "rewarded_count")));
    row.interstitials = std::max(row.interstitials, ToInt(Param(line, "interstitial_count")));
  }
  char buf[256];
  std::snprintf(buf, sizeof buf, "%-6s %-6s %-8s %-12s %-8s %-9s %-4s\n", "level", "starts", "finishes", "minigame", "revives",
                "ads(i/r)", "impressions");
  out << buf;
  for (const auto& [level, r] : rows) {
    std::string fin;
    for (const auto& f : r.finishes) fin += (fin.empty() ? "" : ", ") + f;
    std::snprintf(buf, sizeof buf, "%-6d %-6d %-8zu %-12s %-8d %d/%-7d %-4d  %s\n", level, r.starts, r.finishes.size(),
                  r.minigame.empty() ? "-" : r.minigame.c_str(), r.revives, r.interstitials, r.rewarded, r.impressions, fin.c_str());
    out << buf;
  }
  return 0;
}

}  // namespace gobble
