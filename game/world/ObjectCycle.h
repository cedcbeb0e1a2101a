// Wrap-around of a movable object (a balloon drifting over the world): a
// locator that follows the object and, touching a border of the frame, moves
// the object across the whole grid to the opposite side, unless that side is
// barred, then clears its trails and draws its conditions again.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Entity;
class Registry;
}  // namespace engine

namespace game {

class EnableBy;
class ResetTrail;
class WorldTileManager;

// Sides through which an object does not wrap (true: stays).
struct DisabledDirections {
  bool top = false;
  bool bottom = false;
  bool left = false;
  bool right = false;
};

class ObjectCycle : public engine::Component {
 public:
  engine::Handle<WorldTileManager> worldTileManager;
  DisabledDirections disableOn;
  engine::Handle<EnableBy> enableBy;                // the owner's own, found on creation
  engine::Handle<engine::Entity> thisLocatorOwner;  // the target of the Follow on this entity, at creation
  engine::Handle<ResetTrail> resetTrail;            // the first in the owner's children

  void RecallConditionalObjectEnableDisable();

  void OnCreate() override;
  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;

  static void Register(engine::Registry& registry);
};

}  // namespace game
