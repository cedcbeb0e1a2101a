// A shader with named properties (floats, colours, textures with offset and
// scale). Materials are shared assets ("material:NAME"): a value set on one
// holds for every renderer that uses it, in every scene. A property a material
// does not set falls back to the renderer's global value, then to the shader's
// default. Built-in names: "World" (lit, fogged, bent by "_Curvature"),
// "Unlit", "Sprite", "Particle", "ImageBlit", "ImageDim" and "ImageGrade"
// (full-screen passes: ImageBlit tints by "_Color", ImageDim dims and
// desaturates by "_EffectAmount", ImageGrade grades by "_Contrast",
// "_Saturation" and "_Vignette"); materials/NAME.json can define more:
// { "shader": "world"|"unlit"|"sprite"|"blit"|"dim"|"grade",
// "blend": "opaque"|"alpha"|"additive", "floats": {name: v},
// "colors": {name: colour}, "textures": {name: "texture:N"} }. Meshes draw
// alpha and additive materials after the opaque ones, back to front, without
// writing depth.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Registry.h"
#include "engine/render/Texture.h"

namespace engine {

class Engine;

enum class ShaderKind { World, Unlit, Sprite, Blit, Dim, Grade };
enum class BlendMode { Opaque, Alpha, Additive };

class Material {
 public:
  std::string name;
  ShaderKind shader = ShaderKind::World;
  BlendMode blend = BlendMode::Opaque;

  void SetFloat(const std::string& property, float value);
  void SetColor(const std::string& property, const glm::vec4& value);
  void SetTexture(const std::string& property, std::shared_ptr<const Texture> texture);
  void SetTextureOffset(const std::string& property, const glm::vec2& offset);
  void SetTextureScale(const std::string& property, const glm::vec2& scale);
  // Null when the material does not set the property.
  const float* FindFloat(const std::string& property) const;
  const glm::vec4* FindColor(const std::string& property) const;
  float GetFloat(const std::string& property) const;      // 0 when unset
  glm::vec4 GetColor(const std::string& property) const;  // white when unset
  const Texture* GetTexture(const std::string& property) const;
  glm::vec2 GetTextureOffset(const std::string& property) const;
  glm::vec2 GetTextureScale(const std::string& property) const;
  // Grows with every change, so a renderer can tell a material moved on.
  uint32_t version() const { return version_; }

  // Built-in materials by name; null when the name is not one.
  static std::shared_ptr<Material> BuiltIn(const std::string& name);
  static void RegisterKind(Engine& engine);

 private:
  struct TextureSlot {
    std::string property;
    std::shared_ptr<const Texture> texture;
    glm::vec2 offset{0};
    glm::vec2 scale{1};
  };
  TextureSlot& Slot(const std::string& property);
  const TextureSlot* FindSlot(const std::string& property) const;

  std::vector<std::pair<std::string, float>> floats_;
  std::vector<std::pair<std::string, glm::vec4>> colors_;
  std::vector<TextureSlot> textures_;
  uint32_t version_ = 0;
};

template <>
struct AssetTraits<Material> {
  static constexpr const char* kind = "material";
};

// A designer-set material field ("material:NAME"); unlike other assets it can
// be changed at run time, which changes it for everyone who shares it.
struct MaterialRef {
  std::string name;
  std::shared_ptr<Material> ptr;
  Material* get() const { return ptr.get(); }
  Material* operator->() const { return ptr.get(); }
  explicit operator bool() const { return ptr != nullptr; }
  // The shared material of that name from the engine's assets; throws LoadError.
  static MaterialRef Load(Engine& engine, const std::string& name);
};

template <>
struct FieldCodec<MaterialRef> {
  static void Read(const Json& j, MaterialRef& out, LoadContext& ctx);
};

}  // namespace engine
