/*
 * Simulates particles in a fixed pool whose first count_ entries are alive. Play starts a cycle
 * with its burst; OnUpdate then ages and moves the living, and turns elapsed time into new ones
 * through Emit. Removal fills the gap with the last living particle, so the order in the pool
 * means nothing.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace engine {

void ParticleEmitter::Register(Registry& r) {
  r.Register<ParticleEmitter>("ParticleEmitter")
      .Field("maxParticles", &ParticleEmitter::maxParticles)
      .Field("duration", &ParticleEmitter::duration)
      .Field("looping", &ParticleEmitter::looping)
      .Field("playOnAwake", &ParticleEmitter::playOnAwake)
      .Field("emissionRate", &ParticleEmitter::emissionRate)
      .Field("burstCount", &ParticleEmitter::burstCount)
      .Field("startLifetime", &ParticleEmitter::startLifetime)
      .Field("startSpeed", &ParticleEmitter::startSpeed)
      .Field("speedSpread", &ParticleEmitter::speedSpread)
      .Field("coneAngle", &ParticleEmitter::coneAngle)
      .Field("gravity", &ParticleEmitter::gravity)
      .Field("startSize", &ParticleEmitter::startSize)
      .Field("endSize", &ParticleEmitter::endSize)
      .Field("startColor", &ParticleEmitter::startColor)
      .Field("endColor", &ParticleEmitter::endColor)
      .Field("texture", &ParticleEmitter::texture)
      .Field("material", &ParticleEmitter::material)
      .Field("sortingOrder", &ParticleEmitter::sortingOrder)
      .Field("seed", &ParticleEmitter::seed)
      .Operation("Play", &ParticleEmitter::Play)
      .Operation("Stop", &ParticleEmitter::Stop)
      .Operation("Clear", &ParticleEmitter::Clear)
      .Validate([](ParticleEmitter& p) -> std::string {
        if (p.maxParticles < 1 || p.maxParticles > 10000) return "maxParticles must be 1..10000";
        // Written as a negated comparison so that NaN is refused too.
        if (!(p.duration > 0)) return "duration must be > 0";
        if (!(p.startLifetime > 0)) return "startLifetime must be > 0";
        if (!(p.emissionRate >= 0) || p.burstCount < 0) return "emissionRate and burstCount must be >= 0";
        return "";
      });
}

void ParticleEmitter::OnCreate() {
  particles_.assign(static_cast<size_t>(std::clamp(maxParticles, 1, 10000)), Particle{});
  // The odd multiplier sets neighbouring seeds far apart: seed 0 starts at 1, seed 1 at
  // 2654435762.
  rng_ = static_cast<uint32_t>(seed) * 2654435761u + 1u;
  // Xorshift never leaves zero, so a zero state would make every draw 0.
  if (rng_ == 0) rng_ = 1;
}

void ParticleEmitter::OnEnable() {
  renderer_ = engine().GetSubsystem<Renderer>();
  if (renderer_) renderer_->Add(this);
  // Only the first enabling starts it; enabling it again neither restarts a cycle nor undoes a
  // Stop.
  if (playOnAwake && !awakePlayed_) {
    awakePlayed_ = true;
    Play();
  }
}

void ParticleEmitter::OnDisable() {
  if (renderer_) renderer_->Remove(this);
  renderer_ = nullptr;
}

float ParticleEmitter::Random01() {
  // xorshift32: small, and independent of the engine's stream.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1.
  return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

void ParticleEmitter::Play() {
  // A capacity changed in code takes effect on the next start with nothing alive.
  const size_t capacity = static_cast<size_t>(std::clamp(maxParticles, 1, 10000));
  // Refilling the pool would wipe living particles, and a smaller pool could leave count_ beyond
  // its end.
  if (particles_.size() != capacity && count_ == 0) particles_.assign(capacity, Particle{});
  if (particles_.empty()) OnCreate();
  playing_ = true;
  cycleTime_ = 0;
  emitDebt_ = 0;
  Emit(burstCount);
}

void ParticleEmitter::Stop() { playing_ = false; }

void ParticleEmitter::Clear() { count_ = 0; }

void ParticleEmitter::Emit(int n) {
  // An Emit before OnCreate has run builds the pool and seeds the generator first.
  if (particles_.empty()) OnCreate();
  const glm::vec3 origin = transform().position();
  const glm::quat rot = transform().rotation();
  const float maxAngle = glm::radians(std::clamp(coneAngle, 0.0f, 180.0f));
  // Particles beyond the free room are dropped, not owed for later.
  for (int i = 0; i < n && count_ < static_cast<int>(particles_.size()); ++i) {
    // A direction in the cone about +z, spread evenly over its cap.
    float cosA = 1 - Random01() * (1 - std::cos(maxAngle));
    // The max keeps sqrt from a negative argument, which would give NaN.
    float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
    float phi = Random01() * 6.28318530718f;
    glm::vec3 dir = rot * glm::vec3(sinA * std::cos(phi), sinA * std::sin(phi), cosA);
    // The spread only slows particles: startSpeed 8 with speedSpread 0.25 gives speeds between 6
    // and 8.
    float speed = startSpeed * (1 - std::clamp(speedSpread, 0.0f, 1.0f) * Random01());
    particles_[static_cast<size_t>(count_++)] = {origin, dir * speed, 0, startLifetime};
  }
}

void ParticleEmitter::OnUpdate() {
  const float dt = engine().time().deltaTime;
  for (int i = 0; i < count_;) {
    Particle& p = particles_[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last living particle takes the dead one's place, and i stays put so that the moved one
      // is updated in this pass too.
      p = particles_[static_cast<size_t>(--count_)];
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    ++i;
  }
  if (!playing_) return;
  cycleTime_ += dt;
  emitDebt_ += emissionRate * dt;
  // At 10 per second and steps of 0.25 s, 2.5 are owed: 2 are emitted, 0.5 is kept, and the next
  // step emits 3.
  int n = static_cast<int>(emitDebt_);
  emitDebt_ -= static_cast<float>(n);
  Emit(n);
  if (cycleTime_ >= duration) {
    if (looping) {
      // Keeps the overshoot so that cycles do not drift: 1.1 s into a duration of 1 starts the
      // next at 0.1.
      cycleTime_ -= duration;
      Emit(burstCount);
    } else {
      playing_ = false;
    }
  }
}

}  // namespace engine
