/*
 * Describes a view and turns world positions into viewport and screen positions. Enabling the
 * component adds it to the renderer, if there is one, and keeps the pointer that disabling uses to
 * remove it. The matrices are computed afresh at each call from the transform, the fields and the
 * renderer's size, so no cached matrix can go stale.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace engine {

void Camera::Register(Registry& r) {
  r.RegisterEnum<ClearFlags>("Camera.ClearFlags", {{"SolidColor", ClearFlags::SolidColor},
                                                   {"Depth", ClearFlags::Depth},
                                                   {"Nothing", ClearFlags::Nothing}});
  r.Register<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("depth", &Camera::depth)
      .Field("rect", &Camera::rect)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("overlay", &Camera::overlay)
      .Validate([](Camera& c) -> std::string {
        // Written as negated conditions so that NaN, which fails these comparisons, is refused
        // too.
        if (!(c.fieldOfView >= 1 && c.fieldOfView <= 179)) return "fieldOfView must be 1..179";
        if (!(c.nearClip > 0 && c.farClip > c.nearClip)) return "need 0 < nearClip < farClip";
        if (!(c.rect.z > 0 && c.rect.w > 0)) return "rect needs a width and height > 0";
        return "";
      });
}

Camera* Camera::main(Engine& engine) {
  Entity* e = engine.FindWithTag("MainCamera");
  Camera* c = e ? e->GetComponent<Camera>() : nullptr;
  return c && c->isActiveAndEnabled() ? c : nullptr;
}

void Camera::OnEnable() {
  renderer_ = engine().GetSubsystem<Renderer>();
  if (renderer_) renderer_->Add(this);
}

void Camera::OnDisable() {
  if (renderer_) renderer_->Remove(this);
  renderer_ = nullptr;
}

int Camera::pixelWidth() const {
  // A camera that is not enabled has no stored renderer and looks it up; without one the width is
  // taken as 1280. The floor of 1, here and in pixelHeight, keeps aspect from dividing by zero.
  const Renderer* r = renderer_ ? renderer_ : engine().GetSubsystem<Renderer>();
  int w = r ? r->width() : 1280;
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * rect.z)));
}

int Camera::pixelHeight() const {
  const Renderer* r = renderer_ ? renderer_ : engine().GetSubsystem<Renderer>();
  int h = r ? r->height() : 720;
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * rect.w)));
}

float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

glm::mat4 Camera::worldToCameraMatrix() const {
  // Inverse of the camera's placement without scale, then z flipped: GL looks along -z.
  const Transform& t = transform();
  glm::mat4 placed = glm::translate(glm::mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  // A point 5 units ahead has z 5 in the camera's own space and -5 after the flip.
  return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(placed);
}

glm::mat4 Camera::projectionMatrix() const {
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect(), nearClip, farClip);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1);
  glm::vec4 clip = projectionMatrix() * view;
  // Keeps a point in the camera's own plane, where w is 0, from dividing by zero. The returned z
  // is the view z negated, so it is positive in front.
  float w = std::abs(clip.w) < 1e-6f ? 1e-6f : clip.w;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  glm::vec3 v = WorldToViewportPoint(world);
  const Renderer* r = renderer_ ? renderer_ : engine().GetSubsystem<Renderer>();
  float sw = static_cast<float>(r ? r->width() : 1280), sh = static_cast<float>(r ? r->height() : 720);
  // With rect 0.5,0,0.5,1 on 1280x720, the viewport's centre lands at x (0.5 + 0.5 * 0.5) * 1280 =
  // 960 and y 360.
  return {(rect.x + v.x * rect.z) * sw, (rect.y + v.y * rect.w) * sh, v.z};
}

}  // namespace engine
