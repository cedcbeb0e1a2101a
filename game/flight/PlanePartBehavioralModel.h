// A detachable piece of a plane model (a wing, the tail, a propeller): a
// passive, kinematic part of the model until the plane's behavioural model
// lets it go; then a falling body that may smoke, splashes into water and
// sinks, sounds its impacts by their speed, and finally settles for good on
// what it struck last.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class BoxCollider;
class Entity;
class MeshRenderer;
class Registry;
class Rigidbody;
class SpriteRenderer;
}  // namespace engine

namespace game {

class AIPlane;
class GameIndependents;
class GameManager;
class PlaneBehavioralModel;
class PlaneSmokeSource;
class Player;
class SoundManager;
struct PlaneBreakRecord;

class PlanePartBehavioralModel : public engine::Component {
 public:
  // 0: off only when the plane breaks; 1..9: also once that many tenths of the
  // plane's hit points are gone. Checked when the template loads.
  int detachWhenPlaneLostHitpoints = 0;
  bool sourceOfSmoke = false;  // smokes when the plane is damaged or the part comes off
  engine::Handle<PlaneSmokeSource> invokedPlaneSmokeSource;  // the active emitter, or none
  bool independent = false;         // has left its plane
  float independenceTimestamp = 0;  // game time it left
  static constexpr float maxIndependenceTime = 10.0f;  // longest time in simulation
  bool impactCollisionEffectDone = false;
  bool grounded = false;  // settled for good
  bool sinking = false;   // fell into water
  static constexpr float sinkingDragMultipler = 25.0f;
  engine::Handle<engine::Entity> lastCollidedObject;
  float lastCollisionVelocity = 0;  // impact speed, units per second
  static constexpr float colVelClamp = 196.0f;  // impact speed of the full sound volume
  engine::Handle<engine::Rigidbody> rb;              // on this entity; required
  engine::Handle<engine::BoxCollider> bCollider;     // on this entity, if any
  engine::Handle<engine::MeshRenderer> mRenderer;    // on this entity, if any
  engine::Handle<engine::SpriteRenderer> sRenderer;  // the first on this entity or below, if any
  engine::Handle<PlaneBehavioralModel> planeBehavioralModel;
  std::shared_ptr<PlaneBreakRecord> planeBreakRecord;  // the model's, kept when an AI model is destroyed
  engine::Handle<Player> player;    // for a part of the player's plane
  engine::Handle<AIPlane> aiPlane;  // for a part of an AI plane
  engine::Handle<GameManager> gameManager;
  engine::Handle<SoundManager> soundManager;
  float f = 0;  // volume of the last impact sound
  glm::vec3 v{0.0f};

  void Init();
  bool HasSmokeSourceEnabled() const { return sourceOfSmoke; }
  bool IsAlreadyIndependent() const { return independent; }
  void PlanePartGainIndependence(const glm::vec3& parentVelocity, bool modelPersisting);
  void ActivateSmokeSourceIfEnabled();
  void DeactivatePlaneSmokeSource();
  void ActivatePartRenderer();
  void DeactivatePartRenderer();
  // A soft blink (the reduce-flashing setting): between Begin and End the part
  // draws see-through, blended copies of its materials at the opacity last set
  // (1 as designed); End gives it back its own look.
  void BeginSeeThrough();
  void SetPartOpacity(float opacity);
  void EndSeeThrough();
  void ActivatePartPhysics();
  void DeactivatePartPhysics();
  void PlanePartStartSinkingPhase();
  // `impactSpeed` sets the sound's volume: for a solid contact the speed at
  // which the two met, taken before the step (after the solver a hard landing
  // reads near 0); for water the body's own speed as it enters.
  void Impact(engine::Entity& collidedObject, float impactSpeed);
  void ImpactSound();
  void ImpactWaterEffect();
  void ImpactCollisionEffect(const engine::Collision& col);

  PlanePartBehavioralModel();
  ~PlanePartBehavioralModel() override;
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  static void Register(engine::Registry& registry);

 private:
  struct SeeThroughLook;
  std::unique_ptr<SeeThroughLook> seeThrough_;  // made at the first soft blink; null: as designed

  float Now() const;
  GameIndependents* Effects() const;
  void Settle();
};

}  // namespace game
