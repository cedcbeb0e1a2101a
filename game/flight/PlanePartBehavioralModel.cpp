/*
 * Carries a plane part from its place on the model through its fall to its final rest.
 * PlanePartGainIndependence starts the fall, OnUpdate watches for its end, and Settle finishes it
 * by handing the part to what it struck or destroying it. Contacts in between pass through Impact,
 * which stores the struck object and speed that ImpactSound and later Settle read. Init must have
 * found the model first, since the managers and the shared break record come from there. Apart
 * from the fall, the see-through functions swap the part's materials for a soft blink and restore
 * them.
 */
#include "game/flight/PlanePartBehavioralModel.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ai/AICannonOperator.h"
#include "game/ai/AIPlane.h"
#include "game/flight/PlaneBehavioralModel.h"
#include "game/flight/Player.h"
#include "game/pool/GameIndependents.h"
#include "game/pool/GameObjectPool.h"
#include "game/pool/PlaneSmokeSource.h"
#include "game/progress/GameManager.h"
#include "game/sound/SoundManager.h"

namespace game {

// What a see-through part gives back at the end of a soft blink.
struct PlanePartBehavioralModel::SeeThroughLook {
  std::vector<engine::MaterialRef> designed;  // slot 0, then the extras
  glm::vec4 meshColor{1};
  glm::vec4 spriteColor{1};
  // True from BeginSeeThrough to EndSeeThrough; while it is set, the fields above hold the part's
  // own look and must not be captured again.
  bool on = false;
};

// Defined here rather than in the header because the unique_ptr member can destroy a
// SeeThroughLook only where that type is complete.
PlanePartBehavioralModel::PlanePartBehavioralModel() = default;
PlanePartBehavioralModel::~PlanePartBehavioralModel() = default;

float PlanePartBehavioralModel::Now() const { return static_cast<float>(engine().time().time); }

void PlanePartBehavioralModel::OnCreate() {
  rb = entity().GetComponent<engine::Rigidbody>();
  bCollider = entity().GetComponent<engine::BoxCollider>();
  mRenderer = entity().GetComponent<engine::MeshRenderer>();
  // The children are not active yet while the model's creation hooks run.
  sRenderer = entity().GetComponentInChildren<engine::SpriteRenderer>(true);
}

void PlanePartBehavioralModel::OnStart() {
  planeBehavioralModel = entity().GetComponentInParent<PlaneBehavioralModel>();
  Init();
}

// Reads planeOperatedByPlayer once to choose where the manager comes from, so a change of that
// flag afterwards goes unnoticed unless this runs again. Without a model it leaves everything
// unset, and the part then falls without sounds, effects or counting.
void PlanePartBehavioralModel::Init() {
  const PlaneBehavioralModel* model = planeBehavioralModel.Get();
  if (!model) return;
  // Sharing ownership of the record keeps it valid for this part after the model itself is
  // destroyed.
  planeBreakRecord = model->record;
  if (model->planeOperatedByPlayer) {
    player = model->entity().GetComponentInParent<Player>();
    gameManager = player ? player->gameManager : nullptr;
  } else {
    aiPlane = model->entity().GetComponentInParent<AIPlane>();
    gameManager = aiPlane ? aiPlane->gameManager : nullptr;
  }
  const GameManager* gm = gameManager.Get();
  soundManager = gm ? gm->soundManager : nullptr;
}

// Runs only between release and settling. A part released at game time 20 s that is still moving
// just after 30 s is stopped by the time limit.
void PlanePartBehavioralModel::OnUpdate() {
  if (!independent || grounded) return;
  const engine::Rigidbody* body = rb.Get();
  if (!body) return;
  if (body->velocity() == glm::vec3(0.0f)) {
    Settle();  // come to rest
  } else if (Now() - independenceTimestamp > maxIndependenceTime) {
    // A part that has touched nothing so far may still be smoking when its time runs out.
    DeactivatePlaneSmokeSource();
    Settle();  // still bouncing: frozen where it is
  }
}

// Physics goes off first, so the part no longer moves by itself when it is attached to something
// else. Setting grounded stops OnUpdate from coming back here, which keeps the manager's count to
// one settling for each release.
void PlanePartBehavioralModel::Settle() {
  DeactivatePartPhysics();
  grounded = true;
  if (GameManager* gm = gameManager.Get()) gm->CountPartSettled();
  // The struck object may have been destroyed since the contact, or be about to be; attaching to
  // it then would take the part down with it.
  engine::Entity* struck = lastCollidedObject.Get();
  if (struck && !struck->destroyPending()) {
    // It stays on what it struck, and moves with it.
    transform().SetParent(&struck->transform(), true);
    return;
  }
  // Nothing left to hold it: its smoke goes home first, or it would go down with it.
  DeactivatePlaneSmokeSource();
  AICannonOperator::EndSmokeBelow(entity());
  engine().Destroy(&entity());
}

// Works once per part; later calls change nothing. The body is made dynamic before it receives the
// plane's velocity, and the part leaves the hierarchy here so that it does not vanish when an AI
// model is destroyed.
void PlanePartBehavioralModel::PlanePartGainIndependence(const glm::vec3& parentVelocity, bool) {
  if (independent) return;
  ActivatePartPhysics();
  ActivateSmokeSourceIfEnabled();
  if (engine::Rigidbody* body = rb.Get()) body->SetVelocity(parentVelocity);
  independent = true;
  independenceTimestamp = Now();
  transform().SetParent(nullptr, true);
  if (GameManager* gm = gameManager.Get()) gm->CountPartIndependent();
}

// May be called both when the plane is damaged and when the part comes off: a part that already
// holds an emitter keeps it instead of drawing a second one from the pool.
void PlanePartBehavioralModel::ActivateSmokeSourceIfEnabled() {
  if (!sourceOfSmoke || invokedPlaneSmokeSource) return;
  const GameManager* gm = gameManager.Get();
  GameObjectPool* pool = gm ? gm->gameObjectPool.Get() : nullptr;
  PlaneSmokeSource* smokeSource = pool ? pool->PullOutPlaneSmokeSource() : nullptr;
  if (!smokeSource) return;  // none free: this part does without
  invokedPlaneSmokeSource = smokeSource;
  smokeSource->EnterGameplay(transform().position());
  smokeSource->transform().SetParent(&transform(), true);  // it follows the part
}

// Can be called repeatedly, as the contact handlers and Settle do, because the handle is empty
// after the first call.
void PlanePartBehavioralModel::DeactivatePlaneSmokeSource() {
  if (!sourceOfSmoke) return;
  if (PlaneSmokeSource* smokeSource = invokedPlaneSmokeSource.Get()) smokeSource->ExitGameplay();
  // Forgotten at once: the pool may lend it to someone else now.
  invokedPlaneSmokeSource.Reset();
}

void PlanePartBehavioralModel::ActivatePartRenderer() {
  if (engine::MeshRenderer* m = mRenderer.Get()) m->SetEnabled(true);
  if (engine::SpriteRenderer* s = sRenderer.Get()) s->SetEnabled(true);
}

void PlanePartBehavioralModel::DeactivatePartRenderer() {
  if (engine::MeshRenderer* m = mRenderer.Get()) m->SetEnabled(false);
  if (engine::SpriteRenderer* s = sRenderer.Get()) s->SetEnabled(false);
}

void PlanePartBehavioralModel::BeginSeeThrough() {
  if (!seeThrough_) seeThrough_ = std::make_unique<SeeThroughLook>();
  SeeThroughLook& look = *seeThrough_;
  // A second Begin without an End would record the blended copies as the designed look, and the
  // originals would be lost.
  if (look.on) return;
  look.on = true;
  if (engine::MeshRenderer* m = mRenderer.Get()) {
    // Slot 0 comes first and the extras follow, so a mesh with two extra materials gives three
    // entries. The assign also drops what an earlier blink left behind.
    look.designed.assign(1, m->material);
    look.designed.insert(look.designed.end(), m->extraMaterials.begin(), m->extraMaterials.end());
    look.meshColor = m->color;
    // Opaque materials ignore the tint's alpha: blended copies, one per slot
    // (they keep the values of the moment; a soft blink lasts seconds).
    auto blended = [](const engine::MaterialRef& designed) {
      // Materials are held by shared pointer, so changing the blend mode on the original would
      // affect whatever else draws with it. An empty slot gets a copy of the built-in World
      // material.
      const std::shared_ptr<engine::Material> source = designed ? designed.ptr : engine::Material::BuiltIn("World");
      engine::MaterialRef copy;
      copy.name = designed ? designed.name : "World";
      copy.ptr = std::make_shared<engine::Material>(*source);
      copy.ptr->blend = engine::BlendMode::Alpha;
      return copy;
    };
    m->material = blended(look.designed[0]);
    for (engine::MaterialRef& extra : m->extraMaterials) extra = blended(extra);
  }
  if (const engine::SpriteRenderer* sr = sRenderer.Get()) look.spriteColor = sr->color;
}

// Scales the recorded alpha, not the current one, so repeated calls do not add up: a designed
// alpha of 0.8 at opacity 0.5 gives 0.4 however often it is set.
void PlanePartBehavioralModel::SetPartOpacity(float opacity) {
  if (!seeThrough_ || !seeThrough_->on) return;
  const SeeThroughLook& look = *seeThrough_;
  if (engine::MeshRenderer* m = mRenderer.Get()) m->color.a = look.meshColor.a * opacity;
  if (engine::SpriteRenderer* sr = sRenderer.Get()) sr->color.a = look.spriteColor.a * opacity;
}

void PlanePartBehavioralModel::EndSeeThrough() {
  if (!seeThrough_ || !seeThrough_->on) return;
  SeeThroughLook& look = *seeThrough_;
  look.on = false;
  engine::MeshRenderer* m = mRenderer.Get();
  // The list is empty if Begin found no mesh renderer, and begin() + 1 below would then be out of
  // range.
  if (m && !look.designed.empty()) {
    m->material = look.designed[0];
    m->extraMaterials.assign(look.designed.begin() + 1, look.designed.end());
    // Restores the whole colour, so a tint applied during the blink is lost.
    m->color = look.meshColor;
  }
  if (engine::SpriteRenderer* sr = sRenderer.Get()) sr->color = look.spriteColor;
}

// Kinematic is switched off last, once detection, interpolation and gravity are set for the fall.
void PlanePartBehavioralModel::ActivatePartPhysics() {
  if (engine::Rigidbody* body = rb.Get()) {
    body->SetCollisionDetection(engine::Rigidbody::CollisionDetection::ContinuousSpeculative);
    body->SetInterpolation(engine::Rigidbody::Interpolation::Extrapolate);
    body->SetUseGravity(true);
    body->SetKinematic(false);
  }
  if (engine::BoxCollider* c = bCollider.Get()) c->SetEnabled(true);
}

// Undoes ActivatePartPhysics, starting with kinematic so that the solver lets go of the body
// before the rest changes.
void PlanePartBehavioralModel::DeactivatePartPhysics() {
  if (engine::Rigidbody* body = rb.Get()) {
    body->SetKinematic(true);
    body->SetUseGravity(false);
    body->SetInterpolation(engine::Rigidbody::Interpolation::None);
    body->SetCollisionDetection(engine::Rigidbody::CollisionDetection::Discrete);
    body->Sleep();
  }
  if (engine::BoxCollider* c = bCollider.Get()) c->SetEnabled(false);
}

// Multiplies the existing drag, so 0.2 becomes 5 and a second call would make it 125.
// OnTriggerEnter's check of sinking keeps it to one call.
void PlanePartBehavioralModel::PlanePartStartSinkingPhase() {
  sinking = true;
  if (engine::Rigidbody* body = rb.Get()) body->SetDrag(body->drag() * sinkingDragMultipler);
}

// Only the first entry into water counts. The speed is read after the drag has risen, but drag
// acts only in later simulation steps, so it is still the entry speed.
void PlanePartBehavioralModel::OnTriggerEnter(engine::Collider& other) {
  if (sinking || other.entity().tag != "Water") return;
  ImpactWaterEffect();
  PlanePartStartSinkingPhase();
  const engine::Rigidbody* body = rb.Get();
  Impact(other.entity(), body ? glm::length(body->velocity()) : 0.0f);
  DeactivatePlaneSmokeSource();
}

void PlanePartBehavioralModel::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.collider) return;
  Impact(collision.collider->entity(), collision.relativeSpeed());
  ImpactCollisionEffect(collision);
  DeactivatePlaneSmokeSource();  // a part's smoke ends at its first contact with anything
}

// The latest contact replaces earlier ones, so Settle attaches the part to the last thing struck.
// Both fields must be set before ImpactSound, which takes its input from them.
void PlanePartBehavioralModel::Impact(engine::Entity& collidedObject, float impactSpeed) {
  lastCollidedObject = &collidedObject;
  lastCollisionVelocity = impactSpeed;
  ImpactSound();
}

void PlanePartBehavioralModel::ImpactSound() {
  SoundManager* sound = soundManager.Get();
  const engine::Entity* struck = lastCollidedObject.Get();
  if (!sound || !struck) return;
  // Volume grows linearly with speed: 49 units per second gives 0.25, and anything from 196 up
  // gives 1.
  f = std::clamp(lastCollisionVelocity, 0.0f, colVelClamp) / colVelClamp;
  SoundManager::soundId id;
  // A part that has sunk stays silent on the ground below the water, but still sounds against
  // obstacles.
  if ((struck->tag == "Ground" && !sinking) || struck->tag == "CollisionObject")
    id = SoundManager::soundId::partImpact;
  else if (struck->tag == "Water")
    id = SoundManager::soundId::partImpactWater;
  else
    return;
  // At most one ground and one water-or-obstacle sound per 0.3 s for the whole
  // plane, asked of the record: an AI model is gone by now.
  if (planeBreakRecord && planeBreakRecord->PartImpactSoundAttempt(*struck, Now())) sound->Play(id, f);
}

GameIndependents* PlanePartBehavioralModel::Effects() const {
  const GameManager* gm = gameManager.Get();
  return gm ? gm->gameIndependents.Get() : nullptr;
}

void PlanePartBehavioralModel::ImpactWaterEffect() {
  if (GameIndependents* fx = Effects()) {
    fx->WaterRippleEffect(transform().position());
    fx->CrashParticleSys(transform().position());
  }
}

void PlanePartBehavioralModel::ImpactCollisionEffect(const engine::Collision&) {
  // Limits the burst to one per part however often it bounces. The water effect does not set this
  // flag, so a part that hit the ground first still splashes later.
  if (impactCollisionEffectDone || sinking) return;
  impactCollisionEffectDone = true;
  if (GameIndependents* fx = Effects()) fx->CrashParticleSys(transform().position());
}

namespace {

// Reports the first problem found, or an empty string when the part can be used.
std::string CheckPart(PlanePartBehavioralModel& p) {
  // Ten tenths would mean that all hit points are gone, which already breaks the plane. For scale,
  // a plane with 3 hit points that has lost 1 stands at 3 tenths.
  if (p.detachWhenPlaneLostHitpoints < 0 || p.detachWhenPlaneLostHitpoints > 9)
    return "detachWhenPlaneLostHitpoints must be 0..9 (tenths of the plane's hit points lost), is " +
           std::to_string(p.detachWhenPlaneLostHitpoints);
  if (!p.entity().GetComponent<engine::Rigidbody>())
    return "needs a Rigidbody on its own entity (it falls on its own once it comes off)";
  // Init takes the break record and the managers from this model.
  if (!p.entity().GetComponentInParent<PlaneBehavioralModel>())
    return "needs a PlaneBehavioralModel on its entity or above it (the plane it belongs to)";
  return "";
}

}  // namespace

void PlanePartBehavioralModel::Register(engine::Registry& r) {
  r.Register<PlanePartBehavioralModel>("PlanePartBehavioralModel")
      .Field("detachWhenPlaneLostHitpoints", &PlanePartBehavioralModel::detachWhenPlaneLostHitpoints)
      .Field("sourceOfSmoke", &PlanePartBehavioralModel::sourceOfSmoke)
      .Operation("ActivateSmokeSourceIfEnabled", &PlanePartBehavioralModel::ActivateSmokeSourceIfEnabled)
      .Operation("DeactivatePlaneSmokeSource", &PlanePartBehavioralModel::DeactivatePlaneSmokeSource)
      .Validate(CheckPart);
}

}  // namespace game
