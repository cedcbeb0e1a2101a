#include "game/gui/game/RegisterGuiGame.h"

#include "engine/core/Registry.h"
#include "game/gui/game/LevelIndicator.h"
#include "game/gui/game/LevelIndicatorGhost.h"

namespace game {

void RegisterGuiGame(engine::Registry& r) {
  LevelIndicator::Register(r);
  LevelIndicatorGhost::Register(r);
}

}  // namespace game
