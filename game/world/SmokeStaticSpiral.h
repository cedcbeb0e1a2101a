// A column of smoke rising from a fixed point (a chimney) along a widening
// spiral: a carrier with a trail, made from a template, climbs to maxHeight and
// stops; its trail, of infinite time by default, stays as the standing column.
// The column moves with its chimney when the world carries the tile away.
#pragma once

#include <limits>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/render/Material.h"

namespace engine {
class Entity;
class TrailRenderer;
}  // namespace engine

namespace game {

class SmokeStaticSpiral : public engine::Component {
 public:
  bool autoplay = true;                  // starts by itself before the first frame
  engine::TemplateRef smokeTrailPrefab;  // the carrier; it must carry a trail
  engine::MaterialRef material;          // given to the trail
  float riseUpSpeed = 1;                 // units a second
  float radiusIncreaseSpeed = 10;        // hundredths of a unit a second
  float angularSpeed = 6;                // hundredths a second of the angle parameter
  float maxHeight = 300;                 // hundredths of a unit; > 0
  float lifetime = std::numeric_limits<float>::infinity();  // the trail's time, seconds
  float startWidth = 40;                 // the trail's width at its head
  float endWidth = 1;                    // and at its tail
  engine::Handle<engine::Entity> smokeCarrier;
  bool rendering = false;                // the spiral is climbing
  float alpha = 0;                       // the angle parameter (180/pi radians a unit)
  float radius = 0;
  glm::vec3 smokeCarrierLocalPos{0.0f};  // in the spiral's frame: z is up
  engine::Handle<engine::TrailRenderer> tr;

  void StartRendering();
  void InitSmokeCarrier();

  void OnStart() override;
  void OnUpdate() override;

  static void Register(engine::Registry& registry);

 private:
  // Where the column stood when its trail was last laid, to carry the trail
  // along when the tile moves or turns.
  glm::mat4 placedAt_{1.0f};
};

}  // namespace game
