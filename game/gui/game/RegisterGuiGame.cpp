/*
 * Passes one registry to the Register function of each in-game interface component, so that a
 * single call makes them all known to it.
 */
#include "game/gui/game/RegisterGuiGame.h"

#include "engine/core/Registry.h"
#include "game/gui/game/AIPlaneStatusIndicator.h"
#include "game/gui/game/DirectionIndicator.h"
#include "game/gui/game/DirectionIndicatorSystem.h"
#include "game/gui/game/GUIGame.h"
#include "game/gui/game/GameOverStatsText.h"
#include "game/gui/game/HUD.h"
#include "game/gui/game/LevelIndicator.h"
#include "game/gui/game/LevelIndicatorGhost.h"
#include "game/gui/game/LevelProgressIndicator.h"
#include "game/gui/game/LifeIndicator.h"
#include "game/gui/game/LifeIndicatorGhost.h"
#include "game/gui/game/RespawnCountdown.h"
#include "game/gui/game/TutorialManager.h"
#include "game/gui/game/TutorialPanel.h"

namespace game {

// A new component needs both its include above and its own line here; with the include alone it
// compiles but stays unknown to the registry.
void RegisterGuiGame(engine::Registry& r) {
  GUIGame::Register(r);
  RespawnCountdown::Register(r);
  GameOverStatsText::Register(r);
  HUD::Register(r);
  LevelIndicator::Register(r);
  LevelIndicatorGhost::Register(r);
  LevelProgressIndicator::Register(r);
  LifeIndicator::Register(r);
  LifeIndicatorGhost::Register(r);
  DirectionIndicatorSystem::Register(r);
  DirectionIndicator::Register(r);
  AIPlaneStatusIndicator::Register(r);
  TutorialManager::Register(r);
  TutorialPanel::Register(r);
}

}  // namespace game
