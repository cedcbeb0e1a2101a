// The game camera draws with a zoom that eases towards what the player input
// asks for, but culls with a fixed frustum of its own (60 degrees, 900 units
// by default), so what is kept for drawing does not change with the zoom.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class Registry;
}  // namespace engine

namespace game {

class GameManager;

class CameraFrustum : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  engine::Handle<GameManager> gameManager;  // reaches the player input; none: the camera keeps its own view
  float FOVAdjustSmoothingSpeed = 0;     // per real second; finite, >= 0
  float currentSmoothedRenderingFOV = 0;  // degrees, what the image is drawn with
  int cameraFOVAdj = 60;                 // culling field of view, 1..179
  int cameraFarClipPlaneAdj = 900;       // culling far plane, 1..1500, beyond the near plane
  float initialFarClipPlane = 0;         // the camera's own far plane, used for drawing
  engine::Handle<engine::Camera> thisCamera;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnUpdate() override;

  void PreCullAdjust(engine::Camera& cam);
  void PreRenderAdjust(engine::Camera& cam);
};

}  // namespace game
