#include "game/flight/SimpleFollowCamera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "game/flight/FlightModel.h"
#include "game/flight/Player.h"
#include "game/flight/PlayerInput.h"
#include "game/flight/PlayerLocator.h"
#include "game/progress/GameManager.h"

namespace game {

void SimpleFollowCamera::OnLateUpdate() {
  if (!player_) player_ = engine().FindComponent<PlayerInput>();
  PlayerInput* input = player_.Get();
  FlightModel* fm = input ? input->flightModel.Get() : nullptr;
  if (!fm) return;
  // The camera rig carries the player locator with the plane; until it
  // exists, this camera does, so that bullets measure their range from the player.
  const GameManager* gm = input->gameManager.Get();
  const Player* player = gm ? gm->player.Get() : nullptr;
  if (PlayerLocator* locator = player ? player->playerLocator.Get() : nullptr)
    locator->transform().SetPosition(fm->GetPosition());
  // The forward axis points to the tail; keep only its horizontal part so the
  // bank never swings the camera.
  glm::vec3 tail = fm->GetForwardVector();
  tail.y = 0;
  const float len = glm::length(tail);
  tail = len > 1e-6f ? tail / len : glm::vec3(0, 0, 1);
  const glm::vec3 plane = fm->GetPosition();
  const glm::vec3 wanted = plane + tail * distance + glm::vec3(0, height, 0);
  engine::Transform& t = transform();
  if (!placed_) {
    t.SetPosition(wanted);
    placed_ = true;
  } else {
    // Exponential easing: the same path whatever the frame rate.
    const float k = 1.0f - std::exp(-followRate * engine().time().deltaTime);
    t.SetPosition(t.position() + (wanted - t.position()) * k);
  }
  t.LookAt(plane - tail * lookAhead);
}

void SimpleFollowCamera::Register(engine::Registry& r) {
  r.Register<SimpleFollowCamera>("SimpleFollowCamera")
      .Field("distance", &SimpleFollowCamera::distance)
      .Field("height", &SimpleFollowCamera::height)
      .Field("lookAhead", &SimpleFollowCamera::lookAhead)
      .Field("followRate", &SimpleFollowCamera::followRate);
}

}  // namespace game
