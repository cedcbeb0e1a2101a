// The camera's base field of view from the screen's shape: taller screens see
// more (fovMin at srMin and below), wider ones less (fovMax at srMax and above).
// Set once on creation; the player input asks for the same value as its base.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class Registry;
}  // namespace engine

namespace game {

class CameraBaseFOV : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  engine::Handle<engine::Camera> cam;  // designer-set; none: the ratio counts as srMin
  float srMin = 1.5f;                  // width / height; 0 < srMin <= srMax, checked at load
  float srMax = 2.15f;
  int fovMin = 60;                     // vertical degrees, 1..179
  int fovMax = 50;
  std::string log = "unset";           // how the last value came about: "w:h = ratio (LerpT = t)"

  void OnCreate() override;

  void SetCameraBaseFOV();
  float CalculateBaseFOV();
  const std::string& GetCalculationLog() const { return log; }
};

}  // namespace game
