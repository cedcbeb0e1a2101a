// Puts the trail on its entity into a drawing layer and an order within it,
// so that trails sort against the other transparent things.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
class TrailRenderer;
}  // namespace engine

namespace game {

class TrailOrder : public engine::Component {
 public:
  static void Register(engine::Registry& r);

  // Drawing layers are numbered in the renderer: "Default" (or empty) is 0, a
  // number names its layer. Anything else fails when the scene loads.
  std::string layerName;
  int sortingOrder = 0;  // order within the layer; higher draws later
  engine::Handle<engine::TrailRenderer> trail;

  void OnCreate() override;

  static int LayerNumber(const std::string& name);  // -1 when it names no layer
};

}  // namespace game
