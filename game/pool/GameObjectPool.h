// Creates every short-lived object of the game scene once, at scene start, and
// hands instances out and takes them back during play, so nothing of these nine
// kinds is created or destroyed while the game runs.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {
class Entity;
class Transform;
}  // namespace engine

namespace game {

class Bullet;
class Debris;
class GameManager;
class Missile;
class WaterRipple;
class Parachute;
class Collectable;
class CrashParticle;
class ExplosionParticle;
class PlaneSmokeSource;

// One record per pooled instance; inGame is true from pull-out until return.
struct PooledBullet {
  engine::Handle<engine::Entity> instance;
  engine::Handle<Bullet> bullet;
  bool inGame = false;
};
struct PooledDebris {
  engine::Handle<engine::Entity> instance;
  engine::Handle<Debris> debris;
  bool inGame = false;
};
struct PooledMissile {
  engine::Handle<engine::Entity> instance;
  engine::Handle<Missile> missile;
  bool inGame = false;
};
struct PooledWaterRipple {
  engine::Handle<engine::Entity> instance;
  engine::Handle<WaterRipple> waterRipple;
  bool inGame = false;
};
struct PooledParachute {
  engine::Handle<engine::Entity> instance;
  engine::Handle<Parachute> parachute;
  bool inGame = false;
};
struct PooledCollectable {
  engine::Handle<engine::Entity> instance;
  engine::Handle<Collectable> collectable;
  bool inGame = false;
};
struct PooledCrashParticle {
  engine::Handle<engine::Entity> instance;
  engine::Handle<CrashParticle> crashParticle;
  bool inGame = false;
};
struct PooledExplosionParticle {
  engine::Handle<engine::Entity> instance;
  engine::Handle<ExplosionParticle> explosionParticle;
  bool inGame = false;
};
struct PooledPlaneSmokeSource {
  engine::Handle<engine::Entity> instance;
  engine::Handle<PlaneSmokeSource> planeSmokeSource;
  bool inGame = false;
};

class GameObjectPool : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  engine::Handle<GameManager> gameManager;  // what pooled instances reach through their pool
  engine::TemplateRef bulletPrefab;
  int bulletCount = 0;
  std::vector<PooledBullet> pooledBullet;
  engine::TemplateRef debrisPrefab;
  int debrisCount = 0;  // a debris explosion pulls 10: at least 10 when a template is set
  std::vector<PooledDebris> pooledDebris;
  engine::TemplateRef missilePrefab;
  int missileCount = 0;
  std::vector<PooledMissile> pooledMissile;
  static constexpr float missileHomePositionZOffset = 1.0f;
  engine::TemplateRef waterRipplePrefab;
  int waterRippleCount = 0;
  std::vector<PooledWaterRipple> pooledWaterRipple;
  engine::TemplateRef parachutePrefab;
  int parachuteCount = 0;
  std::vector<PooledParachute> pooledParachute;
  static constexpr float parachuteHomePositionZOffset = 3.0f;
  engine::TemplateRef collectablePrefab;
  int collectableCount = 0;
  std::vector<PooledCollectable> pooledCollectable;
  static constexpr float collectableHomePositionZOffset = 5.0f;
  engine::TemplateRef crashParticlePrefab;
  int crashParticleCount = 0;
  std::vector<PooledCrashParticle> pooledCrashParticle;
  engine::TemplateRef explosionParticlePrefab;
  int explosionParticleCount = 0;
  std::vector<PooledExplosionParticle> pooledExplosionParticle;
  engine::TemplateRef planeSmokeSourcePrefab;
  int planeSmokeSourceCount = 0;
  std::vector<PooledPlaneSmokeSource> pooledPlaneSmokeSource;
  static constexpr float homePositionSpacing = 75.0f;
  // Every count is checked against it when the template loads: each instance
  // is a live entity for the whole game.
  static constexpr int maxCount = 1000;
  int i = 0;           // scratch loop index shared by the operations
  glm::vec3 vec{0.0f};  // scratch home position while instances are created

  void OnCreate() override;

  // Null when every instance of the kind is in play. Pulling out only reserves:
  // the instance stays parked until its EnterGameplay.
  Bullet* PullOutBullet();
  Debris* PullOutDebris();
  Missile* PullOutMissile();
  WaterRipple* PullOutWaterRipple();
  Parachute* PullOutParachute();
  Collectable* PullOutCollectable();
  CrashParticle* PullOutCrashParticle();
  ExplosionParticle* PullOutExplosionParticle();
  PlaneSmokeSource* PullOutPlaneSmokeSource();

  // Called by the kind's own ExitGameplay with its indexInPoolArray. An index
  // that is not in play (already returned, or outside the array) is ignored.
  void ReturnBullet(int index);
  void ReturnDebris(int index);
  void ReturnMissile(int index);
  void ReturnWaterRipple(int index);
  void ReturnParachute(int index);
  void ReturnCollectable(int index);
  void ReturnCrashParticle(int index);
  void ReturnExplosionParticle(int index);
  void ReturnPlaneSmokeSource(int index);

  bool IsMissileInGame(int index) const;
  bool IsParachuteInGame(int index) const;
  bool IsCollectableInGame(int index) const;

  // Ends every parachute in play; they return themselves.
  void CallBackAllParachutes();

 private:
  void InstantiateBullets();
  void InstantiateDebris();
  void InstantiateMissiles();
  void InstantiateWaterRipples();
  void InstantiateParachutes();
  void InstantiateCollectables();
  void InstantiateCrashParticles();
  void InstantiateExplosionParticles();
  void InstantiatePlaneSmokeSources();
  void Reparent(engine::Transform& t, const glm::vec3& homePosition);

  template <class Record, class Kind>
  void Instantiate(std::vector<Record>& records, engine::Handle<Kind> Record::*component,
                   const engine::TemplateRef& prefab, int count, float homeRowZOffset, const char* kindName);
  template <class Record, class Kind>
  Kind* PullOut(std::vector<Record>& records, engine::Handle<Kind> Record::*component);
  template <class Record>
  void Return(std::vector<Record>& records, int index, const glm::vec3& homePosition);
  void WriteTrace(void* json) const;
};

}  // namespace game
