/*
 * Turns a trigger contact into a steering request: OnCreate finds the AIPredictCollision on the
 * parent, and OnTriggerEnter sends it the configured manoeuvre. CheckSection refuses setups in
 * which that chain could not work.
 */
#include "game/ai/AIPredictCollisionSection.h"

#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"
#include "game/ai/AIPredictCollision.h"

namespace game {

namespace {

AIPredictCollision* OnParentOf(const engine::Entity& e) {
  const engine::Entity* parent = e.parent();
  return parent ? parent->GetComponent<AIPredictCollision>() : nullptr;
}

std::string CheckSection(AIPredictCollisionSection& s) {
  switch (s.makeTurn) {
    case AIPlaneCruise::state::Forward:
    case AIPlaneCruise::state::TurningLeft:
    case AIPlaneCruise::state::TurningRight:
    case AIPlaneCruise::state::Boost: break;
    case AIPlaneCruise::state::AutoUpdate:
      return "makeTurn must be a manoeuvre (Forward, TurningLeft, TurningRight or Boost), is AutoUpdate";
  }
  bool trigger = false;
  // One trigger among the entity's colliders is enough; solid ones beside it are allowed.
  for (const engine::Collider* c : s.entity().GetComponents<engine::Collider>()) trigger |= c->isTrigger;
  if (!trigger) return "needs a trigger collider on its own entity (the volume that looks ahead)";
  // Only the direct parent is looked at, so a volume nested one level deeper is refused even if an
  // ancestor carries the component.
  if (!OnParentOf(s.entity())) return "must sit directly below an entity that carries an AIPredictCollision";
  return "";
}

}  // namespace

void AIPredictCollisionSection::OnCreate() { predictCollisionAI = OnParentOf(entity()); }

void AIPredictCollisionSection::OnTriggerEnter(engine::Collider& other) {
  // Missiles pass through; the ground, obstacles and other planes make it turn.
  if (other.entity().tag == "Missile") return;
  // Sent once, on entry; a collider that stays inside the volume does not repeat the request.
  if (AIPredictCollision* p = predictCollisionAI.Get()) p->AvoidCollision(makeTurn);
}

void AIPredictCollisionSection::Register(engine::Registry& r) {
  r.Register<AIPredictCollisionSection>("AIPredictCollisionSection")
      .Field("makeTurn", &AIPredictCollisionSection::makeTurn)
      .Validate(CheckSection);
}

}  // namespace game
