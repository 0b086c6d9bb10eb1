/*
 * Builds the two reward screens under the game canvas: one for the hunger meter with the reveal of
 * a new face, one for a new theme. Each is left inactive with its buttons bound, and its handler
 * is returned to the caller. The hunger handler keeps the theme handler in its list, so the theme
 * screen has to be built first. The face reveal also has a stage and a camera outside the canvas,
 * which work with the card through the FaceReveal component.
 */
#include "scenes/reward_screens_part.h"

#include <cmath>
#include <set>

#include "head/hunger.h"
#include "platform/engine/world.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tweens.h"
#include "scenes/end_names.h"
#include "scenes/scene_kit.h"
#include "scenes/themes_part.h"
#include "scenes/ui_builder.h"
#include "screens/coin_text.h"
#include "screens/face_reveal.h"
#include "screens/hunger_ui_handler.h"
#include "screens/theme_ui_handler.h"

namespace gobble {

namespace {

// Far below the level and the theme card's stage: only the reveal's camera looks here.
constexpr Vec3 kRevealStage{0, -800, 0};

// The new face's reveal: a card whose frame shows the face itself, seen by a camera of its own
// on a stage only it draws, over a turning burst of rays, with confetti and the face's name.
GameObject* BuildFaceReveal(World& w, Transform& parent, Object* headIndex, const std::vector<FaceSpec>& faces) {
  // Between the meter's "NEW FACE UNLOCKED!" above and the buttons below, overlapping neither.
  Image* card = MakeImage(w, end_names::kFaceReveal, parent, UiRect::At({0.5f, 0.504f}, {440, 416}), kCard);
  // Hung from the card's top edge, the frame covers 20 to 340 of the card's 416 units. The name
  // below is hung from the bottom edge and ends at 72, which leaves a gap of 4 between them.
  Image* frame = MakeImage(w, "Face Reveal Frame", card->transform(), UiRect::At({0.5f, 1}, {400, 320}, {0, -180}), kRevealSky);
  Text* name = MakeText(w, "Face Reveal Name", card->transform(), UiRect::At({0.5f, 0}, {400, 60}, {0, 42}), "", 42, kInk);
  // The card grows from 70% to full size, and the ease overshoots a little before settling. It
  // doesn't play by itself: the component added after it starts it whenever the card is switched
  // on.
  auto* pop = card->gameObject().AddComponent<TweenAnimation>();
  pop->property = TweenAnimation::Property::Scale;
  pop->useFrom = true;
  pop->fromValue = {0.7f, 0.7f, 0.7f};
  pop->endValue = {1, 1, 1};
  pop->duration = 0.3f;
  pop->ease = Ease::OutBack;
  pop->autoPlay = false;
  card->gameObject().AddComponent<TweenAutoplayOnEnable>();

  // The stage has no parent, so hiding the card doesn't hide it. What keeps it out of sight is its
  // distance, its layer and its camera being off.
  GameObject* stage = w.CreateGameObject("Face Reveal Stage");
  stage->transform().SetPosition(kRevealStage);
  Transform& s = stage->transform();
  // Left empty here; the reveal component receives it as the place for the face.
  GameObject* stand = w.CreateGameObject("Face Reveal Stand", &s);
  // Sixteen rays, each widening outwards in three steps, behind the face.
  GameObject* rays = w.CreateGameObject("Face Reveal Rays", &s);
  rays->transform().SetLocalPosition({0, 0, 3});
  // Unlit: under the scene's light the pale yellow read as khaki.
  Material* ray = ColorMaterial(w, "Face Reveal Rays", {1.0f, 0.88f, 0.40f});
  ray->SetShader(w.render().FindShader("Unlit/Color"));
  struct Step {
    float from, to, width;
  };
  // Each step begins where the one before it ends, so the bars join into one ray.
  constexpr Step kSteps[] = {{1.2f, 2.8f, 0.3f}, {2.8f, 4.4f, 0.65f}, {4.4f, 7.0f, 1.1f}};
  for (int i = 0; i < 16; ++i) {
    // Sixteen times 22.5 degrees closes the circle.
    const float a = static_cast<float>(i) * 22.5f;
    const Vec2 dir{std::cos(a * kDeg2Rad), std::sin(a * kDeg2Rad)};
    for (const Step& k : kSteps) {
      // A box is placed by its centre: the first step runs from 1.2 to 2.8, so it is centred at
      // 2.0 and is 1.6 long.
      const float mid = (k.from + k.to) * 0.5f;
      GameObject* bar = Visual(w, rays->transform(), "Ray", PrimitiveShape::Box, {dir.x * mid, dir.y * mid, 0},
                               {k.width, k.to - k.from, 0.05f}, ray);
      // The bar's long side is its y axis, which already points up, so 90 degrees is taken off.
      // The ray at 90 degrees needs no turn, and the one at 0 is turned by -90 to lie along x.
      bar->transform().SetLocalRotation(Quat::Euler(0, 0, a - 90));
    }
  }
  std::vector<ParticleSystem*> confetti;
  const Color kConfetti[] = {{0.95f, 0.30f, 0.30f}, {0.98f, 0.85f, 0.20f}, {0.35f, 0.80f, 0.40f}, {0.35f, 0.60f, 0.98f}};
  Material* paper = ColorMaterial(w, "Face Reveal Confetti", Color::White());  // each piece keeps its own colour
  uint32_t seed = 11;
  for (Color c : kConfetti) {
    ParticleSystem* fx = Effect(w, s, "Face Reveal Confetti", c, false, 0, 16);
    fx->material = paper;
    fx->transform().SetLocalPosition({0, 0.4f, -1.6f});
    fx->main.duration = 0.1f;
    fx->main.startLifetime = {1.8f, 2.8f};
    fx->main.startSpeed = {2.0f, 4.5f};
    fx->main.startSize = {0.12f, 0.2f};
    fx->main.gravityModifier = 0.12f;
    // Its own draws: a burst never shifts the world's random sequence the game plays by.
    fx->main.useAutoRandomSeed = false;
    // The four colours get seeds 11 to 14. Their settings are otherwise the same, so with a shared
    // seed their pieces would fly the same paths on top of each other.
    fx->main.randomSeed = seed++;
    fx->shape.shapeType = ParticleShapeType::Sphere;
    fx->shape.radius = 0.4f;
    confetti.push_back(fx);
  }
  GameObject* eye = w.CreateGameObject("Face Reveal Camera", &s);
  eye->transform().SetLocalPosition({0, 0.15f, -5.6f});
  auto* cam = eye->AddComponent<Camera>();
  cam->fieldOfView = 30;
  cam->drawnWithInterface = true;  // over the card, under the meter's text, the ads and the console
  cam->interfaceSortingOrder = 0;
  cam->clearFlags = CameraClearFlags::SolidColor;
  // The same colour as the frame on the card, so the picture and the frame behind it match.
  cam->backgroundColor = kRevealSky;
  cam->cullingMask = LayerMask::FromLayer(kFaceRevealLayer);
  // Off until the reveal turns it on; the component below is given the camera for that.
  cam->SetEnabled(false);
  // Must come after everything on the stage has been made, since it reaches only objects that
  // exist by now, and the camera draws this layer alone.
  SetLayerRecursive(*stage, kFaceRevealLayer);

  auto* reveal = card->gameObject().AddComponent<FaceReveal>();
  reveal->_headIndex = headIndex;
  // Kept in the order of the faces, so an index into one list fits the other.
  for (const FaceSpec& f : faces) reveal->_names.push_back(f.name);
  reveal->_camera = cam;
  reveal->_frame = &frame->rectTransform();
  reveal->_stand = &stand->transform();
  reveal->_rays = &rays->transform();
  reveal->_confetti = confetti;
  reveal->_title = name;
  reveal->_layer = kFaceRevealLayer;
  return &card->gameObject();
}

}  // namespace

// The meter must exist already, as its reward amount is read for a label and one button is bound
// to it.
HungerUiHandler* BuildHungerScreen(World& w, GameObject& canvas, Object* bus, Hunger* meter, ThemeUiHandler* theme, Object* headIndex,
                                   const std::vector<FaceSpec>& faces) {
  GameObject* screen = MakeRect(w, end_names::kHungerScreen, canvas.transform(), UiRect::Stretch());
  // Made first so that it lies behind the card and the buttons, which are later siblings.
  Image* bg = MakeImage(w, "Hunger Bg", screen->transform(), UiRect::Stretch(), kDim, true);
  GameObject* reveal = BuildFaceReveal(w, screen->transform(), headIndex, faces);
  // The amount is a fraction: 0.15 reads as +15%. It is rounded because a product just under a
  // whole number would lose a percent if cut off. The label is written once and doesn't follow
  // later changes to the meter.
  Button* extra = MakeButton(w, end_names::kExtraButton, screen->transform(), UiRect::At({0.5f, 0.22f}, {340, 90}),
                             {0.30f, 0.65f, 0.90f},
                             "+" + std::to_string(static_cast<int>(std::lround(meter->_incrementOnRewarded * 100))) + "% HUNGER (AD)", 26);
  // Takes the very same place as the extra button, so the two must not be shown together.
  Button* claim = MakeButton(w, end_names::kClaimButton, screen->transform(), UiRect::At({0.5f, 0.22f}, {340, 90}),
                             {0.25f, 0.70f, 0.30f}, "CLAIM FACE (AD)", 32);
  Button* next = MakeButton(w, end_names::kContinueButton, screen->transform(), UiRect::At({0.5f, 0.1f}, {260, 70}),
                            {0.95f, 0.55f, 0.20f}, "CONTINUE", 30);
  // Each part is switched off separately from the screen, so switching the screen on shows nothing
  // until the parts are switched on too.
  for (GameObject* go : {&bg->gameObject(), reveal, &extra->gameObject(), &claim->gameObject(), &next->gameObject()})
    go->SetActive(false);

  auto* handler = screen->AddComponent<HungerUiHandler>();
  handler->_signalBus = bus;
  handler->_poppables = {theme};
  handler->_bgPanel = &bg->gameObject();
  handler->_extraButton = &extra->gameObject();
  handler->_claimButton = &claim->gameObject();
  handler->_continueButton = &next->gameObject();
  // This field gets the whole reveal card, not just the rays on the stage.
  handler->_rays = reveal;
  claim->onClick.AddBound<&HungerUiHandler::ClaimReward>(handler, "ClaimReward");
  next->onClick.AddBound<&HungerUiHandler::NextLevel>(handler, "NextLevel");
  // Goes straight to the meter, while the other two buttons go through the screen's handler.
  extra->onClick.AddBound<&Hunger::ExtraReward>(meter, "ExtraReward");
  screen->SetActive(false);
  return handler;
}

// The dimming image is itself the screen's root here, so card and buttons are its children and
// there is no separate background to switch.
ThemeUiHandler* BuildThemeScreen(World& w, GameObject& canvas, Object* bus, Object* levelNumber, const ThemesTuning& t) {
  Image* screen = MakeImage(w, end_names::kThemeScreen, canvas.transform(), UiRect::Stretch(), kDim, true);
  Image* card = MakeImage(w, "Theme Card", screen->transform(), UiRect::At({0.5f, 0.55f}, {440, 480}), kCard);
  MakeText(w, "Theme Title", card->transform(), UiRect::At({0.5f, 1}, {400, 70}, {0, -50}), "NEW THEME!", 50, kInk);
  Image* swatch = MakeImage(w, "Theme Swatch", card->transform(), UiRect::At({0.5f, 0.55f}, {300, 200}), Color::White());
  Text* name = MakeText(w, "Theme Name", card->transform(), UiRect::At({0.5f, 0.2f}, {400, 60}), "", 34, kInk);
  Button* claim = MakeButton(w, end_names::kThemeClaimButton, screen->transform(), UiRect::At({0.5f, 0.2f}, {340, 90}),
                             {0.25f, 0.70f, 0.30f}, "CLAIM THEME (AD)", 30);
  Button* next = MakeButton(w, end_names::kThemeNextButton, screen->transform(), UiRect::At({0.5f, 0.09f}, {240, 64}),
                            {0.60f, 0.58f, 0.55f}, "NO THANKS", 28);
  auto* themeCard = card->gameObject().AddComponent<ThemeCard>();
  themeCard->_levelNumber = levelNumber;
  // The card takes the number of levels after which the theme changes; the handler further down
  // takes a different number, the one for displaying the screen.
  themeCard->_changeAfterLevels = t.changeAfterLevels;
  // Name and sky colour are copied in the order of the tuning's list, which keeps the card's
  // indexes in step with it.
  for (const ThemeSpec& theme : t.themes) themeCard->_themes.push_back({theme.name, theme.sky});
  themeCard->_title = name;
  themeCard->_swatch = swatch;
  // The picture: the theme itself, drawn live into the swatch (sky-coloured behind it).
  BuildThemePreview(w, t, card->gameObject(), levelNumber, swatch->GetComponent<RectTransform>());
  auto* pop = card->gameObject().AddComponent<TweenAnimation>();
  pop->property = TweenAnimation::Property::Scale;
  pop->useFrom = true;
  pop->fromValue = {0.6f, 0.6f, 0.6f};
  pop->endValue = {1, 1, 1};
  pop->duration = 0.3f;
  pop->ease = Ease::OutBack;
  // As with the face card, the tween waits for the component added next to it, so the pop plays
  // when the card is enabled.
  pop->autoPlay = false;
  card->gameObject().AddComponent<TweenAutoplayOnEnable>();

  auto* handler = screen->gameObject().AddComponent<ThemeUiHandler>();
  handler->_signalBus = bus;
  handler->_levelNumber = levelNumber;
  handler->_displayAfterLevels = t.displayAfterLevels;
  claim->onClick.AddBound<&ThemeUiHandler::ClaimReward>(handler, "ClaimReward");
  next->onClick.AddBound<&ThemeUiHandler::NextLevel>(handler, "NextLevel");
  // Hidden once it is complete; the returned handler gives the caller its hold on the screen.
  screen->gameObject().SetActive(false);
  return handler;
}

}  // namespace gobble
