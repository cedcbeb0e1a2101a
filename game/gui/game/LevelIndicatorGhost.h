// The ghost image over one level mark: when its level has just been
// completed it shows, shrinks (or grows) towards its mark's size and goes.
// It runs on real time, so it finishes while the game is paused.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
class UIImage;
}  // namespace engine

namespace game {

class LevelIndicatorGhost : public engine::Component {
 public:
  static constexpr float animationSpeed = 0.5f;  // animation progress per real second
  engine::Handle<engine::UIImage> image;  // own; hidden until an animation shows it
  float t = 0;                             // animation progress, 0..1

  static void Register(engine::Registry& r);

  void OnStart() override;

  // Runs beside an animation still under way (both move the same progress).
  void VisualizeLevelAchieved();

 private:
  engine::Routine LevelAchievedCoroutine();
};

}  // namespace game
