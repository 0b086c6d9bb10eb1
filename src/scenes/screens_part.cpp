/*
 * Builds the running game's interface on the game canvas: top bar, hurt flash, lose and settings
 * panels, stack pop-ups, and separately the hunger meter view. BuildScreensPart reads the tuning,
 * adds the pop-ups, then has BuildScreens run the panel builders, which pass one Screens struct
 * along and fill it with pointers. The builders only create and wire objects; behaviour lives in
 * the handler components, and clicks go to their methods or straight to a panel's SetActive. The
 * flash and the lose card tie their tweens to being enabled, so activating the object is what
 * plays the animation.
 */
#include "scenes/screens_part.h"

#include "platform/engine/world.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tweens.h"
#include "scenes/game_assets.h"
#include "scenes/game_content.h"
#include "scenes/game_scene_context.h"
#include "scenes/game_setup.h"
#include "scenes/ui_builder.h"
#include "screens/gameplay_ui_handler.h"
#include "screens/stack_pop_ups.h"
#include "screens/hurt_ui_handler.h"
#include "screens/level_progress_ui_handler.h"
#include "screens/lose_ui_handler.h"
#include "screens/meters_ui_handler.h"

namespace gobble {

namespace {

constexpr const char* kScreensFile = "screens.json";

// These repeat the values of the same names in scene_kit.h. Including that header here would make
// the unqualified names ambiguous, so drop these three first if it is ever needed.
const Color kInk{0.30f, 0.16f, 0.08f};
const Color kCard{0.99f, 0.95f, 0.86f};
const Color kDim{0, 0, 0, 0.6f};

// Activation bound as a button call, so a clone of the screens points at its own panel.
void BindSetActive(Button& button, GameObject& target, bool on) {
  // The lambda captures only `on`; the panel arrives as the bound target. Capturing the panel's
  // pointer instead would tie every copy of the button to the first panel.
  button.onClick.AddBound(&target, on ? "SetActive(true)" : "SetActive(false)",
                          [on](Object* t) { static_cast<GameObject*>(t)->SetActive(on); });
}

// Top row: restart on the left, the level in the middle, settings on the right; below it the
// progress bar between this level's and the next one's number; home under settings.
void BuildBar(World& w, GameObject& canvas, Object* bus, Object* levelNumber, Screens& s) {
  s.bar = MakeRect(w, screen_names::kGameplayBar, canvas.transform(), UiRect::Stretch());
  Transform& bar = s.bar->transform();

  s.restartButton = MakeButton(w, screen_names::kRestartButton, bar, UiRect::At({0, 1}, {90, 70}, {55, -45}),
                               {0.95f, 0.55f, 0.20f}, "RESTART", 18);
  // The bar leaves this button without a click action; BuildSettingsPanel binds it later, once the
  // panel it opens exists.
  s.settingsButton = MakeButton(w, screen_names::kSettingsButton, bar, UiRect::At({1, 1}, {90, 70}, {-55, -45}),
                                {0.35f, 0.45f, 0.60f}, "SETTINGS", 16);
  s.levelText = MakeText(w, screen_names::kLevelText, bar, UiRect::At({0.5f, 1}, {260, 56}, {0, -45}), "", 40, Color::White());

  // The clear image is only a holder for the row. Badge, slider and badge take 48 + 280 + 48 = 376
  // of its 380 units, so widening one means widening the row.
  Image* progress = MakeImage(w, screen_names::kLevelProgress, bar, UiRect::At({0.5f, 1}, {380, 48}, {0, -115}), Color::Clear());
  s.progressBar = &progress->gameObject();
  Transform& pt = s.progressBar->transform();
  s.progressSlider = MakeSlider(w, "Progress Slider", pt, UiRect::At({0.5f, 0.5f}, {280, 24}), {0, 0, 0, 0.35f},
                                {0.35f, 0.85f, 0.40f});
  Image* left = MakeImage(w, "Current Level", pt, UiRect::At({0, 0.5f}, {48, 48}, {24, 0}), {0.35f, 0.85f, 0.40f});
  Image* right = MakeImage(w, "Next Level", pt, UiRect::At({1, 0.5f}, {48, 48}, {-24, 0}), {0.55f, 0.55f, 0.55f});
  s.leftLevelText = MakeText(w, "Current Level Text", left->transform(), UiRect::Stretch(), "", 26, Color::White());
  s.rightLevelText = MakeText(w, "Next Level Text", right->transform(), UiRect::Stretch(), "", 26, Color::White());

  s.homeButton = MakeButton(w, screen_names::kHomeButton, bar, UiRect::At({1, 1}, {90, 60}, {-55, -185}),
                            {0.25f, 0.65f, 0.85f}, "HOME", 22);

  // Before the start only settings shows.
  s.restartButton->gameObject().SetActive(false);
  s.homeButton->gameObject().SetActive(false);

  // This handler sits on the progress row itself, while GameplayUiHandler below sits on the whole
  // bar and holds the row and buttons as plain objects it can switch.
  s.levelProgress = s.progressBar->AddComponent<LevelProgressUiHandler>();
  s.levelProgress->_levelNumber = levelNumber;
  s.levelProgress->_progressBar = s.progressSlider;
  s.levelProgress->_leftText = s.leftLevelText;
  s.levelProgress->_rightText = s.rightLevelText;

  s.gameplay = s.bar->AddComponent<GameplayUiHandler>();
  s.gameplay->_signalBus = bus;
  s.gameplay->_levelNumber = levelNumber;
  s.gameplay->_settingsButton = &s.settingsButton->gameObject();
  s.gameplay->_restartButton = &s.restartButton->gameObject();
  s.gameplay->_homeButton = &s.homeButton->gameObject();
  s.gameplay->_progressBar = s.progressBar;
  s.gameplay->_leveltext = s.levelText;
  s.restartButton->onClick.AddBound<&GameplayUiHandler::RestartLevel>(s.gameplay, "RestartLevel");
  s.homeButton->onClick.AddBound<&GameplayUiHandler::Home>(s.gameplay, "Home");
}

// A red veil that fades out by itself in real time (so it also fades while the game is slowed)
// and switches itself off when it is gone; every show replays it from full strength.
void BuildHurtFlash(World& w, GameObject& canvas, Object* bus, const ScreensTuning& t, Screens& s) {
  Image* flash = MakeImage(w, screen_names::kHurtFlash, canvas.transform(), UiRect::Stretch(), {0.95f, 0.10f, 0.10f, t.hurtFlashAlpha});
  s.hurtFlash = &flash->gameObject();
  auto* fade = s.hurtFlash->AddComponent<TweenAnimation>();
  // With Custom, the component takes its tween from the `custom` function below instead of from a
  // built-in property.
  fade->property = TweenAnimation::Property::Custom;
  fade->duration = t.hurtFlashDuration;
  fade->ease = Ease::InQuad;
  fade->ignoreTimeScale = true;
  fade->restartOnEnable = true;
  // Copied to a local because the lambda outlives this call: `t` refers to the caller's tuning,
  // which is gone by the time the flash plays.
  float alpha = t.hurtFlashAlpha;
  fade->custom = [flash, alpha](TweenManager&, TweenAnimation& a) {
    GameObject* go = &flash->gameObject();
    // From() puts the veil back to full strength, as the previous run left it at 0. InQuad has
    // covered only a quarter of the way at half time, so an alpha of 0.4 still stands at 0.3 then.
    return TweenAlpha(*flash, 0, a.duration).From(alpha).OnComplete([go] { go->SetActive(false); });
  };
  s.hurtFlash->SetActive(false);

  // The handler goes on the canvas, not on the flash: the flash is inactive between hits, and a
  // handler on it would be switched off along with it.
  s.hurt = canvas.AddComponent<HurtUiHandler>();
  s.hurt->_signalBus = bus;
  s.hurt->_panel = s.hurtFlash;
}

// A dimmed backdrop that keeps touches off the track, and a card that pops in each time the
// panel shows. Revive is the big button; giving up is the small one under it.
void BuildLosePanel(World& w, GameObject& canvas, Object* bus, const ScreensTuning& t, Screens& s) {
  Image* panel = MakeImage(w, screen_names::kLosePanel, canvas.transform(), UiRect::Stretch(), kDim, true);
  s.losePanel = &panel->gameObject();
  Image* card = MakeImage(w, "Lose Card", panel->transform(), UiRect::At({0.5f, 0.5f}, {440, 460}), kCard);
  s.loseCard = &card->gameObject();
  Transform& ct = card->transform();
  MakeText(w, "Lose Title", ct, UiRect::At({0.5f, 1}, {380, 80}, {0, -60}), "OUCH!", 56, kInk);
  MakeText(w, "Lose Hint", ct, UiRect::At({0.5f, 1}, {400, 60}, {0, -130}), "Watch a video to go on from the last checkpoint", 22, kInk);
  s.reviveButton = MakeButton(w, screen_names::kReviveButton, ct, UiRect::At({0.5f, 0}, {320, 90}, {0, 200}), {0.25f, 0.70f, 0.30f}, "REVIVE", 40);
  s.giveUpButton = MakeButton(w, screen_names::kGiveUpButton, ct, UiRect::At({0.5f, 0}, {240, 64}, {0, 80}), {0.60f, 0.58f, 0.55f}, "NO THANKS", 28);

  // The tween sits on the panel but scales only the card. Activating the panel therefore starts
  // the pop, while the backdrop covers the screen at full size from the first moment.
  s.loseTween = s.losePanel->AddComponent<TweenAnimation>();
  s.loseTween->property = TweenAnimation::Property::Custom;
  s.loseTween->duration = t.losePopDuration;
  // OutBack runs a little past full size before settling at 1, which gives the card its bounce.
  s.loseTween->ease = Ease::OutBack;
  // Runs on real time, so the card still pops in if game time is slowed or stopped when the panel
  // shows.
  s.loseTween->ignoreTimeScale = true;
  s.loseTween->restartOnEnable = true;
  // The start scale and the card pointer are copied for the lambda, since neither `t` nor `s` can
  // be relied on to live until the panel is shown.
  float from = t.losePopScale;
  GameObject* cardObject = s.loseCard;
  s.loseTween->custom = [cardObject, from](TweenManager& tweens, TweenAnimation& a) {
    // Each run starts from the small scale again, whatever the last one left: with 0.5 the card
    // goes from half size to full size on all three axes.
    return tweens.Scale(cardObject->transform(), 1.0f, a.duration).From(Vec3{from, from, from});
  };
  s.losePanel->SetActive(false);

  // On the canvas for the same reason as the hurt handler: it has to stay active while its panel
  // is hidden.
  s.lose = canvas.AddComponent<LoseUiHandler>();
  s.lose->_signalBus = bus;
  s.lose->_panel = s.losePanel;
  s.lose->_tween = s.loseTween;
  s.reviveButton->onClick.AddBound<&LoseUiHandler::RevivePlayer>(s.lose, "RevivePlayer");
  s.giveUpButton->onClick.AddBound<&LoseUiHandler::LoseLevel>(s.lose, "LoseLevel");
}

// Needs no handler component, as opening and closing are just two SetActive bindings. BuildBar
// must have run before, because the opening button it binds is taken from `s`.
void BuildSettingsPanel(World& w, GameObject& canvas, Screens& s) {
  Image* panel = MakeImage(w, screen_names::kSettingsPanel, canvas.transform(), UiRect::Stretch(), kDim, true);
  s.settingsPanel = &panel->gameObject();
  Image* card = MakeImage(w, "Settings Card", panel->transform(), UiRect::At({0.5f, 0.5f}, {420, 380}), kCard);
  s.settingsCard = &card->gameObject();
  MakeText(w, "Settings Title", card->transform(), UiRect::At({0.5f, 1}, {380, 70}, {0, -50}), "SETTINGS", 44, kInk);
  s.settingsCloseButton = MakeButton(w, screen_names::kSettingsCloseButton, card->transform(), UiRect::At({0.5f, 0}, {220, 70}, {0, 60}),
                                     {0.95f, 0.55f, 0.20f}, "CLOSE", 32);
  s.settingsPanel->SetActive(false);
  BindSetActive(*s.settingsButton, *s.settingsPanel, true);
  BindSetActive(*s.settingsCloseButton, *s.settingsPanel, false);
}

}  // namespace

// The hunger meter's three bars stacked on one track (white behind, then red, green in front),
// its caption, and the text the face unlocker shows in the bar's place. It announces itself
// when created, so it belongs to what a minigame brings: the hunger meter hears it then.
MetersUiHandler* BuildMeterView(World& w, Transform& parent, Object* bus) {
  GameObject* view = MakeRect(w, screen_names::kMeterView, parent, UiRect::At({0.5f, 0.78f}, {440, 120}));
  MakeText(w, "Hunger Label", view->transform(), UiRect::At({0.5f, 1}, {300, 40}, {0, -22}), "HUNGER", 30, Color::White());
  GameObject* bar = MakeRect(w, "Meter Bar", view->transform(), UiRect::At({0.5f, 0}, {420, 44}, {0, 35}));
  // Only the white slider has a visible background; the other two are clear so that a longer bar
  // behind shows past a shorter one in front. With white at 0.8, red at 0.6 and green at 0.5, the
  // track reads green to 0.5, red to 0.6 and white to 0.8.
  Slider* white = MakeSlider(w, "White Bar", bar->transform(), UiRect::Stretch(), {0.20f, 0.20f, 0.20f, 0.8f}, Color::White());
  Slider* red = MakeSlider(w, "Red Bar", bar->transform(), UiRect::Stretch(), Color::Clear(), {0.90f, 0.25f, 0.20f});
  Slider* green = MakeSlider(w, "Green Bar", bar->transform(), UiRect::Stretch(), Color::Clear(), {0.30f, 0.85f, 0.35f});
  // One line where the bar was, under the caption and clear of the coin counter.
  Text* unlocked = MakeText(w, "New Face Text", view->transform(), UiRect::At({0.5f, 0}, {440, 44}, {0, 35}), "NEW FACE UNLOCKED!", 30,
                            {0.98f, 0.80f, 0.15f});
  unlocked->gameObject().SetActive(false);

  auto* meters = view->AddComponent<MetersUiHandler>();
  meters->_signalBus = bus;
  // Despite the field's name, this is the view's own rectangle, not the game canvas.
  meters->_canvas = view->GetComponent<RectTransform>();
  meters->_bar = bar->GetComponent<RectTransform>();
  meters->_text = &unlocked->rectTransform();
  meters->_green = green;
  meters->_white = white;
  meters->_red = red;
  return meters;
}

// Each read passes the struct's default as the fallback, so the defaults are kept in ScreensTuning
// alone. The 0.01 minimums rule out zero-length tweens and a card of no size, and the scale's
// maximum of 1 means the card never starts larger than it ends. A new field also needs its key in
// OnlyKeys.
ScreensTuning ReadScreensTuning(const ContentReader& r) {
  r.OnlyKeys({"hurtFlashAlpha", "hurtFlashDuration", "losePopScale", "losePopDuration"});
  ScreensTuning t;
  t.hurtFlashAlpha = r.Float("hurtFlashAlpha", t.hurtFlashAlpha, 0, 1);
  t.hurtFlashDuration = r.Float("hurtFlashDuration", t.hurtFlashDuration, 0.01f, 5);
  t.losePopScale = r.Float("losePopScale", t.losePopScale, 0.01f, 1);
  t.losePopDuration = r.Float("losePopDuration", t.losePopDuration, 0.01f, 5);
  return t;
}

ContentSection ScreensContentSection() {
  // The tuning read here is thrown away; the section runs the reader only for the problems it
  // reports.
  return {kScreensFile, [](const ContentReader& r) { ReadScreensTuning(r); }};
}

// The order matters: BuildSettingsPanel dereferences the settings button that BuildBar stores in
// `s`. The panels also come after the bar and the flash as later children of the canvas, so they
// lie over them.
Screens BuildScreens(World& world, GameObject& canvas, Object* bus, Object* levelNumber, const ScreensTuning& tuning) {
  Screens s;
  BuildBar(world, canvas, bus, levelNumber, s);
  BuildHurtFlash(world, canvas, bus, tuning, s);
  BuildLosePanel(world, canvas, bus, tuning, s);
  BuildSettingsPanel(world, canvas, s);
  return s;
}

// "+N" and "-N" over the stack while running, under every screen, and the runner's squash.
void BuildStackPopUps(GameSceneContext& ctx) {
  World& w = ctx.world;
  GameObject* layer = MakeRect(w, screen_names::kStackPopUps, ctx.canvas->transform(), UiRect::Stretch());
  auto* pops = layer->AddComponent<StackPopUps>();
  pops->_signalBus = ctx.setup.assets.bus;
  pops->_inventory = ctx.setup.assets.inventory;
  pops->_camera = ctx.camera;
  pops->_canvas = ctx.canvas->GetComponent<Canvas>();
  // Without a player model there is simply nothing to squash. BuildGameCore sets the model and the
  // canvas in the context before the parts run.
  pops->_squashed = ctx.playerModel ? &ctx.playerModel->transform() : nullptr;
  // Six pairs are made up front. The shadow is the parent and the white text its child, stretched
  // over it and shifted 2 left and 3 up, so the dark copy peeks out at the lower right. Only the
  // child goes into `_texts`; its shadow is reached as its parent.
  for (int i = 0; i < 6; ++i) {
    Text* shadow = MakeText(w, "Stack Pop-Up", layer->transform(), UiRect::At({0, 0}, {160, 60}), "", 50, {0, 0, 0, 0.55f});
    pops->_texts.push_back(
        MakeText(w, "Stack Pop-Up Text", shadow->transform(), UiRect{{0, 0}, {1, 1}, {-2, 3}, {0, 0}, {0.5f, 0.5f}}, "", 50, Color::White()));
  }
}

void BuildScreensPart(GameSceneContext& ctx) {
  // Problems collected here are dropped; ScreensContentSection runs the same reader to report
  // them.
  ContentProblems scratch;
  ScreensTuning tuning = ReadScreensTuning(SectionReader(ctx.setup.content, kScreensFile, scratch));
  // Made before the screens so that the pop-ups are an earlier child of the canvas and stay
  // beneath them.
  if (ctx.canvas) BuildStackPopUps(ctx);
  // The returned Screens is not kept: it holds only pointers, and the objects live on in the
  // world.
  BuildScreens(ctx.world, *ctx.canvas, ctx.setup.assets.bus, ctx.setup.assets.levelNumber, tuning);
}

}  // namespace gobble
