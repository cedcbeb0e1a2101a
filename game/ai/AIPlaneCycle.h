// On the border volume below an AI plane slot (moved with the plane by a
// Follow): when it touches the world's border, a free plane is rebuilt
// elsewhere; the other kinds fly on.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class Registry;
}  // namespace engine

namespace game {

class AIPlane;

class AIPlaneCycle : public engine::Component {
 public:
  engine::Handle<AIPlane> parentAIPlane;  // the slot on the parent entity, found on creation

  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  static void Register(engine::Registry& registry);
};

}  // namespace game
