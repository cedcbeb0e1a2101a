// Decides what happens to a plane when something touches its root's trigger
// volumes: pickups and look-ahead volumes are ignored, the other side's bullets
// and missiles cost a hit point, anything else breaks the plane at once. Keeps
// a new plane invulnerable (blinking) for its first seconds, makes a damaged
// plane smoke and shed parts, and remembers where it was last alive. With the
// player's reduce-flashing setting the blink fades softly, on the same clock.
// On the root of every plane model, the player's and the AI's, beside its
// FlightModel and PlaneSpecifics; its parts lie below it.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class Entity;
class Registry;
class TrailRenderer;
}  // namespace engine

namespace game {

class AIPlane;
class FlightModel;
class PlaneSpecifics;
class PlanePartBehavioralModel;
class PlayerPlane;

// What the model and its parts share, and what outlives the model: an AI model
// is destroyed the moment it breaks, yet its falling parts keep asking for
// impact sounds and its slot reads afterwards how it broke and where.
struct PlaneBreakRecord {
  bool planeBroken = false;    // crashed or shot down; final
  bool planeShotDown = false;  // broke by losing its hit points, not by touching something
  glm::vec3 lastKnownPositionBeforeCrash{0.0f};
  glm::quat lastKnownRotationBeforeCrash{1, 0, 0, 0};
  float lastKnownTurnBeforeCrash = 0;              // heading, degrees
  float nextAllowedPartImpactGroundSoundTime = 0;  // game time
  float nextAllowedPartImpactWaterSoundTime = 0;   // game time; water and obstacles share it

  bool IsPlaneBroken() const { return planeBroken; }
  bool HasPlaneBeenShotDown() const { return planeShotDown; }
  const glm::vec3& GetLastPlanePositionBeforeCrash() const { return lastKnownPositionBeforeCrash; }
  // Whether one of the plane's parts may sound its impact on `collidedObject` at game time `now`.
  bool PartImpactSoundAttempt(const engine::Entity& collidedObject, float now);
};

class PlaneBehavioralModel : public engine::Component {
 public:
  int hitpoints = 0;      // left; starts at the plane's PlaneSpecifics.hitpoints
  int hitpointsLost = 0;  // hits taken
  bool invulnerable = false;
  static constexpr float invulnerabilityTime = 2.0f;
  static constexpr float invulnerabilityFailsafeTime = 3.0f;
  float invulnerabilityEndingAt = 0;             // game time from which it may end
  float invulnerabilityFailsafeSwitchOffAt = 0;  // game time at which it ends at the latest
  static constexpr float invulnerabilityBlinkFrequency = 0.15f;  // half-period of the blinking
  bool inCollision = false;  // a contact entered and not yet left
  engine::Handle<engine::Collider> lastPhysicalCollider;
  bool planeOperatedByPlayer = false;  // set by the player input
  // Broken, shot down, the last placement and the impact-sound times; shared
  // with the parts and the AI slot, so they outlive this component.
  std::shared_ptr<PlaneBreakRecord> record = std::make_shared<PlaneBreakRecord>();
  bool smoke = false;  // the last-life smoke is on (player only)
  static constexpr float partImpactSoundMaxFrequency = 0.3f;  // seconds between impact sounds of one kind
  std::vector<engine::Handle<PlanePartBehavioralModel>> planePartBehavioralModel;  // all below the root, on creation
  int planePartCount = 0;
  engine::Handle<FlightModel> flightModel;        // on this entity
  engine::Handle<PlaneSpecifics> planeSpecifics;  // on this entity
  std::vector<engine::Handle<engine::TrailRenderer>> trails;  // all below the root
  std::vector<engine::Handle<engine::Collider>> planeColliders;  // on the root entity itself
  engine::Handle<AIPlane> aiPlane;          // the owning slot, if any
  engine::Handle<PlayerPlane> playerPlane;  // the owning player plane, if any
  int i = 0;                     // loop index of Hit and Crash, read by DetachPlanePart
  int hitpointsLostDecimal = 0;  // tenths of the initial hit points lost, rounded down
  glm::vec3 v{0.0f};             // velocity given to a detached part

  void SetPlaneAsOperatedByPlayer() { planeOperatedByPlayer = true; }
  bool IsPlaneOperatedByPlayer() const { return planeOperatedByPlayer; }
  bool IsPlaneBroken() const { return record->planeBroken; }
  bool IsPlaneInvulnerable() const { return invulnerable; }
  bool HasPlaneBeenShotDown() const { return record->planeShotDown; }
  glm::vec3 GetLastPlanePositionBeforeCrash() const { return record->lastKnownPositionBeforeCrash; }
  glm::quat GetLastPlaneRotationBeforeCrash() const { return record->lastKnownRotationBeforeCrash; }
  float GetLastPlaneTurnBeforeCrash() const { return record->lastKnownTurnBeforeCrash; }
  int GetHitpoints() const { return hitpoints; }
  void ResetTrails();
  bool PartImpactSoundAttempt(const engine::Entity& collidedObject);
  void PartImpactSoundsInit();

  void InvulnerabilityBegin();
  void InvulnerabilityEnd();
  void Hit(bool shotDown);
  void Crash(bool shotDown);
  // Detaches the part at the loop index `i`; the arguments do not change what happens.
  void DetachPlanePart(int index, bool shotDown, bool detachFromPersistingModel);
  void DetachTrails();
  void ShowPlaneParts();
  void HidePlaneParts();
  void MakeSomeSmoke();

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  static void Register(engine::Registry& registry);

 private:
  float Now() const;
  engine::Routine InvulnerabilityBlinkingCoroutine();
  engine::Routine EndOfSmoke();
  void SetPlanePartsSeeThrough(bool on);
  void SetPlanePartsOpacity(float opacity);

  engine::RoutineHandle blinkingRoutine_;
  bool softBlink_ = false;  // this blink fades (the setting, read as it begins)
};

}  // namespace game
