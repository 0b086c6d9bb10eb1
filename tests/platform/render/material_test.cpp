/*
 * Pins down how materials behave for the code that draws with them: one asset shared by several
 * renderers, a private instance made on demand, properties found by hashed id, defaults taken from
 * a shader, and the queue that orders drawing. Every test builds its own World, changes objects
 * through their setters and reads the result back. Apart from the scrolling test, which steps the
 * world so that a component can run, the effects are expected right after the call. The last two
 * tests check blend shape weights, outlines and sprite opacity in the same way.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/engine/world.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/render_system.h"
#include "platform/render/renderers.h"

namespace gobble::testing {
namespace {

// Two renderers drawing with one shared material.
struct SharedMaterialScene {
  // Must stay the first member: members are initialised in declaration order, and the material and
  // both renderers are made through the world.
  World world;
  Material* shared = world.CreateAsset<Material>("Side", world.render().FindShader("Standard"));
  MeshRenderer* a = world.CreateGameObject("a")->AddComponent<MeshRenderer>(PrimitiveShape::Box, shared);
  MeshRenderer* b = world.CreateGameObject("b")->AddComponent<MeshRenderer>(PrimitiveShape::Box, shared);
};

TEST(MaterialSharing, AChangeToTheSharedMaterialIsSeenByEveryRenderer) {
  SharedMaterialScene s;
  Texture* ramp = s.world.CreateAsset<Texture>("RampSpicy", 256, 16);
  s.shared->SetColor({0.2f, 0.4f, 0.6f, 1});
  s.shared->SetMainTexture(ramp);
  for (MeshRenderer* r : {s.a, s.b}) {
    ASSERT_EQ(r->sharedMaterial(), s.shared);
    EXPECT_EQ(r->sharedMaterial()->color(), (Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(r->sharedMaterial()->mainTexture(), ramp);
  }
}

TEST(MaterialSharing, MaterialMakesAnIndependentInstanceOnFirstAccess) {
  SharedMaterialScene s;
  s.shared->SetColor(Color::White());
  // This call puts the instance into the renderer, so from here on a->sharedMaterial() no longer
  // returns the asset. Reading through sharedMaterial() never makes an instance, which is why the
  // checks on b use it.
  Material* inst = s.a->material();
  ASSERT_NE(inst, s.shared);
  EXPECT_EQ(s.a->material(), inst);  // made once
  EXPECT_EQ(s.a->sharedMaterial(), inst);  // the renderer now draws with its instance
  EXPECT_EQ(inst->name, "Side (Instance)");
  EXPECT_EQ(inst->shaderName(), "Standard");

  // Instance changes reach nobody else...
  inst->SetColor({1, 0, 0, 1});
  inst->SetMainTextureOffset({0.25f, 0});
  EXPECT_EQ(s.shared->color(), Color::White());
  EXPECT_EQ(s.b->sharedMaterial()->color(), Color::White());
  EXPECT_EQ(s.shared->mainTextureOffset(), (Vec2{0, 0}));
  // ...and shared changes no longer reach the instance.
  s.shared->SetColor({0, 0, 1, 1});
  EXPECT_EQ(s.b->sharedMaterial()->color(), (Color{0, 0, 1, 1}));
  EXPECT_EQ(s.a->sharedMaterial()->color(), (Color{1, 0, 0, 1}));

  // Two instances are independent of each other too.
  s.b->material()->SetColor({0, 1, 0, 1});
  EXPECT_EQ(s.a->material()->color(), (Color{1, 0, 0, 1}));

  // Assigning a shared material drops the instance.
  Ref<Material> instRef(inst);
  // The raw pointer inst dangles after this call, because the instance belonged to the renderer
  // that now drops it. The Ref taken beforehand is what can still be asked.
  s.a->SetSharedMaterial(s.shared);
  EXPECT_FALSE(instRef);
  EXPECT_EQ(s.a->sharedMaterial(), s.shared);
}

TEST(MaterialSharing, InstanceLivesAsLongAsItsRendererAndClonesGetTheirOwn) {
  SharedMaterialScene s;
  s.a->material()->SetColor({0.5f, 0.5f, 0.5f, 1});
  // The second material() call returns the instance coloured above, and the Ref can still be
  // tested once the renderer is gone.
  Ref<Material> inst(s.a->material());
  GameObject* copy = s.world.Instantiate(s.a->gameObject());
  auto* cr = copy->GetComponent<MeshRenderer>();
  // Has to be checked before cr->material() is called, because that call would make an instance
  // itself and hide a clone that came without one.
  ASSERT_TRUE(cr->hasMaterialInstance());
  EXPECT_NE(cr->sharedMaterial(), inst.Get());
  EXPECT_EQ(cr->sharedMaterial()->color(), (Color{0.5f, 0.5f, 0.5f, 1}));
  // The clone starts with equal values but in a material of its own, so painting it black must
  // leave the original at 0.5 grey.
  cr->material()->SetColor(Color::Black());
  EXPECT_EQ(inst->color(), (Color{0.5f, 0.5f, 0.5f, 1}));

  // A clone of a renderer without an instance shares the asset.
  GameObject* copyB = s.world.Instantiate(s.b->gameObject());
  EXPECT_EQ(copyB->GetComponent<MeshRenderer>()->sharedMaterial(), s.shared);

  // No step or flush comes between this and the check, so the instance has to go together with its
  // object, at once.
  s.world.Destroy(&s.a->gameObject());
  EXPECT_FALSE(inst);
}

TEST(MaterialSharing, TextureOffsetScrollsOnlyTheRenderersOwnInstance) {
  SharedMaterialScene s;
  const float speed = 0.5f;
  struct TexturePlayer : Component {
    GOBBLE_COMPONENT(TexturePlayer)
   public:
    float speed = 0;
    void Update() override {
      // Going through material() is what keeps the scroll private: the first Update makes the
      // instance and later ones reuse it. With sharedMaterial() the offset would be written to the
      // asset and b would scroll too.
      Material* m = GetComponent<Renderer>()->material();
      m->SetMainTextureOffset(m->mainTextureOffset() + Vec2{speed * world().time().deltaTime, 0});
    }
  };
  s.a->gameObject().AddComponent<TexturePlayer>()->speed = speed;
  // Four frames of 0.25 s at speed 0.5 add 0.125 each, so the offset ends at 0.5.
  s.world.Step(0.25f, 4);
  EXPECT_NEAR(s.a->sharedMaterial()->mainTextureOffset().x, 0.5f, 1e-6f);
  EXPECT_EQ(s.shared->mainTextureOffset().x, 0.0f);
  EXPECT_EQ(s.b->sharedMaterial()->mainTextureOffset().x, 0.0f);
}

TEST(MaterialProperties, IdsAreStableAndDistinctForTheGamesPropertyNames) {
  const char* names[] = {"_MainTex",       "_Color",   "_GhostOffsetPixels", "_GhostOpacity", "_ChromaticPixels",
                         "_DistortAmp",    "_DistortFreq", "_DistortSpeed",   "_Blur",         "_Vignette",
                         "_Grain",         "_RampTex"};
  std::set<int> ids;
  for (const char* n : names) {
    int id = Material::PropertyToId(n);
    // One call gets a character pointer and the other a freshly built string, so the id has to
    // depend on the characters and not on where they are stored.
    EXPECT_EQ(id, Material::PropertyToId(std::string(n)));  // same name, same id
    EXPECT_EQ(id, NameHash(n));                              // usable in constant expressions
    EXPECT_EQ(Material::PropertyName(id), n);
    ids.insert(id);
  }
  // The set drops duplicates, so its size matches the number of names only if no two of them hash
  // to the same id.
  EXPECT_EQ(ids.size(), std::size(names));
  EXPECT_EQ(Material::kMainTex, Material::PropertyToId("_MainTex"));
  EXPECT_EQ(Material::PropertyName(NameHash("never asked for")), "");
}

TEST(MaterialProperties, FloatsColoursAndTexturesByIdKeepTheirValues) {
  World world;
  // Made without a shader, so no defaults are added and _Blur starts out absent.
  Material* m = world.CreateAsset<Material>("m");
  const int blur = Material::PropertyToId("_Blur");
  const int tint = Material::PropertyToId("_Tint");
  const int mask = Material::PropertyToId("_MaskTex");
  EXPECT_FALSE(m->HasFloat(blur));
  // An absent float reads as 0, the same as one set to 0; HasFloat tells the two apart.
  EXPECT_EQ(m->GetFloat(blur), 0.0f);
  m->SetFloat(blur, 0.75f);
  // Set by name here and read back by id below, so both ways must reach the same entry.
  m->SetFloat("_Vignette", 0.3f);
  m->SetColor(tint, {1, 0, 0, 0.5f});
  Texture* t = world.CreateAsset<Texture>("mask", 64, 64);
  m->SetTexture(mask, t);
  m->SetTextureScale(mask, {2, 3});
  EXPECT_EQ(m->GetFloat(blur), 0.75f);
  EXPECT_EQ(m->GetFloat(Material::PropertyToId("_Vignette")), 0.3f);
  EXPECT_EQ(m->GetColor(tint), (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(m->GetTexture(mask), t);
  EXPECT_EQ(m->GetTextureScale(mask), (Vec2{2, 3}));
  EXPECT_TRUE(m->HasProperty(mask));
  EXPECT_EQ(m->color(), Color::White());  // untouched main colour

  // Insertion order is the listing order.
  ASSERT_EQ(m->floats().size(), 2u);
  EXPECT_EQ(m->floats()[0].id, blur);

  // Copying properties keeps the target's identity.
  Material* other = world.CreateAsset<Material>("other");
  // Values are copied but the texture is not duplicated: both materials end up pointing to the
  // same Texture.
  other->CopyPropertiesFromMaterial(*m);
  EXPECT_EQ(other->name, "other");
  EXPECT_EQ(other->GetFloat(blur), 0.75f);
  EXPECT_EQ(other->GetTexture(mask), t);
}

TEST(Shaders, FindByNameAndMaterialsStartWithTheShadersDefaults) {
  World world;
  // Has to exist before the failing lookup, or the warning would be logged with nothing to capture
  // it.
  CaptureSink log;
  EXPECT_NE(Shader::Find(world, "Standard"), nullptr);
  EXPECT_EQ(Shader::Find(world, "Custom/Missing"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Shader 'Custom/Missing' not found"));

  Shader* drunk = world.render().RegisterShader("Custom/DrunkVision");
  // The properties are declared before the material is created, because the material takes its
  // starting values from the shader at that moment.
  drunk->AddTexture("_MainTex").AddFloat("_GhostOpacity", 0.4f).AddFloat("_Blur", 1.0f).AddColor("_Color");
  ASSERT_EQ(Shader::Find(world, "Custom/DrunkVision"), drunk);
  Material* m = world.CreateAsset<Material>("Drunk", drunk);
  EXPECT_EQ(m->shaderName(), "Custom/DrunkVision");
  EXPECT_EQ(m->shader(), drunk);
  EXPECT_EQ(m->GetFloat("_GhostOpacity"), 0.4f);
  // HasTexture asks whether the property exists, not whether a texture is assigned, so it is true
  // while mainTexture() is still null.
  EXPECT_TRUE(m->HasTexture(Material::kMainTex));
  EXPECT_EQ(m->mainTexture(), nullptr);
  // Zero is a value like any other once set: it must survive the switch below and not be taken for
  // missing, or the new shader's 9 would replace it.
  m->SetFloat("_Blur", 0.0f);

  // Switching shaders keeps set values and adds the new shader's missing properties.
  Shader* other = world.render().RegisterShader("Custom/Other");
  other->AddFloat("_Blur", 9).AddFloat("_Grain", 0.1f);
  m->SetShader(other);
  EXPECT_EQ(m->GetFloat("_Blur"), 0.0f);
  EXPECT_EQ(m->GetFloat("_Grain"), 0.1f);
  EXPECT_EQ(m->shaderName(), "Custom/Other");
}

TEST(Shaders, RenderQueueDecidesTransparencyAndDrawOrder) {
  World world;
  Material* opaque = world.CreateAsset<Material>("ramp", world.render().FindShader("Standard"));
  // Uses the same shader as the opaque material, so its transparency can come only from the
  // SetTransparent call below.
  Material* glass = world.CreateAsset<Material>("rampTransp", world.render().FindShader("Standard"));
  Material* sprite = world.CreateAsset<Material>("glow", world.render().FindShader("Sprites/Default"));
  EXPECT_FALSE(opaque->transparent());
  EXPECT_TRUE(sprite->transparent());  // the shader's queue
  glass->SetTransparent(true);
  EXPECT_EQ(glass->renderQueue(), kRenderQueueTransparent);

  Camera* cam = world.CreateGameObject("cam")->AddComponent<Camera>();
  auto* g = world.CreateGameObject("g")->AddComponent<MeshRenderer>(PrimitiveShape::Quad, glass);
  auto* o = world.CreateGameObject("o")->AddComponent<MeshRenderer>(PrimitiveShape::Box, opaque);
  auto* s2 = world.CreateGameObject("s")->AddComponent<SpriteRenderer>();
  s2->SetSharedMaterial(sprite);
  // Moves the sprite ahead of g, although g was added earlier.
  s2->sortingOrder = -1;
  // The queue is compared first, so the opaque box leads even though g was added before it. Among
  // the two transparent ones the sorting order decides, and -1 puts s2 in front.
  EXPECT_EQ(world.render().VisibleRenderers(*cam), (std::vector<Renderer*>{o, s2, g}));
}

TEST(Renderers, BlendShapeWeightsClampAndBadIndicesAreReported) {
  World world;
  CaptureSink log;
  // With a single shape, 0 is the only valid index and 1 is the first one past the end.
  auto* pipe = world.CreateGameObject("pipe")->AddComponent<SkinnedMeshRenderer>(std::vector<std::string>{"Squeeze"});
  EXPECT_EQ(pipe->blendShapeCount(), 1);
  EXPECT_EQ(pipe->GetBlendShapeIndex("Squeeze"), 0);
  EXPECT_EQ(pipe->GetBlendShapeIndex("Missing"), -1);
  pipe->SetBlendShapeWeight(0, 42.5f);
  EXPECT_EQ(pipe->GetBlendShapeWeight(0), 42.5f);
  // Weights are kept within 0 to 100, so 150 becomes 100 and the -3 below becomes 0. Clamping is
  // silent: the error count further down includes neither.
  pipe->SetBlendShapeWeight(0, 150);
  EXPECT_EQ(pipe->GetBlendShapeWeight(0), 100.0f);
  pipe->SetBlendShapeWeight(0, -3);
  EXPECT_EQ(pipe->GetBlendShapeWeight(0), 0.0f);
  pipe->SetBlendShapeWeight(1, 50);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "SetBlendShapeWeight: index 1 is out of range (the mesh has 1 blend shapes)"));
  // The rejected write stored nothing, and reading a bad index gives 0.
  EXPECT_EQ(pipe->GetBlendShapeWeight(1), 0.0f);
}

TEST(Renderers, OutlineAndSpriteOpacityAreStateOnTheObject) {
  World world;
  GameObject* dish = world.CreateGameObject("dish");
  dish->AddComponent<MeshRenderer>(PrimitiveShape::Cylinder);
  auto* outline = dish->AddComponent<Outline>(Color{0, 1, 0, 1}, 6.0f, OutlineMode::OutlineVisible);
  EXPECT_EQ(dish->GetComponent<Outline>()->outlineColor, (Color{0, 1, 0, 1}));
  EXPECT_EQ(outline->outlineMode, OutlineMode::OutlineVisible);
  // Destroys just the component; the dish stays and can be asked for its outline straight away.
  world.Destroy(outline);
  EXPECT_EQ(dish->GetComponent<Outline>(), nullptr);

  auto* glow = world.CreateGameObject("glow")->AddComponent<SpriteRenderer>();
  // Opacity has no storage apart from the colour: it is the alpha, so either one can be read after
  // setting it.
  glow->SetOpacity(0.25f);
  EXPECT_EQ(glow->color.a, 0.25f);
  EXPECT_EQ(glow->opacity(), 0.25f);
}

}  // namespace
}  // namespace gobble::testing
