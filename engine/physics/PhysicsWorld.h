// The Bullet world as a layer of the frame loop. Each fixed step (50 Hz of
// scaled time) it moves kinematic bodies and moved static volumes to their
// entities, steps Bullet once, writes dynamic poses back, then compares the
// step's overlaps and contacts with the last step's and calls trigger enter /
// exit and collision enter on the components of both sides.
//
// Pair rules: trigger events need at least one side on a body (kinematic
// counts), collision events need both sides solid and one body dynamic; both
// pass the layer-collision matrix and pair exclusions.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Subsystem.h"

namespace engine {

class Collider;
class Engine;
class Rigidbody;
namespace physics_detail {
struct WorldImpl;
}

struct SweepHit {
  Collider* collider = nullptr;  // valid until the next change to the world
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};        // surface normal at the hit, facing the sweep
  float fraction = 0;            // 0 at `from`, 1 at `to`
};

class PhysicsWorld : public Subsystem {
 public:
  static constexpr uint32_t kAllLayers = 0xffffffffu;
  // A volume that moves farther than its own size in one step is swept from
  // where it was, so fast bullets stop at thin volumes; a jump longer than this
  // (the world shifting a plane by a tile) is a teleport and is not swept. A
  // bullet at 180 units per second covers 60 between steps in a 1/3 s stall.
  static constexpr float kTeleportDistance = 60.0f;

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  glm::vec3 gravity() const;
  void SetGravity(const glm::vec3& g);

  // The layer-collision matrix (symmetric). Everything collides by default;
  // each scene's "physics" section sets it afresh.
  bool GetLayerCollision(int layerA, int layerB) const;
  void SetLayerCollision(int layerA, int layerB, bool collide);
  // Layers that collide with `layer`, as a bit mask.
  uint32_t LayerCollisionMask(int layer) const;

  // Stops contacts and trigger events between the two volumes (existing
  // overlaps end with exit events at the next step) or, with ignore false,
  // allows them again. A volume of a body with several solid volumes is
  // excluded together with its body's other solid volumes.
  void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool IsCollisionIgnored(const Collider& a, const Collider& b) const;

  // First volume (solid or trigger, unless told otherwise) that a sphere of
  // `radius` meets moving from `from` to `to`; radius 0 casts a ray. Volumes
  // on layers outside `layerMask`, and `ignore`, are skipped. Volumes stand
  // where the last step put them. (Each step already sweeps every volume that
  // moved farther than its own size, so moving bullets need no call of their own.)
  std::optional<SweepHit> SweepFirst(const glm::vec3& from, const glm::vec3& to, float radius = 0,
                                     uint32_t layerMask = kAllLayers, const Collider* ignore = nullptr,
                                     bool includeTriggers = true);
  std::optional<SweepHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                  uint32_t layerMask = kAllLayers, bool includeTriggers = true);

  // Steps counted since the world was made (for tests and traces).
  uint64_t stepCount() const;
  struct Counts {
    int bodies = 0;   // in the world
    int awake = 0;    // dynamic bodies being simulated
    int volumes = 0;  // in the world, enabled
    int pairs = 0;    // overlapping or touching after the last step
  };
  Counts counts() const;

  void OnPollInput(Engine&) override;
  void OnFixedStep(Engine&, float dt) override;
  void OnAfterUpdate(Engine&) override;
  void OnSceneStaging(Engine&) override;
  void OnSceneUnloading(Engine&) override;

  // Called by the components' enable / disable hooks.
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ReleaseCollider(Collider& c);  // the component is going away
  void AddBody(Rigidbody& b);
  void RemoveBody(Rigidbody& b);
  void ReleaseBody(Rigidbody& b);
  void BodySettingsChanged(Rigidbody& b, bool kindChanged);  // kind, mass, drag, gravity or detection mode

  // The scene section "physics" parks its settings here until its scene becomes current.
  void StageSceneSettings(const glm::vec3& gravity, const uint32_t* layerMasks);

  physics_detail::WorldImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace engine
