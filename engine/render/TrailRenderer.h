// A ribbon behind a moving entity: points dropped every "minVertexDistance"
// units live "time" seconds (scaled), narrowing from "startWidth" to
// "endWidth" and fading from "startColor" to "endColor" as they age (a trail of
// infinite time, which never fades, does so from head to tail). "emitting" false stops
// new points; Clear() drops them all. "sortingLayer" then "sortingOrder" order
// it among the transparent things. With "autodestruct" its entity is
// destroyed once it has stood still until every point faded (a trail left
// behind by a broken plane). Points live in a fixed ring of "maxPoints".
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

class Registry;
class Renderer;

class TrailRenderer : public Component {
 public:
  struct Point {
    glm::vec3 position{0};
    double time = 0;  // game time it was dropped
  };

  float time = 1;  // seconds, > 0
  float startWidth = 0.5f;
  float endWidth = 0;
  glm::vec4 startColor{1};
  glm::vec4 endColor{1, 1, 1, 0};
  float minVertexDistance = 0.5f;
  bool emitting = true;
  bool autodestruct = false;
  int sortingLayer = 0;
  int sortingOrder = 0;
  int maxPoints = 64;  // ring capacity, fixed on creation
  MaterialRef material;

  static void Register(Registry& r);
  void Clear();
  // Moves every living point by `m` (world to world): a trail that stands in
  // the world goes along when what it belongs to is carried elsewhere.
  void TransformPoints(const glm::mat4& m);
  int pointCount() const { return count_; }
  // i = 0 is the oldest living point.
  const Point& GetPoint(int i) const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override;

 private:
  Renderer* renderer_ = nullptr;
  std::vector<Point> ring_;
  int head_ = 0;   // index of the oldest point
  int count_ = 0;
  glm::vec3 lastPosition_{0};
  double stillSince_ = 0;
};

}  // namespace engine
