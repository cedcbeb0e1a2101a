// Clears the trails below an entity when it jumps (a wrap-around of the world)
// or leaves them standing in the world to fade out on their own.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
class TrailRenderer;
}  // namespace engine

namespace game {

class ResetTrail : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  std::vector<engine::Handle<engine::TrailRenderer>> trails;  // on the entity and its active descendants, at creation

  void OnCreate() override;

  void ResetTrails();
  void DetachTrails();
};

}  // namespace game
