#pragma once
// The level themes from content/themes.json: what each paints (ramp, sides, finish), the
// background it puts behind the level ("Themes/<name>": the sky, a ground and far scenery) and
// whether the track's decoration shows; the `Theme` that applies them level by level. The theme
// pop-up (reward_screens_part) reads the same list.
#include <string>
#include <vector>

#include "platform/math/vec.h"
#include "platform/render/material.h"
#include "scenes/content_reader.h"
#include "scenes/content_sections.h"

namespace gobble {

struct GameSceneContext;
class GameObject;
class RectTransform;
class ThemePreview;
class World;

inline constexpr const char* kThemesFile = "themes.json";

enum class Scenery { Hills, Candy, City, Peaks };

struct ThemeSpec {
  std::string name;
  Color sky, track, side;
  TexturePattern trackPattern = TexturePattern::None;
  Color trackMarks = Color::Clear();  // the pattern's colour on the road (alpha: how strongly)
  Color finishMarks = Color::Black();  // the finish line's checks on white
  Color ground = Color::White();
  Scenery scenery = Scenery::Hills;
  Color sceneryA = Color::White(), sceneryB = Color::White();
  bool props = true;
};

struct ThemesTuning {
  int displayAfterLevels = 5;
  int changeAfterLevels = 5;
  std::vector<ThemeSpec> themes;
};

ThemesTuning ReadThemesTuning(const ContentReader& root);
ContentSection ThemesContentSection();

// "Themes/<name>".
std::string ThemeBackgroundPath(const ThemeSpec& theme);
void RegisterThemeTemplates(World& world, const ThemesTuning& t);

void BuildThemesPart(GameSceneContext& ctx);

// The theme card's live picture (on `card`, shown with it), drawn into `frame`: a stage far
// below the level with each theme's road, sides, finish, ground and scenery.
ThemePreview* BuildThemePreview(World& world, const ThemesTuning& t, GameObject& card, Object* levelNumber, RectTransform* frame);

}  // namespace gobble
