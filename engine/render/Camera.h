// A view of the scene. Fields: "fieldOfView" (vertical degrees), "backgroundColor",
// "nearClip", "farClip", "depth" (cameras draw in ascending depth), "rect"
// (viewport [x, y, w, h] as fractions of the screen), "clearFlags"
// ("SolidColor", "Depth", "Nothing"), "cullingMask" (bit per layer index),
// "overlay" (drawn after the interface, without image effects: 3D models over
// a canvas rectangle, such as a menu's plane carousel with "rect" set to that
// rectangle, "clearFlags" "Depth" and its own layer in "cullingMask").
// The camera tagged "MainCamera" is the main one. Components on the camera's
// entity get OnPreCull and OnPreRender each frame, and OnRenderImage when they
// declare an image pass (Component::DeclareImagePass).
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Engine;
class Registry;
class Renderer;

class Camera : public Component {
 public:
  enum class ClearFlags { SolidColor, Depth, Nothing };

  float fieldOfView = 60;  // vertical, degrees, 1..179
  glm::vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1};
  float nearClip = 0.3f;
  float farClip = 1000;
  float depth = 0;
  glm::vec4 rect{0, 0, 1, 1};
  ClearFlags clearFlags = ClearFlags::SolidColor;
  int cullingMask = -1;
  bool overlay = false;

  static void Register(Registry& r);

  // The active camera tagged "MainCamera", else null.
  static Camera* main(Engine& engine);

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  // Our world is seen with +x right, +y up, looking along +z.
  glm::mat4 worldToCameraMatrix() const;
  glm::mat4 projectionMatrix() const;
  // Pixels from the bottom left of the screen; z is the distance in front of
  // the camera (negative behind it).
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // 0..1 across the camera's viewport.
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  // Our matrices always follow the fields; kept for callers that reset them.
  void ResetWorldToCameraMatrix() {}
  void ResetProjectionMatrix() {}

  void OnEnable() override;
  void OnDisable() override;

 private:
  Renderer* renderer_ = nullptr;
};

}  // namespace engine
