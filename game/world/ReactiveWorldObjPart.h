// One loose piece of a collapsing structure: a body that sleeps, kinematic,
// until its structure is hit; then it falls and tumbles, makes crash particles,
// ripples and landing sounds, and is frozen again once it rests (or after ten
// seconds of moving) so that a heap of rubble costs the physics nothing.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class Collider;
class ParticleEmitter;
class Registry;
class Rigidbody;
}  // namespace engine

namespace game {

class GameManager;

class ReactiveWorldObjPart : public engine::Component {
 public:
  engine::Handle<GameManager> gameManager;  // reaches the effects and sounds
  bool addForce = false;                    // pushed away from the impact when released
  static constexpr float forceAmount = 7500.0f;  // over one physics step, so its effect depends on the mass
  bool playImpactSound = true;
  static constexpr float objectPartImpactSoundVolume = 1.0f;
  bool impactGeneralSoundPlayed = false;
  bool impactWaterSoundPlayed = false;
  // Game seconds after the release before a landing may sound.
  static constexpr float playImpactSoundAfterBeingIndependentFor = 0.1f;
  bool playParticles = false;      // the emitter starts on impact (a piece that starts smoking)
  bool stopParticles = false;      // the emitter stops on impact
  bool deactivateCollider = false; // volumes off when frozen
  bool onlyIfTouchedGround = false;  // with deactivateCollider: only after touching "Ground"
  bool groundTouched = false;
  bool lockKinematic = false;      // stays kinematic and weightless when woken
  bool independent = false;        // released by its structure
  float independenceTimestamp = 0; // game time of the release
  static constexpr float maxIndependenceTime = 10.0f;  // game seconds a released piece may keep moving
  bool impactCollisionEffectDone = false;
  bool grounded = false;           // frozen for good
  std::vector<engine::Handle<engine::Collider>> cols;  // on the piece's entity, at creation
  engine::Handle<engine::Rigidbody> rb;
  engine::Handle<engine::ParticleEmitter> particleSys;  // the first in the piece's children
  engine::Handle<engine::ParticleEmitter> particleSysSettings;  // its settings live on the emitter itself
  engine::Handle<engine::AudioSource> audioSrc;  // the first in the piece's children

  void ReactOnWrapperCollision(const glm::vec3& normalizedCollisionDirection);
  void ActivatePartPhysics();
  void DeactivatePartPhysics();
  void Impact(engine::Entity& collidedObject);
  void ImpactWaterEffect();

  void OnCreate() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  static void Register(engine::Registry& registry);

 private:
  void ImpactCollisionEffect(const engine::Collision& collision);
};

}  // namespace game
