#pragma once
// The real game scene for a test: booted with a temporary data folder, the privacy already
// accepted, stepped until the game scene is up. Objects are found shown or hidden.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "frontend/game.h"
#include "support/temp_dir.h"

namespace gobble::testing {

// Shown or hidden, the first object of that name at or under `root`.
inline GameObject* FindUnder(Transform& root, const std::string& name) {
  if (root.gameObject().name == name) return &root.gameObject();
  for (Transform* c : root.children())
    if (GameObject* found = FindUnder(*c, name)) return found;
  return nullptr;
}

// Options of a headless run of the shipped content, its data in `dir`.
inline GameOptions ShippedHeadless(const TempDir& dir) {
  GameOptions options;
  options.headless = true;
  options.dataDir = dir.path() / "data";
  options.contentDir = ShippedContent();
  return options;
}

// The game of `options`, booted; a boot that refuses is a test failure with the game's messages.
inline std::unique_ptr<Game> BootGame(const GameOptions& options) {
  auto game = std::make_unique<Game>(options);
  std::ostringstream err;
  if (!game->Boot(err)) ADD_FAILURE() << "the game did not boot: " << err.str();
  return game;
}

struct GameScene {
  static constexpr float kFrame = 1.0f / 60;
  TempDir dir{"scene"};
  std::unique_ptr<Game> game;

  explicit GameScene(int levelNumber = 0) {
    game = BootGame(ShippedHeadless(dir));
    game->prefs().SetInt("Privacy", 1);
    game->setup().assets.levelNumber->SetValue(levelNumber);
    for (int i = 0; i < 600 && !world().Find(kCanvas); ++i) game->Step(kFrame);
    EXPECT_NE(world().Find(kCanvas), nullptr) << "the game scene is up";
    game->Step(kFrame);
  }
  SignalBus& bus() { return *game->setup().assets.bus; }
  World& world() { return game->world(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) game->Step(kFrame);
  }
  // On the game canvas, shown or hidden.
  GameObject* Find(const std::string& name) {
    GameObject* canvas = world().Find(kCanvas);
    return canvas ? FindUnder(canvas->transform(), name) : nullptr;
  }

  static constexpr const char* kCanvas = "Game Canvas";
};

}  // namespace gobble::testing
