/*
 * Adds a light to the renderer on enable and takes it out on disable; the pointer kept in between
 * sends the removal to the renderer that was given the light.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace engine {

void Light::Register(Registry& r) {
  r.RegisterEnum<Type>("Light.Type", {{"Point", Type::Point}, {"Directional", Type::Directional}});
  r.Register<Light>("Light")
      .Field("lightType", &Light::type)
      .Field("intensity", &Light::intensity)
      .Field("color", &Light::color)
      .Field("range", &Light::range)
      .Validate([](Light& l) -> std::string {
        // Negated tests, so that NaN fails too; zero intensity passes, zero range does not.
        if (!(l.intensity >= 0)) return "intensity must be >= 0";
        if (!(l.range > 0)) return "range must be > 0";
        return "";
      });
}

void Light::OnEnable() {
  renderer_ = engine().GetSubsystem<Renderer>();
  if (renderer_) renderer_->Add(this);
}

void Light::OnDisable() {
  if (renderer_) renderer_->Remove(this);
  renderer_ = nullptr;
}

}  // namespace engine
