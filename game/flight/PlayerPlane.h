// Creates the plane model of the selected plane as its child for each life:
// for a new game at a fixed birthplace, descending from above; for a respawn
// where the last plane was lost. Destroys the previous model first.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Entity;
class Registry;
}  // namespace engine

namespace game {

class GameManager;
class PlaneDefinitions;

class PlayerPlane : public engine::Component {
 public:
  engine::Handle<GameManager> gameManager;
  engine::Handle<engine::Entity> modelBirthplace;  // required; its height is the player's flight level
  float descentElevation = 0;  // units above the birthplace a new game's plane starts
  float descentSpeed = 0;      // per second, > 0: the share of the height left that goes each second
  float aiPlaneCloseMaxDistance = 0;    // an AI plane nearer than this is close to the player
  float aiPlaneDistantMinDistance = 0;  // one farther than this is distant
  glm::vec3 initialPosition{0.0f};      // the birthplace position, recorded by each InstantiateModel
  engine::Handle<PlaneDefinitions> planeDefinitions;  // the catalogue, taken when first needed
  engine::Handle<engine::Entity> model;              // the current plane model
  glm::vec3 vec{0.0f};
  // A descent this close to the flight level lands on it: the easing alone
  // would stall a few floating-point steps above it and never end.
  static constexpr float descentSettledDistance = 1e-3f;

  void InstantiateModel(bool completelyNewCampaign, const glm::vec3& lastPosition, float lastTurn);
  // At once, not at the end of the frame, so that searches for the new
  // model's components in the same call find only the new plane.
  void DestroyModel();
  void StartModelDescent();
  bool descending() const;

  static void Register(engine::Registry& registry);

 private:
  engine::Routine ModelDescentCoroutine();

  engine::RoutineHandle descentRoutine_;
  bool unknownPlaneReported_ = false;  // the catalogue fallback is said once per scene
};

}  // namespace game
