/*
 * Puts the level's end together in scene steps that pass their results on through one EndPartState
 * held by the scene context. The first step creates that state, later ones add tuning, cards,
 * coins, the hunger meter and screens to it and use what earlier steps left, and the platform step
 * lets it go. The order therefore matters: templates need both content steps done, and the hunger
 * screen needs the meter and the theme screen to exist. RegisterEndTemplates also works without
 * the steps, and then reads the content itself.
 */
#include "scenes/end_part.h"

#include <memory>
#include <stdexcept>

#include "head/hunger.h"
#include "platform/engine/world.h"
#include "scenes/ads_part.h"
#include "scenes/coins_part.h"
#include "scenes/game_scene_context.h"
#include "scenes/game_setup.h"
#include "screens/hunger_ui_handler.h"
#include "screens/minigame_ui_handler.h"
#include "screens/theme_ui_handler.h"
#include "track/coins.h"

namespace gobble {

namespace {

// Reads in one call what the two content steps read separately, for the overload of
// RegisterEndTemplates that is given no content.
EndContent ReadEndContent(const GameSetup& setup) {
  ContentProblems scratch;
  EndContent c;
  c.heads = ReadHeadsTuning(SectionReader(setup.content, kHeadsFile, scratch));
  c.minigames = ReadMinigamesTuning(SectionReader(setup.content, kMinigamesFile, scratch));
  c.themes = ReadThemesTuning(SectionReader(setup.content, kThemesFile, scratch));
  return c;
}

}  // namespace

void RegisterEndTemplates(World& world, GameSetup& setup) { RegisterEndTemplates(world, setup, ReadEndContent(setup)); }

void RegisterEndTemplates(World& world, GameSetup& setup, const EndContent& content) {
  RegisterHeadTemplates(world, setup, content.heads);
  RegisterCoinTemplate(world);
  RegisterMinigameTemplates(world, setup, content.heads, content.minigames);
}

// What the end's steps share as they build.
struct EndPartState {
  EndContent content;
  // The progression step makes the cards and the minigame panel gets them there; the platform step
  // later gets the same MinigameData objects.
  std::vector<MinigameData*> cards;
  Coins* coins = nullptr;
  Hunger* hunger = nullptr;
  MinigameUiHandler* minigameUi = nullptr;
  ThemeUiHandler* theme = nullptr;
};

namespace {

// Gives an exception instead of a null dereference when a step runs before BuildEndContentPart or
// after BuildEndPlatformPart has reset the pointer.
EndPartState& StateOf(GameSceneContext& ctx) {
  if (!ctx.end) throw std::logic_error("the end's steps run in order, its content first");
  return *ctx.end;
}

}  // namespace

// The end's content, a file a step: the first reading of a file parses it.
void BuildEndContentPart(GameSceneContext& ctx) {
  ContentProblems scratch;
  ctx.end = std::make_shared<EndPartState>();
  ctx.end->content.heads = ReadHeadsTuning(SectionReader(ctx.setup.content, kHeadsFile, scratch));
}

void BuildEndMinigamesContentPart(GameSceneContext& ctx) {
  ContentProblems scratch;
  StateOf(ctx).content.minigames = ReadMinigamesTuning(SectionReader(ctx.setup.content, kMinigamesFile, scratch));
  StateOf(ctx).content.themes = ReadThemesTuning(SectionReader(ctx.setup.content, kThemesFile, scratch));
}

void BuildEndTemplatesPart(GameSceneContext& ctx) {
  GameSetup& setup = ctx.setup;
  EndPartState& e = StateOf(ctx);
  RegisterEndTemplates(ctx.world, setup, e.content);
  // The face count is known once the heads' tuning is read. Repairing here brings the stored index
  // into range before the hunger screen step is handed headIndex together with the faces.
  RepairFaceIndex(*setup.assets.headIndex, static_cast<int>(e.content.heads.faces.size()));
}

void BuildEndProgressionPart(GameSceneContext& ctx) {
  World& w = ctx.world;
  const GameAssets& a = ctx.setup.assets;
  EndPartState& e = StateOf(ctx);
  BuildAdPlacements(w, a);
  e.cards = CreateMinigameCards(w, e.content.minigames);

  // The hunger meter comes before any meter view, so it hears every view announce itself.
  GameObject* progression = w.CreateGameObject("Progression");
  e.coins = progression->AddComponent<Coins>();
  e.coins->_coins = a.coins;
  e.coins->_coinValue = e.content.heads.coinValue;
  e.hunger = AddHunger(*progression, a, e.content.heads);

  // Screens, above the gameplay screens: the minigame panel first.
  e.minigameUi = BuildMinigameScreen(w, *ctx.canvas, a, e.content.minigames, e.cards);
}

// The theme pop-up under the hunger screen's queue, then the hunger screen, the coin counter
// and the coins flying to it.
void BuildEndThemeScreenPart(GameSceneContext& ctx) {
  const GameAssets& a = ctx.setup.assets;
  EndPartState& e = StateOf(ctx);
  e.theme = BuildThemeScreen(ctx.world, *ctx.canvas, a.bus, a.levelNumber, e.content.themes);
}

void BuildEndHungerScreenPart(GameSceneContext& ctx) {
  World& w = ctx.world;
  const GameAssets& a = ctx.setup.assets;
  EndPartState& e = StateOf(ctx);
  GameObject& canvas = *ctx.canvas;
  HungerUiHandler* hungerUi = BuildHungerScreen(w, canvas, a.bus, e.hunger, e.theme, a.headIndex, e.content.heads.faces);
  // Meter and screen refer to each other: the screen takes the meter as it is built, so the link
  // back can be set only afterwards.
  e.hunger->_hungerUiHandler = hungerUi;
  auto* panelOpener = canvas.AddComponent<MinigamePanelUiHandler>();
  panelOpener->_signalBus = a.bus;
  panelOpener->_minigameUiHandler = e.minigameUi;
}

void BuildEndCoinsPart(GameSceneContext& ctx) {
  EndPartState& e = StateOf(ctx);
  BuildCoinCounter(ctx.world, *ctx.canvas, ctx.setup.assets, e.coins, e.content.heads);
}

void BuildEndPlatformPart(GameSceneContext& ctx) {
  EndPartState& e = StateOf(ctx);
  BuildEndPlatform(ctx.world, ctx.setup.assets, e.content.minigames, e.minigameUi, e.cards);
  // Drops the context's hold on the tuning and pointers. The raw pointers own nothing, so the
  // objects they name are not deleted with the state.
  ctx.end.reset();
}

}  // namespace gobble
