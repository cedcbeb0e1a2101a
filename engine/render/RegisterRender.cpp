/*
 * Sets up the render layer in an engine: types, asset kinds and the scene section are registered
 * first, then one renderer is added as a subsystem. Settings read from a scene are staged with the
 * renderer rather than applied at once. If OpenGL cannot start, the null renderer is added
 * instead, and either one reports its counts through the same trace section.
 */
#include "engine/render/RegisterRender.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

void RegisterRenderTypes(Engine& engine) {
  Registry& r = engine.registry();
  Camera::Register(r);
  Light::Register(r);
  MeshRenderer::Register(r);
  SpriteRenderer::Register(r);
  TrailRenderer::Register(r);
  ParticleEmitter::Register(r);
  ImageEffect::Register(r);
  Mesh::RegisterKind(engine);
  Texture::RegisterKind(engine);
  Material::RegisterKind(engine);
  r.RegisterRecord<RenderSettings>("render")
      .Field("fog", &RenderSettings::fog)
      .Field("fogColor", &RenderSettings::fogColor)
      .Field("fogStart", &RenderSettings::fogStart)
      .Field("fogEnd", &RenderSettings::fogEnd)
      .Field("ambient", &RenderSettings::ambient)
      .Field("lightDirection", &RenderSettings::lightDirection)
      .Field("lightColor", &RenderSettings::lightColor)
      .Field("_Curvature", &RenderSettings::curvature);
  r.RegisterSceneSection("render", [](const Json& j, LoadContext& ctx) {
    // Reading begins from the defaults, not from the settings now in use.
    RenderSettings s;
    FieldCodec<RenderSettings>::Read(j, s, ctx);
    // The negated test refuses NaN as well as an empty or reversed fog range.
    if (!(s.fogEnd > s.fogStart)) ctx.Fail("fogEnd greater than fogStart");
    // Without a renderer, as after RegisterRenderTypes alone, the section is still read and
    // checked, then dropped.
    if (Renderer* renderer = ctx.engine.GetSubsystem<Renderer>()) renderer->StageSettings(s);
  });
}

namespace {
Renderer* WithTrace(Engine& engine, Renderer* renderer) {
  // The callback keeps a raw pointer, so the renderer must live as long as the trace section can
  // be called.
  engine.AddTraceSection("render", [renderer](void* out) {
    // The void pointer carries no type: whoever calls this must pass a nlohmann::json.
    auto& j = *static_cast<nlohmann::json*>(out);
    const RenderStats& s = renderer->stats();
    j["drawCalls"] = s.drawCalls;
    j["meshes"] = s.instances;
    j["culled"] = s.culled;
  });
  return renderer;
}
}  // namespace

Renderer* RegisterRender(Engine& engine, const RenderConfig& config) {
  RegisterRenderTypes(engine);
  // An explicit Gl is tried even in a headless engine; only Auto looks at that setting.
  bool wantGl = config.backend == RenderBackend::Gl ||
                (config.backend == RenderBackend::Auto && !engine.config().headless);
  if (wantGl) {
    std::string error;
    if (auto gl = GlRenderer::Create(config.gl, &error)) {
      LogInfo("rendering with OpenGL " + gl->description());
      return WithTrace(engine, engine.AddSubsystem(std::move(gl)));
    }
    LogError("cannot draw (" + error + "): running without pictures");
  }
  return WithTrace(engine,
                   engine.AddSubsystem(std::make_unique<NullRenderer>(config.headlessWidth, config.headlessHeight)));
}

}  // namespace engine
