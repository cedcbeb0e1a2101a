// The "world" trace section, every frame while a world is in the scene: tiles
// registered, the tile under the player ([column, row] in whole tiles from the
// origin, null over no tile), cycles so far, structures collapsed this game,
// the fog's colour, the world's curvature and whether it rains.
#pragma once

namespace game {

class WorldTileManager;

void InstallWorldTrace(WorldTileManager& world);

}  // namespace game
