/*
 * Turns the list of level themes into scene objects, once for the running level and once for the
 * theme card's picture. One reader serves both the content check and the build. For the level,
 * each theme's background becomes a template registered under its path, and a single `Theme` gets
 * the level's materials plus one data entry per theme. The card gets its own stage, materials and
 * camera, with every background built in advance and switched off. Both sides take road and finish
 * textures from the same named assets, so theme names must be unique. Templates have to be
 * registered before the level's `Theme` stocks a background.
 */
#include "scenes/themes_part.h"

#include <set>

#include "camera/sky_tint.h"
#include "camera/theme.h"
#include "camera/theme_preview.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/ui/rect_transform.h"
#include "scenes/end_names.h"
#include "scenes/game_scene_context.h"
#include "scenes/game_setup.h"
#include "scenes/scene_kit.h"

namespace gobble {

namespace {

TexturePattern ReadPattern(const ContentReader& r, const std::string& key) {
  std::string kind = r.String(key, "none", false);
  if (kind == "stripes") return TexturePattern::Stripes;
  if (kind == "checker") return TexturePattern::Checker;
  if (kind == "dots") return TexturePattern::Dots;
  if (kind != "none") r.Problem(key, "expected none, stripes, checker or dots, got \"" + kind + "\"");
  return TexturePattern::None;
}

// An unknown word is reported and read as hills, so BuildScenery's switch gets a real case even
// from a faulty file.
Scenery ReadScenery(const ContentReader& r, const std::string& key) {
  std::string kind = r.String(key, "hills");
  if (kind == "candy") return Scenery::Candy;
  if (kind == "city") return Scenery::City;
  if (kind == "peaks") return Scenery::Peaks;
  if (kind != "hills") r.Problem(key, "expected hills, candy, city or peaks, got \"" + kind + "\"");
  return Scenery::Hills;
}

}  // namespace

// Collects problems in the reader instead of stopping at the first one, and returns a usable list
// either way. Numbers the file leaves out start from the struct's defaults.
ThemesTuning ReadThemesTuning(const ContentReader& root) {
  ThemesTuning t;
  root.OnlyKeys({"comment", "comment_changeAfterLevels", "changeAfterLevels", "screen", "themes"});
  t.changeAfterLevels = root.Int("changeAfterLevels", t.changeAfterLevels, 1, 100000);
  ContentReader s = root.Object("screen");
  s.OnlyKeys({"displayAfterLevels", "comment_displayAfterLevels"});
  t.displayAfterLevels = s.Int("displayAfterLevels", t.displayAfterLevels, -1, 100000);
  std::set<std::string> names;
  for (const ContentReader& theme : root.Objects("themes")) {
    theme.OnlyKeys({"name", "sky", "track", "trackPattern", "trackMarks", "side", "finishMarks", "background", "props"});
    ThemeSpec spec;
    spec.name = theme.String("name", "Theme");
    // The name is the key of the theme's template, textures and scenery materials. Two themes with
    // one name would end up sharing those assets, so a repeat is a content error.
    if (!names.insert(spec.name).second) theme.Problem("name", "theme \"" + spec.name + "\" is listed twice");
    spec.sky = ReadColor(theme, "sky", Color::White());
    spec.track = ReadColor(theme, "track", Color::White());
    spec.side = ReadColor(theme, "side", Color::White());
    spec.trackPattern = ReadPattern(theme, "trackPattern");
    // Without a pattern there is nothing to mark, and the marks keep their clear default even if
    // the file gives a colour.
    if (spec.trackPattern != TexturePattern::None) spec.trackMarks = ReadColor(theme, "trackMarks", spec.trackMarks);
    spec.finishMarks = ReadColor(theme, "finishMarks", spec.finishMarks);
    ContentReader bg = theme.Object("background");
    bg.OnlyKeys({"ground", "scenery", "a", "b"});
    spec.ground = ReadColor(bg, "ground", spec.ground);
    spec.scenery = ReadScenery(bg, "scenery");
    spec.sceneryA = ReadColor(bg, "a", spec.sceneryA);
    spec.sceneryB = ReadColor(bg, "b", spec.sceneryB);
    spec.props = theme.Bool("props", spec.props);
    t.themes.push_back(spec);
  }
  // Only a list that is present but empty is reported here. BuildThemesPart simply returns when it
  // ends up with no themes.
  if (root.Has("themes") && t.themes.empty()) root.Problem("themes", "needs at least one theme");
  return t;
}

// The parsed result is thrown away: the check is the reading itself, whose problems land in the
// reader's list.
ContentSection ThemesContentSection() {
  return {kThemesFile, [](const ContentReader& r) { ReadThemesTuning(r); }};
}

// Registration and `Theme::Data` must agree on this path, so both get it here.
std::string ThemeBackgroundPath(const ThemeSpec& theme) { return "Themes/" + theme.name; }

namespace {

// A ground under the track and far scenery on both sides. It stands still while the level runs
// towards the player, far enough out to read as the horizon.
void BuildScenery(World& w, Transform& root, const ThemeSpec& t) {
  const std::string key = "Theme " + t.name;
  Material* a = ColorMaterial(w, key + " Scenery A", t.sceneryA);
  Material* b = ColorMaterial(w, key + " Scenery B", t.sceneryB);
  Material* light = ColorMaterial(w, key + " Scenery Light", {0.97f, 0.97f, 1.0f});
  // The box's top lies at -5.8 and it reaches from z -150 to 550, well past the last scenery at z
  // 212.
  Visual(w, root, "Ground", PrimitiveShape::Box, {0, -6, 200}, {700, 0.4f, 700}, ColorMaterial(w, key + " Ground", t.ground));
  // Fourteen spots, alternating left and right, scattered by remainders instead of random numbers,
  // so the level and the card show the same landscape. For i = 3: right side, x = 24 + 51 % 30 =
  // 45, z = 72, size = 9 + 33 % 7 = 14.
  for (int i = 0; i < 14; ++i) {
    float side = i % 2 == 0 ? -1.0f : 1.0f;
    float x = side * (24.0f + static_cast<float>((i * 17) % 30));
    float z = 30.0f + static_cast<float>(i) * 14.0f;
    float size = 9.0f + static_cast<float>((i * 11) % 7);
    // Halving i gives a left and right pair the same colour and the next pair the other one: 0 and
    // 1 take a, 2 and 3 take b.
    Material* m = (i / 2) % 2 == 0 ? a : b;
    switch (t.scenery) {
      case Scenery::Hills:
        // Centred at -6, so about half of the sphere stays under the ground and a dome shows. At
        // size 10 the hill is 12 tall and its top reaches y = 0.
        Visual(w, root, "Hill", PrimitiveShape::Sphere, {x, -6, z}, {size * 2.4f, size * 1.2f, size * 1.8f}, m);
        break;
      case Scenery::Candy:
        Visual(w, root, "Lollipop Stick", PrimitiveShape::Cylinder, {x, size * 0.5f - 6, z}, {0.9f, size * 0.7f, 0.9f}, light);
        Visual(w, root, "Lollipop", PrimitiveShape::Sphere, {x, size * 1.2f - 6, z}, {size * 0.8f, size * 0.8f, size * 0.35f}, m);
        Visual(w, root, "Candy Mound", PrimitiveShape::Sphere, {x + side * 10, -6, z + 6}, {size * 1.6f, size * 0.8f, size}, i % 3 ? b : a);
        break;
      case Scenery::City: {
        float h = size * 2.2f;
        Visual(w, root, "Building", PrimitiveShape::Box, {x, h * 0.5f - 6, z}, {size * 0.9f, h, size * 0.9f}, m);
        // Subtracting `side` puts the lit plate on the wall that faces the road. At size 10 the
        // wall is 4.5 from the centre and the plate spans 4.45 to 4.75, so it stands slightly
        // proud.
        Visual(w, root, "Window Light", PrimitiveShape::Box, {x - side * size * 0.46f, h * 0.6f - 6, z}, {0.3f, h * 0.5f, size * 0.5f},
               light);
        break;
      }
      case Scenery::Peaks: {
        // A box turned 45 degrees about z shows one corner upwards as a triangular summit, while
        // its lower half is under the ground.
        GameObject* peak = Visual(w, root, "Peak", PrimitiveShape::Box, {x, -6, z}, {size * 1.6f, size * 1.6f, size * 1.6f}, m);
        peak->transform().SetLocalEulerAngles({0, 0, 45});
        // The cap is turned like the peak and placed near its tip. It is a little deeper and
        // pulled towards the player, which keeps its front face ahead of the peak's instead of in
        // the same plane.
        GameObject* cap = Visual(w, root, "Snow Cap", PrimitiveShape::Box, {x, size * 0.8f - 6, z - 0.6f}, {size * 0.55f, size * 0.55f, size * 1.64f},
                                 light);
        cap->transform().SetLocalEulerAngles({0, 0, 45});
        break;
      }
    }
  }
  // The ground has nothing under it, and the scenery stands off the road, mostly outside the
  // shadowed square: neither goes into the shadow map, where its many pixels and the hills'
  // many triangles would cost a software renderer most of the pass.
  for (Transform* c : root.children())
    if (auto* r = c->gameObject().GetComponent<MeshRenderer>()) r->castShadows = false;
}

// The theme's road and finish textures, shared by the level's `Theme` and the card's preview.
Texture* RampTexture(World& w, const ThemeSpec& spec) {
  // The second caller finds the asset made by the first and writes the same values again, so the
  // order of the level and the card does not matter.
  auto* ramp = FindOrCreateAsset<Texture>(w, "Theme " + spec.name + " Ramp");
  ramp->baseColor = spec.track;
  ramp->pattern = spec.trackPattern;
  ramp->markColor = spec.trackMarks;
  return ramp;
}

Texture* FinishTexture(World& w, const ThemeSpec& spec) {
  auto* finish = FindOrCreateAsset<Texture>(w, "Theme " + spec.name + " Finish");
  finish->baseColor = Color::White();
  finish->pattern = TexturePattern::Checker;
  finish->markColor = spec.finishMarks;
  return finish;
}

// Far below the level's ground, where the world camera never looks.
constexpr Vec3 kPreviewStage{0, -400, 0};

}  // namespace

void RegisterThemeTemplates(World& world, const ThemesTuning& t) {
  for (const ThemeSpec& spec : t.themes) {
    // The factory runs after this loop, and possibly after the caller's tuning is gone
    // (BuildThemesPart's is a local), so it captures a copy and not a reference.
    ThemeSpec theme = spec;
    world.templates().Register(ThemeBackgroundPath(spec), [theme](World& w) {
      GameObject* root = w.CreateGameObject("Background " + theme.name);
      root->AddComponent<SkyTint>()->_sky = theme.sky;
      BuildScenery(w, root->transform(), theme);
      return root;
    });
  }
}

void BuildThemesPart(GameSceneContext& ctx) {
  World& w = ctx.world;
  GameSetup& setup = ctx.setup;
  const GameAssets& a = setup.assets;
  // The same reader already reported its problems at load; here they are dropped.
  ContentProblems scratch;
  const ThemesTuning t = ReadThemesTuning(SectionReader(setup.content, kThemesFile, scratch));
  if (t.themes.empty()) return;
  RegisterThemeTemplates(w, t);

  // White leaves the texture's colours untinted, and the old alpha is kept. The side material is
  // not among these because its colour comes from `SideColor`. Either of the two may be null and
  // is then skipped.
  const GameMaterials& m = setup.materials;
  // The road and the finish take their colour from the theme's textures.
  for (Material* textured : {m.track, m.finish})
    if (textured) textured->SetColor({1, 1, 1, textured->color().a});

  GameObject* go = w.CreateGameObject("Theme");
  auto* theme = go->AddComponent<Theme>();
  theme->_signalBus = a.bus;
  theme->_levelProps = a.levelProps;
  theme->_levelNumber = a.levelNumber;
  theme->_rampMat = m.track;
  theme->_sideMat = m.trackSide;
  theme->_finishMat = m.finish;
  theme->_changeAfterLevels = t.changeAfterLevels;
  for (const ThemeSpec& spec : t.themes) {
    Theme::Data d;
    d.RampTexture = RampTexture(w, spec);
    d.FinishTexture = FinishTexture(w, spec);
    d.SideColor = spec.side;
    d.Background = ThemeBackgroundPath(spec);
    d.Props = spec.props;
    theme->_data.push_back(d);
  }
  // Comes last, when the data list is full and the background templates are registered.
  theme->StockBackgroundAhead();
}

ThemePreview* BuildThemePreview(World& w, const ThemesTuning& t, GameObject& card, Object* levelNumber, RectTransform* frame) {
  GameObject* stage = w.CreateGameObject("Theme Preview Stage");
  stage->transform().SetPosition(kPreviewStage);
  Transform& s = stage->transform();
  // The card has materials of its own, so showing another theme there does not repaint the road
  // being played on.
  Material* ramp = ColorMaterial(w, "Theme Preview Ramp", Color::White());
  Material* side = ColorMaterial(w, "Theme Preview Side", Color::White());
  Material* finish = ColorMaterial(w, "Theme Preview Finish", Color::White());
  // The stretch of road a level opens with: rails, a finish line ahead and some decoration.
  Visual(w, s, "Preview Road", PrimitiveShape::Box, {0, -0.1f, 30}, {6, 0.2f, 80}, ramp);
  // With a width of 0.3 at 3.15, the inner edge of each rail meets the road's edge at 3.
  for (float x : {-3.15f, 3.15f}) Visual(w, s, "Preview Side", PrimitiveShape::Box, {x, 0.05f, 30}, {0.3f, 0.5f, 80}, side);
  // Its top is at 0.045 and the road's at 0, so the two surfaces do not coincide and flicker.
  Visual(w, s, "Preview Finish", PrimitiveShape::Box, {0, 0.02f, 16}, {6, 0.05f, 1.2f}, finish);
  Material* decor = ColorMaterial(w, "Theme Preview Props", {0.45f, 0.62f, 0.30f});
  std::vector<GameObject*> props = {
      Visual(w, s, "Preview Prop", PrimitiveShape::Cylinder, {-4.6f, 1.2f, 8}, {0.9f, 2.4f, 0.9f}, decor),
      Visual(w, s, "Preview Prop", PrimitiveShape::Box, {4.8f, 0.8f, 12}, {1.6f, 1.6f, 1.6f}, decor),
      Visual(w, s, "Preview Prop", PrimitiveShape::Sphere, {-5.2f, 1.0f, 20}, {2, 2, 2}, decor)};

  GameObject* eye = w.CreateGameObject("Theme Preview Camera", &s);
  Vec3 from{0, 3.6f, -5}, to{0, 0.6f, 14};
  eye->transform().SetLocalPosition(from);
  // The view drops 3 over a distance of 19, about 9 degrees down. A local rotation will do, since
  // the stage itself is not turned.
  eye->transform().SetLocalRotation(Quat::LookRotation(to - from));
  auto* cam = eye->AddComponent<Camera>();
  cam->fieldOfView = 40;
  cam->drawnWithInterface = true;  // over the card, under the ads and the debug console
  cam->interfaceSortingOrder = 0;
  cam->clearFlags = CameraClearFlags::Skybox;
  cam->cullingMask = LayerMask::FromLayer(kThemePreviewLayer);
  // Starts off; `ThemePreview` holds the pointer to it.
  cam->SetEnabled(false);

  auto* preview = card.AddComponent<ThemePreview>();
  preview->_levelNumber = levelNumber;
  preview->_changeAfterLevels = t.changeAfterLevels;
  preview->_camera = cam;
  preview->_frame = frame;
  preview->_rampMat = ramp;
  preview->_sideMat = side;
  preview->_finishMat = finish;
  preview->_props = props;
  for (const ThemeSpec& spec : t.themes) {
    ThemePreview::Data d;
    d.RampTexture = RampTexture(w, spec);
    d.FinishTexture = FinishTexture(w, spec);
    d.SideColor = spec.side;
    // The sky travels as a colour because these backgrounds come straight from BuildScenery and,
    // unlike the level's templates, carry no `SkyTint`.
    d.Sky = spec.sky;
    GameObject* bg = w.CreateGameObject("Preview Background " + spec.name, &s);
    BuildScenery(w, bg->transform(), spec);
    bg->SetActive(false);
    d.Background = bg;
    d.Props = spec.props;
    preview->_data.push_back(d);
  }
  // Must follow the last object added to the stage: the camera draws only this layer, so anything
  // parented later would be missing from the picture.
  SetLayerRecursive(*stage, kThemePreviewLayer);
  return preview;
}

}  // namespace gobble
