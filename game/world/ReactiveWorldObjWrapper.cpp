/*
 * Turns a hit on the structure into one release of all its pieces. Trigger and collision hits each
 * work out a push direction, store it in vec and pass it to ReactOnCollision, which lets only the
 * first one through. That call switches off the structure's own volumes if asked, releases the
 * pieces, plays the breaking sound and adds to the statistic. CheckPieces makes sure beforehand
 * that the pieces can take part in physics.
 */
#include "game/world/ReactiveWorldObjWrapper.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/PlaneBehavioralModel.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"
#include "game/sound/SoundManager.h"
#include "game/world/ReactiveWorldObjPart.h"

namespace game {

namespace {

// An intruder at the structure's own origin gives no direction: no push,
// rather than a push along NaN.
glm::vec3 NormalizedOrZero(const glm::vec3& v) {
  const float length = glm::length(v);
  // For example (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
  return length > 1e-5f ? v / length : glm::vec3(0.0f);
}

// Returns the message for the first piece that fails, with its index, or an empty string when the
// whole list passes.
std::string CheckPieces(ReactiveWorldObjWrapper& w) {
  if (w.reactiveWorldObjParts.empty()) return "reactiveWorldObjParts must list at least one piece";
  for (size_t i = 0; i < w.reactiveWorldObjParts.size(); ++i) {
    const ReactiveWorldObjPart* p = w.reactiveWorldObjParts[i].Get();
    const std::string at = "reactiveWorldObjParts[" + std::to_string(i) + "]";
    if (!p) return at + " must name a ReactiveWorldObjPart";
    if (!p->entity().GetComponent<engine::Collider>()) return at + " ('" + p->entity().name + "') needs a volume";
    const engine::Rigidbody* body = p->entity().GetComponent<engine::Rigidbody>();
    // Written as a negated comparison so that a mass of NaN is refused along with zero and
    // negative ones.
    if (!body || !(body->mass() > 0)) return at + " ('" + p->entity().name + "') needs a body of mass > 0";
  }
  return "";
}

}  // namespace

void ReactiveWorldObjWrapper::Register(engine::Registry& r) {
  r.Register<ReactiveWorldObjWrapper>("ReactiveWorldObjWrapper")
      .Field("gameManager", &ReactiveWorldObjWrapper::gameManager)
      .Field("reactiveWorldObjParts", &ReactiveWorldObjWrapper::reactiveWorldObjParts)
      .Field("deactivateCollider", &ReactiveWorldObjWrapper::deactivateCollider)
      .Field("playBreakingSound", &ReactiveWorldObjWrapper::playBreakingSound)
      .Validate(CheckPieces);
}

void ReactiveWorldObjWrapper::OnCreate() {
  ownColliders.clear();
  for (engine::Collider* c : entity().GetComponents<engine::Collider>()) ownColliders.emplace_back(c);
}

void ReactiveWorldObjWrapper::OnTriggerEnter(engine::Collider& other) {
  const engine::Entity& intruder = other.entity();
  // Volumes tagged "CollisionPredict" are ignored, so one that reaches the structure ahead of a
  // real hit does not bring it down.
  if (intruder.CompareTag("CollisionPredict")) return;
  // A plane still blinking after its start passes through; one without a model counts.
  if (intruder.CompareTag("Player") || intruder.CompareTag("AIPlane"))
    if (const PlaneBehavioralModel* m = intruder.GetComponent<PlaneBehavioralModel>(); m && m->invulnerable) return;
  // The difference points from the structure to the intruder, and the minus turns it round. With
  // the structure at the origin and an intruder at x = 10 the push is (-1, 0, 0), away from the
  // intruder.
  vec = -NormalizedOrZero(intruder.transform().position() - transform().position());
  ReactOnCollision(vec);
}

void ReactiveWorldObjWrapper::OnCollisionEnter(const engine::Collision& collision) {
  // The contact point gives the better direction; without contacts the position of the other
  // collider's entity stands in for it.
  const glm::vec3 at = collision.contactCount > 0 ? collision.contacts[0].point
                                                  : collision.collider->entity().transform().position();
  vec = -NormalizedOrZero(at - transform().position());
  ReactOnCollision(vec);
}

void ReactiveWorldObjWrapper::ReactOnCollision(const glm::vec3& normalizedCollisionDirection) {
  // Volumes left on can report more hits after the collapse. This flag keeps those from repeating
  // the sound and counting the structure twice.
  if (firstReaction) {
    if (deactivateCollider)
      for (auto& c : ownColliders)
        if (engine::Collider* col = c.Get()) col->SetEnabled(false);
    // An empty handle is skipped, so a piece that no longer exists does not hold back the others.
    for (auto& p : reactiveWorldObjParts)
      if (ReactiveWorldObjPart* part = p.Get()) part->ReactOnWrapperCollision(normalizedCollisionDirection);
    if (playBreakingSound)
      if (GameManager* gm = gameManager.Get())
        if (SoundManager* s = gm->soundManager.Get()) s->Play(SoundManager::soundId::reactiveObjBreak, 1.0f);
    Game::StatsAddCollapsedStructures();
  }
  firstReaction = false;
}

}  // namespace game
