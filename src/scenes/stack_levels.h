#pragma once
// The burger-stack puzzles: content/stack_levels/level_NN.json, numbered from 1 without gaps,
// each a grid that a route can finish (checked by the solver at load).
#include <filesystem>
#include <string>
#include <vector>

#include "minigames/burger_stack/grid_solver.h"
#include "scenes/content_reader.h"

namespace gobble {

inline constexpr const char* kStackLevelsFolder = "stack_levels";

struct StackLevelData {
  std::string file;  // as problems name it, e.g. stack_levels/level_03.json
  GridPuzzle puzzle;
};

// One puzzle file; every problem goes to `problems` with the file and the JSON path.
GridPuzzle ParseStackLevel(const Json& json, const std::string& shown, ContentProblems& problems);

// Every level_NN.json of the folder, in number order; a gap in the numbers is a problem.
std::vector<StackLevelData> LoadStackLevels(const std::filesystem::path& folder, ContentProblems& problems);

}  // namespace gobble
