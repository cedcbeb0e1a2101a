// Makes the entity's own volume ignore a list of others (a missile passing
// through the plane that launched it) and gives the contacts back later.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class CapsuleCollider;
class Collider;
class Registry;
}  // namespace engine

namespace game {

class IgnoreCollision : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  std::vector<engine::Handle<engine::CapsuleCollider>> ignoreList;  // designer-set or set by the launcher
  engine::Handle<engine::Collider> col;  // first sphere, else capsule, else box volume on the entity, at creation

  void OnCreate() override;

  void Initialize();
  // Restores contacts with every listed volume that still exists and empties the slots.
  void ReactivateDefaultCollisionState();
};

}  // namespace game
