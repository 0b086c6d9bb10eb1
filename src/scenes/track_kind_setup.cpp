#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "scenes/game_setup.h"
#include "track/finish_line.h"

namespace gobble {

namespace {

// A flat trigger band across the track: the player's volume enters it as the level passes.
void AddBand(GameObject& object, float width, float depth, float height) {
  object.AddComponent<BoxCollider>(Vec3{width, height, depth}, true, Vec3{0, height * 0.5f, 0});
}

void AddVisual(World& world, GameObject& parent, const std::string& name, PrimitiveShape shape, Vec3 localPos, Vec3 scale,
               Material* material) {
  GameObject* v = world.CreateGameObject(name, &parent.transform());
  v->transform().SetLocalPosition(localPos);
  v->transform().SetLocalScale(scale);
  v->AddComponent<MeshRenderer>(shape, material);
}

void ValidateBand(const ContentReader& p) {
  p.OnlyKeys({"width"});
  p.Float("width", 6, 0.5f, 100, false);
}

}  // namespace

void RegisterTrackKinds(TrackKindRegistry& kinds) {
  kinds.Register("finish_line", {ValidateBand, [](TrackKindContext& ctx, GameObject& o, const Json& params) {
                                   float width = params.value("width", 6.0f);
                                   auto* f = o.AddComponent<FinishLine>();
                                   f->_signalBus = ctx.setup.assets.bus;
                                   AddBand(o, width, 0.5f, 3.0f);
                                   AddVisual(ctx.world, o, "Finish Stripe", PrimitiveShape::Box, {0, 0.02f, 0}, {width, 0.05f, 1.0f},
                                             ctx.setup.materials.finish);
                                   AddVisual(ctx.world, o, "Finish Arch", PrimitiveShape::Box, {0, 3.2f, 0}, {width + 0.6f, 0.4f, 0.4f},
                                             ctx.setup.materials.finish);
                                 }});
  kinds.Register("checkpoint", {ValidateBand, [](TrackKindContext& ctx, GameObject& o, const Json& params) {
                                  float width = params.value("width", 6.0f);
                                  auto* c = o.AddComponent<Checkpoint>();
                                  c->_signalBus = ctx.setup.assets.bus;
                                  AddBand(o, width, 0.5f, 3.0f);
                                  AddVisual(ctx.world, o, "Checkpoint Stripe", PrimitiveShape::Box, {0, 0.02f, 0},
                                            {width, 0.04f, 0.4f}, ctx.setup.materials.checkpoint);
                                }});
  // Scenery beside the track: no contact, drawn only.
  kinds.Register("decor", {[](const ContentReader& p) {
                             p.OnlyKeys({"shape", "size"});
                             std::string shape = p.String("shape", "box", false);
                             if (shape != "box" && shape != "cylinder" && shape != "sphere") p.Problem("shape", "expected box, cylinder or sphere");
                             p.Vector3("size", {1, 1, 1}, false);
                           },
                           [](TrackKindContext& ctx, GameObject& o, const Json& params) {
                             std::string shape = params.value("shape", "box");
                             PrimitiveShape s = shape == "cylinder" ? PrimitiveShape::Cylinder
                                                : shape == "sphere" ? PrimitiveShape::Sphere
                                                                    : PrimitiveShape::Box;
                             Vec3 size{1, 1, 1};
                             if (params.contains("size")) {
                               auto& a = params["size"];
                               size = {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
                             }
                             AddVisual(ctx.world, o, "Decor", s, {0, size.y * 0.5f, 0}, size, ctx.setup.materials.decor);
                           }});
}

}  // namespace gobble
