// One arrow around the player that points at an opponent out of sight, with
// a rangefinder sprite that grows with the opponent's distance beyond close
// range. It turns its own entity towards the opponent every frame; the arrow's
// animations play on a child, so they never fight that turn.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class Entity;
class Registry;
class SpriteRenderer;
}  // namespace engine

namespace game {

class AIPlane;
class DirectionIndicatorSystem;
class SoundManager;

class DirectionIndicator : public engine::Component {
 public:
  static constexpr const char* activateState = "DirectionIndicatorArrowActivate";
  static constexpr const char* deactivateState = "DirectionIndicatorArrowDeactivate";
  static constexpr const char* deactivateInstantState = "DirectionIndicatorArrowDeactivateInstant";
  static constexpr const char* showState = "DirectionIndicatorArrowShow";
  static constexpr const char* hideState = "DirectionIndicatorArrowHide";
  static constexpr double showAfterTimeoutStep = 0.1;  // scaled seconds between looks for the first follow step

  engine::Handle<engine::Animator> arrowAnimator;
  engine::Handle<engine::SpriteRenderer> rangefinderRenderer;
  engine::Handle<AIPlane> targetAIPlane;
  engine::Handle<engine::Entity> targetAIPlaneLocator;
  engine::Handle<DirectionIndicatorSystem> parentDirIndiSystem;  // among the parents, found at creation
  bool active = false;  // assigned to an opponent
  bool visible = true;  // arrow and rangefinder shown
  glm::vec3 relativePosition{0};  // player - opponent; (0, 0, 0) until the first follow step
  float f = 0;                    // the rangefinder's scale

  static void Register(engine::Registry& r);

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  void Activate(AIPlane& target);
  void Deactivate(bool instant, bool playerActionIndependent);
  void Show();
  void Hide();

 private:
  engine::Routine ShowAfterTimeoutCoroutine();
  void PlayState(const char* state);
  void SetRangefinderShown(bool shown);
  void PlaySound(int id);
  float CloseDistance() const;
};

}  // namespace game
