#pragma once
// The burger-stack puzzles: content/stack_levels/level_NN.json, numbered from 1 without gaps,
// each a grid that a route can finish (checked by the solver at load).
#include <filesystem>
#include <string>
#include <vector>

#include "minigames/burger_stack/grid_solver.h"
#include "scenes/content_files.h"
#include "scenes/content_reader.h"

namespace gobble {

inline constexpr const char* kStackLevelsFolder = "stack_levels";

struct StackLevelData {
  std::string file;  // as problems name it, e.g. stack_levels/level_03.json
  GridPuzzle puzzle;
};

// One puzzle file; every problem goes to `problems` with the file and the JSON path. Without
// `solve`, the grid is not run through the solver (content the build checked).
GridPuzzle ParseStackLevel(const Json& json, const std::string& shown, ContentProblems& problems, bool solve = true);

// Every level_NN.json of the folder, in number order; a gap in the numbers is a problem.
std::vector<StackLevelData> LoadStackLevels(const std::filesystem::path& folder, ContentProblems& problems);
// The same over files already read (named "stack_levels/<file name>").
std::vector<StackLevelData> StackLevelsOf(const std::vector<ContentFile>& files, ContentProblems& problems, bool solve = true);

}  // namespace gobble
