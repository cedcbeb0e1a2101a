/*
 * Keeps a tree of local placements and works out world values on demand. Setters store local
 * values and mark the whole subtree stale; localToWorldMatrix later rebuilds a stale matrix,
 * bringing its parents up to date on the way. World setters convert through the parent and store a
 * local value too. rotation() and lossyScale() combine the chain's local values instead of taking
 * the matrix apart, so skew from uneven scales under rotation shows only in the matrix.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Entity.h"

namespace engine {

namespace {

// Brings an angle into [0, 360): -90 becomes 270 and 725 becomes 5.
float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  // A tiny negative such as -0.000001 plus 360 rounds to exactly 360 in float, so it is taken back
  // to 0.
  if (d >= 360.0f) d -= 360.0f;
  return d;
}

}  // namespace

Transform::~Transform() {
  // Owners tear down children first; this only unhooks what is left.
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  // Children that remain become roots, so none keeps a pointer to this transform.
  for (Transform* c : children_) c->parent_ = nullptr;
}

// Does not stop at a child that is already stale: changeCount must advance for every descendant on
// each change, even if nobody read a matrix in between.
void Transform::MarkDirty() {
  ++changeCount_;
  worldDirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& q) {
  // Renormalizing keeps rounding errors from piling up over repeated Rotate calls; the matrix
  // conversion expects a unit quaternion.
  localRotation_ = glm::normalize(q);
  MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkDirty();
}

const glm::mat4& Transform::localToWorldMatrix() const {
  if (worldDirty_) {
    // T * R * S written out: the rotation's columns scaled, the translation last.
    glm::mat3 r = glm::mat3_cast(localRotation_);
    glm::mat4 local(glm::vec4(r[0] * localScale_.x, 0), glm::vec4(r[1] * localScale_.y, 0),
                    glm::vec4(r[2] * localScale_.z, 0), glm::vec4(localPosition_, 1));
    // The recursive call refreshes stale ancestors first, so one read may fill the caches of the
    // whole chain above.
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

glm::quat Transform::rotation() const {
  glm::quat q = localRotation_;
  // Each parent multiplies on the left because its rotation applies after the child's.
  for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

glm::vec3 Transform::lossyScale() const {
  glm::vec3 s = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Transform::SetPosition(const glm::vec3& world) {
  localPosition_ = parent_ ? glm::vec3(glm::inverse(parent_->localToWorldMatrix()) * glm::vec4(world, 1.0f)) : world;
  MarkDirty();
}

void Transform::SetRotation(const glm::quat& world) {
  // Solves parent * local = world for the local rotation.
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
  MarkDirty();
}

// Either order gives the same result, as both values are solved against the parent and not against
// each other.
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
  SetRotation(LookRotation(worldTarget - position(), worldUp));
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  // IsChildOf counts a transform as its own child, so parenting to itself is refused here as well.
  if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
  glm::vec3 wp;
  glm::quat wr;
  glm::vec3 ws;
  // World values must be read before the links change, since they depend on the old parent.
  if (keepWorld) {
    wp = position();
    wr = rotation();
    ws = lossyScale();
  }
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    // A world scale of 6 under a parent scale of 2 gives 3. On an axis where the parent's scale is
    // 0 the world value is kept, to avoid dividing by zero.
    localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                            ps.z != 0 ? ws.z / ps.z : ws.z);
    // Marks only this transform; the two setters below also mark the descendants.
    worldDirty_ = true;
    SetRotation(wr);
    SetPosition(wp);
  } else {
    MarkDirty();
  }
  // Called last, when links and placement are final. The early returns above skip it because
  // nothing changed.
  entity_.OnParentChanged();
}

glm::quat Transform::QuatFromEuler(const glm::vec3& degrees) {
  glm::vec3 r = glm::radians(degrees);
  glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

// Reads the angles off the rotated axes. Pitch comes from asin and stays within 90 degrees of
// level, so angles of (120, 0, 0) read back as the equal rotation (60, 180, 180).
glm::vec3 Transform::EulerFromQuat(const glm::quat& q) {
  glm::vec3 f = q * glm::vec3(0, 0, 1);
  glm::vec3 r = q * glm::vec3(1, 0, 0);
  glm::vec3 u = q * glm::vec3(0, 1, 0);
  // Rounding can push the value just past 1, where asin would give NaN.
  float sx = std::clamp(-f.y, -1.0f, 1.0f);
  float pitch = std::asin(sx);
  float yaw, roll;
  if (std::abs(sx) > 0.99999f) {
    // Looking straight up or down: yaw and roll share one axis, so put it all in yaw.
    roll = 0.0f;
    yaw = std::atan2(-r.z, r.x);
  } else {
    yaw = std::atan2(f.x, f.z);
    // Both arguments carry the same factor, the cosine of the pitch, which cancels out.
    roll = std::atan2(r.y, u.y);
  }
  return glm::vec3(Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(yaw)), Wrap360(glm::degrees(roll)));
}

float Transform::Angle(const glm::vec3& from, const glm::vec3& to) {
  // atan2 of |a x b| and a . b keeps its precision near 0 and 180 degrees, where acos does not.
  return glm::degrees(std::atan2(glm::length(glm::cross(from, to)), glm::dot(from, to)));
}

glm::quat Transform::LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  float len = glm::length(forward);
  // Written as a negated comparison so that a NaN length also ends up at identity.
  if (!(len > 1e-6f) || !std::isfinite(len)) return glm::quat(1, 0, 0, 0);
  glm::vec3 z = forward / len;
  glm::vec3 x = glm::cross(up, z);
  float xl = glm::length(x);
  // Also taken when `up` is zero, since the cross product vanishes then too.
  if (!(xl > 1e-6f)) {
    // Forward along `up`: shortest arc from +z.
    return glm::rotation(glm::vec3(0, 0, 1), z);
  }
  x /= xl;
  glm::vec3 y = glm::cross(z, x);
  // The columns are where +x, +y and +z end up, which makes this the rotation itself.
  glm::mat3 m(x, y, z);
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace engine
