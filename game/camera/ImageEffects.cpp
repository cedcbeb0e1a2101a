/*
 * Small helpers for effects that draw the camera image through one material: a load check, a
 * declaration of the pass, and the copy itself.
 */
#include "game/camera/ImageEffects.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace game {

std::string RequireCameraOnEntity(const engine::Component& c) {
  return c.entity().GetComponent<engine::Camera>() ? "" : "needs a Camera on its entity";
}

engine::Component::ImagePass DeclarePassThrough(const engine::Material* material, const engine::Material*& tint) {
  // Written even when null, so the caller's tint never keeps an earlier material.
  tint = material;
  return material ? engine::Renderer::PassThrough(material) : engine::Component::ImagePass::None;
}

bool BlitThrough(engine::Component& c, engine::RenderTarget& source, engine::RenderTarget& destination,
                 const engine::Material* material) {
  engine::Renderer* renderer = c.engine().GetSubsystem<engine::Renderer>();
  // Both checks come before the copy, so false means destination was not written here.
  if (!material || !renderer) return false;
  renderer->Blit(source, destination, material);
  return true;
}

}  // namespace game
