/*
 * Turns burger-stack puzzle files into grids ordered by puzzle number. LoadStackLevels reads the
 * folder and hands the files to StackLevelsOf, which takes the number from the file name, parses
 * the content with ParseStackLevel and gathers the results in a map, so they come out sorted.
 * Mistakes go to the shared problem list and do not end the pass, so one run can report several
 * files.
 */
#include "scenes/stack_levels.h"

#include <algorithm>
#include <map>

namespace gobble {

namespace fs = std::filesystem;

namespace {

GridCell ReadCell(const ContentReader& r, const std::string& key) {
  // Minus one in both places marks a cell that could not be read.
  GridCell c{-1, -1};
  if (!r.Has(key)) {
    r.Problem(key, "missing field");
    return c;
  }
  const Json& v = r.node()[key];
  if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer()) {
    r.Problem(key, "expected [column, row]");
    return c;
  }
  return {v[0].get<int>(), v[1].get<int>()};
}

}  // namespace

GridPuzzle ParseStackLevel(const Json& json, const std::string& shown, ContentProblems& problems, bool solve) {
  GridPuzzle p;
  ContentReader r(json, shown, "$", problems);
  if (!json.is_object()) {
    r.ProblemHere("expected an object");
    return p;
  }
  r.OnlyKeys({"comment", "rows", "start", "finish"});
  p.rows = r.Strings("rows");
  p.start = ReadCell(r, "start");
  p.finish = ReadCell(r, "finish");
  if (!r.Has("rows") || !solve) return p;
  for (const auto& [field, message] : CheckGrid(p)) problems.Add(shown, "$." + field, message);
  return p;
}

std::vector<StackLevelData> LoadStackLevels(const fs::path& folder, ContentProblems& problems) {
  return StackLevelsOf(ReadContentFolder(folder, kStackLevelsFolder), problems);
}

std::vector<StackLevelData> StackLevelsOf(const std::vector<ContentFile>& files, ContentProblems& problems, bool solve) {
  std::map<int, StackLevelData> byNumber;
  const std::string prefix = "level_";
  for (const ContentFile& f : files) {
    const std::string& shown = f.name;
    std::string stem = fs::path(shown).stem().string();
    int number = 0;
    // Past six digits no puzzle is meant (and stoi would throw).
    bool named = stem.rfind(prefix, 0) == 0 && stem.size() > prefix.size() && stem.size() <= prefix.size() + 6 &&
                 std::all_of(stem.begin() + static_cast<std::ptrdiff_t>(prefix.size()), stem.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (named) number = std::stoi(stem.substr(prefix.size()));
    if (!named || number < 1) {
      problems.Add(shown, "$", "puzzle files are named level_N.json with N from 1");
      continue;
    }
    // level_3 and level_03 both give 3; the file that comes first in the list is kept.
    if (byNumber.count(number)) {
      problems.Add(shown, "$", "a second file for puzzle " + std::to_string(number));
      continue;
    }
    // A file that does not parse leaves no entry, so the next higher puzzle is then reported as a
    // gap too.
    if (auto json = ParseContentFile(f, problems)) byNumber[number] = {shown, ParseStackLevel(*json, shown, problems, solve)};
  }
  std::vector<StackLevelData> out;
  int expected = 1;
  for (auto& [number, data] : byNumber) {
    if (number != expected)
      problems.Add(data.file, "$", "puzzle " + std::to_string(number) + " follows puzzle " + std::to_string(expected - 1) +
                                        " (the numbers run from 1 without gaps)");
    // Counting on from the number found reports a gap once: with 1, 2, 5 and 6, puzzle 5 is
    // reported as following 2 and puzzle 6 passes.
    expected = number + 1;
    out.push_back(std::move(data));
  }
  return out;
}

}  // namespace gobble
