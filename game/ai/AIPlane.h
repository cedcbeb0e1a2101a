// One slot for an AI opponent. The slot's entity stays for the whole game;
// each (re)creation builds a plane model from a template of the current level
// as its child, and the slot watches that model until it breaks: then it
// reports the loss, drops pickups and waits to be created again. Free planes
// (kind AIPlane) are also rebuilt elsewhere when they reach the world's border.
// The AI plane manager decides which slots are created when.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace engine {
class Entity;
class SpriteRenderer;
}  // namespace engine

namespace game {

class AIPlaneCannon;
class AIPlaneCruise;
class AIPlaneMissileLauncher;
class FlightModel;
class Follow;
class GameManager;
class Parachute;
class PlaneBehavioralModel;
class PlaneEngineSound;
class PlanePartBehavioralModel;
class PlaneSpecifics;
class SoundManager;
struct Level;
struct PlaneBreakRecord;

class AIPlane : public engine::Component {
 public:
  enum class AIPlaneInstance { unset = 0, enemyAIPlane = 1, bossAIPlane = 2, AIPlane = 3 };

  AIPlaneInstance aiPlaneInstance = AIPlaneInstance::unset;
  engine::Handle<GameManager> gameManager;
  engine::Handle<SoundManager> soundManager;  // plays the crash sound and drives the engine sound
  engine::Handle<AIPlaneCruise> aiPlaneCruise;  // the steering, gun and launcher on this entity, set up at each creation
  engine::Handle<AIPlaneCannon> aiPlaneCannon;
  engine::Handle<AIPlaneMissileLauncher> aiPlaneMissileLauncher;
  engine::Handle<PlaneEngineSound> aiPlaneEngineSound;
  engine::Handle<engine::Entity> locator;  // what direction indicators track
  float aiPlaneSpeedMultiplier = 1;        // on the model's forward speed; > 0
  float recreateTimeout = 0;               // scaled seconds before a (re)creation; >= 0
  float recreateTimeoutInstanceShift = 0;  // added to recreateTimeout for this slot; >= 0
  engine::Handle<Parachute> placedParachute;  // the last parachute dropped
  static constexpr float parachuteSpread = 25.0f;  // dropped parachutes' distance from the crash point
  engine::Handle<PlaneBehavioralModel> planeBehavioralModel;  // on the current model
  // The current (or last) model's break record: how it broke and where stay
  // readable after the model destroyed itself.
  std::shared_ptr<const PlaneBreakRecord> planeBreakRecord;
  engine::Handle<FlightModel> flightModel;        // on the current model
  engine::Handle<PlaneSpecifics> planeSpecifics;  // on the current model
  bool isPresent = false;                         // from creation until the model breaks or is recycled
  float isPresentSince = 0;                       // scene time of the last creation
  float playerPlaneOrientationAngle = 0;          // degrees 0..180 off this plane's travel; 0: player dead ahead
  float playerPlaneDistance = 0;
  static constexpr float playerPlaneRelationRefreshRate = 0.25f;  // game seconds between refreshes
  float lastPlayerPlaneRelationCalculationTimestamp = 0;           // game time
  engine::Handle<engine::SpriteRenderer> planeLabelSprite;         // shown while present
  int i = 0;
  int modelIndex = 0;  // index of the template drawn from the level's list
  engine::TemplateRef planePrefab;  // the template of the current model
  engine::Handle<engine::Entity> plane;  // the current model's entity
  std::vector<engine::Handle<Follow>> follow;  // below the slot, the model's included; aimed at each new model
  std::vector<engine::Handle<PlanePartBehavioralModel>> ppbm;  // the current model's parts
  int aiPlanePartLayerMask = 0;  // the physics layer of the model's parts, by kind
  glm::quat rot{1, 0, 0, 0};
  glm::vec3 vec{0.0f};
  float f = 0;

  // The physics layer of a kind's model parts; null for unset (the default layer).
  static const char* PartLayerName(AIPlaneInstance kind);

  void CreateAfterTimeout();
  // The slot's border volume touched the world's border.
  void RecreateIfInstanceRecyclableWithWorld();
  bool IsPresent() const { return isPresent; }
  // Scene seconds since the current model came into play.
  float IsPresentFor() const;
  float GetPlayerPlaneDistance() const { return playerPlaneDistance; }
  float GetPlayerPlaneOrientationAngle() const { return playerPlaneOrientationAngle; }
  bool IsPlayerPlaneClose() const;
  // Waits recreateTimeout + recreateTimeoutInstanceShift scaled seconds, then creates.
  engine::Routine CreateAfterTimeoutCoroutine();

  // Where the current model is, or the last one was (for the trace).
  const glm::vec3& LastModelPosition() const { return lastModelPosition_; }

  void OnCreate() override;
  void OnUpdate() override;

  static void Register(engine::Registry& registry);

 private:
  void Create();
  void InstantiateModel(int currentLevel);
  // The template drawn from `list`: at most 10 draws, the first not named like
  // the player's plane, else the 10th.
  const engine::TemplateRef& DrawTemplate(const std::vector<engine::TemplateRef>& list);
  void HasBeenDestroyed();
  void RefreshPlayerPlaneRelation();
  void DropParachutes();
  void PlaceParachute(const glm::vec3& offset);
  void DropCollectable();
  void ShowLabel(bool shown);
  // The current level's entry, or null outside the table.
  const Level* CurrentLevel() const;

  glm::vec3 lastModelPosition_{0.0f};
};

}  // namespace game
