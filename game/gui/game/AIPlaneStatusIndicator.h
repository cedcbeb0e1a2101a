// A hit-point bar for an AI plane: its length is the share of hit points
// left. A plane of one hit point has no bar.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Entity;
class Registry;
}  // namespace engine

namespace game {

class AIPlaneStatusIndicator : public engine::Component {
 public:
  engine::Handle<engine::Entity> hitpointBar;
  float defaultXScale = 1;        // the bar's local x scale at creation: full health
  glm::vec3 currentScale{1};      // the bar's local scale
  int valueFull = 0;              // full hit points; > 1 once shown
  bool visible = false;

  static void Register(engine::Registry& r);

  void OnCreate() override;

  void Init(int maxHitpoints);
  void ShowHPValue(int currentHitpoints);
  void Show();
  void Hide();
};

}  // namespace game
