// Turns the player's touches, keys and game-pad input into flight commands for
// the current plane's flight model, and derives from the flight the camera's
// wanted field of view, the engine sound's pitch and the camera look-ahead.
// Sits on the player's root entity; the plane model is created below it.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "game/progress/DataTypes.h"

namespace engine {
class Camera;
class Registry;
class Input;
}  // namespace engine

namespace game {

class FlightModel;
class GameManager;
class PlaneBehavioralModel;
class PlaneSpecifics;
class PlaneEngineSound;
class FollowPlayer;

class PlayerInput : public engine::Component {
 public:
  engine::Handle<GameManager> gameManager;
  float inputEnableDelay = 3;        // scene seconds before input is accepted
  float boostZoomMultiplier = 0;     // FOV degrees per unit of boost factor above 1
  float slowdownZoomMultiplier = 0;  // FOV degrees per unit of slowdown factor below 1
  float currentCameraFOVValue = 0;   // output for the camera rig, degrees
  bool initialized = false;
  bool userInputEnabled = false;  // once on, on for the scene's life
  DataTypes::PlayerInputState inputState = DataTypes::PlayerInputState::Idle;
  float defaultCameraFieldOfView = 0;  // the main camera's base view, degrees, taken at creation
  float halfOfScreenWidth = 0;  // pixels, taken at creation
  float directionViewportShiftRatio = 0;  // look-ahead, world units, from the plane's specifics
  bool quickTurnLeft = false;
  bool quickTurnRight = false;
  static constexpr float quickTurnDoubleTouchTime = 0.25f;
  float lastTurnLeftTimestamp = 0;  // game time
  float lastTurnRightTimestamp = 0;
  float lastNoTurnTimestamp = 0;
  engine::Handle<FlightModel> flightModel;
  engine::Handle<PlaneBehavioralModel> planeBehavioralModel;
  engine::Handle<PlaneSpecifics> planeSpecifics;
  engine::Handle<PlaneEngineSound> playerPlaneEngineSound;
  engine::Handle<engine::Camera> mainCamera;
  engine::Handle<FollowPlayer> cameraFollowPlayer;  // on the main camera's parent, the camera rig
  glm::vec3 vec{0.0f};

  // After each new plane model below this entity: picks up its components.
  void Init();

  void OnCreate() override;
  void OnUpdate() override;

  static void Register(engine::Registry& registry);

 private:
  void ProcessUserInput();
  void FlightModelControl();
  void WriteTrace(void* json) const;
};

}  // namespace game
