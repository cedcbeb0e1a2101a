// A marker that moves itself, on creation, below another entity, keeping its
// place in the world.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Entity;
class Registry;
}  // namespace engine

namespace game {

class Birthplace : public engine::Component {
 public:
  engine::Handle<engine::Entity> reparentInto;  // the new parent; empty: stays where it is

  void OnCreate() override;

  static void Register(engine::Registry& registry);
};

}  // namespace game
