#include "game/ai/AIPlane.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlaneSpecifics.h"
#include "game/progress/GameManager.h"
#include "game/sound/PlaneEngineSound.h"

namespace game {

float AIPlane::IsPresentFor() const { return static_cast<float>(engine().time().sceneTime) - isPresentSince; }

void AIPlane::Register(engine::Registry& r) {
  r.Register<AIPlane>("AIPlane")
      .Field("gameManager", &AIPlane::gameManager)
      .Field("aiPlaneEngineSound", &AIPlane::aiPlaneEngineSound);
}

}  // namespace game
