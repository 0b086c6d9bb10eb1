// The autopilot's eyes answer from one walk per frame: the answers must be World::Find's, and a
// new frame must see what changed.
#include <gtest/gtest.h>

#include "frontend/autopilot.h"
#include "platform/engine/world.h"

namespace gobble {
namespace {

// Looks objects up by name in a small world where two of them are called "Button", one under Panel
// and one under Other, while the tests hide, show and rename objects. The first test calls
// BeginFrame before each round of questions; the second leaves it out and expects the current
// state each time. The members are initialised in the order they are declared, so world has to
// come first and a parent before its child.
struct Scene {
  World world;
  GameObject* panel = world.CreateGameObject("Panel");
  GameObject* button = world.CreateGameObject("Button", &panel->transform());
  GameObject* other = world.CreateGameObject("Other");
  GameObject* twin = world.CreateGameObject("Button", &other->transform());  // later in order
};

TEST(SceneLookup, AnswersAsWorldFindAndSeesEachFramesChanges) {
  Scene s;
  SceneLookup eyes;
  eyes.BeginFrame();
  EXPECT_EQ(eyes.Find(s.world, "Button"), s.button) << "the first in hierarchy order";
  EXPECT_EQ(eyes.Find(s.world, "Missing"), nullptr);
  EXPECT_EQ(eyes.Find(s.world, "Other"), s.other);

  s.panel->SetActive(false);
  eyes.BeginFrame();
  EXPECT_EQ(eyes.Find(s.world, "Button"), s.twin) << "a hidden panel hides its button";
  EXPECT_EQ(eyes.Find(s.world, "Panel"), nullptr);
  EXPECT_EQ(eyes.Find(s.world, "Button"), s.world.Find("Button"));

  s.panel->SetActive(true);
  // The new name is the one that found nothing in the first frame, so a remembered miss would come
  // back here as a null.
  s.other->name = "Missing";
  eyes.BeginFrame();
  EXPECT_EQ(eyes.Find(s.world, "Button"), s.button);
  EXPECT_EQ(eyes.Find(s.world, "Missing"), s.other) << "a name asked before is looked for again";
  EXPECT_EQ(eyes.Find(s.world, "Other"), nullptr);
}

TEST(SceneLookup, WithoutFramesEveryQuestionIsFresh) {
  Scene s;
  SceneLookup eyes;
  EXPECT_EQ(eyes.Find(s.world, "Button"), s.button);
  s.panel->SetActive(false);
  EXPECT_EQ(eyes.Find(s.world, "Button"), s.twin);
}

}  // namespace
}  // namespace gobble
