/*
 * Finds the player through the game manager each frame and blends the entity's rotation towards
 * the player's heading. If a link in that chain is empty, the rotation is left alone.
 */
#include "game/behaviours/TurnToPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "game/flight/Player.h"
#include "game/flight/PlayerLocator.h"
#include "game/progress/GameManager.h"

namespace game {

namespace {

float AngleDegrees(const glm::quat& a, const glm::quat& b) {
  // A quaternion and its negative are the same rotation, hence the absolute value; the cap keeps
  // rounding from pushing acos out of its domain. A dot of 0.7071 gives about 90 degrees.
  float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
  return glm::degrees(2.0f * std::acos(d));
}

// Normalised linear interpolation along the shorter arc, factor clamped to [0, 1].
glm::quat Nlerp(const glm::quat& a, glm::quat b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(a * (1.0f - t) + b * t);
}

}  // namespace

void TurnToPlayer::Register(engine::Registry& r) {
  r.Register<TurnToPlayer>("TurnToPlayer")
      .Field("gameManager", &TurnToPlayer::gameManager)
      .Field("turnSpeed", &TurnToPlayer::turnSpeed)
      .Field("maxDeltaAngle", &TurnToPlayer::maxDeltaAngle);
}

void TurnToPlayer::OnCreate() { initialRotation = transform().rotation(); }

void TurnToPlayer::OnUpdate() {
  const GameManager* gm = gameManager.Get();
  const Player* player = gm ? gm->player.Get() : nullptr;
  if (const PlayerLocator* locator = player ? player->playerLocator.Get() : nullptr) TurnTowards(locator->GetPosition());
}

void TurnToPlayer::TurnTowards(const glm::vec3& playerPosition) {
  relativePosition = playerPosition - transform().position();
  // Dropping the height difference keeps the entity from pitching up or down at the player.
  relativePosition.y = 0;
  // Straight above or below: no heading to turn to, keep the current one.
  if (!(glm::length(relativePosition) > 1e-6f)) return;
  desiredRotation = engine::Transform::LookRotation(relativePosition, glm::vec3(0, 1, 0));
  // The limit is measured from the rotation on creation, not the current one, so turning does not
  // shift the sector.
  if (maxDeltaAngle == 0 || AngleDegrees(initialRotation, desiredRotation) < maxDeltaAngle)
    transform().SetRotation(Nlerp(transform().rotation(), desiredRotation, turnSpeed * engine().time().deltaTime));
}

}  // namespace game
