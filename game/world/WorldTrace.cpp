/*
 * Registers a callback that fills the "world" section of the trace. On each call it reads the tile
 * manager directly, follows handles to the player, and looks up the atmosphere and material
 * components, keeping those in a Looks shared by copies of the callback. Missing objects give
 * null, false or fallback values.
 */
#include "game/world/WorldTrace.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "game/flight/Player.h"
#include "game/flight/PlayerLocator.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"
#include "game/world/AtmoChange.h"
#include "game/world/MaterialManager.h"
#include "game/world/WorldTile.h"
#include "game/world/WorldTileManager.h"

namespace game {

namespace {

// The look's owners, found once they exist (the material manager may come
// with a later scene's application manager).
struct Looks {
  // Searched for again on each write while empty, so an owner that appears late is still picked
  // up.
  engine::Handle<AtmoChange> atmo;
  engine::Handle<MaterialManager> materials;
};

void WriteWorldTrace(WorldTileManager& w, Looks& looks, nlohmann::json& j) {
  engine::Engine& e = w.engine();
  j["tiles"] = w.tilesCount;
  nlohmann::json centre = nullptr;
  const GameManager* gm = w.gameManager.Get();
  const Player* player = gm ? gm->player.Get() : nullptr;
  const PlayerLocator* locator = player ? player->playerLocator.Get() : nullptr;
  // The size test guards the divisions below. A tile at x = -300 with size 150 is column -2;
  // lround turns the quotient into an integer.
  if (locator && w.tileSize > 0)
    if (const WorldTile* t = w.TileAt(locator->GetPosition()))
      centre = {std::lround(t->GetX() / w.tileSize), std::lround(t->GetZ() / w.tileSize)};
  j["centreTile"] = centre;
  j["shifts"] = w.shifts();
  j["collapsedStructures"] = Game::collapsedStructures;
  const engine::Renderer* r = e.GetSubsystem<engine::Renderer>();
  const glm::u8vec4 fog = AtmoChange::ToColor32(r ? r->settings.fogColor : glm::vec4(0.0f));
  // Exactly "#", six hex digits and the terminator.
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02X%02X%02X", fog.r, fog.g, fog.b);
  j["fogColor"] = hex;
  if (!looks.materials) looks.materials = e.FindComponent<MaterialManager>();
  const MaterialManager* m = looks.materials.Get();
  // Without a material manager the renderer's setting is reported, and without either, 0.
  j["curvature"] = m ? m->curvature() : (r ? r->settings.curvature : 0.0f);
  if (!looks.atmo) looks.atmo = e.FindComponent<AtmoChange>();
  const AtmoChange* a = looks.atmo.Get();
  const engine::Entity* rain = a ? a->rainSystem.Get() : nullptr;
  j["raining"] = rain && rain->activeInHierarchy();
}

}  // namespace

void InstallWorldTrace(WorldTileManager& world) {
  WorldTileManager* w = &world;
  auto looks = std::make_shared<Looks>();
  world.engine().AddTraceSection(
      "world", [w, looks](void* json) { WriteWorldTrace(*w, *looks, *static_cast<nlohmann::json*>(json)); }, &world);
}

}  // namespace game
