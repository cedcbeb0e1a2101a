#include "game/ai/AIPlaneManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "game/ai/AIPlane.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlaneBehavioralModel.h"

namespace game {

void AIPlaneManager::OnCreate() {
  engine().AddTraceSection("ai", [this](void* json) { WriteTrace(json); }, this);
}

void AIPlaneManager::WriteTrace(void* out) const {
  nlohmann::json& j = *static_cast<nlohmann::json*>(out);
  int present = 0;
  nlohmann::json slots = nlohmann::json::array();
  for (const auto& h : aiPlanes) {
    const AIPlane* slot = h.Get();
    nlohmann::json s = nlohmann::json::object();
    s["present"] = slot && slot->isPresent;
    if (slot && slot->isPresent) {
      ++present;
      if (const FlightModel* fm = slot->flightModel.Get()) s["model"] = fm->entity().name;
      if (const PlaneBehavioralModel* m = slot->planeBehavioralModel.Get()) {
        s["hitpoints"] = m->GetHitpoints();
        s["invulnerable"] = m->IsPlaneInvulnerable();
      }
    }
    slots.push_back(std::move(s));
  }
  j["present"] = present;
  j["slots"] = std::move(slots);
}

void AIPlaneManager::Register(engine::Registry& r) {
  r.Register<AIPlaneManager>("AIPlaneManager").Field("aiPlanes", &AIPlaneManager::aiPlanes);
}

}  // namespace game
