/*
 * Builds nine arrays of parked instances from templates, then lends them out by setting a flag in
 * each record. Register checks the counts first; OnCreate then fills the arrays through the shared
 * Instantiate, which gives an instance its index and a link back to the pool. A pull marks the
 * lowest free record as in play, and the instance later hands its index back to clear the mark and
 * be parked under the pool again. Nothing here resizes or reorders an array after creation, so an
 * index stays good. The member i is scratch shared by several loops, so a loop that calls outside
 * code must save it.
 */
#include "game/pool/GameObjectPool.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "game/pool/Bullet.h"
#include "game/pool/Collectable.h"
#include "game/pool/CrashParticle.h"
#include "game/pool/Debris.h"
#include "game/pool/ExplosionParticle.h"
#include "game/pool/Missile.h"
#include "game/pool/Parachute.h"
#include "game/pool/PlaneSmokeSource.h"
#include "game/pool/WaterRipple.h"
#include "game/progress/GameManager.h"

namespace game {

namespace {

// A count is from 0 to maxCount and needs a template to make its instances from.
std::string CheckKind(const engine::TemplateRef& prefab, int count, const char* countName) {
  // Both ends pass: 0 leaves the kind empty, 1000 is accepted and 1001 is refused. An empty result
  // means no problem.
  if (count < 0 || count > GameObjectPool::maxCount)
    return std::string(countName) + " must be from 0 to " + std::to_string(GameObjectPool::maxCount) + ", got " +
           std::to_string(count);
  if (count > 0 && !prefab) return std::string(countName) + " is " + std::to_string(count) + " but its template is not set";
  return "";
}

}  // namespace

void GameObjectPool::Register(engine::Registry& r) {
  // Only the settings are registered. The pooled arrays and the scratch members are run-time state
  // that OnCreate builds from them.
  r.Register<GameObjectPool>("GameObjectPool")
      .Field("gameManager", &GameObjectPool::gameManager)
      .Field("bulletPrefab", &GameObjectPool::bulletPrefab)
      .Field("bulletCount", &GameObjectPool::bulletCount)
      .Field("debrisPrefab", &GameObjectPool::debrisPrefab)
      .Field("debrisCount", &GameObjectPool::debrisCount)
      .Field("missilePrefab", &GameObjectPool::missilePrefab)
      .Field("missileCount", &GameObjectPool::missileCount)
      .Field("waterRipplePrefab", &GameObjectPool::waterRipplePrefab)
      .Field("waterRippleCount", &GameObjectPool::waterRippleCount)
      .Field("parachutePrefab", &GameObjectPool::parachutePrefab)
      .Field("parachuteCount", &GameObjectPool::parachuteCount)
      .Field("collectablePrefab", &GameObjectPool::collectablePrefab)
      .Field("collectableCount", &GameObjectPool::collectableCount)
      .Field("crashParticlePrefab", &GameObjectPool::crashParticlePrefab)
      .Field("crashParticleCount", &GameObjectPool::crashParticleCount)
      .Field("explosionParticlePrefab", &GameObjectPool::explosionParticlePrefab)
      .Field("explosionParticleCount", &GameObjectPool::explosionParticleCount)
      .Field("planeSmokeSourcePrefab", &GameObjectPool::planeSmokeSourcePrefab)
      .Field("planeSmokeSourceCount", &GameObjectPool::planeSmokeSourceCount)
      .Validate([](GameObjectPool& p) -> std::string {
        // The braced list runs all nine checks before the loop starts; the loop then reports only
        // the first problem in this order, so fixing one count may bring up the next.
        for (const std::string& problem :
             {CheckKind(p.bulletPrefab, p.bulletCount, "bulletCount"),
              CheckKind(p.debrisPrefab, p.debrisCount, "debrisCount"),
              CheckKind(p.missilePrefab, p.missileCount, "missileCount"),
              CheckKind(p.waterRipplePrefab, p.waterRippleCount, "waterRippleCount"),
              CheckKind(p.parachutePrefab, p.parachuteCount, "parachuteCount"),
              CheckKind(p.collectablePrefab, p.collectableCount, "collectableCount"),
              CheckKind(p.crashParticlePrefab, p.crashParticleCount, "crashParticleCount"),
              CheckKind(p.explosionParticlePrefab, p.explosionParticleCount, "explosionParticleCount"),
              CheckKind(p.planeSmokeSourcePrefab, p.planeSmokeSourceCount, "planeSmokeSourceCount")})
          if (!problem.empty()) return problem;
        // Applies only when a template is set. A debris template with a count of 0 passes
        // CheckKind but fails here, while no template with a count of 0 passes both and leaves the
        // game without debris.
        if (p.debrisPrefab && p.debrisCount < 10)
          return "debrisCount must be at least 10 (a debris explosion takes 10 pieces)";
        return "";
      });
}

// Each kind fills its own array and on failure empties only that one, so the other kinds stay
// usable. The trace callback reads the arrays through this pool when it runs, so it reports the
// counts of that moment.
void GameObjectPool::OnCreate() {
  InstantiateBullets();
  InstantiateDebris();
  InstantiateMissiles();
  InstantiateWaterRipples();
  InstantiateParachutes();
  InstantiateCollectables();
  InstantiateCrashParticles();
  InstantiateExplosionParticles();
  InstantiatePlaneSmokeSources();
  engine().AddTraceSection("pool", [this](void* json) { WriteTrace(json); }, this);
}

namespace {
// Switches each volume of a parked instance on and off once: the physics keeps
// what it built for it (parked), so the first time play switches it on, at a
// new peak of bullets in flight, allocates nothing.
void WarmColliders(engine::Entity& e) {
  std::vector<engine::Collider*> colliders;
  e.GetComponentsInChildren(colliders);
  // Volumes that are already on are left alone, so each one ends in the state it came in.
  for (engine::Collider* c : colliders)
    if (!c->enabled()) {
      c->SetEnabled(true);
      c->SetEnabled(false);
    }
}
}  // namespace

// Negative means the kind parks at the pool's origin; otherwise the row's z offset.
static constexpr float kAtOrigin = -1.0f;

// One body serves all nine record types because the caller names the handle member to fill. Homes
// are local to the pool: with index 2, a missile gets (2 * 75, 0, 1 * 75) = (150, 0, 75) and a
// parachute (150, 0, 3 * 75) = (150, 0, 225), which keeps the rows of the spaced kinds 150 units
// apart.
template <class Record, class Kind>
void GameObjectPool::Instantiate(std::vector<Record>& records, engine::Handle<Kind> Record::*component,
                                 const engine::TemplateRef& prefab, int count, float homeRowZOffset,
                                 const char* kindName) {
  // Sized once, up front, with blank records. A zero count or an unset template gives an empty
  // array, on which pulls return null and returns are ignored.
  records.assign(count > 0 && prefab ? static_cast<size_t>(count) : 0, Record{});
  for (i = 0; i < static_cast<int>(records.size()); ++i) {
    vec = homeRowZOffset < 0 ? glm::vec3(0.0f)
                             : glm::vec3(static_cast<float>(i) * homePositionSpacing, 0.0f,
                                         homeRowZOffset * homePositionSpacing);
    // The new entity is not yet under the pool, so its local home is turned into a world position
    // here; Reparent below sets the same spot again as a local one.
    engine::Entity* e = engine().Instantiate(*prefab.get(), transform().TransformPoint(vec));
    Record& record = records[static_cast<size_t>(i)];
    // Stored before the component is checked, so that the clean-up below also destroys the
    // instance that failed the check.
    record.instance = e;
    e->name = prefab.get()->name() + " (" + std::to_string(i) + ")";
    Kind* kind = e->GetComponent<Kind>();
    if (!kind) {
      // A template without its kind's component would hand out nothing usable:
      // say so once and keep the kind out of play.
      engine::LogError("GameObjectPool: template \"" + prefab.get()->name() + "\" has no " + kindName +
                       " component; no " + kindName + " will be in play");
      // Records past the failing one still hold empty handles and are skipped. Clearing the array
      // afterwards makes later pulls of this kind return null.
      for (Record& r : records)
        if (engine::Entity* made = r.instance.Get()) engine().DestroyImmediate(made);
      records.clear();
      return;
    }
    record.*component = kind;
    // Decided at compile time: a kind without this field skips the line. The kinds whose return
    // goes through HomeOf must have it, since their home is read back from here.
    if constexpr (requires { kind->pooledHomePosition; }) kind->pooledHomePosition = vec;
    // The instance passes this number back when it returns, so it must match its place in the
    // array.
    kind->indexInPoolArray = i;
    kind->gameObjectPool = this;
    Reparent(e->transform(), vec);
    WarmColliders(*e);
    record.inGame = false;
  }
}

void GameObjectPool::InstantiateBullets() {
  Instantiate(pooledBullet, &PooledBullet::bullet, bulletPrefab, bulletCount, kAtOrigin, "Bullet");
}
void GameObjectPool::InstantiateDebris() {
  Instantiate(pooledDebris, &PooledDebris::debris, debrisPrefab, debrisCount, kAtOrigin, "Debris");
}
void GameObjectPool::InstantiateMissiles() {
  Instantiate(pooledMissile, &PooledMissile::missile, missilePrefab, missileCount, missileHomePositionZOffset,
              "Missile");
}
void GameObjectPool::InstantiateWaterRipples() {
  Instantiate(pooledWaterRipple, &PooledWaterRipple::waterRipple, waterRipplePrefab, waterRippleCount, kAtOrigin,
              "WaterRipple");
}
void GameObjectPool::InstantiateParachutes() {
  Instantiate(pooledParachute, &PooledParachute::parachute, parachutePrefab, parachuteCount,
              parachuteHomePositionZOffset, "Parachute");
}
void GameObjectPool::InstantiateCollectables() {
  Instantiate(pooledCollectable, &PooledCollectable::collectable, collectablePrefab, collectableCount,
              collectableHomePositionZOffset, "Collectable");
}
void GameObjectPool::InstantiateCrashParticles() {
  Instantiate(pooledCrashParticle, &PooledCrashParticle::crashParticle, crashParticlePrefab, crashParticleCount,
              kAtOrigin, "CrashParticle");
}
void GameObjectPool::InstantiateExplosionParticles() {
  Instantiate(pooledExplosionParticle, &PooledExplosionParticle::explosionParticle, explosionParticlePrefab,
              explosionParticleCount, kAtOrigin, "ExplosionParticle");
}
void GameObjectPool::InstantiatePlaneSmokeSources() {
  Instantiate(pooledPlaneSmokeSource, &PooledPlaneSmokeSource::planeSmokeSource, planeSmokeSourcePrefab,
              planeSmokeSourceCount, kAtOrigin, "PlaneSmokeSource");
}

// The parent is set first because the home position is local to the pool. glm takes w first, so
// the quaternion is the identity rotation. No scale is set here.
void GameObjectPool::Reparent(engine::Transform& t, const glm::vec3& homePosition) {
  t.SetParent(&transform(), false);
  t.SetLocalPosition(homePosition);
  t.SetRotation(glm::quat(1, 0, 0, 0));
}

// Searches from the start each time: with 0 and 1 in play it gives 2, but if 0 has come back
// meanwhile it gives 0 again. Null means that no usable instance is free, so callers must check.
template <class Record, class Kind>
Kind* GameObjectPool::PullOut(std::vector<Record>& records, engine::Handle<Kind> Record::*component) {
  // Lowest free index wins; no rotation among free instances.
  for (i = 0; i < static_cast<int>(records.size()); ++i) {
    Record& r = records[static_cast<size_t>(i)];
    if (r.inGame) continue;
    Kind* kind = (r.*component).Get();
    if (!kind) continue;  // destroyed from outside: never hand out a dead instance
    // Marked before it is handed out, so a second pull in the same frame gets a different
    // instance.
    r.inGame = true;
    return kind;
  }
  return nullptr;
}

// Frees the record and parks the entity, but does not stop what the instance is doing;
// Missile::ExitGameplay, for one, ends its own routines and trail before it calls this.
template <class Record>
void GameObjectPool::Return(std::vector<Record>& records, int index, const glm::vec3& homePosition) {
  if (index < 0 || index >= static_cast<int>(records.size())) return;
  Record& r = records[static_cast<size_t>(index)];
  // A second return would pull a reused instance out of its new user's hands.
  if (!r.inGame) return;
  r.inGame = false;
  // If the entity is gone the record is still freed, and PullOut passes over it when its component
  // handle is dead too.
  if (engine::Entity* e = r.instance.Get()) Reparent(e->transform(), homePosition);
}

Bullet* GameObjectPool::PullOutBullet() { return PullOut(pooledBullet, &PooledBullet::bullet); }
Debris* GameObjectPool::PullOutDebris() { return PullOut(pooledDebris, &PooledDebris::debris); }
Missile* GameObjectPool::PullOutMissile() { return PullOut(pooledMissile, &PooledMissile::missile); }
WaterRipple* GameObjectPool::PullOutWaterRipple() {
  return PullOut(pooledWaterRipple, &PooledWaterRipple::waterRipple);
}
Parachute* GameObjectPool::PullOutParachute() { return PullOut(pooledParachute, &PooledParachute::parachute); }
Collectable* GameObjectPool::PullOutCollectable() {
  return PullOut(pooledCollectable, &PooledCollectable::collectable);
}
CrashParticle* GameObjectPool::PullOutCrashParticle() {
  return PullOut(pooledCrashParticle, &PooledCrashParticle::crashParticle);
}
ExplosionParticle* GameObjectPool::PullOutExplosionParticle() {
  return PullOut(pooledExplosionParticle, &PooledExplosionParticle::explosionParticle);
}
PlaneSmokeSource* GameObjectPool::PullOutPlaneSmokeSource() {
  return PullOut(pooledPlaneSmokeSource, &PooledPlaneSmokeSource::planeSmokeSource);
}

namespace {
// Runs before Return has checked the index, so it needs its own range check. The origin it gives
// for a bad index is never used, because Return then ignores the call.
template <class Record, class Kind>
glm::vec3 HomeOf(const std::vector<Record>& records, engine::Handle<Kind> Record::*component, int index) {
  if (index < 0 || index >= static_cast<int>(records.size())) return glm::vec3(0.0f);
  const Kind* kind = (records[static_cast<size_t>(index)].*component).Get();
  return kind ? kind->pooledHomePosition : glm::vec3(0.0f);
}
}  // namespace

void GameObjectPool::ReturnBullet(int index) { Return(pooledBullet, index, glm::vec3(0.0f)); }
void GameObjectPool::ReturnDebris(int index) { Return(pooledDebris, index, glm::vec3(0.0f)); }
// Missiles, parachutes and collectables each have a place of their own in a row, so the home is
// looked up by index; the other kinds share the origin.
void GameObjectPool::ReturnMissile(int index) {
  Return(pooledMissile, index, HomeOf(pooledMissile, &PooledMissile::missile, index));
}
void GameObjectPool::ReturnWaterRipple(int index) { Return(pooledWaterRipple, index, glm::vec3(0.0f)); }
void GameObjectPool::ReturnParachute(int index) {
  Return(pooledParachute, index, HomeOf(pooledParachute, &PooledParachute::parachute, index));
}
void GameObjectPool::ReturnCollectable(int index) {
  Return(pooledCollectable, index, HomeOf(pooledCollectable, &PooledCollectable::collectable, index));
}
void GameObjectPool::ReturnCrashParticle(int index) { Return(pooledCrashParticle, index, glm::vec3(0.0f)); }
void GameObjectPool::ReturnExplosionParticle(int index) {
  Return(pooledExplosionParticle, index, glm::vec3(0.0f));
}
void GameObjectPool::ReturnPlaneSmokeSource(int index) { Return(pooledPlaneSmokeSource, index, glm::vec3(0.0f)); }

namespace {
// The range is tested first and stops the expression there, so a bad index gives false and never
// reaches the array.
template <class Record>
bool InGame(const std::vector<Record>& records, int index) {
  return index >= 0 && index < static_cast<int>(records.size()) && records[static_cast<size_t>(index)].inGame;
}
}  // namespace

bool GameObjectPool::IsMissileInGame(int index) const { return InGame(pooledMissile, index); }
bool GameObjectPool::IsParachuteInGame(int index) const { return InGame(pooledParachute, index); }
bool GameObjectPool::IsCollectableInGame(int index) const { return InGame(pooledCollectable, index); }

// The array keeps its size while parachutes return themselves, so the loop and the reference r
// hold. A parachute that is in play but whose component is gone is passed over and stays marked.
void GameObjectPool::CallBackAllParachutes() {
  for (i = 0; i < static_cast<int>(pooledParachute.size()); ++i) {
    PooledParachute& r = pooledParachute[static_cast<size_t>(i)];
    if (!r.inGame) continue;
    // EndOfLifetime may return the parachute (and reuse i): keep our own index.
    const int index = i;
    if (Parachute* p = r.parachute.Get()) p->EndOfLifetime();
    i = index;
  }
}

namespace {
// Counts flags, not living instances: one destroyed while in play still counts.
template <class Record>
int CountInGame(const std::vector<Record>& records) {
  int n = 0;
  for (const Record& r : records) n += r.inGame ? 1 : 0;
  return n;
}
}  // namespace

// json must point to a nlohmann::json, as the cast cannot check it. Being const, this cannot use
// the shared index i, so a trace never disturbs a loop that does.
void GameObjectPool::WriteTrace(void* json) const {
  auto& j = *static_cast<nlohmann::json*>(json);
  j["bullet"] = CountInGame(pooledBullet);
  j["debris"] = CountInGame(pooledDebris);
  j["missile"] = CountInGame(pooledMissile);
  j["waterRipple"] = CountInGame(pooledWaterRipple);
  j["parachute"] = CountInGame(pooledParachute);
  j["collectable"] = CountInGame(pooledCollectable);
  j["crashParticle"] = CountInGame(pooledCrashParticle);
  j["explosionParticle"] = CountInGame(pooledExplosionParticle);
  j["planeSmokeSource"] = CountInGame(pooledPlaneSmokeSource);
  // Of the bullets in play, the AI's (tagged by owner until they go home).
  int ai = 0;
  // A part of the "bullet" count, not an addition to it. A bullet whose component is gone counts
  // there but not here.
  for (const PooledBullet& r : pooledBullet)
    if (const Bullet* b = r.inGame ? r.bullet.Get() : nullptr) ai += b->entity().tag == "BulletAI" ? 1 : 0;
  j["bulletAI"] = ai;
}

}  // namespace game
