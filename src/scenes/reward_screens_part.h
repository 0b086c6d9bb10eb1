#pragma once
// The level-end reward screens: the hunger screen with its pop-up queue and its new-face
// reveal, and the theme pop-up.
// Tuned by content/themes.json.
#include <string>
#include <vector>

#include "platform/math/vec.h"
#include "scenes/content_reader.h"
#include "scenes/content_sections.h"
#include "scenes/head_part.h"
#include "scenes/themes_part.h"

namespace gobble {

class World;
class GameObject;
class Object;
class Hunger;
class HungerUiHandler;
class ThemeUiHandler;

// `headIndex` and `faces`: which face the reveal shows, and what it is called.
HungerUiHandler* BuildHungerScreen(World& w, GameObject& canvas, Object* bus, Hunger* meter, ThemeUiHandler* theme, Object* headIndex,
                                   const std::vector<FaceSpec>& faces);
ThemeUiHandler* BuildThemeScreen(World& w, GameObject& canvas, Object* bus, Object* levelNumber, const ThemesTuning& t);

}  // namespace gobble
