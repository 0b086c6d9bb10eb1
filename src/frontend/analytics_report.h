#pragma once
// `gobble --analytics-report DATA`: a per-level table of what the analytics files of a data
// folder say (starts, finishes and why, the minigame, revives, ads).
#include <filesystem>
#include <ostream>

namespace gobble {

// Returns 0, or 2 when the folder has no attribution file.
int PrintAnalyticsReport(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err);

}  // namespace gobble
