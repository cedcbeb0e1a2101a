// What a component learns of a solid contact that has just begun: the other
// volume, up to four contact points and how fast the two met.
#pragma once

#include <array>

#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;

struct ContactPoint {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // unit, pointing from the other volume towards this one
  float separation = 0;    // negative while the volumes interpenetrate
};

struct Collision {
  static constexpr int kMaxContacts = 4;

  Collider* collider = nullptr;    // the other volume; valid only during the hook
  Rigidbody* rigidbody = nullptr;  // the other volume's body, null for a static volume
  // Other body's velocity minus this one's, at the first contact point, taken
  // before the step that brought them together (so it is the impact, not the rebound).
  glm::vec3 relativeVelocity{0.0f};
  std::array<ContactPoint, kMaxContacts> contacts{};
  int contactCount = 0;

  float relativeSpeed() const { return glm::length(relativeVelocity); }
};

}  // namespace engine
