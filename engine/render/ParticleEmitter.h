// Particles in world space: once emitted they fly, fall and fade on their own,
// also after emission stops or the emitter moves. Emits "emissionRate" per
// second over "duration" seconds (again and again when "looping") and
// "burstCount" at once when it starts; starts by itself with "playOnAwake".
// Each particle lives "startLifetime" s, leaves along the entity's forward
// within "coneAngle" degrees at "startSpeed" (less up to "speedSpread" of it),
// feels "gravity", grows from "startSize" to "endSize" and goes from
// "startColor" to "endColor". A fixed pool of "maxParticles" is made on
// creation; nothing is allocated while it runs. Its random numbers are its own
// ("seed"), so effects never shift the game's.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

class Registry;
class Renderer;

class ParticleEmitter : public Component {
 public:
  struct Particle {
    glm::vec3 position{0};
    glm::vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
  };

  int maxParticles = 64;   // 1..10000; the pool is sized on creation (and on Play when empty)
  float duration = 1;      // seconds of one emission cycle, > 0
  bool looping = true;
  bool playOnAwake = true;
  float emissionRate = 10; // per second
  int burstCount = 0;      // at each start of a cycle
  float startLifetime = 1;
  float startSpeed = 5;
  float speedSpread = 0;   // 0..1
  float coneAngle = 25;    // degrees off forward
  glm::vec3 gravity{0};    // units/s², world
  float startSize = 0.5f;
  float endSize = 0.5f;
  glm::vec4 startColor{1};
  glm::vec4 endColor{1, 1, 1, 0};
  AssetRef<Texture> texture;  // "spot" when unset
  MaterialRef material;       // "Particle" when unset
  int sortingOrder = 0;
  int seed = 1;

  static void Register(Registry& r);

  void Play();               // starts a new cycle (with its burst)
  void Stop();               // stops emitting; living particles carry on
  void Clear();              // removes the living particles
  void Emit(int count);      // at once, up to the free capacity
  bool isPlaying() const { return playing_; }
  bool IsAlive() const { return playing_ || count_ > 0; }
  int particleCount() const { return count_; }
  const Particle& GetParticle(int i) const { return particles_[static_cast<size_t>(i)]; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  float Random01();
  Renderer* renderer_ = nullptr;
  std::vector<Particle> particles_;  // [0, count_) alive
  int count_ = 0;
  bool playing_ = false;
  bool awakePlayed_ = false;
  float cycleTime_ = 0;
  float emitDebt_ = 0;  // fractional particles owed by the rate
  uint32_t rng_ = 1;
};

}  // namespace engine
