// Authored tween components: play on enable, restart on each show, rewind, kill by id, clones.
#include <gtest/gtest.h>

#include "platform/tween/tween_animation.h"
#include "tween_test.h"

namespace gobble {
namespace {

using tween_test::Near;

// Checks how a component turns its authored fields into a tween and controls it through enabling,
// Play, Rewind, cloning and destruction. Make fills in the fields before the component's hooks
// run, so the tween is built from the finished settings. The tests then step quarter-second frames
// and read the transform, or take the handle from tween() to see whether the tween still lives.
// Part-way values count on the linear ease that Make sets and on the component's default duration,
// which works out at one second.
class TweenAnimationTest : public tween_test::TweenFixture {
 protected:
  // Configured inside a creation batch, the way templates build objects: hooks run after.
  template <class Configure>
  TweenAnimation* Make(const char* name, Configure&& configure) {
    world.BeginBatch();
    GameObject* go = world.CreateGameObject(name);
    auto* anim = go->AddComponent<TweenAnimation>();
    // Set ahead of configure, so that a test can still choose another ease.
    anim->ease = Ease::Linear;
    configure(*anim);
    world.EndBatch();
    return anim;
  }
};

TEST_F(TweenAnimationTest, PlaysWhenFirstEnabledAndKeepsItsTween) {
  TweenAnimation* anim = Make("Panel", [](TweenAnimation& a) {
    a.property = TweenAnimation::Property::LocalMove;
    a.endValue = {0, 2, 0};
  });
  Frames(2);
  EXPECT_TRUE(Near(anim->transform().localPosition(), {0, 1, 0}));
  Frames(2);
  EXPECT_TRUE(Near(anim->transform().localPosition(), {0, 2, 0}));
  // Unlike a plain tween, this one stays active after completing, which is what lets Rewind and
  // Play use it again.
  EXPECT_TRUE(anim->tween().IsActive());
  EXPECT_TRUE(anim->tween().IsComplete());

  anim->Rewind();  // back to the start, stopped
  Frames(2);
  EXPECT_TRUE(Near(anim->transform().localPosition(), {0, 0, 0}));
  anim->Play();
  Frames(2);
  EXPECT_TRUE(Near(anim->transform().localPosition(), {0, 1, 0}));
}

TEST_F(TweenAnimationTest, RestartOnEveryLaterEnableOnlyWhenAsked) {
  TweenAnimation* pop = Make("Pop", [](TweenAnimation& a) {
    a.property = TweenAnimation::Property::Scale;
    // With useFrom the scale starts at fromValue instead of the object's own scale, which would
    // already equal the end value here.
    a.useFrom = true;
    a.fromValue = {0, 0, 0};
    a.endValue = {1, 1, 1};
    a.restartOnEnable = true;
  });
  TweenAnimation* once = Make("Once", [](TweenAnimation& a) {
    a.property = TweenAnimation::Property::Scale;
    a.useFrom = true;
    a.fromValue = {0, 0, 0};
    a.endValue = {1, 1, 1};
  });
  // One second: both tweens have finished at scale 1 before the objects are hidden and shown
  // again.
  Frames(4);
  for (TweenAnimation* a : {pop, once}) {
    a->gameObject().SetActive(false);
    a->gameObject().SetActive(true);
  }
  // No frame has run since the objects were shown, so the restart itself writes the start value.
  EXPECT_TRUE(Near(pop->transform().localScale(), {0, 0, 0}));
  EXPECT_TRUE(Near(once->transform().localScale(), {1, 1, 1}));
  Frames(2);
  EXPECT_TRUE(Near(pop->transform().localScale(), {0.5f, 0.5f, 0.5f}));
}

TEST_F(TweenAnimationTest, KillByIdThenRemoveTheComponent) {
  TweenAnimation* floating = Make("Helicopter", [](TweenAnimation& a) {
    a.property = TweenAnimation::Property::LocalMove;
    a.endValue = {0, 0.5f, 0};
    // Endless, so only the kill below stops it.
    a.loops = -1;
    a.loopType = LoopType::Yoyo;
    a.id = "float";
  });
  Frames(5);  // 1.25 s: a quarter of the way back down
  EXPECT_TRUE(Near(floating->transform().localPosition(), {0, 0.375f, 0}));
  EXPECT_EQ(tweens.KillById("float"), 1);
  // Taken before the component is destroyed, because floating must not be used after that.
  GameObject& go = floating->gameObject();
  // The component's tween is already dead here, so its teardown has to cope with a handle that no
  // longer refers to one.
  world.Destroy(floating);
  Frames(2);
  EXPECT_EQ(go.GetComponent<TweenAnimation>(), nullptr);
  EXPECT_TRUE(Near(go.transform().localPosition(), {0, 0.375f, 0}));
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenAnimationTest, DestroyingTheComponentEndsItsTween) {
  TweenAnimation* anim = Make("Flash", [](TweenAnimation& a) { a.endValue = {5, 0, 0}; });
  // The handle is copied out first, as anim is gone after Destroy. No frame runs before the check,
  // so the tween must end with the component.
  TweenHandle h = anim->tween();
  Frames(1);
  world.Destroy(anim);
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenAnimationTest, CloneGetsItsOwnTween) {
  TweenAnimation* original = Make("Card", [](TweenAnimation& a) {
    a.property = TweenAnimation::Property::Rotate;
    a.endValue = {0, 360, 0};
    // Without autoPlay the component has no active tween until Play is called, and the clone takes
    // this setting over.
    a.autoPlay = false;
  });
  EXPECT_FALSE(original->tween().IsActive());
  GameObject* clone = world.Instantiate(original->gameObject());
  auto* copy = clone->GetComponent<TweenAnimation>();
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->tween().IsActive());
  copy->Play();
  Frames(1);
  // A quarter of 360 is 90. A shortest-path rotation would not move, since 360 is the same
  // orientation as the start.
  EXPECT_TRUE(tween_test::SameRotation(clone->transform().rotation(), Quat::Euler(0, 90, 0)));  // whole turn kept
  EXPECT_FALSE(original->tween().IsActive());
  EXPECT_TRUE(tween_test::SameRotation(original->transform().rotation(), Quat::Identity()));
}

TEST_F(TweenAnimationTest, CustomPropertyBuildsTheTweenAndFollowsTheObject) {
  float alpha = 1;
  TweenAnimation* fade = Make("Glow", [&](TweenAnimation& a) {
    a.property = TweenAnimation::Property::Custom;
    // The closure sets neither ease nor target. The component adds both to the handle it gets
    // back, which the checks on alpha and IsTweening show.
    a.custom = [&](TweenManager& t, TweenAnimation&) {
      return t.To([&] { return alpha; }, [&](float v) { alpha = v; }, 0.0f, 1.0f);
    };
  });
  Frames(2);
  EXPECT_FLOAT_EQ(alpha, 0.5f);  // the authored linear ease applies to the built tween
  EXPECT_TRUE(tweens.IsTweening(&fade->gameObject()));
  world.Destroy(&fade->gameObject());
  // Two more frames would have brought alpha to 0 if the tween had outlived its object.
  Frames(2);
  EXPECT_FLOAT_EQ(alpha, 0.5f);
}

}  // namespace
}  // namespace gobble
