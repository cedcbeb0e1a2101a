// The game scene's full-screen overlay: dims the game behind the pause menu,
// the tutorial and the game-over screen, optionally zooming the camera out a
// little while it dims (the player input adds currentFOVModifier to the view it
// asks for). Fades run on real time, so they move while the game is paused.
// One fade runs at a time: starting one stops the other.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
class UIImage;
}  // namespace engine

namespace game {

class ScreenFader;

class GameFader : public engine::Component {
 public:
  enum class GameFaderColor { editorDefault = 0, gameOver = 1 };

  static void Register(engine::Registry& r);

  glm::vec4 gameOverColor{0, 0, 0, 1};
  float lerpSpeed = 0;            // fade rate per real second; finite, >= 0 (0: a fade never ends)
  float additionalFOV = 0;        // degrees the zooming fade moves the view by
  float currentFOVModifier = 0;   // degrees, read each frame by the player input; 0 when transparent
  static constexpr float transparent = 0.0f;
  static constexpr float semiTransparent = 0.8f;
  glm::vec4 defaultColor{1};      // the image's colour as designed
  float a = 0;                    // opacity during a fade
  engine::RoutineHandle lerpToSemiTransparentRoutine;
  engine::RoutineHandle lerpToTransparentRoutine;
  engine::Handle<engine::UIImage> image;

  void OnCreate() override;
  void OnStart() override;

  void SetColor(GameFaderColor color);
  void SetAlpha(float alpha);
  void SetTransparent();
  void SetSemiTransparent();
  void LerpToSemiTransparent(bool withFOVZoom);
  void LerpToTransparent();
  void SetFOVModifier(float f) { currentFOVModifier = f; }

 private:
  // Where the eased fades stop easing and snap to their end value.
  static constexpr float semiTransparentReached = 0.79f;
  static constexpr float transparentReached = 0.01f;

  engine::Routine LerpToSemiTransparentCoroutine(bool withFOVZoom);
  engine::Routine LerpToTransparentCoroutine();
  void WriteTrace(void* json) const;

  // For the trace: the scene's screen fader, whose flashes the player's
  // reduce-flashing setting tames; without one, the setting as stored.
  engine::Handle<ScreenFader> screenFader_;
  bool storedReduceFlashing_ = false;
};

}  // namespace game
