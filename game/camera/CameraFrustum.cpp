/*
 * Gives the camera two views per rendered frame: the PreCull callback writes the culling field of
 * view and far plane, the PreRender callback writes the eased zoom and the far plane saved at
 * start. OnUpdate works out the eased zoom from the camera's own fieldOfView, which still holds
 * what PreRender last wrote, so the camera itself carries the easing from frame to frame. Both
 * callbacks ignore every camera until OnStart has filled thisCamera.
 */
#include "game/camera/CameraFrustum.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/camera/CameraTrace.h"
#include "game/flight/PlayerInput.h"
#include "game/progress/GameManager.h"

namespace game {

void CameraFrustum::Register(engine::Registry& r) {
  r.Register<CameraFrustum>("CameraFrustum")
      .Field("gameManager", &CameraFrustum::gameManager)
      .Field("FOVAdjustSmoothingSpeed", &CameraFrustum::FOVAdjustSmoothingSpeed)
      .Field("cameraFOVAdj", &CameraFrustum::cameraFOVAdj)
      .Field("cameraFarClipPlaneAdj", &CameraFrustum::cameraFarClipPlaneAdj)
      .Validate([](CameraFrustum& f) -> std::string {
        const engine::Camera* cam = f.entity().GetComponent<engine::Camera>();
        if (!cam) return "needs a Camera on its entity";
        if (!(std::isfinite(f.FOVAdjustSmoothingSpeed) && f.FOVAdjustSmoothingSpeed >= 0))
          return "FOVAdjustSmoothingSpeed must be finite and >= 0";
        if (f.cameraFOVAdj < 1 || f.cameraFOVAdj > 179) return "cameraFOVAdj must be 1..179";
        if (f.cameraFarClipPlaneAdj < 1 || f.cameraFarClipPlaneAdj > 1500)
          return "cameraFarClipPlaneAdj must be 1..1500";
        // Written as a negated comparison so that a NaN nearClip is refused too.
        if (!(static_cast<float>(f.cameraFarClipPlaneAdj) > cam->nearClip))
          return "cameraFarClipPlaneAdj must lie beyond the camera's nearClip";
        return "";
      });
}

void CameraFrustum::OnCreate() { InstallCameraTrace(*this); }

void CameraFrustum::OnEnable() {
  engine::Renderer* renderer = engine().GetSubsystem<engine::Renderer>();
  if (!renderer) return;
  // The renderer copies the callback on every notification: capturing only
  // `this` keeps it inside std::function's own storage, so no allocation.
  renderer->Subscribe(engine::CameraEvent::PreCull, this, [this](engine::Camera& c) { PreCullAdjust(c); });
  renderer->Subscribe(engine::CameraEvent::PreRender, this, [this](engine::Camera& c) { PreRenderAdjust(c); });
}

void CameraFrustum::OnDisable() {
  // The subscriber key is this, the same one both subscriptions in OnEnable were made with.
  if (engine::Renderer* renderer = engine().GetSubsystem<engine::Renderer>()) renderer->Unsubscribe(this);
}

void CameraFrustum::OnStart() {
  thisCamera = entity().GetComponent<engine::Camera>();
  if (engine::Camera* cam = thisCamera.Get()) {
    // Read in the same call that sets thisCamera, so before PreCullAdjust can touch this camera;
    // taken later, it could record the culling plane instead.
    initialFarClipPlane = cam->farClip;
    currentSmoothedRenderingFOV = cam->fieldOfView;
  }
}

void CameraFrustum::OnUpdate() {
  const engine::Camera* cam = thisCamera.Get();
  if (!cam) return;
  const GameManager* gm = gameManager.Get();
  const PlayerInput* input = gm ? gm->playerInput.Get() : nullptr;
  if (!input) {
    // With no input to ask for a zoom, PreRenderAdjust writes back the value the camera already
    // has, so the view stands still.
    currentSmoothedRenderingFOV = cam->fieldOfView;
    return;
  }
  // Real time: the zoom keeps easing while the game is paused or slowed.
  const float k = std::clamp(engine().time().unscaledDeltaTime * FOVAdjustSmoothingSpeed, 0.0f, 1.0f);
  // With a speed of 5 and a frame of 0.02 s, k is 0.1, so a view of 60 degrees asked to reach 40
  // goes to 58. The clamp to 1 makes a long frame land on the target instead of passing it.
  currentSmoothedRenderingFOV = cam->fieldOfView + (input->currentCameraFOVValue - cam->fieldOfView) * k;
}

void CameraFrustum::PreCullAdjust(engine::Camera& cam) {
  // The subscription names no camera, so the callback itself must leave any other one alone.
  if (thisCamera != &cam) return;
  cam.fieldOfView = static_cast<float>(cameraFOVAdj);
  cam.farClip = static_cast<float>(cameraFarClipPlaneAdj);
  cam.ResetWorldToCameraMatrix();
  cam.ResetProjectionMatrix();
}

void CameraFrustum::PreRenderAdjust(engine::Camera& cam) {
  if (thisCamera != &cam) return;
  // Also the starting point of the next OnUpdate; left at the culling value, the easing would
  // begin from cameraFOVAdj each frame.
  cam.fieldOfView = currentSmoothedRenderingFOV;
  cam.farClip = initialFarClipPlane;
}

}  // namespace game
