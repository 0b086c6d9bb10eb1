/*
 * Holds the values a material draws with and the shader property lists that supply their defaults.
 * Property names are hashed to int ids, which a mutex-guarded global table remembers, and values
 * are then looked up by id. Giving a material a shader copies in defaults for the ids it lacks, so
 * a later change to those defaults doesn't alter the copies. The render queue is instead asked of
 * the shader on each read, unless the material has its own.
 */
#include "platform/render/material.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/engine/world.h"
#include "platform/log/log.h"
#include "platform/render/render_system.h"

namespace gobble {
namespace {

// Names seen by PropertyToId, for PropertyName and to report two names with one id.
struct PropertyNames {
  std::mutex mutex;
  std::map<int, std::string> names;
  PropertyNames() {
    // Entered up front so that another name hashing to one of these ids is reported even if the
    // built-in name was never looked up.
    names[Material::kColor] = "_Color";
    names[Material::kMainTex] = "_MainTex";
  }
};

PropertyNames& Names() {
  // Built on first use, so PropertyToId also works from initialisers of globals in other source
  // files.
  static PropertyNames n;
  return n;
}

// Linear scan, first match wins. The pointer goes into the list itself, so adding to that list can
// invalidate it; a const list gives a const pointer.
template <class V>
auto FindById(V& list, int id) -> decltype(&list[0]) {
  for (auto& p : list)
    if (p.id == id) return &p;
  return nullptr;
}

}  // namespace

int Material::PropertyToId(std::string_view propertyName) {
  int id = NameHash(propertyName);
  auto& reg = Names();
  std::lock_guard<std::mutex> lock(reg.mutex);
  // try_emplace keeps the first name for an id. A second name with the same hash is logged but
  // still gets that id, so both would share one value in a material.
  auto [it, inserted] = reg.names.try_emplace(id, propertyName);
  if (!inserted && it->second != propertyName)
    Log::Error("Material property '" + std::string(propertyName) + "' has the same id as '" + it->second +
               "'; rename one of them");
  return id;
}

std::string Material::PropertyName(int id) {
  auto& reg = Names();
  std::lock_guard<std::mutex> lock(reg.mutex);
  auto it = reg.names.find(id);
  return it == reg.names.end() ? std::string() : it->second;
}

// ---------------------------------------------------------------------------------------
// Shader

Shader* Shader::Find(World& world, std::string_view shaderName) { return world.render().FindShader(shaderName); }

Shader& Shader::AddColor(std::string_view propertyName, Color defaultValue) {
  ShaderProperty p;
  p.name = std::string(propertyName);
  p.id = Material::PropertyToId(propertyName);
  p.type = ShaderPropertyType::Color;
  p.defaultColor = defaultValue;
  properties.push_back(std::move(p));
  return *this;
}

Shader& Shader::AddFloat(std::string_view propertyName, float defaultValue) {
  ShaderProperty p;
  p.name = std::string(propertyName);
  p.id = Material::PropertyToId(propertyName);
  p.type = ShaderPropertyType::Float;
  p.defaultFloat = defaultValue;
  properties.push_back(std::move(p));
  return *this;
}

Shader& Shader::AddTexture(std::string_view propertyName) {
  ShaderProperty p;
  p.name = std::string(propertyName);
  p.id = Material::PropertyToId(propertyName);
  p.type = ShaderPropertyType::Texture;
  properties.push_back(std::move(p));
  return *this;
}

const ShaderProperty* Shader::FindProperty(int id) const {
  for (const auto& p : properties)
    if (p.id == id) return &p;
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Material

Material::Material() { colors_.push_back({kColor, Color::White()}); }

Material::Material(const Shader* shader) {
  if (!shader) {
    colors_.push_back({kColor, Color::White()});
    return;
  }
  shaderName_ = shader->name;
  shader_.Reset(shader);
  AddShaderDefaults(*shader);
  // Comes after the defaults so that the shader's own kColor default wins over white.
  if (!HasColor(kColor)) colors_.push_back({kColor, Color::White()});
}

// Fills gaps only: a float already set to 0.2 stays 0.2 when the shader's default is 1. Values the
// shader doesn't list stay too, so they survive a change of shader.
void Material::AddShaderDefaults(const Shader& shader) {
  for (const auto& p : shader.properties) {
    switch (p.type) {
      case ShaderPropertyType::Color:
        if (!HasColor(p.id)) colors_.push_back({p.id, p.defaultColor});
        break;
      case ShaderPropertyType::Float:
        if (!HasFloat(p.id)) floats_.push_back({p.id, p.defaultFloat});
        break;
      case ShaderPropertyType::Texture:
        if (!HasTexture(p.id)) textures_.push_back({p.id, nullptr});
        break;
    }
  }
}

void Material::SetShader(const Shader* shader) {
  shader_.Reset(shader);
  shaderName_ = shader ? shader->name : std::string("Standard");
  if (shader) AddShaderDefaults(*shader);
}

Color Material::GetColor(int id) const {
  auto* p = FindById(colors_, id);
  return p ? p->value : Color::White();
}

void Material::SetColor(int id, Color c) {
  if (auto* p = FindById(colors_, id))
    p->value = c;
  else
    colors_.push_back({id, c});
}

bool Material::HasColor(int id) const { return FindById(colors_, id) != nullptr; }

float Material::GetFloat(int id) const {
  auto* p = FindById(floats_, id);
  return p ? p->value : 0.0f;
}

void Material::SetFloat(int id, float value) {
  if (auto* p = FindById(floats_, id))
    p->value = value;
  else
    floats_.push_back({id, value});
}

bool Material::HasFloat(int id) const { return FindById(floats_, id) != nullptr; }

Material::TextureProperty* Material::FindTexture(int id) { return FindById(textures_, id); }
const Material::TextureProperty* Material::FindTexture(int id) const { return FindById(textures_, id); }

// Finds or adds the slot for id. Use the reference at once: a later push_back may move the list.
Material::TextureProperty& Material::TextureSlot(int id) {
  if (auto* p = FindTexture(id)) return *p;
  textures_.push_back({id, nullptr});
  return textures_.back();
}

Texture* Material::GetTexture(int id) const {
  auto* p = FindTexture(id);
  return p ? p->texture.Get() : nullptr;
}

void Material::SetTexture(int id, Texture* texture) { TextureSlot(id).texture.Reset(texture); }
// Tells whether a slot exists, not whether it holds a texture: a shader default or
// SetTextureOffset alone makes this true while GetTexture gives null.
bool Material::HasTexture(int id) const { return FindTexture(id) != nullptr; }

Vec2 Material::GetTextureOffset(int id) const {
  auto* p = FindTexture(id);
  return p ? p->offset : Vec2{0, 0};
}

void Material::SetTextureOffset(int id, Vec2 offset) { TextureSlot(id).offset = offset; }

Vec2 Material::GetTextureScale(int id) const {
  auto* p = FindTexture(id);
  return p ? p->scale : Vec2{1, 1};
}

void Material::SetTextureScale(int id, Vec2 scale) { TextureSlot(id).scale = scale; }

int Material::renderQueue() const {
  // A negative renderQueue_ means no override, so the shader decides.
  if (renderQueue_ >= 0) return renderQueue_;
  const Shader* s = shader_.Get();
  return s ? s->renderQueue : kRenderQueueGeometry;
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
  if (&other == this) return;
  colors_ = other.colors_;
  floats_ = other.floats_;
  textures_ = other.textures_;
  // Copies the raw field, so a negative value makes this material follow its own shader's queue,
  // not the other's. The shader itself isn't copied.
  renderQueue_ = other.renderQueue_;
}

}  // namespace gobble
