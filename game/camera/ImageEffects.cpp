#include "game/camera/ImageEffects.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace game {

std::string RequireCameraOnEntity(const engine::Component& c) {
  return c.entity().GetComponent<engine::Camera>() ? "" : "needs a Camera on its entity";
}

bool BlitThrough(engine::Component& c, engine::RenderTarget& source, engine::RenderTarget& destination,
                 const engine::Material* material) {
  engine::Renderer* renderer = c.engine().GetSubsystem<engine::Renderer>();
  if (!material || !renderer) return false;
  renderer->Blit(source, destination, material);
  return true;
}

}  // namespace game
