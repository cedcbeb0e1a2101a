// Captures the screen when the player pauses or the game ends, and shows the
// capture in the preview image at the width its layout gives it and the
// proportions of the frame. The capture is read after the frame was drawn, so
// it shows the game as it was, without the pause or game-over layout.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Registry;
class UIRawImage;
}  // namespace engine

namespace game {

// What to do once the frame is captured.
enum class ScreenshotCallback { Pause = 0, GameOver = 1 };

class SceneManagerGame;

class ScreenshotManager : public engine::Component {
 public:
  engine::Handle<SceneManagerGame> sceneManagerGame;  // enters the state the capture was asked for
  engine::Handle<engine::UIRawImage> screenshotPreview;  // shows the capture
  engine::Handle<engine::RectTransform> previewTransform;  // screenshotPreview's rectangle, found on creation
  // The capture: RGB, the size of the frame read, rows top down. It follows
  // that size at each capture (a window can shrink after the scene began).
  engine::RgbImage snap;
  engine::UIRect rect;  // the frame area read: (0, 0, frame width, frame height)
  float width = 0;      // the preview's size given at the last capture, in canvas units
  float height = 0;
  float ratio = 0;      // frame width / frame height at the last capture

  static void Register(engine::Registry& r);

  void OnCreate() override;

  engine::Routine TakeScreenshot(ScreenshotCallback callback);
  void CreateScreenshotPreview(ScreenshotCallback callback);
  // The preview panel's share: hands the last capture to the system's share sheet.
  void ShareScreenshot();

  // Captures that gave pixels, in this scene.
  int captures() const { return captures_; }

 private:
  int captures_ = 0;
};

}  // namespace game
