#include "scenes/end_part.h"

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

struct EndContent {
  HeadsTuning heads;
  MinigamesTuning minigames;
  ThemesTuning themes;
};

EndContent ReadEndContent(const GameSetup& setup) {
  ContentProblems scratch;
  EndContent c;
  c.heads = ReadHeadsTuning(SectionReader(setup.content, kHeadsFile, scratch));
  c.minigames = ReadMinigamesTuning(SectionReader(setup.content, kMinigamesFile, scratch));
  c.themes = ReadThemesTuning(SectionReader(setup.content, kThemesFile, scratch));
  return c;
}

}  // namespace

void RegisterEndTemplates(World& world, GameSetup& setup) {
  EndContent content = ReadEndContent(setup);
  RegisterHeadTemplates(world, setup, content.heads);
  RegisterCoinTemplate(world);
  RegisterMinigameTemplates(world, setup, content.heads, content.minigames);
}

void BuildEndPart(GameSceneContext& ctx) {
  World& w = ctx.world;
  GameSetup& setup = ctx.setup;
  const GameAssets& a = setup.assets;
  RegisterEndTemplates(w, setup);
  EndContent content = ReadEndContent(setup);
  RepairFaceIndex(*a.headIndex, static_cast<int>(content.heads.faces.size()));

  BuildAdPlacements(w, a);
  std::vector<MinigameData*> cards = CreateMinigameCards(w, content.minigames);

  // The hunger meter comes before any meter view, so it hears every view announce itself.
  GameObject* progression = w.CreateGameObject("Progression");
  auto* coins = progression->AddComponent<Coins>();
  coins->_coins = a.coins;
  coins->_coinValue = content.heads.coinValue;
  Hunger* hunger = AddHunger(*progression, a, content.heads);

  // Screens, above the gameplay screens: the minigame panel, the theme pop-up under the hunger
  // screen's queue, the hunger screen, the coin counter and the coins flying to it.
  GameObject& canvas = *ctx.canvas;
  MinigameUiHandler* minigameUi = BuildMinigameScreen(w, canvas, a, content.minigames, cards);
  ThemeUiHandler* theme = BuildThemeScreen(w, canvas, a.bus, a.levelNumber, content.themes);
  HungerUiHandler* hungerUi = BuildHungerScreen(w, canvas, a.bus, hunger, theme, a.headIndex, content.heads.faces);
  hunger->_hungerUiHandler = hungerUi;
  auto* panelOpener = canvas.AddComponent<MinigamePanelUiHandler>();
  panelOpener->_signalBus = a.bus;
  panelOpener->_minigameUiHandler = minigameUi;
  BuildCoinCounter(w, canvas, a, coins, content.heads);

  BuildEndPlatform(w, a, content.minigames, minigameUi, cards);
}

}  // namespace gobble
