/*
 * Keeps a trail's points in a fixed ring and ages them once per late update. Each update drops
 * expired points, notes whether the entity moved, may destroy it, and only then may add the
 * current position. Points are appended in time order, so expiry need only look at the oldest one.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace engine {

void TrailRenderer::Register(Registry& r) {
  r.Register<TrailRenderer>("TrailRenderer")
      .Field("time", &TrailRenderer::time)
      .Field("startWidth", &TrailRenderer::startWidth)
      .Field("endWidth", &TrailRenderer::endWidth)
      .Field("startColor", &TrailRenderer::startColor)
      .Field("endColor", &TrailRenderer::endColor)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Field("emitting", &TrailRenderer::emitting)
      .Field("autodestruct", &TrailRenderer::autodestruct)
      .Field("sortingLayer", &TrailRenderer::sortingLayer)
      .Field("sortingOrder", &TrailRenderer::sortingOrder)
      .Field("maxPoints", &TrailRenderer::maxPoints)
      .Field("material", &TrailRenderer::material)
      .Operation("Clear", &TrailRenderer::Clear)
      .Validate([](TrailRenderer& t) -> std::string {
        // Written as a negation so that NaN is rejected too.
        if (!(t.time > 0)) return "time must be > 0";
        if (t.maxPoints < 2 || t.maxPoints > 4096) return "maxPoints must be 2..4096";
        return "";
      });
}

void TrailRenderer::OnCreate() {
  // The clamp guarantees at least two slots, so the modulo by the ring's size never divides by
  // zero.
  ring_.assign(static_cast<size_t>(std::clamp(maxPoints, 2, 4096)), Point{});
  lastPosition_ = transform().position();
  stillSince_ = engine().time().time;
}

void TrailRenderer::OnEnable() {
  renderer_ = engine().GetSubsystem<Renderer>();
  if (renderer_) renderer_->Add(this);
}

void TrailRenderer::OnDisable() {
  if (renderer_) renderer_->Remove(this);
  renderer_ = nullptr;
}

void TrailRenderer::Clear() {
  head_ = 0;
  count_ = 0;
  // Taken afresh, so a jump made just before Clear does not count as movement in the next update.
  lastPosition_ = transform().position();
}

void TrailRenderer::TransformPoints(const glm::mat4& m) {
  const int cap = static_cast<int>(ring_.size());
  for (int i = 0; i < count_; ++i) {
    glm::vec3& p = ring_[static_cast<size_t>((head_ + i) % cap)].position;
    p = glm::vec3(m * glm::vec4(p, 1.0f));
  }
  lastPosition_ = glm::vec3(m * glm::vec4(lastPosition_, 1.0f));
}

const TrailRenderer::Point& TrailRenderer::GetPoint(int i) const {
  // Wraps past the end of the ring: with 4 slots and head_ 3, i = 2 reads slot 1.
  return ring_[static_cast<size_t>((head_ + i) % static_cast<int>(ring_.size()))];
}

void TrailRenderer::OnLateUpdate() {
  if (ring_.empty()) OnCreate();  // added in code with a changed capacity
  const double now = engine().time().time;
  const int cap = static_cast<int>(ring_.size());
  while (count_ > 0 && now - GetPoint(0).time >= time) {
    head_ = (head_ + 1) % cap;
    --count_;
  }
  const glm::vec3 p = transform().position();
  if (p != lastPosition_) stillSince_ = now;
  lastPosition_ = p;
  // An empty ring is not enough, since a trail that has not dropped its first point is empty too;
  // the entity must also have stood still for the full lifetime.
  if (autodestruct && count_ == 0 && now - stillSince_ >= time) {
    engine().Destroy(&entity());
    return;
  }
  if (emitting) {
    // The empty test must come first: it spares GetPoint an index of -1, and lets the first point
    // in at any distance.
    bool far = count_ == 0 || glm::distance(GetPoint(count_ - 1).position, p) >= minVertexDistance;
    if (far) {
      if (count_ == cap) {  // full: the oldest goes early
        head_ = (head_ + 1) % cap;
        --count_;
      }
      // The slot just after the newest point: with 4 slots, head_ 1 and count_ 3, that is slot 0.
      ring_[static_cast<size_t>((head_ + count_) % cap)] = {p, now};
      ++count_;
    }
  }
}

}  // namespace engine
