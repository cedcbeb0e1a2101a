// A structure that collapses when a plane flies into it: the root of a water
// tower, barn or windmill, with its own volumes and the list of loose pieces it
// is made of. The first accepted hit releases every piece, pushed away from the
// intruder; the structure counts once in the collapsed-structures statistic.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class Registry;
}  // namespace engine

namespace game {

class GameManager;
class ReactiveWorldObjPart;

class ReactiveWorldObjWrapper : public engine::Component {
 public:
  engine::Handle<GameManager> gameManager;  // reaches the sound manager
  std::vector<engine::Handle<ReactiveWorldObjPart>> reactiveWorldObjParts;  // >= 1, each with a volume and a body
  bool deactivateCollider = false;  // the wrapper's own volumes go at the first hit
  bool playBreakingSound = true;
  bool firstReaction = true;        // standing: no hit accepted yet
  std::vector<engine::Handle<engine::Collider>> ownColliders;  // on the wrapper's entity, at creation
  glm::vec3 vec{0.0f};              // the last push direction, unit or zero

  void ReactOnCollision(const glm::vec3& normalizedCollisionDirection);

  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  static void Register(engine::Registry& registry);
};

}  // namespace game
