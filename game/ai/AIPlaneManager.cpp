/*
 * Drives the fight through its levels by starting slots and counting losses. OnCreate sets the
 * opening phase from the first level, NewGameAIPlaneSetup starts the slots for it, and from then
 * on each call of AIPlaneShotDown either brings a plane back, leaves it down, or moves on to the
 * boss or the next level. The shared state is Game::levelPhase and the two enemy counters; the
 * phase must be set before LevelBeginSoSpawnInitialAIPlaneSetup, which branches on it.
 * PickPositionForAIPlaneInstantiation supplies birth places, WriteTrace reports the slots, and the
 * checks at the end reject scenes in which a phase could not be played.
 */
#include "game/ai/AIPlaneManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Layers.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/ai/AIPlane.h"
#include "game/ai/AIPlaneCannon.h"
#include "game/ai/AIPlaneCruise.h"
#include "game/ai/AIPlaneMissileLauncher.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlaneBehavioralModel.h"
#include "game/flight/PlayerInput.h"
#include "game/flight/PlayerPlane.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"
#include "game/progress/LevelDefinitions.h"
#include "game/sound/SoundManager.h"
#include "game/world/AtmoChange.h"
#include "game/world/WorldTileManager.h"

namespace game {

void AIPlaneManager::OnCreate() {
  SetFirstLevelInitialPhase();
  // Until picks have replaced these zeros, a birth place at exactly the origin counts as recently
  // used.
  lastPickedAIPlanePos.fill(glm::vec3(0.0f));
  engine().AddTraceSection("ai", [this](void* json) { WriteTrace(json); }, this);
}

void AIPlaneManager::SetFirstLevelInitialPhase() { SetLevelInitialPhase(0); }

// An index without a level leaves the phase as it was; AIPlaneShotDown relies on this for its
// fallback.
void AIPlaneManager::SetLevelInitialPhase(int levelIndex) {
  const LevelDefinitions* d = levelDefinitions.Get();
  const Level* level = d ? d->LevelAt(levelIndex) : nullptr;
  if (!level) return;
  Game::levelPhase = level->BeginsWithBoss() ? Game::LevelPhase::bossAIFight : Game::LevelPhase::enemyAIFight;
}

// The level's own slots and the free ones are started separately, because the level setup starts
// enemy or boss slots and is run again at each new level, while free planes must not be restarted
// then.
void AIPlaneManager::NewGameAIPlaneSetup() {
  LevelBeginSoSpawnInitialAIPlaneSetup();
  // Free planes live on their own from now on, whatever the phase.
  for (const auto& h : aiPlanes)
    if (AIPlane* slot = h.Get(); slot && slot->aiPlaneInstance == AIPlane::AIPlaneInstance::AIPlane)
      slot->CreateAfterTimeout();
}

void AIPlaneManager::LevelBeginSoSpawnInitialAIPlaneSetup() {
  switch (Game::levelPhase) {
    case Game::LevelPhase::bossAIFight:
      // No boss slot: nothing to start.
      if (AIPlane* boss = GetCurrentBossAIPlane()) boss->CreateAfterTimeout();
      break;
    case Game::LevelPhase::enemyAIFight: {
      const LevelDefinitions* d = levelDefinitions.Get();
      const Level* level = d ? d->LevelAt(Game::GetCurrentLevelIndex()) : nullptr;
      if (!level) break;
      // The count restarts with each round; a leftover from the last level would bring the boss in
      // too early.
      enemyAIPlanesDefeatedInCurrentEnemyAIFightLevelPhase = 0;
      enemyAIPlanesToDefeatInCurrentEnemyAIFightLevelPhase = level->enemiesSimultaneously;
      // The first enemy slots of the list, as many as the level sends at once.
      int started = 0;
      // With 2 enemies to send and slots of the kinds free, enemy, enemy, enemy, the slots 1 and 2
      // start and slot 3 stays empty. The counter is the member that
      // PickPositionForAIPlaneInstantiation also counts with, so nothing called in this loop may
      // pick a position before it returns.
      for (i = 0; i < static_cast<int>(aiPlanes.size()); ++i) {
        AIPlane* slot = aiPlanes[static_cast<size_t>(i)].Get();
        if (slot && slot->aiPlaneInstance == AIPlane::AIPlaneInstance::enemyAIPlane) {
          slot->CreateAfterTimeout();
          ++started;
        }
        if (started >= enemyAIPlanesToDefeatInCurrentEnemyAIFightLevelPhase) break;
      }
      break;
    }
    case Game::LevelPhase::unset:
      break;
  }
}

// A free plane comes back at once and touches neither counters nor phase. For the other kinds the
// outcome depends on the phase and on whether the level has a boss. Call it once per loss, since
// each call in the enemy phase of a level with a boss counts as one enemy down.
void AIPlaneManager::AIPlaneShotDown(AIPlane& aiPlaneDown) {
  if (aiPlaneDown.aiPlaneInstance == AIPlane::AIPlaneInstance::AIPlane) {
    aiPlaneDown.CreateAfterTimeout();
    return;
  }
  const LevelDefinitions* d = levelDefinitions.Get();
  const Level* level = d ? d->LevelAt(Game::GetCurrentLevelIndex()) : nullptr;
  // An index outside the level table also counts as having no boss, so enemies keep coming back
  // there.
  const bool hasBoss = level && level->bossAIPlanePrefab;
  const bool enemyPhase = Game::levelPhase == Game::LevelPhase::enemyAIFight;
  // Counted before the comparisons so that they include this loss. With 3 enemies due, the first
  // two make the count 1 and 2 and stay down, and the third makes it 3 and brings in the boss.
  if (enemyPhase) ++enemyAIPlanesDefeatedInCurrentEnemyAIFightLevelPhase;
  if (enemyPhase && !hasBoss) {
    // Without a boss the enemy phase never ends, however many are down:
    // each enemy comes back in its own slot.
    --enemyAIPlanesDefeatedInCurrentEnemyAIFightLevelPhase;
    aiPlaneDown.CreateAfterTimeout();
  } else if (enemyPhase &&
             enemyAIPlanesDefeatedInCurrentEnemyAIFightLevelPhase < enemyAIPlanesToDefeatInCurrentEnemyAIFightLevelPhase) {
    // The enemy stays down until the level's next round.
  } else if (enemyPhase && enemyAIPlanesDefeatedInCurrentEnemyAIFightLevelPhase ==
                               enemyAIPlanesToDefeatInCurrentEnemyAIFightLevelPhase) {
    // The phase is still the enemy one here, so GetCurrentBossAIPlane would return null; the
    // lookup that ignores the phase is needed.
    if (AIPlane* boss = GetBossAIPlaneInstance()) boss->CreateAfterTimeout();
    Game::levelPhase = Game::LevelPhase::bossAIFight;
    const GameManager* gm = gameManager.Get();
    if (AtmoChange* atmo = gm ? gm->atmoChange.Get() : nullptr) atmo->EnteredDuel();
  } else if (Game::levelPhase == Game::LevelPhase::bossAIFight) {
    // The enemies sent are all down by this phase, so the loss is taken to be the boss without a
    // look at its kind. The level index must advance first, because the phase and the spawn setup
    // below both read it.
    Game::IncrementLevel();
    const GameManager* gm = gameManager.Get();
    if (SoundManager* sound = gm ? gm->soundManager.Get() : nullptr) sound->Play(SoundManager::soundId::levelUp, 1);
    // A level that sends no enemies opens with its boss, as the first level would.
    Game::levelPhase = Game::LevelPhase::enemyAIFight;
    // May replace the enemy phase set above, which stands when the index has no level. Both come
    // before the spawn setup, which would otherwise start the slots of the old phase.
    SetLevelInitialPhase(Game::GetCurrentLevelIndex());
    LevelBeginSoSpawnInitialAIPlaneSetup();
    if (AtmoChange* atmo = gm ? gm->atmoChange.Get() : nullptr) atmo->FinishedDuel();
  }
}

// Returns the first boss slot in list order, whatever the phase, or null when the list has none.
AIPlane* AIPlaneManager::GetBossAIPlaneInstance() const {
  for (const auto& h : aiPlanes)
    if (AIPlane* slot = h.Get(); slot && slot->aiPlaneInstance == AIPlane::AIPlaneInstance::bossAIPlane) return slot;
  return nullptr;
}

AIPlane* AIPlaneManager::GetCurrentBossAIPlane() const {
  return Game::levelPhase == Game::LevelPhase::bossAIFight ? GetBossAIPlaneInstance() : nullptr;
}

// Draws birth places until one lies in the distance band, inside the camera's cone and not among
// the recent picks. With a band of 500 to 2000 and a cone of 60 degrees, a place 1200 away at 30
// degrees is taken, while one 300 away or at 80 degrees is drawn again. When the attempts run out,
// the last draw is used even if it fails a test, so a caller gets a position but no promise about
// it.
glm::vec3 AIPlaneManager::PickPositionForAIPlaneInstantiation() {
  GameManager* gm = gameManager.Get();
  WorldTileManager* world = gm ? gm->worldTileManager.Get() : nullptr;
  const PlayerPlane* pp = gm ? gm->playerPlane.Get() : nullptr;
  const PlayerInput* input = gm ? gm->playerInput.Get() : nullptr;
  const FlightModel* player = input ? input->flightModel.Get() : nullptr;
  const engine::Camera* camera = input ? input->mainCamera.Get() : nullptr;
  for (i = 0; i < attemptsToFindSpawnAheadAIPlaneBirthplace; ++i) {
    // Without a world vec keeps its earlier value, and that is what gets returned.
    if (world) vec = world->GetRandomAIPlaneBirthPlace();
    // The comparison is exact: a place that differs slightly from a recent pick passes as new.
    const bool recent = std::find(lastPickedAIPlanePos.begin(), lastPickedAIPlanePos.end(), vec) != lastPickedAIPlanePos.end();
    f = player ? glm::distance(vec, player->GetPosition()) : 0.0f;
    // Without a camera the angle stays 0, which passes the cone test because CheckSlots demands a
    // cone above 0.
    angle = 0;
    if (camera) {
      dirTo = vec - camera->transform().position();
      angle = engine::Transform::Angle(camera->transform().forward(), dirTo);
    }
    // Without a player plane nothing is near or far enough: the last candidate stands.
    if (pp && player && f > pp->aiPlaneCloseMaxDistance && f < pp->aiPlaneDistantMinDistance &&
        angle < spawnAheadCameraAngle && !recent)
      break;
  }
  // Shifted from the oldest entry down, so that no pick is overwritten before it has been copied.
  lastPickedAIPlanePos[2] = lastPickedAIPlanePos[1];
  lastPickedAIPlanePos[1] = lastPickedAIPlanePos[0];
  lastPickedAIPlanePos[0] = vec;
  return vec;
}

namespace {

const char* KindName(AIPlane::AIPlaneInstance kind) {
  switch (kind) {
    case AIPlane::AIPlaneInstance::enemyAIPlane: return "enemy";
    case AIPlane::AIPlaneInstance::bossAIPlane: return "boss";
    case AIPlane::AIPlaneInstance::AIPlane: return "free";
    case AIPlane::AIPlaneInstance::unset: break;
  }
  return "unset";
}

}  // namespace

// The pointer must be to an nlohmann::json value, as the cast is unchecked. Reads the slots
// without changing them.
void AIPlaneManager::WriteTrace(void* out) const {
  nlohmann::json& j = *static_cast<nlohmann::json*>(out);
  int present = 0;
  nlohmann::json slots = nlohmann::json::array();
  for (const auto& h : aiPlanes) {
    const AIPlane* slot = h.Get();
    nlohmann::json s = nlohmann::json::object();
    // An empty handle still gets an entry, so an index in the trace matches the index in aiPlanes.
    if (!slot) {
      s["present"] = false;
      slots.push_back(std::move(s));
      continue;
    }
    s["kind"] = KindName(slot->aiPlaneInstance);
    s["present"] = slot->isPresent;
    // The model's handles are followed just while the slot is present; otherwise the hitpoints are
    // written as 0 and the template as null.
    const FlightModel* fm = slot->isPresent ? slot->flightModel.Get() : nullptr;
    const PlaneBehavioralModel* m = slot->isPresent ? slot->planeBehavioralModel.Get() : nullptr;
    s["template"] = slot->isPresent && slot->planePrefab ? nlohmann::json(slot->planePrefab.get()->name()) : nlohmann::json(nullptr);
    const glm::vec3& p = slot->LastModelPosition();
    s["position"] = {p.x, p.y, p.z};
    s["hitpoints"] = m ? m->GetHitpoints() : 0;
    // Read regardless of presence, because the break record outlives the model it describes.
    s["broken"] = slot->planeBreakRecord && slot->planeBreakRecord->IsPlaneBroken();
    if (slot->isPresent) {
      ++present;
      if (fm) s["model"] = fm->entity().name;
      if (m) s["invulnerable"] = m->IsPlaneInvulnerable();
    }
    const AIPlaneCruise* cruise = slot->aiPlaneCruise.Get();
    s["steering"] = slot->isPresent && cruise ? nlohmann::json(AIPlaneCruise::StateName(cruise->currentState))
                                              : nlohmann::json(nullptr);
    const AIPlaneCannon* gun = slot->aiPlaneCannon.Get();
    s["shotsFired"] = gun ? gun->ShotsFired() : 0;
    const AIPlaneMissileLauncher* launcher = slot->aiPlaneMissileLauncher.Get();
    s["missilesFired"] = launcher ? launcher->MissilesFired() : 0;
    slots.push_back(std::move(s));
  }
  j["phase"] = LevelPhaseName(Game::levelPhase);
  j["present"] = present;
  j["slots"] = std::move(slots);
}

namespace {

// Returns the first problem found, or an empty text when the slots fit the levels. Kinds are
// counted in the same pass that rejects empty and repeated handles, so the level checks below can
// rely on the counts.
std::string CheckSlots(AIPlaneManager& m) {
  if (!(m.spawnAheadCameraAngle > 0 && m.spawnAheadCameraAngle <= 180))
    return "spawnAheadCameraAngle must be in (0, 180] degrees, is " + std::to_string(m.spawnAheadCameraAngle);
  int enemies = 0, bosses = 0;
  for (size_t k = 0; k < m.aiPlanes.size(); ++k) {
    const AIPlane* slot = m.aiPlanes[k].Get();
    if (!slot) return "aiPlanes/" + std::to_string(k) + " must name an AIPlane";
    // A slot listed twice would be counted as two and could be started twice for one round.
    for (size_t e = 0; e < k; ++e)
      if (m.aiPlanes[e].Get() == slot)
        return "aiPlanes/" + std::to_string(k) + " repeats aiPlanes/" + std::to_string(e) + ": each slot once";
    enemies += slot->aiPlaneInstance == AIPlane::AIPlaneInstance::enemyAIPlane ? 1 : 0;
    bosses += slot->aiPlaneInstance == AIPlane::AIPlaneInstance::bossAIPlane ? 1 : 0;
  }
  const LevelDefinitions* d = m.levelDefinitions.Get();
  if (!d) return "";
  // With fewer enemy slots than a level sends, its enemy phase could never end;
  // a level's boss needs a slot to fly in.
  for (size_t n = 0; n < d->levels.size(); ++n) {
    const Level& l = d->levels[n];
    // With 2 enemy slots and a level that sends 3, the defeated count would stop at 2 and the boss
    // would never come. Levels that open with their boss skip the enemy phase and are exempt.
    if (!l.BeginsWithBoss() && l.enemiesSimultaneously > enemies)
      return "aiPlanes has " + std::to_string(enemies) + " enemyAIPlane slots, and levels/" + std::to_string(n) +
             " (" + d->entity().name + ") sends " + std::to_string(l.enemiesSimultaneously) + " enemies at once";
    if (l.bossAIPlanePrefab && bosses == 0)
      return "aiPlanes has no bossAIPlane slot, and levels/" + std::to_string(n) + " has a boss";
  }
  return "";
}

// Kept apart from CheckSlots because it needs the scene's layer table. A kind without a layer name
// passes, as its parts stay on the default layer.
std::string CheckSlotLayers(AIPlaneManager& m, const engine::Layers& layers) {
  for (size_t k = 0; k < m.aiPlanes.size(); ++k) {
    const AIPlane* slot = m.aiPlanes[k].Get();
    const char* layer = slot ? AIPlane::PartLayerName(slot->aiPlaneInstance) : nullptr;
    if (layer && layers.NameToLayer(layer) < 0)
      return "aiPlanes/" + std::to_string(k) + " is a slot whose plane parts go on the layer \"" + layer +
             "\", which the scene's \"layers\" must name";
  }
  return "";
}

}  // namespace

// The counters, the recent picks and the scratch values are not registered as fields; they are
// filled while the game runs.
void AIPlaneManager::Register(engine::Registry& r) {
  r.Register<AIPlaneManager>("AIPlaneManager")
      .Field("gameManager", &AIPlaneManager::gameManager)
      .Field("levelDefinitions", &AIPlaneManager::levelDefinitions)
      .Field("spawnAheadCameraAngle", &AIPlaneManager::spawnAheadCameraAngle)
      .Field("aiPlanes", &AIPlaneManager::aiPlanes)
      .Validate(CheckSlots)
      .ValidateInScene(CheckSlotLayers);
}

}  // namespace game
