/*
 * Scales a bar entity along x in proportion to the hit points left. OnCreate records the
 * full-health scale, Init sets the full count and shows the indicator, and ShowHPValue derives
 * each later length from those two, so Init has to come first.
 */
#include "game/gui/game/AIPlaneStatusIndicator.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace game {

void AIPlaneStatusIndicator::Register(engine::Registry& r) {
  r.Register<AIPlaneStatusIndicator>("AIPlaneStatusIndicator").Field("hitpointBar", &AIPlaneStatusIndicator::hitpointBar);
}

void AIPlaneStatusIndicator::OnCreate() {
  if (const engine::Entity* bar = hitpointBar.Get()) {
    defaultXScale = bar->transform().localScale().x;
    currentScale = bar->transform().localScale();
  }
}

void AIPlaneStatusIndicator::Init(int maxHitpoints) {
  // One hit point has no bar; none at all would be a share of nothing.
  if (maxHitpoints <= 1) return;
  valueFull = maxHitpoints;
  if (engine::Entity* bar = hitpointBar.Get()) {
    currentScale = bar->transform().localScale();
    currentScale.x = defaultXScale;
    bar->transform().SetLocalScale(currentScale);
  }
  Show();
}

void AIPlaneStatusIndicator::ShowHPValue(int currentHitpoints) {
  if (!visible) return;
  if (engine::Entity* bar = hitpointBar.Get()) {
    currentScale = bar->transform().localScale();
    // With a defaultXScale of 2, a valueFull of 4 and 3 hit points left, x becomes 2 / 4 * 3 =
    // 1.5; y and z stay as just read.
    currentScale.x = defaultXScale / static_cast<float>(valueFull) * static_cast<float>(currentHitpoints);
    bar->transform().SetLocalScale(currentScale);
  }
}

void AIPlaneStatusIndicator::Show() {
  entity().SetActive(true);
  visible = true;
}

void AIPlaneStatusIndicator::Hide() {
  entity().SetActive(false);
  visible = false;
}

}  // namespace game
