/*
 * Places a perspective camera straight in front of a canvas, at the distance where its view height
 * matches the canvas height. Position, rotation and clip planes are derived anew on each call from
 * the canvas's world corners, so moves and scaling are followed.
 */
#include "engine/ui/UICanvasCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void UICanvasCamera::Register(Registry& r) {
  r.Register<UICanvasCamera>("UICanvasCamera")
      .Field("canvas", &UICanvasCamera::canvas)
      .Field("depthRange", &UICanvasCamera::depthRange)
      .Validate([](UICanvasCamera& c) { return c.depthRange > 0 ? "" : "depthRange must be > 0"; });
}

void UICanvasCamera::Frame() {
  Canvas* c = canvas.Get();
  Camera* cam = entity().GetComponent<Camera>();
  if (!c || !cam) return;
  auto* rt = c->entity().GetComponent<RectTransform>();
  if (!rt) return;
  glm::vec3 corners[4];
  rt->GetWorldCorners(corners);
  glm::vec3 centre = (corners[0] + corners[2]) * 0.5f;
  float height = glm::length(corners[1] - corners[0]);
  // A canvas scaled to nothing leaves the camera as it was.
  if (height <= 0) return;
  // At this distance the camera's vertical field of view spans the canvas exactly.
  float halfFov = glm::radians(std::clamp(cam->fieldOfView, 1.0f, 179.0f)) * 0.5f;
  // A height of 10 and a field of view of 90 degrees give 5 / tan(45) = 5.
  float distance = height * 0.5f / std::tan(halfFov);
  glm::quat rotation = c->transform().rotation();
  transform().SetPositionAndRotation(centre - rotation * glm::vec3(0, 0, distance), rotation);
  float unit = height / std::max(c->size().y, 1.0f);  // world units per canvas unit
  // The floor keeps the near plane in front of the camera when depthRange reaches back past it.
  cam->nearClip = std::max(0.01f * unit, distance - depthRange * unit);
  cam->farClip = distance + depthRange * unit;
}

}  // namespace engine
