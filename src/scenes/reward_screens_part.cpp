#include "scenes/reward_screens_part.h"

#include <cmath>
#include <set>

#include "head/hunger.h"
#include "platform/engine/world.h"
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
#include "screens/hunger_ui_handler.h"
#include "screens/theme_ui_handler.h"

namespace gobble {

HungerUiHandler* BuildHungerScreen(World& w, GameObject& canvas, Object* bus, Hunger* meter, ThemeUiHandler* theme) {
  GameObject* screen = MakeRect(w, end_names::kHungerScreen, canvas.transform(), UiRect::Stretch());
  Image* bg = MakeImage(w, "Hunger Bg", screen->transform(), UiRect::Stretch(), kDim, true);
  Image* rays = MakeImage(w, "Rays", screen->transform(), UiRect::At({0.5f, 0.55f}, {520, 520}), {1.0f, 0.92f, 0.45f, 0.35f});
  Button* extra = MakeButton(w, end_names::kExtraButton, screen->transform(), UiRect::At({0.5f, 0.22f}, {340, 90}),
                             {0.30f, 0.65f, 0.90f},
                             "+" + std::to_string(static_cast<int>(std::lround(meter->_incrementOnRewarded * 100))) + "% HUNGER (AD)", 26);
  Button* claim = MakeButton(w, end_names::kClaimButton, screen->transform(), UiRect::At({0.5f, 0.22f}, {340, 90}),
                             {0.25f, 0.70f, 0.30f}, "CLAIM FACE (AD)", 32);
  Button* next = MakeButton(w, end_names::kContinueButton, screen->transform(), UiRect::At({0.5f, 0.1f}, {260, 70}),
                            {0.95f, 0.55f, 0.20f}, "CONTINUE", 30);
  for (GameObject* go : {&bg->gameObject(), &rays->gameObject(), &extra->gameObject(), &claim->gameObject(), &next->gameObject()})
    go->SetActive(false);

  auto* handler = screen->AddComponent<HungerUiHandler>();
  handler->_signalBus = bus;
  handler->_poppables = {theme};
  handler->_bgPanel = &bg->gameObject();
  handler->_extraButton = &extra->gameObject();
  handler->_claimButton = &claim->gameObject();
  handler->_continueButton = &next->gameObject();
  handler->_rays = &rays->gameObject();
  claim->onClick.AddBound<&HungerUiHandler::ClaimReward>(handler, "ClaimReward");
  next->onClick.AddBound<&HungerUiHandler::NextLevel>(handler, "NextLevel");
  extra->onClick.AddBound<&Hunger::ExtraReward>(meter, "ExtraReward");
  screen->SetActive(false);
  return handler;
}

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
  themeCard->_changeAfterLevels = t.changeAfterLevels;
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
  pop->autoPlay = false;
  card->gameObject().AddComponent<TweenAutoplayOnEnable>();

  auto* handler = screen->gameObject().AddComponent<ThemeUiHandler>();
  handler->_signalBus = bus;
  handler->_levelNumber = levelNumber;
  handler->_displayAfterLevels = t.displayAfterLevels;
  claim->onClick.AddBound<&ThemeUiHandler::ClaimReward>(handler, "ClaimReward");
  next->onClick.AddBound<&ThemeUiHandler::NextLevel>(handler, "NextLevel");
  screen->gameObject().SetActive(false);
  return handler;
}

}  // namespace gobble
