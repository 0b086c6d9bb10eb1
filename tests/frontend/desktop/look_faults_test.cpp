// The real game drawn offscreen at the moments a player looks at: the start prompt, gates on
// the way, the level's first frame, checked by where things are on screen (not exact pixels).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <nlohmann/json.hpp>

#include "frontend/autopilot.h"
#include "frontend/desktop/desktop_window.h"
#include "frontend/desktop/draw_lists.h"
#include "frontend/game.h"
#include "frontend/moment.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/prefs/file_prefs_store.h"
#include "platform/render/camera.h"
#include "platform/render/post_process.h"
#include "platform/render/material.h"
#include "platform/render/render_system.h"
#include "platform/render/renderers.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/end_names.h"
#include "scenes/game_setup.h"
#include "scenes/screens_part.h"
#include "scenes/stack_part.h"
#include "screens/stack_pop_ups.h"
#include "core/signals.h"
#include "head/head.h"
#include "stack/gate.h"
#include "stack/inventory.h"
#include "support/temp_dir.h"

namespace gobble {
namespace {

struct Px {
  int r, g, b;
};

Px At(const CapturedFrame& f, Vec2 p) {
  int x = std::clamp(static_cast<int>(p.x), 0, f.width - 1);
  int y = std::clamp(static_cast<int>(p.y), 0, f.height - 1);
  const uint8_t* c = f.At(x, y);
  return {c[0], c[1], c[2]};
}
bool Ink(Px c) { return c.r > 235 && c.g > 235 && c.b > 235; }
bool Beige(Px c) { return c.r > 150 && c.g > 130 && c.b > 90 && c.r > c.b + 25; }
bool Sky(Px c) { return c.b > 200 && c.r < c.b && c.g > 150; }

void CollectGates(const Transform& t, std::vector<Gate*>& out) {
  if (!t.gameObject().activeSelf()) return;
  if (auto* g = t.gameObject().GetComponent<Gate>()) out.push_back(g);
  for (const Transform* c : t.children()) CollectGates(*c, out);
}
std::vector<Gate*> Gates(World& world) {
  std::vector<Gate*> out;
  for (GameObject* root : world.Roots()) CollectGates(root->transform(), out);
  return out;
}

// The shipped game, with `first` as the first level of the run.
class LookTest : public ::testing::Test {
 protected:
  void Boot(const std::string& first = "", const std::filesystem::path& data = {}) {
    DesktopOptions o;
    o.offscreen = true;
    o.vsync = false;
    o.frameCap = 0;
    if (!window.isOpen() && !window.Open(o))
      GTEST_SKIP() << "SDL's offscreen video driver could not start (" << window.error()
                   << "); it needs Debian's libegl1, libegl-mesa0 and libgl1-mesa-dri";
    options.dataDir = data.empty() ? dir.path() / "data" : data;
    options.contentDir = testing::ShippedContent();
    if (!first.empty()) {
      options.contentDir = dir.path() / "content";
      testing::CopyShippedContent(options.contentDir);
      auto file = options.contentDir / "game.json";
      nlohmann::json j = nlohmann::json::parse(std::ifstream(file));
      auto& list = j["levels"]["templates"];
      nlohmann::json reordered = nlohmann::json::array({first});
      for (const auto& t : list)
        if (t != first) reordered.push_back(t);
      list = reordered;
      std::ofstream(file, std::ios::trunc) << j.dump(2);
      if (editContent) editContent(options.contentDir);
    }
    game = std::make_unique<Game>(options);
    std::ostringstream err;
    ASSERT_TRUE(game->Boot(err)) << err.str();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      autopilot.BeforeFrame(game->world());
      game->Step(1.0f / 60);
    }
  }
  // Plays until the moment comes (false when it does not within `limit` frames).
  bool PlayUntil(const std::string& moment, int limit = 6000) {
    MomentWatcher w(*game, moment);
    for (int i = 0; i < limit; ++i) {
      Frames(1);
      if (w.AfterFrame()) return true;
    }
    return false;
  }
  Vec2 OnScreen(Vec3 world) {
    Vec3 s = game->world().render().MainCamera()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // A world-space rectangle's bounds on screen.
  Rect OnScreen(const RectTransform& rect) {
    Vec3 corners[4];
    rect.GetWorldCorners(corners);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vec3 c : corners) {
      Vec2 p = OnScreen(c);
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
  }
  int InkIn(const CapturedFrame& f, Rect r) {
    int ink = 0;
    for (float x = r.xMin(); x < r.xMax(); x += 1)
      for (float y = r.yMin(); y < r.yMax(); y += 1) ink += Ink(At(f, {x, y}));
    return ink;
  }

  testing::TempDir dir{"look"};
  std::function<void(const std::filesystem::path&)> editContent;  // on the copy Boot(first) makes
  GameOptions options;
  std::unique_ptr<Game> game;
  Autopilot autopilot;
  DesktopWindow window;
};

TEST_F(LookTest, TheStartPromptIsOneLineAndLeavesWithTheFirstDrag) {
  Boot();
  ASSERT_TRUE(PlayUntil("start"));
  Frames(2);
  GameObject* hint = game->world().Find("Start Hint");
  ASSERT_NE(hint, nullptr);
  Rect r = hint->GetComponent<RectTransform>()->WorldRect();
  float fontSize = hint->GetComponent<Text>()->fontSize;
  // Right of the coin counter, a rectangle's height above and below the prompt's.
  Rect around(170, r.y - r.height, r.xMax() - 170, r.height * 3);
  CapturedFrame start = window.Capture(game->world());
  int top = -1, bottom = 1 << 20;
  for (float y = around.yMin(); y < around.yMax(); y += 1)
    for (float x = around.xMin(); x < around.xMax(); x += 1)
      if (Ink(At(start, {x, y}))) top = std::max(top, static_cast<int>(y)), bottom = std::min(bottom, static_cast<int>(y));
  ASSERT_GE(top, 0) << "the prompt is drawn";
  EXPECT_LT(top - bottom, fontSize * 1.5f) << "\"HOLD & DRAG TO PLAY\" on one line, not wrapped";

  // The autopilot's finger goes down and stays down steering: the run is on.
  ASSERT_TRUE(PlayUntil("run"));
  Frames(60);
  CapturedFrame running = window.Capture(game->world());
  EXPECT_LT(InkIn(running, around), 20) << "no prompt over the run";
}

TEST_F(LookTest, TheTrackStartsBelowTheScreenNotInTheSky) {
  Boot();
  ASSERT_TRUE(PlayUntil("start"));
  Frames(2);
  CapturedFrame f = window.Capture(game->world());
  for (float x : {200.0f, 270.0f, 340.0f}) {
    Px c = At(f, {x, 4});
    EXPECT_TRUE(Beige(c) && !Sky(c)) << "bottom of the screen at x " << x << ": " << c.r << "," << c.g << "," << c.b;
  }
}

TEST_F(LookTest, GatesCarryTheirNumberAndShowTheTrackThroughTheirGlass) {
  Boot("StackGates");
  ASSERT_TRUE(PlayUntil("run"));
  World& world = game->world();
  // Run on until a gate stands 12 to 30 units ahead of the player, in the middle of the view.
  Gate* seen = nullptr;
  for (int i = 0; i < 3000 && !seen; ++i) {
    Frames(1);
    for (Gate* g : Gates(world)) {
      Vec3 p = g->transform().position();
      if (p.z > 12 && p.z < 30 && std::fabs(p.x) < 1.5f) seen = g;
    }
  }
  ASSERT_NE(seen, nullptr) << "the level's gates came into view";
  CapturedFrame f = window.Capture(world);

  // The label: white ink around the middle of the panel's upper half.
  const auto* box = seen->gameObject().GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  float height = box->size().y;
  Vec3 base = seen->transform().position();
  Vec2 label = OnScreen(base + Vec3{0, height * 0.6f, 0});
  Vec2 edge = OnScreen(base + Vec3{box->size().x * 0.4f, height * 0.6f, 0});
  float half = std::max(8.0f, std::fabs(edge.x - label.x));
  Rect around(label.x - half, label.y - half * 0.5f, half * 2, half);
  int ink = InkIn(f, around);
  Transform* text = seen->transform().Find("Gate Label");
  ASSERT_NE(text, nullptr) << "\"" << seen->gameObject().name << "\" has a label";
  text->gameObject().SetActive(false);
  int without = InkIn(window.Capture(world), around);
  text->gameObject().SetActive(true);
  EXPECT_GT(ink, without + 25) << "\"" << seen->gameObject().name << "\" shows its number";

  // Glass: the same frame with the panels made opaque looks different low on the panel.
  Vec2 low = OnScreen(base + Vec3{box->size().x * 0.25f, height * 0.15f, 0});
  Px seeThrough = At(f, low);
  for (const char* name : {"Gate Gain", "Gate Loss"})
    if (auto* m = dynamic_cast<Material*>(world.FindAsset(name))) m->SetTransparent(false);
  Px opaque = At(window.Capture(world), low);
  int diff = std::abs(seeThrough.r - opaque.r) + std::abs(seeThrough.g - opaque.g) + std::abs(seeThrough.b - opaque.b);
  EXPECT_GT(diff, 40) << "the gate is see-through: " << seeThrough.r << "," << seeThrough.g << "," << seeThrough.b << " vs opaque "
                      << opaque.r << "," << opaque.g << "," << opaque.b;
}

// From the first sight of a gate to the runner, its number is never behind the top bar (level,
// progress, coins, buttons): the choice can be read while there is time to steer.
TEST_F(LookTest, GateNumbersStayBelowTheTopBarFromFarAway) {
  Boot("StackGates");
  ASSERT_TRUE(PlayUntil("run"));
  World& world = game->world();
  std::vector<Rect> bar;
  for (const char* name : {"Level Text", "Level Progress", "Restart Button", "Settings Button", end_names::kCoinCounter})
    if (GameObject* g = world.Find(name)) bar.push_back(g->GetComponent<RectTransform>()->WorldRect());
  ASSERT_GE(bar.size(), 3u) << "the top bar is up";
  const float height = static_cast<float>(window.Capture(world).height);
  int seen = 0, far = 0;
  for (int i = 0; i < 1500; ++i) {
    Frames(1);
    for (Gate* g : Gates(world)) {
      Transform* label = g->transform().Find("Gate Label");
      if (!label || !label->gameObject().activeInHierarchy()) continue;
      Vec3 at = label->position();
      if (at.z < 2 || at.z > 100) continue;  // past the runner, or lost in the fog
      Vec2 p = OnScreen(at);
      if (p.y < 0 || p.y > height) continue;
      ++seen;
      far += at.z > 40;
      for (const Rect& r : bar)
        ASSERT_FALSE(r.Contains(p)) << "\"" << g->gameObject().name << "\" " << at.z << " units ahead shows its number at " << p.x << ","
                                    << p.y << " under the top bar";
    }
  }
  EXPECT_GT(seen, 100);
  EXPECT_GT(far, 10) << "gates were looked at from far away too";
}

// A tall stack stands between the camera and the gate the runner is about to go through: the
// gate's number still reads, as much of it as with the stack and the runner out of the way.
TEST_F(LookTest, ANearGatesNumberReadsOverATallStack) {
  Boot("StackGates");
  ASSERT_TRUE(PlayUntil("run"));
  World& world = game->world();
  GameObject* stack = world.Find(stack_names::kStackRoot);
  GameObject* model = world.Find("Player Model");
  ASSERT_NE(stack, nullptr);
  ASSERT_NE(model, nullptr);
  Inventory* inventory = game->setup().assets.inventory;
  ASSERT_NE(inventory, nullptr);
  // Label ink: white that is there with the label and not without it, inside the label's box.
  auto labelInk = [&](Transform& label, const Rect& box) {
    int with = InkIn(window.Capture(world), box);
    label.gameObject().SetActive(false);
    int without = InkIn(window.Capture(world), box);
    label.gameObject().SetActive(true);
    return with - without;
  };
  int checked = 0;
  float worst = 1;
  std::string worstAt;
  MomentWatcher finish(*game, "finish");
  for (int i = 0; i < 3000 && !finish.AfterFrame(); ++i) {
    Frames(1);
    if (i % 5 != 0 || inventory->Value().Count() < 10) continue;
    for (Gate* g : Gates(world)) {
      Transform* label = g->transform().Find("Gate Label");
      if (!label || !label->gameObject().activeInHierarchy()) continue;
      const float ahead = label->position().z;
      if (ahead < 2.5f || ahead > 7) continue;  // close enough for the stack to stand in front of it
      const Rect box = OnScreen(*label->gameObject().GetComponent<RectTransform>());
      const int shown = labelInk(*label, box);
      stack->SetActive(false);
      model->SetActive(false);
      const int clear = labelInk(*label, box);
      stack->SetActive(true);
      model->SetActive(true);
      ASSERT_GT(clear, 100) << "\"" << g->gameObject().name << "\" " << ahead << " units ahead shows its number";
      ++checked;
      const float part = static_cast<float>(shown) / static_cast<float>(clear);
      if (part < worst) {
        worst = part;
        worstAt = "\"" + g->gameObject().name + "\" " + std::to_string(ahead) + " units ahead, behind a stack of " +
                  std::to_string(inventory->Value().Count()) + ": " + std::to_string(shown) + " of " + std::to_string(clear);
      }
    }
  }
  EXPECT_GE(checked, 15) << "gates came up close behind a tall stack";
  EXPECT_GT(worst, 0.85f) << "the least of a near gate's number shown: " << worstAt << " pixels";
}

TEST_F(LookTest, TheRewardScreenShowsWithoutTheMinigamesPromptAndBarUnderIt) {
  Boot();
  ASSERT_TRUE(PlayUntil("minigame-cannon"));
  bool prompted = false;
  for (int i = 0; i < 1200 && !prompted; ++i) {
    Frames(1);
    prompted = game->world().Find(end_names::kTapHint) != nullptr;
  }
  ASSERT_TRUE(prompted) << "\"TAP TO SHOOT!\" showed during the minigame";
  ASSERT_TRUE(PlayUntil("hunger"));
  Frames(5);
  EXPECT_EQ(game->world().Find(end_names::kTapHint), nullptr) << "\"TAP TO SHOOT!\" under the reward screen";
  EXPECT_EQ(game->world().Find(end_names::kAmmoBar), nullptr) << "the power bar under the reward screen";
}

// The runner carries the burger in front of its chest: seen from the camera, the bottom bun of
// a grown stack stands clear of the runner's body instead of behind it.
TEST_F(LookTest, TheCameraLooksOverTheRunnerAtTheWholeBurger) {
  Boot();
  ASSERT_TRUE(PlayUntil("stack:4"));
  Frames(20);
  World& world = game->world();
  GameObject* base = world.Find(stack_names::kBurgerBase);
  GameObject* model = world.Find("Player Model");
  ASSERT_NE(base, nullptr);
  ASSERT_NE(model, nullptr);
  CapturedFrame f = window.Capture(world);
  Vec2 bun = OnScreen(base->transform().position());
  Px c = At(f, bun);
  EXPECT_FALSE(c.b > c.r + 40 && c.b > 150) << "the runner's blue body covers the bottom bun at " << bun.x << "," << bun.y << ": " << c.r
                                            << "," << c.g << "," << c.b;
  // Without the runner's body the pixel stays what it was: nothing of the body was in front.
  model->SetActive(false);
  Px bare = At(window.Capture(world), bun);
  model->SetActive(true);
  EXPECT_LT(std::abs(bare.r - c.r) + std::abs(bare.g - c.g) + std::abs(bare.b - c.b), 40);
  // And the runner stands in the lower part of the screen with room for a tall stack above.
  Vec2 feet = OnScreen(model->transform().position());
  EXPECT_GT(feet.y, f.height * 0.08f);
  EXPECT_LT(feet.y, f.height * 0.4f);
}

// A poison vial bends the window's picture (ghost, colour split, swim, dark corners) and the
// picture comes back unchanged once the effect has faded.
TEST_F(LookTest, APoisonVialDistortsThePictureAndItFadesBack) {
  Boot();
  ASSERT_TRUE(PlayUntil("run"));
  Frames(30);
  World& world = game->world();
  Camera* cam = world.render().MainCamera();
  ASSERT_NE(cam, nullptr);
  auto differing = [&](const CapturedFrame& a, const CapturedFrame& b) {
    int n = 0;
    for (int y = 0; y < a.height; y += 6)
      for (int x = 0; x < a.width; x += 6) {
        Px p = At(a, {float(x), float(y)}), q = At(b, {float(x), float(y)});
        n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30;
      }
    return n;
  };
  // The same frame with the camera's screen effects switched off, for comparison.
  auto withoutEffects = [&] {
    std::vector<PostProcessEffect*> effects = cam->gameObject().GetComponents<PostProcessEffect>();
    for (PostProcessEffect* e : effects) e->SetEnabled(false);
    CapturedFrame plain = window.Capture(world);
    for (PostProcessEffect* e : effects) e->SetEnabled(true);
    return plain;
  };
  game->setup().assets.bus->Fire(PoisonVialSignal());
  Frames(50);  // past the fade-in
  CapturedFrame drunk = window.Capture(world);
  CapturedFrame plain = withoutEffects();
  const int swum = differing(drunk, plain);
  EXPECT_GT(swum, 1000) << "the picture swims and doubles";
  Px corner = At(drunk, {4, 480}), plainCorner = At(plain, {4, 480});
  EXPECT_LT(corner.r + corner.g + corner.b, plainCorner.r + plainCorner.g + plainCorner.b - 60) << "the edges darken";

  Frames(60 * 6);
  // Only the edges the multisampled picture smooths differently are left.
  CapturedFrame faded = window.Capture(world), fadedPlain = withoutEffects();
  EXPECT_LT(differing(faded, fadedPlain), swum / 4) << "faded out: the picture is unchanged again";
  Px back = At(faded, {4, 480}), backPlain = At(fadedPlain, {4, 480});
  EXPECT_NEAR(back.r + back.g + back.b, backPlain.r + backPlain.g + backPlain.b, 20) << "the edges are bright again";
}

// Levels a theme apart are dressed differently: the road, its sides and the sky behind it.
TEST_F(LookTest, EachThemeDressesItsLevelsDifferently) {
  struct Look {
    int level;
    Px road, sky;
  };
  std::vector<Look> looks;
  for (int level : {0, 5, 10, 15}) {
    testing::TempDir data("look-theme");
    {
      FilePrefsStore prefs(data.path() / "prefs.json");
      prefs.SetInt("LevelNumber", level);
      ASSERT_TRUE(prefs.Save());
    }
    game.reset();
    Boot("", data.path());
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(PlayUntil("run"));
    Frames(30);
    CapturedFrame f = window.Capture(game->world());
    auto mean = [&](Rect r) {
      long n = 0, red = 0, green = 0, blue = 0;
      for (float x = r.xMin(); x < r.xMax(); x += 3)
        for (float y = r.yMin(); y < r.yMax(); y += 3) {
          Px c = At(f, {x, y});
          red += c.r, green += c.g, blue += c.b, ++n;
        }
      return Px{static_cast<int>(red / n), static_cast<int>(green / n), static_cast<int>(blue / n)};
    };
    // The road a little ahead of the runner, beside the stack; the sky under the top bar.
    Vec2 road = OnScreen({-1.6f, 0.05f, 5});
    looks.push_back({level, mean(Rect(road.x - 20, road.y - 20, 40, 40)), mean(Rect(20, f.height - 330, f.width - 40, 40))});
  }
  auto far = [](Px a, Px b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30; };
  for (size_t i = 0; i < looks.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      EXPECT_TRUE(far(looks[i].road, looks[j].road) || far(looks[i].sky, looks[j].sky))
          << "levels " << looks[j].level << " and " << looks[i].level << " look alike: road " << looks[j].road.r << ","
          << looks[j].road.g << "," << looks[j].road.b << " vs " << looks[i].road.r << "," << looks[i].road.g << "," << looks[i].road.b
          << ", sky " << looks[j].sky.r << "," << looks[j].sky.g << "," << looks[j].sky.b << " vs " << looks[i].sky.r << ","
          << looks[i].sky.g << "," << looks[i].sky.b;
}

// The finish arch stands on its posts while the runner comes up to it, and once the level is
// over it no longer hangs across the view of the head and the cannon.
TEST_F(LookTest, TheFinishArchStandsOnPostsAndLeavesTheEndView) {
  Boot();
  ASSERT_TRUE(PlayUntil("run"));
  World& world = game->world();
  GameObject* arch = nullptr;
  for (int i = 0; i < 6000; ++i) {
    Frames(1);
    arch = world.Find("Finish Arch");
    if (arch && arch->transform().position().z > 8 && arch->transform().position().z < 20) break;
    arch = nullptr;
  }
  ASSERT_NE(arch, nullptr) << "the finish line came into view";
  // Something changes on screen where an object is drawn when it is hidden.
  auto drawnAt = [&](GameObject& object, Vec3 point) {
    Px shown = At(window.Capture(world), OnScreen(point));
    object.SetActive(false);
    Px gone = At(window.Capture(world), OnScreen(point));
    object.SetActive(true);
    return std::abs(shown.r - gone.r) + std::abs(shown.g - gone.g) + std::abs(shown.b - gone.b) > 40;
  };
  int posts = 0;
  for (const Transform* part : arch->transform().parent()->children())
    if (part->gameObject().name == "Finish Post") {
      ++posts;
      Vec3 p = part->position();
      for (float y : {0.4f, 1.7f, 2.8f})
        EXPECT_TRUE(drawnAt(const_cast<GameObject&>(part->gameObject()), {p.x, y, p.z})) << "a post holds the arch at height " << y;
    }
  EXPECT_EQ(posts, 2);
  EXPECT_TRUE(drawnAt(*arch, arch->transform().position())) << "the arch is drawn on the way";

  ASSERT_TRUE(PlayUntil("minigame-cannon"));
  Frames(90);
  arch = world.Find("Finish Arch");
  ASSERT_NE(arch, nullptr);
  std::vector<GameObject*> standing;
  for (const Transform* part : arch->transform().parent()->children())
    if (part->gameObject().name == "Finish Arch" || part->gameObject().name == "Finish Post")
      standing.push_back(const_cast<GameObject*>(&part->gameObject()));
  CapturedFrame with = window.Capture(world);
  for (GameObject* g : standing) g->SetActive(false);
  CapturedFrame without = window.Capture(world);
  for (GameObject* g : standing) g->SetActive(true);
  int differ = 0;
  for (int y = 0; y < with.height; y += 4)
    for (int x = 0; x < with.width; x += 4) {
      Px p = At(with, {float(x), float(y)}), q = At(without, {float(x), float(y)});
      differ += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 40;
    }
  EXPECT_LT(differ, 20) << "the finish line covers " << differ << " sample points of the cannon's view";
}

// The theme card is a view of the theme, not a drawing: its road and the ground beside it have
// the colours the theme's level shows, and two themes' cards differ as their levels do.
TEST_F(LookTest, TheThemeCardShowsTheThemesOwnRoadAndGround) {
  struct Seen {
    int level;
    Px road, ground, cardRoad, cardGround;
  };
  std::vector<Seen> seen;
  for (int level : {0, 10}) {
    testing::TempDir data("look-card");
    {
      FilePrefsStore prefs(data.path() / "prefs.json");
      prefs.SetInt("LevelNumber", level);
      ASSERT_TRUE(prefs.Save());
    }
    game.reset();
    Boot("", data.path());
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(PlayUntil("run"));
    Frames(30);
    World& world = game->world();
    auto mean = [](const CapturedFrame& f, Vec2 at, float half) {
      long n = 0, red = 0, green = 0, blue = 0;
      for (float x = at.x - half; x <= at.x + half; x += 2)
        for (float y = at.y - half; y <= at.y + half; y += 2) {
          Px c = At(f, {x, y});
          red += c.r, green += c.g, blue += c.b, ++n;
        }
      return Px{static_cast<int>(red / n), static_cast<int>(green / n), static_cast<int>(blue / n)};
    };
    Seen s{level, {}, {}, {}, {}};
    CapturedFrame run = window.Capture(world);
    s.road = mean(run, OnScreen({-1.6f, 0.05f, 5}), 16);
    s.ground = mean(run, OnScreen({-7, -5.8f, 12}), 8);

    // The card, shown over the running level (it presents the theme of the stored level number).
    GameObject* canvas = world.Find("Game Canvas");
    ASSERT_NE(canvas, nullptr);
    Transform* screen = canvas->transform().Find(end_names::kThemeScreen);
    ASSERT_NE(screen, nullptr);
    screen->gameObject().SetActive(true);
    Frames(30);
    GameObject* eye = world.Find("Theme Preview Camera");
    ASSERT_NE(eye, nullptr) << "the card has a picture of its own";
    Camera* preview = eye->GetComponent<Camera>();
    Vec3 stage = eye->transform().parent()->position();
    auto onCard = [&](Vec3 local) {
      Vec3 p = preview->WorldToScreenPoint(stage + local);
      return Vec2{p.x, p.y};
    };
    CapturedFrame card = window.Capture(world);
    s.cardRoad = mean(card, onCard({-1.6f, 0, 6}), 3);
    s.cardGround = mean(card, onCard({-12, -5.8f, 22}), 3);  // seen past the road's edge
    seen.push_back(s);
  }
  auto gap = [](Px a, Px b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); };
  auto text = [](Px c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); };
  for (size_t i = 0; i < seen.size(); ++i) {
    const Seen& own = seen[i];
    const Seen& other = seen[1 - i];
    EXPECT_LT(gap(own.cardRoad, own.road), 70) << "level " << own.level << ": card road " << text(own.cardRoad) << ", level road "
                                               << text(own.road);
    EXPECT_LT(gap(own.cardGround, own.ground), 70)
        << "level " << own.level << ": card ground " << text(own.cardGround) << ", level ground " << text(own.ground);
    EXPECT_LT(gap(own.cardRoad, own.road), gap(own.cardRoad, other.road));
    EXPECT_LT(gap(own.cardGround, own.ground), gap(own.cardGround, other.ground));
  }
  EXPECT_GT(gap(seen[0].cardRoad, seen[1].cardRoad), 60) << "the two cards' roads differ";
  EXPECT_GT(gap(seen[0].cardGround, seen[1].cardGround), 60) << "the two cards' grounds differ";
}

// On the rocket ride, speed lines stream past the runner as streaks that read over the pale sky
// road: a good share of the picture changes with them, in long thin marks rather than dots.
TEST_F(LookTest, SpeedLinesStreakPastTheRocketRide) {
  editContent = [](const std::filesystem::path& content) {
    auto file = content / "levels" / "StackPickups.json";
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    std::string s = text.str();
    const std::string offered = R"("powerUps": ["Rocket", "Purifier"])";
    size_t at = s.find(offered);
    ASSERT_NE(at, std::string::npos);
    s.replace(at, offered.size(), R"("powerUps": ["Rocket"])");
    std::ofstream(file, std::ios::trunc) << s;
  };
  Boot("StackPickups");
  ASSERT_TRUE(PlayUntil("rocket")) << "the autopilot takes the rocket";
  World& world = game->world();
  GameObject* lines = nullptr;
  for (int i = 0; i < 900 && !lines; ++i) {
    Frames(1);
    lines = world.Find("Windlines Speedy");
  }
  ASSERT_NE(lines, nullptr) << "speed lines start once the rocket is up";
  Frames(40);
  CapturedFrame with = window.Capture(world);
  lines->SetActive(false);
  CapturedFrame without = window.Capture(world);
  lines->SetActive(true);
  // Marked pixels, and how many of them continue a mark along a line of pixels (a streak's body).
  std::vector<uint8_t> marked(static_cast<size_t>(with.width * with.height), 0);
  int marks = 0;
  for (int y = 0; y < with.height; ++y)
    for (int x = 0; x < with.width; ++x) {
      Px p = At(with, {float(x), float(y)}), q = At(without, {float(x), float(y)});
      if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60) marked[static_cast<size_t>(y * with.width + x)] = 1, ++marks;
    }
  int long_ = 0;
  auto on = [&](int x, int y) { return x >= 0 && y >= 0 && x < with.width && y < with.height && marked[static_cast<size_t>(y * with.width + x)]; };
  for (int y = 0; y < with.height; ++y)
    for (int x = 0; x < with.width; ++x) {
      if (!on(x, y)) continue;
      // Six pixels on in a row in one of the directions a streak can take.
      for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}, {1, 1}, {1, -1}, {1, 2}, {2, 1}, {1, -2}, {2, -1}}) {
        int run = 1;
        while (run < 6 && on(x + dx * run, y + dy * run)) ++run;
        if (run == 6) {
          ++long_;
          break;
        }
      }
    }
  EXPECT_GT(marks, 1500) << "the speed lines show over the ride";
  EXPECT_GT(long_, marks / 4) << "as streaks: " << long_ << " of " << marks << " marked pixels start a run of six";
}

// What the stack gains and loses rises over it as "+N" / "-N" beside the burger's top, the runner
// squashes on a gain, and nothing pops while the cannon feeds the stack away.
TEST_F(LookTest, GainsAndLossesPopUpBesideTheStackOnlyDuringTheRun) {
  Boot("StackGates");
  ASSERT_TRUE(PlayUntil("run"));
  World& world = game->world();
  GameObject* layer = world.Find(screen_names::kStackPopUps);
  ASSERT_NE(layer, nullptr);
  auto* pops = layer->GetComponent<StackPopUps>();
  ASSERT_NE(pops, nullptr);
  GameObject* model = world.Find("Player Model");
  ASSERT_NE(model, nullptr);
  const float restY = model->transform().localScale().y;
  bool gained = false, lost = false, squashed = false;
  for (int i = 0; i < 3000 && !(gained && lost); ++i) {
    std::string before = pops->Newest();
    int showing = pops->Showing();
    Frames(1);
    if (pops->Showing() <= showing && pops->Newest() == before) continue;
    const std::string shown = pops->Newest();
    ASSERT_GE(shown.size(), 2u);
    if (shown[0] == '+' && !gained) {
      gained = true;
      squashed = model->transform().localScale().y < restY - 0.01f;
      // Beside the burger's top, in its colour: green ink there that is not there without it.
      GameObject* text = nullptr;
      for (Transform* c : layer->transform().children())
        if (c->gameObject().activeSelf()) text = &c->gameObject();
      ASSERT_NE(text, nullptr);
      Frames(3);
      Rect r = text->GetComponent<RectTransform>()->WorldRect();
      Vec2 runner = OnScreen(model->transform().position());
      EXPECT_GT(r.center().y, runner.y) << "over the runner";
      EXPECT_LT(std::fabs(r.center().x - runner.x), 160) << "beside the stack";
      auto green = [&](const CapturedFrame& f) {
        int n = 0;
        for (float x = r.xMin(); x < r.xMax(); x += 2)
          for (float y = r.yMin(); y < r.yMax(); y += 2) {
            Px c = At(f, {x, y});
            n += c.g > 200 && c.g > c.r + 60 && c.g > c.b + 80;
          }
        return n;
      };
      const int with = green(window.Capture(world));
      text->SetActive(false);
      const int without = green(window.Capture(world));
      text->SetActive(true);
      EXPECT_GT(with, without + 20) << "\"" << shown << "\" is drawn";
    }
    if (shown[0] == '-') lost = true;
  }
  EXPECT_TRUE(gained) << "a gain popped up";
  EXPECT_TRUE(lost) << "a loss popped up";
  EXPECT_TRUE(squashed) << "the runner squashes on a gain";

  ASSERT_TRUE(PlayUntil("minigame-cannon"));
  Frames(30);
  const std::string last = pops->Newest();
  for (int i = 0; i < 240; ++i) {
    Frames(1);
    ASSERT_EQ(pops->Showing(), 0) << "no pop-ups while the cannon feeds the head";
  }
  EXPECT_EQ(pops->Newest(), last);
  EXPECT_NEAR(model->transform().localScale().y, restY, 1e-4f) << "back at rest";
}

// A pickup's "+1" rises from beside the burger's top, which is where a gate the runner is about
// to take shows its number: the number must read as well with the pop-ups as without them.
TEST_F(LookTest, PopUpsMakeWayForANearGatesNumber) {
  Boot("StackGates");
  ASSERT_TRUE(PlayUntil("run"));
  World& world = game->world();
  GameObject* layer = world.Find(screen_names::kStackPopUps);
  ASSERT_NE(layer, nullptr);
  Camera* camera = world.render().MainCamera();
  int overlapped = 0;
  float worst = 1;
  std::string worstAt;
  MomentWatcher finish(*game, "finish");
  for (int i = 0; i < 3000 && !finish.AfterFrame(); ++i) {
    Frames(1);
    std::vector<Rect> pops;
    for (Transform* c : layer->transform().children())
      if (c->gameObject().activeSelf()) pops.push_back(c->gameObject().GetComponent<RectTransform>()->WorldRect());
    if (pops.empty()) continue;
    for (Gate* g : Gates(world)) {
      Transform* label = g->transform().Find("Gate Label");
      if (!label || !label->gameObject().activeInHierarchy()) continue;
      const float ahead = camera->WorldToScreenPoint(label->position()).z;
      if (ahead <= 0 || ahead >= kLabelOverSceneDepth) continue;
      const Rect box = OnScreen(*label->gameObject().GetComponent<RectTransform>());
      if (std::none_of(pops.begin(), pops.end(), [&](const Rect& p) { return p.Overlaps(box); })) continue;
      if (overlapped++ % 10 != 0) continue;  // every tenth such frame: pictures are dear
      const int with = InkIn(window.Capture(world), box);
      layer->SetActive(false);
      const int without = InkIn(window.Capture(world), box);
      layer->SetActive(true);
      if (without < 50) continue;  // the number is not in view (behind the stack's edge, say)
      const float part = static_cast<float>(with) / static_cast<float>(without);
      if (part < worst) {
        worst = part;
        worstAt = "\"" + g->gameObject().name + "\" " + std::to_string(ahead) + " units ahead: " + std::to_string(with) +
                  " of " + std::to_string(without);
      }
    }
  }
  EXPECT_GE(overlapped, 20) << "pop-ups rose where a near gate showed its number";
  EXPECT_GT(worst, 0.95f) << "the least of a near gate's number left by the pop-ups: " << worstAt << " pixels";
}

// The runner is a figure, not a capsule: a face on its front, legs drawn below the body that
// stand still on the start screen and swing in turn while it runs.
TEST_F(LookTest, TheRunnerIsAFigureWhoseLegsSwingOnlyWhileItRuns) {
  Boot();
  ASSERT_TRUE(PlayUntil("start"));
  Frames(2);
  World& world = game->world();
  GameObject* model = world.Find("Player Model");
  ASSERT_NE(model, nullptr);
  std::vector<Transform*> hips;
  int eyes = 0;
  float front = -1e9f;
  for (Transform* c : model->transform().children()) {
    if (c->gameObject().name == "Runner Hip") hips.push_back(c);
    if (c->gameObject().name == "Runner Eye") ++eyes, front = std::max(front, c->position().z);
  }
  ASSERT_EQ(hips.size(), 2u);
  EXPECT_EQ(eyes, 2);
  EXPECT_GT(front, model->transform().position().z + 0.2f) << "the face looks the way it runs";
  auto tilt = [](const Transform* t) { return t->forward().y; };
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    ASSERT_NEAR(tilt(hips[0]), 0, 0.02f) << "standing still before the run";
  }
  // The legs are drawn: hiding them changes the picture under the body.
  Vec3 foot = hips[0]->position() + Vec3{0, -0.35f, 0};
  Px shown = At(window.Capture(world), OnScreen(foot));
  for (Transform* h : hips) h->gameObject().SetActive(false);
  Px gone = At(window.Capture(world), OnScreen(foot));
  for (Transform* h : hips) h->gameObject().SetActive(true);
  EXPECT_GT(std::abs(shown.r - gone.r) + std::abs(shown.g - gone.g) + std::abs(shown.b - gone.b), 40) << "a leg under the body";

  ASSERT_TRUE(PlayUntil("run"));
  Frames(60);
  float low = 1, high = -1;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    low = std::min(low, tilt(hips[0]));
    high = std::max(high, tilt(hips[0]));
    EXPECT_NEAR(tilt(hips[0]), -tilt(hips[1]), 0.02f) << "the legs swing in turn";
  }
  EXPECT_LT(low, -0.2f);
  EXPECT_GT(high, 0.2f);
}

// A full hunger meter unlocks a face, and the screen reveals it: the new face itself, large in
// the middle, growing in, over a card the level behind does not show through, clear of the
// title above and the buttons below.
TEST_F(LookTest, TheNewFaceIsRevealedLargeClearOfTheTitleAndButtons) {
  testing::TempDir data("look-face");
  {
    FilePrefsStore prefs(data.path() / "prefs.json");
    prefs.SetFloat("Hunger", 0.9f);  // the first meal fills it
    ASSERT_TRUE(prefs.Save());
  }
  Boot("", data.path());
  if (HasFatalFailure() || IsSkipped()) return;
  ASSERT_TRUE(PlayUntil("face", 20000));
  World& world = game->world();
  const int index = game->setup().assets.headIndex->Value();
  nlohmann::json heads = nlohmann::json::parse(std::ifstream(testing::ShippedContent() / "heads.json"));
  const std::string name = heads["faces"]["list"][static_cast<size_t>(index)]["name"];
  // Every head of the new face, wherever it stands, and where on screen hiding them changes the
  // picture.
  auto faceHeads = [&] {
    std::vector<GameObject*> out;
    std::function<void(Transform&)> walk = [&](Transform& t) {
      const std::string& n = t.gameObject().name;
      if (n == "Clean Face " + name || n == "Eating Head " + name) out.push_back(&t.gameObject());
      for (Transform* c : t.children()) walk(*c);
    };
    for (GameObject* root : world.Roots()) walk(root->transform());
    return out;
  };
  struct Seen {
    int area = 0;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  };
  auto faceOnScreen = [&] {
    CapturedFrame with = window.Capture(world);
    std::vector<GameObject*> shown;
    for (GameObject* h : faceHeads())
      if (h->activeSelf()) shown.push_back(h), h->SetActive(false);
    CapturedFrame without = window.Capture(world);
    for (GameObject* h : shown) h->SetActive(true);
    Seen s;
    for (int y = 0; y < with.height; ++y)
      for (int x = 0; x < with.width; ++x) {
        Px p = At(with, {float(x), float(y)}), q = At(without, {float(x), float(y)});
        if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) <= 40) continue;
        ++s.area;
        s.x0 = std::min(s.x0, float(x)), s.y0 = std::min(s.y0, float(y)), s.x1 = std::max(s.x1, float(x)), s.y1 = std::max(s.y1, float(y));
      }
    return s;
  };
  // From here on nobody presses anything: the reveal stays up.
  auto still = [&](int n) {
    for (int i = 0; i < n; ++i) game->Step(1.0f / 60);
  };
  still(2);
  const Seen early = faceOnScreen();
  still(60);
  const Seen face = faceOnScreen();
  const CapturedFrame shot = window.Capture(world);
  EXPECT_GT(face.area, shot.width * shot.height / 14) << "\"" << name << "\" is shown large: " << face.area << " pixels";
  EXPECT_LT(early.area, face.area / 2) << "it grows in";
  const float cx = (face.x0 + face.x1) * 0.5f, cy = (face.y0 + face.y1) * 0.5f;
  EXPECT_NEAR(cx, shot.width * 0.5f, shot.width * 0.1f) << "in the middle";
  EXPECT_NEAR(cy, shot.height * 0.5f, shot.height * 0.15f) << "in the middle";
  const Rect box(face.x0, face.y0, face.x1 - face.x0, face.y1 - face.y0);
  int others = 0;
  for (const char* n : {end_names::kClaimButton, end_names::kContinueButton, end_names::kExtraButton, "New Face Text", "Hunger Label",
                        end_names::kCoinCounter}) {
    GameObject* g = world.Find(n);
    if (!g || !g->activeInHierarchy()) continue;
    ++others;
    Rect r = g->GetComponent<RectTransform>()->WorldRect();
    const bool overlaps = r.xMin() < box.xMax() && box.xMin() < r.xMax() && r.yMin() < box.yMax() && box.yMin() < r.yMax();
    EXPECT_FALSE(overlaps) << "\"" << n << "\" at " << r.x << "," << r.y << " " << r.width << "x" << r.height
                                  << " overlaps the face at " << box.x << "," << box.y << " " << box.width << "x" << box.height;
  }
  EXPECT_GE(others, 3) << "the title and the buttons are up";
  // The level's end set behind the screen does not show through around the face.
  GameObject* platform = world.Find(end_names::kEndPlatform);
  ASSERT_NE(platform, nullptr);
  platform->SetActive(false);
  const CapturedFrame bare = window.Capture(world);
  platform->SetActive(true);
  int through = 0, looked = 0;
  for (float y = box.yMin(); y < box.yMax(); y += 2)
    for (float x = box.xMin(); x < box.xMax(); x += 2) {
      Px p = At(shot, {x, y}), q = At(bare, {x, y});
      ++looked;
      through += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30;
    }
  EXPECT_LT(through, looked / 50) << through << " of " << looked << " points around the face show the level behind";
}

// The catch lifts its set over the world; the eating head sitting in it comes up with it instead of
// staying behind the set's wall.
TEST_F(LookTest, TheCatchShowsTheHeadInFrontOfItsWall) {
  Boot();
  if (HasFatalFailure() || IsSkipped()) return;
  ASSERT_TRUE(PlayUntil("minigame-catch", 60000)) << "the autopilot picks the catch once it is offered";
  Frames(120);
  World& world = game->world();
  Head* head = nullptr;
  for (GameObject* root : world.Roots())
    if (!head) head = root->GetComponentInChildren<Head>();
  ASSERT_NE(head, nullptr);
  CapturedFrame f = window.Capture(world);
  Vec2 at = OnScreen(head->transform().position());
  Px shown = At(f, at);
  head->gameObject().SetActive(false);
  Px gone = At(window.Capture(world), at);
  head->gameObject().SetActive(true);
  EXPECT_GT(std::abs(shown.r - gone.r) + std::abs(shown.g - gone.g) + std::abs(shown.b - gone.b), 40)
      << "the head is drawn at " << at.x << "," << at.y << ": " << shown.r << "," << shown.g << "," << shown.b;
}

}  // namespace
}  // namespace gobble
