#pragma once
// Shared render assets: textures, shaders and materials. They are data: the desktop front end
// draws with them, headless runs and tests read them. Create textures and materials as world
// assets (world.CreateAsset<Material>("Ramp", shader)); shaders belong to the render system
// (RenderSystem::RegisterShader / Shader::Find).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"
#include "platform/math/vec.h"
#include "platform/render/name_hash.h"

namespace gobble {

class World;

// Render queues: lower draws first. Above kRenderQueueGeometryLast a material is transparent.
inline constexpr int kRenderQueueBackground = 1000;
inline constexpr int kRenderQueueGeometry = 2000;
inline constexpr int kRenderQueueAlphaTest = 2450;
inline constexpr int kRenderQueueGeometryLast = 2500;
inline constexpr int kRenderQueueTransparent = 3000;
inline constexpr int kRenderQueueOverlay = 4000;

// Marks the front end paints for a texture over the material's colour, in the object's own
// units times the material's texture scale, moved by its texture offset (so a scrolling offset
// scrolls them).
enum class TexturePattern { None, Stripes, Checker, Dots };

// A picture by name and size; the front end loads or makes the pixels. Without pixels of its
// own a texture is drawn as baseColor (times the material's colour) with its pattern in
// markColor over it (alpha: how strongly).
class Texture : public Object {
 public:
  Texture() = default;
  Texture(int w, int h) : width(w), height(h) {}
  const char* TypeName() const override { return "Texture"; }
  int width = 0;
  int height = 0;
  TexturePattern pattern = TexturePattern::None;
  Color markColor = Color::White();
  Color baseColor = Color::White();
};

// A texture a camera draws into (post-processing sources, destinations and temporaries).
class RenderTexture : public Texture {
 public:
  RenderTexture() = default;
  RenderTexture(int w, int h) : Texture(w, h) {}
  const char* TypeName() const override { return "RenderTexture"; }
};

enum class ShaderPropertyType { Color, Float, Texture };

struct ShaderProperty {
  std::string name;
  int id = 0;
  ShaderPropertyType type = ShaderPropertyType::Float;
  Color defaultColor = Color::White();
  float defaultFloat = 0;
};

// A drawing program by name with the properties (and defaults) its materials start with.
class Shader : public Object {
 public:
  Shader() = default;
  explicit Shader(std::string shaderName) : Object(std::move(shaderName)) {}
  const char* TypeName() const override { return "Shader"; }

  // The render system's shader of that name, or nullptr (logged as a warning).
  static Shader* Find(World& world, std::string_view shaderName);

  Shader& AddColor(std::string_view propertyName, Color defaultValue = Color::White());
  Shader& AddFloat(std::string_view propertyName, float defaultValue = 0);
  Shader& AddTexture(std::string_view propertyName);
  const ShaderProperty* FindProperty(int id) const;

  int renderQueue = kRenderQueueGeometry;
  std::vector<ShaderProperty> properties;  // declaration order
};

class Material : public Object {
 public:
  // Property ids: a stable hash of the name (identical on every run), so components compute
  // them once, e.g. at construction: static const int kMainTex = Material::PropertyToId("_MainTex").
  static int PropertyToId(std::string_view propertyName);
  // The name an id was made from, when PropertyToId has seen it (logs and the front end).
  static std::string PropertyName(int id);

  static constexpr int kColor = NameHash("_Color");
  static constexpr int kMainTex = NameHash("_MainTex");

  // Without a shader object the material names the "Standard" shader and has a white colour.
  Material();
  explicit Material(const Shader* shader);
  // A copy is a separate material with the same shader, properties and queue.
  Material(const Material& other) = default;
  Material& operator=(const Material&) = delete;
  const char* TypeName() const override { return "Material"; }

  const std::string& shaderName() const { return shaderName_; }
  const Shader* shader() const { return shader_.Get(); }
  // Switches the program; properties the new shader declares and the material lacks get the
  // shader's defaults, the others are kept.
  void SetShader(const Shader* shader);

  // Main colour ("_Color"), RGBA.
  Color color() const { return GetColor(kColor); }
  void SetColor(Color c) { SetColor(kColor, c); }

  Color GetColor(int id) const;  // white when absent
  void SetColor(int id, Color c);
  bool HasColor(int id) const;
  float GetFloat(int id) const;  // 0 when absent
  void SetFloat(int id, float value);
  bool HasFloat(int id) const;
  Texture* GetTexture(int id) const;  // nullptr when absent or unset
  void SetTexture(int id, Texture* texture);
  bool HasTexture(int id) const;  // the slot exists (it may hold no texture)
  Vec2 GetTextureOffset(int id) const;
  void SetTextureOffset(int id, Vec2 offset);
  Vec2 GetTextureScale(int id) const;
  void SetTextureScale(int id, Vec2 scale);
  bool HasProperty(int id) const { return HasColor(id) || HasFloat(id) || HasTexture(id); }

  // By name (computes the id each call; keep ids for per-frame use).
  void SetColor(std::string_view n, Color c) { SetColor(PropertyToId(n), c); }
  Color GetColor(std::string_view n) const { return GetColor(PropertyToId(n)); }
  void SetFloat(std::string_view n, float v) { SetFloat(PropertyToId(n), v); }
  float GetFloat(std::string_view n) const { return GetFloat(PropertyToId(n)); }
  void SetTexture(std::string_view n, Texture* t) { SetTexture(PropertyToId(n), t); }
  Texture* GetTexture(std::string_view n) const { return GetTexture(PropertyToId(n)); }

  // "_MainTex" and its offset/scale.
  Texture* mainTexture() const { return GetTexture(kMainTex); }
  void SetMainTexture(Texture* t) { SetTexture(kMainTex, t); }
  Vec2 mainTextureOffset() const { return GetTextureOffset(kMainTex); }
  void SetMainTextureOffset(Vec2 o) { SetTextureOffset(kMainTex, o); }
  Vec2 mainTextureScale() const { return GetTextureScale(kMainTex); }
  void SetMainTextureScale(Vec2 s) { SetTextureScale(kMainTex, s); }

  // Draw order; by default the shader's queue. Transparent = queue above kRenderQueueGeometryLast.
  int renderQueue() const;
  void SetRenderQueue(int queue) { renderQueue_ = queue; }
  bool transparent() const { return renderQueue() > kRenderQueueGeometryLast; }
  void SetTransparent(bool t) { renderQueue_ = t ? kRenderQueueTransparent : kRenderQueueGeometry; }

  // Takes every property value and the queue of `other`; shader and name stay.
  void CopyPropertiesFromMaterial(const Material& other);

  struct ColorProperty {
    int id;
    Color value;
  };
  struct FloatProperty {
    int id;
    float value;
  };
  struct TextureProperty {
    int id;
    Ref<Texture> texture;
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
  };
  // Insertion order (first set or declared first), for the front end and debugging.
  const std::vector<ColorProperty>& colors() const { return colors_; }
  const std::vector<FloatProperty>& floats() const { return floats_; }
  const std::vector<TextureProperty>& textures() const { return textures_; }

 private:
  void AddShaderDefaults(const Shader& shader);
  TextureProperty* FindTexture(int id);
  const TextureProperty* FindTexture(int id) const;
  TextureProperty& TextureSlot(int id);

  std::string shaderName_ = "Standard";
  Ref<const Shader> shader_;
  int renderQueue_ = -1;  // -1: the shader's
  std::vector<ColorProperty> colors_;
  std::vector<FloatProperty> floats_;
  std::vector<TextureProperty> textures_;
};

}  // namespace gobble
