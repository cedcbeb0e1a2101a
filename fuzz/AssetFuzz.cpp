// Meshes, animation clips, materials and interface sprites: the first byte
// picks the reader, the rest is the file. A LoadError is the expected answer
// to bad data.
#include <cstdint>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/ui/UISprite.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int kind = data[0] % 4;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    if (kind == 0) {
      engine::Mesh::FromJson(text, "fuzz.json", "fuzz");
    } else if (kind == 1) {
      engine::AnimationClip::Parse("fuzz", text, "fuzz.json");
    } else {
      // Materials and sprites are only read through the asset folders.
      engine::EngineConfig config;
      config.headless = true;
      config.assetDirs = {fuzz::ScratchDir(), WINGOVER_ASSETS_DIR};
      engine::Engine engine(config);
      const auto* bytes = data + 1;
      if (kind == 2) {
        fuzz::WriteScratch("materials/fuzz.json", bytes, size - 1);
        engine::Material::RegisterKind(engine);
        engine::MaterialRef::Load(engine, "fuzz");
      } else {
        fuzz::WriteScratch("ui/fuzz.json", bytes, size - 1);
        engine::UISprite::Load(engine, "fuzz");
      }
    }
  } catch (const engine::LoadError&) {
  }
  return 0;
}
