// Keeps its entity at a fixed offset from the player's plane, by one of four
// movements. It carries the camera rig (the main camera is a child of its
// entity) and the player's locator. The offset is taken once, from where the
// designer placed the entity relative to the plane's start, and kept for good.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/progress/DataTypes.h"

namespace engine {
class Entity;
class Registry;
}  // namespace engine

namespace game {

class FlightModel;

class FollowPlayer : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  // The Lerp modes read and write the local position against a world target:
  // checked at load to sit at the top or under an untransformed parent.
  DataTypes::FollowMovement followMovement = DataTypes::FollowMovement::Transform;
  bool ignoreAxisY = false;           // follow the plane's start height, not its current one
  glm::vec3 relPosition{0.0f};        // offset from the plane, fixed by the first successful search
  glm::vec3 positionShift{0.0f};      // set from outside each frame (the camera look-ahead)
  bool relPositionSet = false;
  float lerpSpeed = 0;                // per second, finite and >= 0 (0: a Lerp mode never moves)
  float lerpSpeedCurrent = 0;         // lerpSpeed over the current divider
  float lerpSpeedCurentDivider = 1;   // 1..lerpSpeedDivider, grows while the player boosts
  static constexpr float lerpSpeedDivider = 4.0f;
  static constexpr float lerpSpeedAttack = 5.0f;   // divider per second while boosting
  static constexpr float lerpSpeedRelease = 1.0f;  // divider per second otherwise
  static constexpr float smoothTime = 0.03f;       // seconds, SmoothDamp
  engine::Handle<engine::Entity> playerGameObject;  // empty: not found yet, or gone with its plane
  engine::Handle<FlightModel> playerFlightModel;
  glm::vec3 playerPlaneInitialPosition{0.0f};
  glm::vec3 playerGameObjectPosition{0.0f};

  void OnCreate() override;
  void OnLateUpdate() override;

  // Finds the player's plane: the first entity tagged "Player" whose parent
  // has a PlayerPlane. The game manager calls it on the locator after a
  // respawn's new plane, so the locator is on it in the same frame.
  void Init();
  void SetAdditionalShift(const glm::vec3& vec) { positionShift = vec; }
  const glm::vec3& GetAdditionalShift() const { return positionShift; }

 private:
  std::vector<engine::Entity*> tagged_;  // scratch of the search, kept so searching allocates nothing
};

}  // namespace game
