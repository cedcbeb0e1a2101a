#include "game/ai/AIPlaneManager.h"

#include "engine/core/Registry.h"
#include "game/ai/AIPlane.h"

namespace game {

void AIPlaneManager::Register(engine::Registry& r) {
  r.Register<AIPlaneManager>("AIPlaneManager").Field("aiPlanes", &AIPlaneManager::aiPlanes);
}

}  // namespace game
