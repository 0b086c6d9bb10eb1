/*
 * Checks that the render system lists its renderers in the order they were enabled, through any
 * mix of enabling, disabling, activating and destroying. Each case is a list of steps applied both
 * to a real World and to Model, a plain vector that is slow but obviously ordered, and the two are
 * compared after every step. Fixed cases cover known patterns and Scrambled adds long repeatable
 * ones. The second test changes several renderers between reads and checks the draw order that
 * results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/render_system.h"
#include "platform/render/renderers.h"

namespace gobble::testing {
namespace {

// The render system's list must stay in enable order however renderers come and go: the draw
// order of ties (same queue, same sorting order) is that order.
struct Model {
  std::vector<Renderer*> list;
  void Enable(Renderer* r) {
    // Enabling a renderer that is already listed must not move it to the end.
    if (std::find(list.begin(), list.end(), r) == list.end()) list.push_back(r);
  }
  void Disable(Renderer* r) { std::erase(list, r); }
};

enum class Op { Enable, Disable, DeactivateObject, ActivateObject, Destroy };
struct Step {
  Op op;
  // Position in creation order, which stays the same however the list changes.
  int index;
};
struct OrderCase {
  const char* name;
  int renderers;
  std::vector<Step> steps;
};

std::vector<Step> Scrambled(int renderers, int steps, uint32_t seed) {
  std::vector<Step> out;
  // The seed must not be 0: shifting and xoring zero gives zero for ever, and every step would be
  // the same.
  uint32_t x = seed;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  for (int i = 0; i < steps; ++i) {
    const uint32_t r = next();
    // Remainders 0 to 2 disable, 3 and 4 enable, 5 deactivates and 6 activates. Destroy is left
    // out, so a long scramble does not run out of renderers.
    const Op op = r % 7 < 3 ? Op::Disable : r % 7 < 5 ? Op::Enable : r % 7 == 5 ? Op::DeactivateObject : Op::ActivateObject;
    // Drops the low 8 bits so that the index is less tied to the choice of operation above.
    out.push_back({op, static_cast<int>((r >> 8) % static_cast<uint32_t>(renderers))});
  }
  return out;
}

const std::vector<OrderCase>& OrderCases() {
  static const std::vector<OrderCase> cases = {
      {"the first leaves and comes back last", 4, {{Op::Disable, 0}, {Op::Enable, 0}}},
      {"the middle ones leave in reverse", 6, {{Op::Disable, 3}, {Op::Disable, 2}, {Op::Disable, 1}, {Op::Enable, 2}}},
      {"every one leaves, then comes back in another order",
       5,
       {{Op::Disable, 0},
        {Op::Disable, 1},
        {Op::Disable, 2},
        {Op::Disable, 3},
        {Op::Disable, 4},
        {Op::Enable, 3},
        {Op::Enable, 0},
        {Op::Enable, 4}}},
      {"enabling twice and disabling twice count once", 3, {{Op::Enable, 1}, {Op::Disable, 1}, {Op::Disable, 1}, {Op::Enable, 1}, {Op::Enable, 1}}},
      {"objects deactivated and destroyed among the rest",
       8,
       {{Op::DeactivateObject, 2}, {Op::Destroy, 5}, {Op::Disable, 0}, {Op::ActivateObject, 2}, {Op::Destroy, 7}, {Op::Enable, 0}}},
      {"a long scramble (gaps closing on the way)", 40, Scrambled(40, 600, 12345u)},
      {"another scramble", 7, Scrambled(7, 300, 777u)},
  };
  return cases;
}

TEST(RenderList, StaysInEnableOrderWhateverComesAndGoes) {
  for (const OrderCase& c : OrderCases()) {
    SCOPED_TRACE(c.name);
    World world;
    Model model;
    // Refs turn null when their object is destroyed, where plain pointers would dangle.
    std::vector<Ref<MeshRenderer>> renderers;
    for (int i = 0; i < c.renderers; ++i) {
      GameObject* go = world.CreateGameObject("R" + std::to_string(i));
      MeshRenderer* r = go->AddComponent<MeshRenderer>();
      renderers.emplace_back(r);
      model.Enable(r);
    }
    ASSERT_EQ(world.render().renderers(), model.list);
    for (const Step& s : c.steps) {
      MeshRenderer* r = renderers[static_cast<size_t>(s.index)].Get();
      if (!r) continue;  // destroyed by an earlier step
      switch (s.op) {
        case Op::Enable:
          r->SetEnabled(true);
          // On an inactive object this only sets the flag; the renderer joins the list when the
          // object is activated. ActivateObject below has the matching condition.
          if (r->gameObject().activeInHierarchy()) model.Enable(r);
          break;
        case Op::Disable:
          r->SetEnabled(false);
          model.Disable(r);
          break;
        case Op::DeactivateObject:
          r->gameObject().SetActive(false);
          model.Disable(r);
          break;
        case Op::ActivateObject:
          r->gameObject().SetActive(true);
          if (r->enabled()) model.Enable(r);
          break;
        case Op::Destroy:
          model.Disable(r);
          world.Destroy(&r->gameObject());
          // Finishes the destruction now, so the comparison below sees its result.
          world.FlushDestroyed();
          break;
      }
      // Reading after each step also means the list is never left with several changes pending;
      // the next test covers that.
      ASSERT_EQ(world.render().renderers(), model.list) << "after step on R" << s.index;
    }
  }
}

TEST(RenderList, DrawOrderOfTiesFollowsEnableOrderAfterRenderersComeBack) {
  // Never reading the list between the changes leaves its gaps to close at the read.
  World world;
  GameObject* camGo = world.CreateGameObject("Camera");
  Camera* cam = camGo->AddComponent<Camera>();
  Material* early = world.CreateAsset<Material>("Early", world.render().FindShader("Standard"));
  // One below the normal queue, so r[4] is drawn first wherever it stands in the list.
  early->SetRenderQueue(kRenderQueueGeometry - 1);
  std::vector<MeshRenderer*> r;
  for (int i = 0; i < 6; ++i) r.push_back(world.CreateGameObject("R" + std::to_string(i))->AddComponent<MeshRenderer>());
  r[4]->SetSharedMaterial(early);
  r[1]->SetEnabled(false);
  r[3]->SetEnabled(false);
  r[0]->SetEnabled(false);
  r[3]->SetEnabled(true);
  r[1]->SetEnabled(true);
  // After the three leave, 2, 4, 5 remain; 3 and then 1 join at the end, giving 2, 4, 5, 3, 1. The
  // earlier queue then pulls 4 to the front.
  EXPECT_EQ(world.render().VisibleRenderers(*cam), (std::vector<Renderer*>{r[4], r[2], r[5], r[3], r[1]}));
  r[0]->SetEnabled(true);
  r[2]->gameObject().SetActive(false);
  EXPECT_EQ(world.render().VisibleRenderers(*cam), (std::vector<Renderer*>{r[4], r[5], r[3], r[1], r[0]}));
}

}  // namespace
}  // namespace gobble::testing
