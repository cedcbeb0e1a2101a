/*
 * Manages one slot for a computer-flown plane: the slot's entity stays while models come and go
 * below it. Create picks a template, builds the model, wires up its helpers and marks the slot
 * present. OnUpdate then tracks the position, refreshes the relation to the player and watches the
 * break record, which leads to HasBeenDestroyed. A free plane can also be taken away without a
 * loss and created again after a timeout. isPresent guards these paths, so each of them must keep
 * it in step with the model.
 */
#include "game/ai/AIPlane.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ai/AICannonOperator.h"
#include "game/ai/AIPlaneCannon.h"
#include "game/ai/AIPlaneCruise.h"
#include "game/ai/AIPlaneManager.h"
#include "game/ai/AIPlaneMissileLauncher.h"
#include "game/camera/Follow.h"
#include "game/flight/Cannon.h"
#include "game/flight/FlightModel.h"
#include "game/flight/MissileLauncher.h"
#include "game/flight/PlaneBehavioralModel.h"
#include "game/flight/PlanePartBehavioralModel.h"
#include "game/flight/PlaneSpecifics.h"
#include "game/flight/PlayerInput.h"
#include "game/flight/PlayerPlane.h"
#include "game/gui/game/DirectionIndicatorSystem.h"
#include "game/gui/game/HUD.h"
#include "game/pool/Collectable.h"
#include "game/pool/GameIndependents.h"
#include "game/pool/GameObjectPool.h"
#include "game/pool/Parachute.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"
#include "game/progress/LevelDefinitions.h"
#include "game/sound/SoundManager.h"

namespace game {

// Gives null for an unset kind, and OnCreate then leaves the layer as it was.
const char* AIPlane::PartLayerName(AIPlaneInstance kind) {
  switch (kind) {
    case AIPlaneInstance::enemyAIPlane: return "enemy AI Plane Part";
    case AIPlaneInstance::bossAIPlane: return "boss AI Plane Part";
    case AIPlaneInstance::AIPlane: return "AI Plane Part";
    case AIPlaneInstance::unset: break;
  }
  return nullptr;
}

void AIPlane::OnCreate() {
  // The label stays hidden until Create has a model to go with it.
  ShowLabel(false);
  // The manager's scene check makes sure the scene names the layer.
  if (const char* layer = PartLayerName(aiPlaneInstance))
    aiPlanePartLayerMask = std::max(0, engine().layers().NameToLayer(layer));
}

void AIPlane::CreateAfterTimeout() { StartRoutine(CreateAfterTimeoutCoroutine()); }

engine::Routine AIPlane::CreateAfterTimeoutCoroutine() {
  // The shift is added to the common timeout so that slots can be spread out: a timeout of 5 with
  // a shift of 2 creates after 7 seconds.
  co_await engine::WaitForSeconds(recreateTimeout + recreateTimeoutInstanceShift);
  Create();
}

// Null when the manager, its level definitions or the level is missing; callers treat that as
// nothing to create.
const Level* AIPlane::CurrentLevel() const {
  const GameManager* gm = gameManager.Get();
  const LevelDefinitions* d = gm ? gm->levelDefinitions.Get() : nullptr;
  return d ? d->LevelAt(Game::GetCurrentLevelIndex()) : nullptr;
}

// Fills an empty slot. The checks come before any change, so a call that gives up leaves the slot
// absent and untouched, and does not schedule another try. The model must exist before the cruise
// and weapon Inits, and the slot counts as present only after them.
void AIPlane::Create() {
  // Of several routines ending for one slot, the first creates and the rest find it present.
  if (isPresent) return;
  const Level* level = CurrentLevel();
  if (!level) return;
  // A kind with nothing to draw from stays absent: a boss-less level's boss, an
  // enemy without enemy templates, a free plane with neither templates nor an
  // earlier one of its own.
  switch (aiPlaneInstance) {
    case AIPlaneInstance::bossAIPlane:
      if (!level->bossAIPlanePrefab) return;
      break;
    case AIPlaneInstance::enemyAIPlane:
      if (level->enemyAIPlanePrefabs.empty()) return;
      break;
    case AIPlaneInstance::AIPlane:
    case AIPlaneInstance::unset:
      if (level->aiPlanePrefabs.empty() && !planePrefab) return;
      break;
  }
  InstantiateModel(Game::GetCurrentLevelIndex());
  if (AIPlaneCruise* cruise = aiPlaneCruise.Get()) cruise->Init();
  if (AIPlaneCannon* gun = aiPlaneCannon.Get()) gun->Init();
  if (AIPlaneMissileLauncher* launcher = aiPlaneMissileLauncher.Get()) launcher->Init();
  GameManager* gm = gameManager.Get();
  if (DirectionIndicatorSystem* d = gm ? gm->dirIndicatorSys.Get() : nullptr) d->NewAIPlaneSignIn(*this);
  ShowLabel(true);
  isPresent = true;
  // Scene time, the same clock IsPresentFor subtracts from.
  isPresentSince = static_cast<float>(engine().time().sceneTime);
  if (HUD* h = gm ? gm->hud.Get() : nullptr) h->UpdateHUD();
}

// Draws again while the result is the player's own plane. The list must not be empty, which both
// callers make sure of. With two templates, one of them the player's, the chance of still ending
// on it is one in 1024; with that one alone, it is returned after ten draws.
const engine::TemplateRef& AIPlane::DrawTemplate(const std::vector<engine::TemplateRef>& list) {
  // The tenth draw stands even when it is the player's own plane.
  for (i = 0; i < 10; ++i) {
    modelIndex = engine().random().Range(0, static_cast<int>(list.size()));
    if (list[static_cast<size_t>(modelIndex)].get()->name() != Game::selectedPlayerPlaneID) break;
  }
  return list[static_cast<size_t>(modelIndex)];
}

// Builds the model below the slot and copies its components into the slot's handles. The order
// matters: the heading is set before the followers get their target, and the plane's specifics are
// read before its engine sound is chosen.
void AIPlane::InstantiateModel(int currentLevel) {
  const GameManager* gm = gameManager.Get();
  const LevelDefinitions* d = gm ? gm->levelDefinitions.Get() : nullptr;
  const Level* level = d ? d->LevelAt(currentLevel) : nullptr;
  if (!level) return;
  switch (aiPlaneInstance) {
    case AIPlaneInstance::enemyAIPlane: planePrefab = DrawTemplate(level->enemyAIPlanePrefabs); break;
    case AIPlaneInstance::bossAIPlane: planePrefab = level->bossAIPlanePrefab; break;
    case AIPlaneInstance::AIPlane:
    case AIPlaneInstance::unset:
      // With an empty list the template of the slot's earlier model is used again.
      if (!level->aiPlanePrefabs.empty()) planePrefab = DrawTemplate(level->aiPlanePrefabs);
      break;
  }
  if (!planePrefab) return;

  AIPlaneManager* manager = gm->aiPlaneManager.Get();
  // Without a plane manager the model appears at the slot's own position.
  vec = manager ? manager->PickPositionForAIPlaneInstantiation() : transform().position();
  engine::Entity* model = engine().Instantiate(*planePrefab.get(), vec, glm::quat(1, 0, 0, 0), &entity());
  plane = model;
  model->tag = "AIPlane";
  lastModelPosition_ = vec;

  FlightModel* fm = model->GetComponent<FlightModel>();
  flightModel = fm;
  if (fm) {
    // The upper bound is exclusive, so the draw is 0 to 3 and the turn is 0, 90, 180 or 270
    // degrees.
    fm->AdjustTurnManually(90.0f * static_cast<float>(engine().random().Range(0, 4)));
    // Facing its heading at once, as its first update would turn it: the
    // followers below copy its orientation now, and a look-ahead volume that
    // swung round a frame later would sweep through its own model.
    model->transform().SetRotation(engine::Transform::QuatFromEuler(glm::vec3(0.0f, fm->GetCurrentTurn(), 0.0f)));
    // Scales the new model's own speed, so the multiplier does not build up over recreations: 40
    // with a multiplier of 1.25 gives 50 each time.
    fm->AdjustModelForwardSpeed(fm->forwardSpeed * aiPlaneSpeedMultiplier);
  }
  PlaneBehavioralModel* behaviour = model->GetComponent<PlaneBehavioralModel>();
  planeBehavioralModel = behaviour;
  // OnUpdate asks this record and not the behaviour, so a loss is still noticed when the model has
  // already gone.
  planeBreakRecord = behaviour ? behaviour->record : nullptr;
  planeSpecifics = model->GetComponent<PlaneSpecifics>();

  std::vector<PlanePartBehavioralModel*> parts;
  model->GetComponentsInChildren(parts, true);
  ppbm.assign(parts.begin(), parts.end());
  // Despite its name aiPlanePartLayerMask holds a layer index, not a bit mask. OnCreate raises a
  // negative lookup result to 0.
  for (PlanePartBehavioralModel* p : parts) p->entity().layer = aiPlanePartLayerMask;

  std::vector<Follow*> followers;
  // Searches from the slot and not from the model, so that helpers which outlast a model are
  // pointed at the new one.
  entity().GetComponentsInChildren(followers, true);
  follow.assign(followers.begin(), followers.end());
  for (Follow* f : followers) f->SetTarget(engine::Handle<engine::Entity>(model));

  SoundManager* sound = soundManager.Get();
  if (sound && planeSpecifics) {
    sound->SetAIPlaneEngineSoundClip(*this, planeSpecifics->engineSound);
    sound->PlayAIPlaneEngineSound(*this);
  }
}

// A loss is handled once per model, because HasBeenDestroyed clears isPresent and the next frame
// returns at the top. The refresh that may follow in the same frame then returns early as well.
void AIPlane::OnUpdate() {
  if (!isPresent) return;
  if (const FlightModel* fm = flightModel.Get()) lastModelPosition_ = fm->GetPosition();
  if (planeBreakRecord && planeBreakRecord->IsPlaneBroken()) HasBeenDestroyed();
  const float now = static_cast<float>(engine().time().time);
  // Limits the refresh to one per period: with a rate of 0.5 and the last one at 3.0, the next
  // comes after 3.5. It runs on the engine's general time, not the scene time used for presence.
  if (now > lastPlayerPlaneRelationCalculationTimestamp + playerPlaneRelationRefreshRate) {
    RefreshPlayerPlaneRelation();
    lastPlayerPlaneRelationCalculationTimestamp = now;
  }
}

void AIPlane::RefreshPlayerPlaneRelation() {
  // While the player is dead the values stay as they were.
  if (!isPresent || !Game::playerAlive) return;
  const GameManager* gm = gameManager.Get();
  const PlayerInput* input = gm ? gm->playerInput.Get() : nullptr;
  const FlightModel* player = input ? input->flightModel.Get() : nullptr;
  const FlightModel* own = flightModel.Get();
  if (!player || !own) return;
  vec = player->GetPosition() - own->GetPosition();
  playerPlaneDistance = glm::length(vec);
  // Planes travel against their forward axis.
  playerPlaneOrientationAngle = engine::Transform::Angle(-own->GetForwardVector(), vec);
}

// Uses the distance from the last refresh, so the answer can be about one refresh period old.
// Without a player plane it is false.
bool AIPlane::IsPlayerPlaneClose() const {
  const GameManager* gm = gameManager.Get();
  const PlayerPlane* pp = gm ? gm->playerPlane.Get() : nullptr;
  return pp && playerPlaneDistance < pp->aiPlaneCloseMaxDistance;
}

// Means something only while the slot is present; isPresentSince is not reset on a loss, so the
// value goes on growing.
float AIPlane::IsPresentFor() const { return static_cast<float>(engine().time().sceneTime) - isPresentSince; }

// Closes the slot after a shoot-down or a crash. Needs planeBreakRecord, which OnUpdate checks
// before calling. The indicators and the game manager are told while isPresent is still true; the
// HUD is updated after it is cleared. No replacement is scheduled in this method itself.
void AIPlane::HasBeenDestroyed() {
  // The record outlives the model, which may already be gone.
  const PlaneBreakRecord& record = *planeBreakRecord;
  lastModelPosition_ = record.GetLastPlanePositionBeforeCrash();
  GameManager* gm = gameManager.Get();
  DirectionIndicatorSystem* indicators = gm ? gm->dirIndicatorSys.Get() : nullptr;
  if (record.HasPlaneBeenShotDown()) {
    if (indicators) indicators->DestroyedAIPlaneSignOut(*this, true, false);
    if (gm) gm->AIPlaneShotDown(*this);
    // A boss drops parachutes and a free plane a collectable; an enemy or unset slot drops
    // nothing.
    if (aiPlaneInstance == AIPlaneInstance::bossAIPlane)
      DropParachutes();
    else if (aiPlaneInstance == AIPlaneInstance::AIPlane)
      DropCollectable();
    if (GameIndependents* fx = gm ? gm->gameIndependents.Get() : nullptr) {
      fx->DebrisExplosion(lastModelPosition_, 10);
      fx->ExplosionParticleSys(lastModelPosition_);
    }
  } else {
    if (indicators) indicators->DestroyedAIPlaneSignOut(*this, false, true);
    if (gm) gm->AIPlaneCrashed(*this);
  }
  SoundManager* sound = soundManager.Get();
  // Closeness comes from the last refreshed distance, so the crash can be judged although the
  // model may be gone.
  if (sound && IsPlayerPlaneClose()) sound->Play(SoundManager::soundId::crash, 1);
  if (sound) sound->PauseAIPlaneEngineSoundWithFade(*this);
  ShowLabel(false);
  isPresent = false;
  if (HUD* h = gm ? gm->hud.Get() : nullptr) h->UpdateHUD();
}

void AIPlane::DropParachutes() {
  // The model may be gone already; its template says the same.
  const PlaneSpecifics* s = planeSpecifics.Get();
  if (!s && planePrefab) s = planePrefab.get()->root().GetComponent<PlaneSpecifics>();
  // The plane's specifics give the number of parachutes; without them, or with a number outside 1
  // to 3, none is dropped.
  switch (s ? s->parachuteDrop : 0) {
    case 1:
      PlaceParachute(glm::vec3(0.0f));
      break;
    case 2:
      PlaceParachute(glm::vec3(parachuteSpread, 0, 0));
      PlaceParachute(glm::vec3(-parachuteSpread, 0, 0));
      break;
    case 3:
      // Three parachutes form a triangle at one height: with a spread of 10 the offsets are (10,
      // 0, 0), (-10, 0, 10) and (-10, 0, -10).
      PlaceParachute(glm::vec3(parachuteSpread, 0, 0));
      PlaceParachute(glm::vec3(-parachuteSpread, 0, parachuteSpread));
      PlaceParachute(glm::vec3(-parachuteSpread, 0, -parachuteSpread));
      break;
    default:
      break;
  }
}

void AIPlane::PlaceParachute(const glm::vec3& offset) {
  const GameManager* gm = gameManager.Get();
  GameObjectPool* pool = gm ? gm->gameObjectPool.Get() : nullptr;
  // Holds only the latest parachute, so after a drop of three it names the third. If the pool
  // gives none, nothing is placed.
  placedParachute = pool ? pool->PullOutParachute() : nullptr;
  if (Parachute* p = placedParachute.Get()) p->EnterGameplay(planeBreakRecord->GetLastPlanePositionBeforeCrash() + offset);
}

void AIPlane::DropCollectable() {
  const GameManager* gm = gameManager.Get();
  GameObjectPool* pool = gm ? gm->gameObjectPool.Get() : nullptr;
  // Placed where the plane last was before its crash, like the parachutes but without an offset.
  if (Collectable* c = pool ? pool->PullOutCollectable() : nullptr)
    c->EnterGameplay(nullptr, planeBreakRecord->GetLastPlanePositionBeforeCrash());
}

// Takes a free plane away without counting it as shot down or crashed, and schedules its
// successor. Enemies, bosses and absent slots are left alone.
void AIPlane::RecreateIfInstanceRecyclableWithWorld() {
  if (aiPlaneInstance != AIPlaneInstance::AIPlane || !isPresent) return;
  engine::Entity* model = plane.Get();
  // A model already due for destruction is skipped, so it is not destroyed and rescheduled a
  // second time.
  if (!model || model->destroyPending()) return;
  ShowLabel(false);
  // Cleared before the model goes, so that OnUpdate does not treat its end as a loss.
  isPresent = false;
  if (FlightModel* fm = flightModel.Get()) {
    lastModelPosition_ = fm->GetPosition();
    // A live puff is the pool's: home first, or it goes down with the model.
    fm->StopSmoke();
  }
  // Must come before Destroy, for the same reason as the plane's own smoke above: mounted guns may
  // have pool puffs attached.
  AICannonOperator::EndSmokeBelow(*model);
  // Faded as for a loss: an absent slot's engine is nobody's to pause.
  if (SoundManager* sound = soundManager.Get()) sound->PauseAIPlaneEngineSoundWithFade(*this);
  engine().Destroy(model);
  // The waiting routine belongs to the slot, not to the model just destroyed, so it can outlast
  // it.
  CreateAfterTimeout();
}

void AIPlane::ShowLabel(bool shown) {
  if (engine::SpriteRenderer* s = planeLabelSprite.Get()) s->SetEnabled(shown);
}

void AIPlane::Register(engine::Registry& r) {
  r.RegisterEnum<AIPlaneInstance>("AIPlane.AIPlaneInstance", {{"unset", AIPlaneInstance::unset},
                                                              {"enemyAIPlane", AIPlaneInstance::enemyAIPlane},
                                                              {"bossAIPlane", AIPlaneInstance::bossAIPlane},
                                                              {"AIPlane", AIPlaneInstance::AIPlane}});
  r.Register<AIPlane>("AIPlane")
      .Field("aiPlaneInstance", &AIPlane::aiPlaneInstance)
      .Field("gameManager", &AIPlane::gameManager)
      .Field("soundManager", &AIPlane::soundManager)
      .Field("aiPlaneCruise", &AIPlane::aiPlaneCruise)
      .Field("aiPlaneCannon", &AIPlane::aiPlaneCannon)
      .Field("aiPlaneMissileLauncher", &AIPlane::aiPlaneMissileLauncher)
      .Field("aiPlaneEngineSound", &AIPlane::aiPlaneEngineSound)
      .Field("locator", &AIPlane::locator)
      .Field("aiPlaneSpeedMultiplier", &AIPlane::aiPlaneSpeedMultiplier)
      .Field("recreateTimeout", &AIPlane::recreateTimeout)
      .Field("recreateTimeoutInstanceShift", &AIPlane::recreateTimeoutInstanceShift)
      .Field("planeLabelSprite", &AIPlane::planeLabelSprite)
      .Validate([](AIPlane& a) -> std::string {
        // Written as a negated comparison so that NaN is refused too, since NaN > 0 is false;
        // isfinite refuses infinity.
        if (!(a.aiPlaneSpeedMultiplier > 0) || !std::isfinite(a.aiPlaneSpeedMultiplier))
          return "aiPlaneSpeedMultiplier must be greater than 0, is " + std::to_string(a.aiPlaneSpeedMultiplier);
        // Zero is allowed here and means no wait from this part of the sum.
        if (!(a.recreateTimeout >= 0) || !std::isfinite(a.recreateTimeout))
          return "recreateTimeout must be 0 or more seconds, is " + std::to_string(a.recreateTimeout);
        if (!(a.recreateTimeoutInstanceShift >= 0) || !std::isfinite(a.recreateTimeoutInstanceShift))
          return "recreateTimeoutInstanceShift must be 0 or more seconds, is " +
                 std::to_string(a.recreateTimeoutInstanceShift);
        return "";
      })
      // The weapons' operations are the scene's (the Game Manager's), so a
      // slot template cannot name them: every scene that places one must.
      .ValidateInScene([](AIPlane& a, const engine::Layers&) -> std::string {
        // A slot without a gun or launcher passes; only a weapon that is there must have its
        // operation set.
        if (const AIPlaneCannon* gun = a.aiPlaneCannon.Get(); gun && !gun->cannon)
          return "aiPlaneCannon's cannon must name a Cannon (the Game Manager's), is not set";
        if (const AIPlaneMissileLauncher* l = a.aiPlaneMissileLauncher.Get(); l && !l->missileLauncher)
          return "aiPlaneMissileLauncher's missileLauncher must name a MissileLauncher (the Game Manager's), is not set";
        return "";
      });
}

}  // namespace game
