// Placement of an entity: local position, rotation and scale under an optional
// parent. +z is forward, +y up, +x right; a yaw of 90 degrees turns +z into +x.
// Euler angles are degrees applied roll (z), then pitch (x), then yaw (y).
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Entity;

class Transform {
 public:
  explicit Transform(Entity& owner) : entity_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  ~Transform();

  Entity& entity() const { return entity_; }

  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalScale(const glm::vec3& s);
  glm::vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void SetPosition(const glm::vec3& world);
  void SetRotation(const glm::quat& world);
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  glm::vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
  void SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  void Translate(const glm::vec3& worldDelta) { SetPosition(position() + worldDelta); }
  // Rotates about the local axes by Euler degrees (applied after the current rotation).
  void Rotate(const glm::vec3& degrees) { SetLocalRotation(localRotation_ * QuatFromEuler(degrees)); }
  void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

  Transform* parent() const { return parent_; }
  // keepWorld: the entity stays where it is in the world; otherwise its local values are kept.
  void SetParent(Transform* newParent, bool keepWorld = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  // Room for `n` children, so that a child that comes and goes in play (a
  // pooled puff riding on a pooled bullet) never grows the list then.
  void ReserveChildren(int n) { children_.reserve(n > 0 ? static_cast<size_t>(n) : 0); }
  Transform* GetChild(int i) const { return children_[static_cast<size_t>(i)]; }
  const std::vector<Transform*>& children() const { return children_; }
  bool IsChildOf(const Transform* ancestor) const;
  Transform* root();

  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  glm::vec3 TransformPoint(const glm::vec3& p) const { return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1)); }
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const { return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1)); }
  glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

  // Grows whenever the world placement may have changed (own or an ancestor's);
  // lets physics and rendering notice moved entities without a callback.
  uint32_t changeCount() const { return changeCount_; }

  static glm::quat QuatFromEuler(const glm::vec3& degrees);
  // Degrees in [0, 360), the read-back of QuatFromEuler.
  static glm::vec3 EulerFromQuat(const glm::quat& q);
  // Rotation whose forward is `forward` and whose up is as close to `up` as possible.
  // A zero forward gives identity; a forward parallel to `up` turns +z straight onto it.
  static glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
  // Unsigned angle between two directions, degrees in [0, 180]; 0 when either is zero.
  static float Angle(const glm::vec3& from, const glm::vec3& to);

 private:
  void MarkDirty();

  Entity& entity_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable glm::mat4 world_{1.0f};
  mutable bool worldDirty_ = true;
  uint32_t changeCount_ = 0;
};

}  // namespace engine
