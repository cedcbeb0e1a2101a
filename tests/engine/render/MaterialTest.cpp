/*
 * Checks that materials load by name from JSON files into shared objects, using an engine with the
 * null renderer. Loading goes through MaterialRef::Load, and the properties are then read back by
 * name. One test builds a scene to show that two renderers hold the same material. Others expect a
 * LoadError with a useful message, or walk the shipped materials folder.
 */
#include "engine/render/Material.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/SceneLoader.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using rendertest::RenderEngine;

TEST(MaterialTest, FileMaterialsReadTheirShaderBlendAndProperties) {
  RenderEngine r = RenderEngine::Null();
  engine::MaterialRef m = engine::MaterialRef::Load(*r.engine, "render_glow");
  EXPECT_EQ(m->shader, engine::ShaderKind::Sprite);
  EXPECT_EQ(m->blend, engine::BlendMode::Additive);
  EXPECT_FLOAT_EQ(m->GetFloat("_Strength"), 2.5f);
  // The expected green is one byte of a colour, 128 of 255, or about 0.502 rather than exactly one
  // half.
  EXPECT_FLOAT_EQ(m->GetColor("_Color").g, 128.0f / 255.0f);
  ASSERT_NE(m->GetTexture("_MainTex"), nullptr);
  EXPECT_EQ(m->GetTexture("_MainTex")->name, "spot");
  // FindFloat answers null for a property the material does not have, so a caller can tell absent
  // from zero.
  EXPECT_EQ(m->FindFloat("_Other"), nullptr);
}

TEST(MaterialTest, MaterialsAreSharedSoAChangeReachesEveryUser) {
  RenderEngine r = RenderEngine::Null();
  auto scene = R"({"entities": [
      {"name": "A", "components": [{"type": "MeshRenderer", "mesh": "mesh:render_cube", "material": "material:World"}]},
      {"name": "B", "components": [{"type": "MeshRenderer", "mesh": "mesh:render_cube", "material": "material:World"}]}]})";
  engine::SceneLoader::BuildSceneFromText(*r.engine, scene, "shared.json");
  auto a = r.engine->entities()[0]->GetComponent<engine::MeshRenderer>();
  auto b = r.engine->entities()[1]->GetComponent<engine::MeshRenderer>();
  ASSERT_TRUE(a->material && b->material);
  a->material->SetFloat("_Curvature", 0.003f);
  EXPECT_FLOAT_EQ(b->material->GetFloat("_Curvature"), 0.003f);
  // A fresh load by name also sees the change, so Load hands out the object already in use and
  // does not read the file again.
  EXPECT_FLOAT_EQ(engine::MaterialRef::Load(*r.engine, "World")->GetFloat("_Curvature"), 0.003f);
  // Swapping a renderer's slot leaves the shared material alone.
  a->SetMaterial(engine::MaterialRef::Load(*r.engine, "Unlit"));
  EXPECT_EQ(b->material->name, "World");
  // Texture offsets, as a scrolling background sets them.
  a->material->SetTextureOffset("_MainTex", {0.25f, -0.5f});
  EXPECT_EQ(a->material->GetTextureOffset("_MainTex"), glm::vec2(0.25f, -0.5f));
  // Setting the offset must leave the scale at its default of 1.
  EXPECT_EQ(a->material->GetTextureScale("_MainTex"), glm::vec2(1));
}

TEST(MaterialTest, BadOrMissingMaterialsSayWhatIsWrong) {
  RenderEngine r = RenderEngine::Null();
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"render_bad_shader", "render_bad_shader.json: /shader: expected \"world\""},
      {"render_bad_float", "render_bad_float.json: /floats/_Curvature"},
      {"render_bad_texture", "textures/render_nowhere.png"},
      {"NoSuchMaterial", "no material 'NoSuchMaterial'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      engine::MaterialRef::Load(*r.engine, c.name);
      // Reached only when Load returns without throwing, which would otherwise pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const engine::LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(MaterialTest, EveryShippedMaterialLoads) {
  RenderEngine r = RenderEngine::Null();
  int n = 0;
  for (const auto& f : std::filesystem::directory_iterator(WINGOVER_ASSETS_DIR "/materials")) {
    if (f.path().extension() != ".json") continue;
    SCOPED_TRACE(f.path().string());
    // The file name without its extension is the name a material is loaded by.
    EXPECT_TRUE(engine::MaterialRef::Load(*r.engine, f.path().stem().string()));
    ++n;
  }
  // Without this, an empty folder would let the loop check nothing and still pass.
  EXPECT_GE(n, 1);
  EXPECT_EQ(engine::MaterialRef::Load(*r.engine, "colour_grade")->shader, engine::ShaderKind::Grade);
}

}  // namespace
