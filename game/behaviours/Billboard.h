// Keeps the entity's forward axis pointed at the main camera (the camera
// entity tagged "MainCamera"), world up as up.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Entity;
class Registry;
}  // namespace engine

namespace game {


class Billboard : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  engine::Handle<engine::Entity> mainCamera;  // found on creation

  void OnCreate() override;
  void OnUpdate() override;
};

}  // namespace game
