/*
 * Works out a grid centre from the player's position and uses it both to draw random birth places
 * and to place the border entities. OnStart places them first; OnLateUpdate looks again after the
 * frame's update hooks and moves them only when the centre has changed.
 */
#include "game/world/WorldTilesStandIn.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlayerInput.h"
#include "game/flight/PlayerPlane.h"
#include "game/progress/GameManager.h"

namespace game {

glm::vec3 WorldTilesStandIn::GridCentre() const {
  const GameManager* gm = gameManager.Get();
  const PlayerPlane* pp = gm ? gm->playerPlane.Get() : nullptr;
  const engine::Entity* birthplace = pp ? pp->modelBirthplace.Get() : nullptr;
  const PlayerInput* input = gm ? gm->playerInput.Get() : nullptr;
  const FlightModel* player = input ? input->flightModel.Get() : nullptr;
  // The player's position comes first, then the birthplace, then the origin, so there is a centre
  // even before the links are filled.
  glm::vec3 p = player ? player->GetPosition() : birthplace ? birthplace->transform().position() : glm::vec3(0.0f);
  // Rounds to the nearest cell centre, halves away from zero: x = 230 is 1.53 cells and becomes
  // 300, x = -80 becomes -150.
  p.x = std::round(p.x / cellSize) * cellSize;
  p.z = std::round(p.z / cellSize) * cellSize;
  p.y = birthplace ? birthplace->transform().position().y : 0.0f;
  return p;
}

glm::vec3 WorldTilesStandIn::GetRandomAIPlaneBirthPlace() {
  // Half is 4, so the offsets run from -4 to 4 cells, or -600 to 600 units; the + 1 allows for an
  // upper bound that Range leaves out.
  constexpr int half = cellsAcross / 2;
  engine::Random& random = engine().random();
  const float dx = static_cast<float>(random.Range(-half, half + 1));
  const float dz = static_cast<float>(random.Range(-half, half + 1));
  return GridCentre() + glm::vec3(dx * cellSize, 0.0f, dz * cellSize);
}

void WorldTilesStandIn::OnStart() { PlaceBorders(); }

void WorldTilesStandIn::OnLateUpdate() { PlaceBorders(); }

void WorldTilesStandIn::PlaceBorders() {
  const glm::vec3 centre = GridCentre();
  // Exact comparison works because the centre is snapped: it stays identical until the player
  // changes cell or the birthplace's height changes.
  if (placed_ && centre == placedAt_) return;
  placed_ = true;
  placedAt_ = centre;
  // 150 * 9 / 2 = 675: four whole cells and half of the middle one.
  const float edge = cellSize * static_cast<float>(cellsAcross) / 2;
  const glm::vec3 offsets[] = {{0, 0, edge}, {0, 0, -edge}, {-edge, 0, 0}, {edge, 0, 0}};
  for (size_t k = 0; k < borders.size() && k < 4; ++k)
    if (engine::Entity* b = borders[k].Get()) b->transform().SetPosition(centre + offsets[k]);
}

void WorldTilesStandIn::Register(engine::Registry& r) {
  r.Register<WorldTilesStandIn>("WorldTilesStandIn")
      .Field("gameManager", &WorldTilesStandIn::gameManager)
      .Field("borders", &WorldTilesStandIn::borders)
      .Validate([](WorldTilesStandIn& w) -> std::string {
        if (w.borders.size() != 4)
          return "borders must list 4 entities (top, bottom, left, right), lists " + std::to_string(w.borders.size());
        for (size_t k = 0; k < 4; ++k) {
          const engine::Entity* b = w.borders[k].Get();
          if (!b) return "borders/" + std::to_string(k) + " must name an entity";
          if (b->tag != "WorldBorder") return "borders/" + std::to_string(k) + " must be tagged \"WorldBorder\", is \"" + b->tag + "\"";
        }
        return "";
      });
}

}  // namespace game
