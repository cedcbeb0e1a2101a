/*
 * Takes a piece through three states: asleep, released and frozen. ReactOnWrapperCollision
 * releases it by waking the body and noting the time, and OnUpdate watches only released pieces
 * until they stop or run out of time. Collisions and water contacts meanwhile trigger effects,
 * several of them limited to one use by flags. The flags independent and grounded are never
 * cleared here, so a piece goes through this once.
 */
#include "game/world/ReactiveWorldObjPart.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleEmitter.h"
#include "game/app/Debug.h"
#include "game/pool/GameIndependents.h"
#include "game/progress/GameManager.h"
#include "game/sound/SoundManager.h"

namespace game {

void ReactiveWorldObjPart::Register(engine::Registry& r) {
  r.Register<ReactiveWorldObjPart>("ReactiveWorldObjPart")
      .Field("gameManager", &ReactiveWorldObjPart::gameManager)
      .Field("addForce", &ReactiveWorldObjPart::addForce)
      .Field("playImpactSound", &ReactiveWorldObjPart::playImpactSound)
      .Field("playParticles", &ReactiveWorldObjPart::playParticles)
      .Field("stopParticles", &ReactiveWorldObjPart::stopParticles)
      .Field("deactivateCollider", &ReactiveWorldObjPart::deactivateCollider)
      .Field("onlyIfTouchedGround", &ReactiveWorldObjPart::onlyIfTouchedGround)
      .Field("lockKinematic", &ReactiveWorldObjPart::lockKinematic);
}

// The colliders, body, emitter and audio source are looked up once; the other methods test each
// handle before use, so a piece may lack an emitter or a sound.
void ReactiveWorldObjPart::OnCreate() {
  cols.clear();
  for (engine::Collider* c : entity().GetComponents<engine::Collider>()) cols.emplace_back(c);
  rb = entity().GetComponent<engine::Rigidbody>();
  if (engine::Rigidbody* body = rb.Get()) body->Sleep();
  particleSys = entity().GetComponentInChildren<engine::ParticleEmitter>(true);
  particleSysSettings = particleSys;
  audioSrc = entity().GetComponentInChildren<engine::AudioSource>(true);
}

void ReactiveWorldObjPart::OnUpdate() {
  engine::Rigidbody* body = rb.Get();
  if (!independent || !body || grounded) return;
  // Rest means a speed of exactly zero, with no tolerance. A piece that keeps trembling is caught
  // by the time limit below instead: released at 20 s, it is frozen in the first frame after 30 s.
  if (glm::length(body->velocity()) == 0.0f) {
    DeactivatePartPhysics();
    grounded = true;
  } else if (engine().time().time - independenceTimestamp > maxIndependenceTime) {
    DeactivatePartPhysics();
    grounded = true;
    Debug::Log(entity().name + " deactivated physics because of sustaining physics activity", &entity());
  }
}

void ReactiveWorldObjPart::ReactOnWrapperCollision(const glm::vec3& normalizedCollisionDirection) {
  // Only the first release counts; a repeat would push the piece again and restart its time limit.
  if (independent) return;
  ActivatePartPhysics();
  // The push follows ActivatePartPhysics because a body that is still kinematic does not respond
  // to forces. A zero direction gives a zero force, so the piece simply drops.
  if (addForce)
    if (engine::Rigidbody* body = rb.Get()) body->AddForce(normalizedCollisionDirection * forceAmount);
  // OnUpdate acts only once this is set, and both the time limit and the delay before landing
  // sounds count from the timestamp.
  independent = true;
  independenceTimestamp = static_cast<float>(engine().time().time);
}

// Wakes the piece and gives it the costlier collision detection and smoothing for its fall.
// DeactivatePartPhysics undoes these settings, so a setting added to one belongs in the other too.
void ReactiveWorldObjPart::ActivatePartPhysics() {
  for (auto& c : cols)
    if (engine::Collider* col = c.Get()) col->SetEnabled(true);
  engine::Rigidbody* body = rb.Get();
  if (!body) return;
  body->WakeUp();
  body->SetCollisionDetection(engine::Rigidbody::CollisionDetection::ContinuousSpeculative);
  body->SetInterpolation(engine::Rigidbody::Interpolation::Extrapolate);
  // With lockKinematic the gravity and kinematic settings stay as they were, so the piece is awake
  // but does not fall.
  if (!lockKinematic) {
    body->SetUseGravity(true);
    body->SetKinematic(false);
  }
  // A piece at rest would read as landed in the very next frame.
  if (body->velocity() == glm::vec3(0.0f)) body->SetVelocity({0.0f, 0.1f, 0.0f});
}

void ReactiveWorldObjPart::DeactivatePartPhysics() {
  // With deactivateCollider off, the volumes stay. With it on they go at once, unless
  // onlyIfTouchedGround is set and no "Ground" contact was seen: a piece that came to rest on a
  // roof then stays solid.
  if (deactivateCollider && (!onlyIfTouchedGround || groundTouched))
    for (auto& c : cols)
      if (engine::Collider* col = c.Get()) col->SetEnabled(false);
  engine::Rigidbody* body = rb.Get();
  if (!body) return;
  body->SetKinematic(true);
  body->SetUseGravity(false);
  body->SetInterpolation(engine::Rigidbody::Interpolation::None);
  body->SetCollisionDetection(engine::Rigidbody::CollisionDetection::Discrete);
  body->Sleep();
}

void ReactiveWorldObjPart::Impact(engine::Entity& /*collidedObject*/) {}

void ReactiveWorldObjPart::OnTriggerEnter(engine::Collider& other) {
  if (other.entity().CompareTag("Water")) ImpactWaterEffect();
}

void ReactiveWorldObjPart::OnCollisionEnter(const engine::Collision& collision) {
  // The flag stays set once a "Ground" contact is seen, so a piece that bounces off and settles
  // elsewhere still counts as having touched the ground.
  if (onlyIfTouchedGround && !groundTouched && collision.collider->entity().CompareTag("Ground")) groundTouched = true;
  ImpactCollisionEffect(collision);
  if (engine::ParticleEmitter* p = particleSys.Get()) {
    if (playParticles) {
      p->Play();
      p->playOnAwake = true;
    }
    // This is tested after playParticles, so if both flags are set the emitter ends up stopped.
    if (stopParticles) {
      p->Stop();
      p->playOnAwake = false;
    }
  }
  if (engine::AudioSource* a = audioSrc.Get()) a->Stop();
}

void ReactiveWorldObjPart::ImpactCollisionEffect(const engine::Collision& collision) {
  GameManager* gm = gameManager.Get();
  // Crash particles appear for the first collision only, and contacts[0] is read only when there
  // is a contact.
  if (!impactCollisionEffectDone) {
    impactCollisionEffectDone = true;
    if (gm && collision.contactCount > 0)
      if (GameIndependents* fx = gm->gameIndependents.Get()) fx->CrashParticleSys(collision.contacts[0].point);
  }
  // Contacts within the first 0.1 s are silent, since pieces lying against each other touch as
  // they are released. They do not use up the sound: after a release at 12.0 s, a hit at 12.05 s
  // is ignored and one at 12.2 s is heard.
  if (playImpactSound && !impactGeneralSoundPlayed &&
      engine().time().time > independenceTimestamp + playImpactSoundAfterBeingIndependentFor) {
    if (gm)
      if (SoundManager* s = gm->soundManager.Get()) s->Play(SoundManager::soundId::partImpact, objectPartImpactSoundVolume);
    impactGeneralSoundPlayed = true;
  }
}

void ReactiveWorldObjPart::ImpactWaterEffect() {
  GameManager* gm = gameManager.Get();
  // The ripple is made at the piece's own position on every entry into water, while the sound
  // below plays once. It has its own flag, so a piece can sound on land and again in water.
  if (gm)
    if (GameIndependents* fx = gm->gameIndependents.Get()) fx->WaterRippleEffect(transform().position());
  if (playImpactSound && !impactWaterSoundPlayed &&
      engine().time().time > independenceTimestamp + playImpactSoundAfterBeingIndependentFor) {
    if (gm)
      if (SoundManager* s = gm->soundManager.Get())
        s->Play(SoundManager::soundId::partImpactWater, objectPartImpactSoundVolume);
    impactWaterSoundPlayed = true;
  }
}

}  // namespace game
