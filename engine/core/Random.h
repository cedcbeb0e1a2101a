// The process's one seedable source of random numbers (xoshiro128**), owned by
// the Engine, so that a run is a pure function of its seed and its input.
#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);

  uint32_t NextU32();
  // [min, max); min when max <= min.
  int Range(int min, int max);
  // [min, max], both ends possible.
  float Range(float min, float max);
  // [0, 1]
  float Value();
  glm::quat Rotation();
  // A point uniformly inside the sphere of radius 1 (its surface included).
  glm::vec3 InsideUnitSphere();

  // Where the sequence stands (replays check it).
  const uint32_t* state() const { return s_; }

 private:
  uint32_t s_[4];
};

}  // namespace engine
