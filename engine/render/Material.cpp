/*
 * Stores shader properties as name-value lists and builds materials from JSON files or from a
 * table of built-in ones. The asset loader looks for a file first and falls back to the table;
 * MaterialRef then makes the shared result writable, so a change reaches every holder. Each setter
 * raises version_, whereas writing the public shader or blend field does not.
 */
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"

namespace engine {

// Overwrites in place when the name is found, so a name appears at most once. The version rises
// even if the value stays the same. Adding a name can reallocate the list, which leaves pointers
// from FindFloat dangling.
void Material::SetFloat(const std::string& property, float value) {
  ++version_;
  for (auto& [n, v] : floats_)
    if (n == property) {
      v = value;
      return;
    }
  floats_.emplace_back(property, value);
}

void Material::SetColor(const std::string& property, const glm::vec4& value) {
  ++version_;
  for (auto& [n, v] : colors_)
    if (n == property) {
      v = value;
      return;
    }
  colors_.emplace_back(property, value);
}

// Finds or creates the slot and raises the version, because callers are about to write; reads go
// through FindSlot instead. The reference lasts only until another slot is added, so the setters
// use it at once.
Material::TextureSlot& Material::Slot(const std::string& property) {
  ++version_;
  for (auto& s : textures_)
    if (s.property == property) return s;
  // Offset or scale may be set before any texture: the new slot then holds a null texture, and
  // GetTexture answers as it does for a missing slot.
  textures_.push_back({property, nullptr, glm::vec2(0), glm::vec2(1)});
  return textures_.back();
}

const Material::TextureSlot* Material::FindSlot(const std::string& property) const {
  for (const auto& s : textures_)
    if (s.property == property) return &s;
  return nullptr;
}

void Material::SetTexture(const std::string& property, std::shared_ptr<const Texture> texture) {
  Slot(property).texture = std::move(texture);
}
void Material::SetTextureOffset(const std::string& property, const glm::vec2& offset) { Slot(property).offset = offset; }
void Material::SetTextureScale(const std::string& property, const glm::vec2& scale) { Slot(property).scale = scale; }

const float* Material::FindFloat(const std::string& property) const {
  for (const auto& [n, v] : floats_)
    if (n == property) return &v;
  return nullptr;
}
const glm::vec4* Material::FindColor(const std::string& property) const {
  for (const auto& [n, v] : colors_)
    if (n == property) return &v;
  return nullptr;
}
// An unset property and one set to 0 look alike here; FindFloat tells them apart.
float Material::GetFloat(const std::string& property) const {
  const float* f = FindFloat(property);
  return f ? *f : 0.0f;
}
glm::vec4 Material::GetColor(const std::string& property) const {
  const glm::vec4* c = FindColor(property);
  return c ? *c : glm::vec4(1);
}
const Texture* Material::GetTexture(const std::string& property) const {
  const TextureSlot* s = FindSlot(property);
  return s ? s->texture.get() : nullptr;
}
glm::vec2 Material::GetTextureOffset(const std::string& property) const {
  const TextureSlot* s = FindSlot(property);
  return s ? s->offset : glm::vec2(0);
}
glm::vec2 Material::GetTextureScale(const std::string& property) const {
  const TextureSlot* s = FindSlot(property);
  return s ? s->scale : glm::vec2(1);
}

// Makes a separate material on every call; sharing comes from the asset cache. Sprite and Particle
// have equal entries, and the texture that sets Particle apart is added in RegisterKind.
std::shared_ptr<Material> Material::BuiltIn(const std::string& name) {
  struct Entry {
    const char* name;
    ShaderKind shader;
    BlendMode blend;
  };
  static const Entry table[] = {
      {"World", ShaderKind::World, BlendMode::Opaque},      {"Unlit", ShaderKind::Unlit, BlendMode::Opaque},
      {"Sprite", ShaderKind::Sprite, BlendMode::Alpha},     {"Particle", ShaderKind::Sprite, BlendMode::Alpha},
      {"ImageBlit", ShaderKind::Blit, BlendMode::Opaque},   {"ImageDim", ShaderKind::Dim, BlendMode::Opaque},
      {"ImageGrade", ShaderKind::Grade, BlendMode::Opaque},
  };
  for (const Entry& e : table)
    if (name == e.name) {
      auto m = std::make_shared<Material>();
      m->name = name;
      m->shader = e.shader;
      m->blend = e.blend;
      return m;
    }
  return nullptr;
}

namespace {

// Keys left out keep Material's defaults, World and Opaque. Properties go in through the setters,
// so a file with two floats and one colour yields version 3.
std::shared_ptr<Material> ReadMaterialFile(Engine& engine, const std::string& name, const std::string& file,
                                           const std::string& text) {
  LoadContext ctx(engine, file);
  Json doc;
  if (std::string error = ParseJson(text, doc); !error.empty()) ctx.Fail("valid JSON (" + error + ")");
  if (!doc.is_object()) ctx.Fail("a material object", &doc);
  auto m = std::make_shared<Material>();
  m->name = name;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    // Pushed before the value is read and popped after it, so the context knows which key is being
    // handled if something fails; the inner loop does the same for each property.
    ctx.Push(it.key());
    const Json& v = it.value();
    if (it.key() == "shader") {
      static const std::pair<const char*, ShaderKind> kinds[] = {{"world", ShaderKind::World},
                                                                 {"unlit", ShaderKind::Unlit},
                                                                 {"sprite", ShaderKind::Sprite},
                                                                 {"blit", ShaderKind::Blit},
                                                                 {"dim", ShaderKind::Dim},
                                                                 {"grade", ShaderKind::Grade}};
      bool found = false;
      for (auto& [n, k] : kinds)
        if (v.is_string() && v.get<std::string>() == n) m->shader = k, found = true;
      if (!found) ctx.Fail("\"world\", \"unlit\", \"sprite\", \"blit\", \"dim\" or \"grade\"", &v);
    } else if (it.key() == "blend") {
      std::string b = v.is_string() ? v.get<std::string>() : "";
      if (b == "opaque") m->blend = BlendMode::Opaque;
      else if (b == "alpha") m->blend = BlendMode::Alpha;
      else if (b == "additive") m->blend = BlendMode::Additive;
      else ctx.Fail("\"opaque\", \"alpha\" or \"additive\"", &v);
    } else if (it.key() == "floats" || it.key() == "colors" || it.key() == "textures") {
      if (!v.is_object()) ctx.Fail("an object of properties", &v);
      for (auto p = v.begin(); p != v.end(); ++p) {
        ctx.Push(p.key());
        if (it.key() == "floats") {
          float f = 0;
          FieldCodec<float>::Read(p.value(), f, ctx);
          m->SetFloat(p.key(), f);
        } else if (it.key() == "colors") {
          glm::vec4 c{1};
          FieldCodec<glm::vec4>::Read(p.value(), c, ctx);
          m->SetColor(p.key(), c);
        } else {
          std::string texName;
          // The cast is unchecked, so the kind string must be the one whose assets are Texture
          // objects. The slot starts with offset 0 and scale 1, as the file has no keys for them.
          auto t = std::static_pointer_cast<const Texture>(ctx.ReadAsset(p.value(), "texture", texName));
          m->SetTexture(p.key(), t);
        }
        ctx.Pop();
      }
    } else {
      ctx.Fail("one of shader, blend, floats, colors, textures");
    }
    ctx.Pop();
  }
  return m;
}

}  // namespace

void Material::RegisterKind(Engine& engine) {
  Engine* e = &engine;
  engine.assets().RegisterKind("material", [e](const std::string& name) -> std::shared_ptr<const void> {
    const std::string relative = "materials/" + name + ".json";
    // A file wins over a built-in of the same name: with materials/Sprite.json present, "Sprite"
    // comes from the file alone and takes nothing from the table.
    std::string file = e->assets().FindFile(relative);
    if (!file.empty()) return ReadMaterialFile(*e, name, file, e->assets().ReadText(relative));
    auto m = BuiltIn(name);
    if (!m) throw LoadError("no material '" + name + "' (not built in, and no " + relative + ")");
    if (name == "Particle") m->SetTexture("_MainTex", e->assets().Get<Texture>("spot"));
    return m;
  });
}

MaterialRef MaterialRef::Load(Engine& engine, const std::string& name) {
  MaterialRef r;
  r.name = name;
  // Our loader makes them mutable; the cache only stores them as const.
  r.ptr = std::const_pointer_cast<Material>(engine.assets().Get<Material>(name));
  return r;
}

// Casting away const is valid because BuiltIn and ReadMaterialFile both create non-const objects;
// if the loader made a const Material, writing through this pointer would be undefined behaviour.
void FieldCodec<MaterialRef>::Read(const Json& j, MaterialRef& out, LoadContext& ctx) {
  out.ptr = std::const_pointer_cast<Material>(
      std::static_pointer_cast<const Material>(ctx.ReadAsset(j, "material", out.name)));
}

}  // namespace engine
