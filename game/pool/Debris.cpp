#include "game/pool/Debris.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TrailRenderer.h"
#include "game/pool/GameObjectPool.h"

namespace game {

void Debris::Register(engine::Registry& r) {
  r.Register<Debris>("Debris")
      .Field("spreadForce", &Debris::spreadForce)
      .Validate([](Debris& d) -> std::string {
        if (!(d.spreadForce >= 0)) return "spreadForce must be 0 or more, is " + std::to_string(d.spreadForce);
        if (!d.entity().GetComponent<engine::Rigidbody>()) return "needs a Rigidbody on its entity";
        if (!d.entity().GetComponentInChildren<engine::TrailRenderer>(true))
          return "needs a TrailRenderer on its entity or below it";
        return "";
      });
}

void Debris::OnCreate() {
  rb = entity().GetComponent<engine::Rigidbody>();
  // Children are not active yet while their parent's creation hooks run.
  trail = entity().GetComponentInChildren<engine::TrailRenderer>(true);
}

void Debris::EnterGameplay(const glm::vec3& pos) {
  transform().SetPositionAndRotation(pos, engine().random().Rotation());
  if (engine::TrailRenderer* t = trail.Get()) {
    t->SetEnabled(true);
    t->Clear();  // no streak from where it was parked
  }
  if (engine::Rigidbody* body = rb.Get()) {
    body->SetKinematic(false);
    // The forward axis taken in the piece's own frame, as the flings were
    // tuned: with the random orientation every piece goes its own way.
    const glm::vec3 forward = transform().forward();
    body->AddForce(transform().TransformDirection(forward) * spreadForce, engine::Rigidbody::ForceMode::Impulse);
  }
  StartRoutine(ExitGameplayAfterTimeout());
}

void Debris::ExitGameplay() {
  StopAllRoutines();  // a second pending return would take the piece from its next user
  if (engine::TrailRenderer* t = trail.Get()) t->SetEnabled(false);
  // Kinematic drops both velocities: parked it stays still, and its next
  // flight starts from rest.
  if (engine::Rigidbody* body = rb.Get()) body->SetKinematic(true);
  if (GameObjectPool* pool = gameObjectPool.Get()) pool->ReturnDebris(indexInPoolArray);
}

engine::Routine Debris::ExitGameplayAfterTimeout() {
  co_await engine::WaitForSeconds(lifetime);
  ExitGameplay();
}

}  // namespace game
