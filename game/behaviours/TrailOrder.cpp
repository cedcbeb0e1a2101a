/*
 * Checks the layer name at load through LayerNumber, then uses the same function on creation to
 * set the trail's layer and order.
 */
#include "game/behaviours/TrailOrder.h"

#include <cctype>

#include "engine/core/Engine.h"
#include "engine/render/TrailRenderer.h"

namespace game {

void TrailOrder::Register(engine::Registry& r) {
  r.Register<TrailOrder>("TrailOrder")
      .Field("layerName", &TrailOrder::layerName)
      .Field("sortingOrder", &TrailOrder::sortingOrder)
      .Validate([](TrailOrder& t) -> std::string {
        return LayerNumber(t.layerName) < 0 ? "layerName must be \"Default\" or a layer number, not \"" + t.layerName + "\""
                                            : "";
      });
}

int TrailOrder::LayerNumber(const std::string& name) {
  if (name.empty() || name == "Default") return 0;
  // Four digits at most keeps the sum below within 9999, so it cannot overflow.
  if (name.size() > 4) return -1;
  int n = 0;
  for (char c : name) {
    // The cast matters because isdigit is undefined for negative char values; a minus sign is
    // refused here too.
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

void TrailOrder::OnCreate() {
  trail = entity().GetComponent<engine::TrailRenderer>();
  if (engine::TrailRenderer* t = trail.Get()) {
    t->sortingLayer = LayerNumber(layerName);
    t->sortingOrder = sortingOrder;
  }
}

}  // namespace game
