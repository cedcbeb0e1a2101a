/*
 * Draws a spiral by moving a carrier whose trail stays behind it. StartRendering turns the entity
 * upright and creates the carrier, then OnUpdate advances angle, radius and height each frame
 * until maxHeight is reached. The trail's points do not follow the entity by themselves, so
 * OnUpdate also compares the entity's matrix with placedAt_ and moves them, even after the climb
 * has ended.
 */
#include "game/world/SmokeStaticSpiral.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/render/TrailRenderer.h"

namespace game {

void SmokeStaticSpiral::Register(engine::Registry& r) {
  r.Register<SmokeStaticSpiral>("SmokeStaticSpiral")
      .Field("autoplay", &SmokeStaticSpiral::autoplay)
      .Field("smokeTrailPrefab", &SmokeStaticSpiral::smokeTrailPrefab)
      .Field("material", &SmokeStaticSpiral::material)
      .Field("riseUpSpeed", &SmokeStaticSpiral::riseUpSpeed)
      .Field("radiusIncreaseSpeed", &SmokeStaticSpiral::radiusIncreaseSpeed)
      .Field("angularSpeed", &SmokeStaticSpiral::angularSpeed)
      .Field("maxHeight", &SmokeStaticSpiral::maxHeight)
      .Field("lifetime", &SmokeStaticSpiral::lifetime)
      .Field("startWidth", &SmokeStaticSpiral::startWidth)
      .Field("endWidth", &SmokeStaticSpiral::endWidth)
      .Operation("StartRendering", &SmokeStaticSpiral::StartRendering)
      .Validate([](SmokeStaticSpiral& s) -> std::string {
        // The negated comparisons refuse NaN as well; an infinite lifetime passes the second one.
        if (!(s.maxHeight > 0)) return "maxHeight must be > 0";
        if (!(s.lifetime > 0)) return "lifetime must be > 0";
        return "";
      });
}

void SmokeStaticSpiral::OnStart() {
  if (autoplay) StartRendering();
}

void SmokeStaticSpiral::StartRendering() {
  rendering = true;
  // Forward straight up: the local z is the world's vertical, x and y the ground's plane.
  transform().SetRotation(engine::Transform::LookRotation(glm::vec3(0, 1, 0)));
  // The carrier comes after the rotation, because placedAt_ must record the upright frame;
  // otherwise the first update would take the turn for a move of the tile.
  InitSmokeCarrier();
}

void SmokeStaticSpiral::InitSmokeCarrier() {
  // One carrier at a time: calling StartRendering again while it exists does not create a second.
  // Without a template there is no smoke, though the counters still run.
  if (smokeCarrier || !smokeTrailPrefab) return;
  engine::Entity* carrier = engine().Instantiate(*smokeTrailPrefab.get(), transform().position(),
                                                 glm::quat(1, 0, 0, 0), &entity());
  carrier->transform().SetLocalPosition(glm::vec3(0.0f));
  smokeCarrier = carrier;
  smokeCarrierLocalPos = carrier->transform().localPosition();
  tr = carrier->GetComponent<engine::TrailRenderer>();
  if (engine::TrailRenderer* trail = tr.Get()) {
    trail->startWidth = startWidth;
    trail->endWidth = endWidth;
    trail->time = lifetime;
    trail->material = material;
    // Only a trail that fades may remove itself; with an infinite lifetime the column has to stay.
    if (std::isfinite(lifetime)) trail->autodestruct = true;
  }
  placedAt_ = transform().localToWorldMatrix();
}

void SmokeStaticSpiral::OnUpdate() {
  // The inverse takes a point from the old world placement to local space and the new matrix takes
  // it back out. If the tile shifts by 300 along x, a smoke point at x = 5 moves to 305.
  const glm::mat4& now = transform().localToWorldMatrix();
  if (now != placedAt_) {
    // The tile was carried across the world or turned: the column goes with it.
    if (engine::TrailRenderer* trail = tr.Get()) trail->TransformPoints(now * glm::inverse(placedAt_));
    placedAt_ = now;
  }
  if (!rendering) return;
  const float dt = engine().time().deltaTime;
  alpha += angularSpeed * 0.01f * dt;
  // With the defaults the radius grows by 0.1 units a second. The climb to 300 * 0.01 = 3 units at
  // 1 unit a second takes 3 s, so the spiral ends about 0.3 units wide in radius.
  radius += radiusIncreaseSpeed * 0.01f * dt;
  if (alpha > 360.0f) alpha -= 360.0f;
  const float a = alpha * 180.0f / glm::pi<float>();
  smokeCarrierLocalPos.x = std::sin(a) * radius;
  smokeCarrierLocalPos.y = std::cos(a) * radius;
  smokeCarrierLocalPos.z += riseUpSpeed * dt;
  if (smokeCarrierLocalPos.z > maxHeight * 0.01f) rendering = false;  // this frame's place still counts
  if (engine::Entity* carrier = smokeCarrier.Get()) carrier->transform().SetLocalPosition(smokeCarrierLocalPos);
}

}  // namespace game
