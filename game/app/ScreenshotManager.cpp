/*
 * Captures the drawn frame in a routine and puts it in the preview image. CreateScreenshotPreview
 * starts TakeScreenshot, which waits for the end of the frame, switches the game to its paused or
 * game-over state, reads the pixels into snap and fits the preview to them. ShareScreenshot later
 * hands the same snap to the share sheet, so both work on the last capture. OnCreate must have run
 * first, because it finds the rectangle that TakeScreenshot resizes.
 */
#include "game/app/ScreenshotManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UIRawImage.h"
#include "game/app/AppManager.h"
#include "game/app/NativeShare.h"
#include "game/app/SceneManagerGame.h"

namespace game {

void ScreenshotManager::Register(engine::Registry& r) {
  r.RegisterEnum<ScreenshotCallback>("ScreenshotCallback",
                                     {{"Pause", ScreenshotCallback::Pause}, {"GameOver", ScreenshotCallback::GameOver}});
  r.Register<ScreenshotManager>("ScreenshotManager")
      .Field("sceneManagerGame", &ScreenshotManager::sceneManagerGame)
      .Field("screenshotPreview", &ScreenshotManager::screenshotPreview)
      .Operation("ShareScreenshot", &ScreenshotManager::ShareScreenshot)
      .Validate([](ScreenshotManager& m) -> std::string {
        // Only the preview is required here: without a sceneManagerGame a capture is still made,
        // but no state changes.
        if (!m.screenshotPreview) return "screenshotPreview must name the preview's UIRawImage";
        return "";
      });
}

void ScreenshotManager::OnCreate() {
  // Made once at the size of the frame now; a capture of another size re-makes it.
  const engine::Renderer* renderer = engine().GetSubsystem<engine::Renderer>();
  snap.width = renderer ? renderer->width() : 0;
  snap.height = renderer ? renderer->height() : 0;
  // Three values per pixel, so a 1920 by 1080 frame takes 6,220,800. The factors are widened
  // before multiplying so that the product is not computed in int. Without a renderer both sides
  // are 0 and the buffer is empty.
  snap.pixels.assign(static_cast<size_t>(snap.width) * static_cast<size_t>(snap.height) * 3, 0);
  rect = {0, 0, static_cast<float>(snap.width), static_cast<float>(snap.height)};
  if (engine::UIRawImage* preview = screenshotPreview.Get())
    previewTransform = preview->entity().GetComponent<engine::RectTransform>();
}

engine::Routine ScreenshotManager::TakeScreenshot(ScreenshotCallback callback) {
  co_await engine::WaitForEndOfFrame();
  // What the state changes is drawn only in a later frame: the capture shows the game as it was.
  if (SceneManagerGame* scene = sceneManagerGame.Get()) {
    if (callback == ScreenshotCallback::GameOver)
      scene->GameOver();
    else
      scene->PauseGame();
  }

  // The frame as drawn; the null renderer has no pixels, and the preview keeps what it had.
  engine::Renderer* renderer = engine().GetSubsystem<engine::Renderer>();
  // The pause or game over above has already happened, so a failed read costs only the picture and
  // not the state change.
  if (!renderer || !renderer->ReadFrame(snap) || snap.width <= 0 || snap.height <= 0) co_return;
  rect = {0, 0, static_cast<float>(snap.width), static_cast<float>(snap.height)};
  // Counted only once pixels have arrived, since ShareScreenshot takes a count above 0 as proof
  // that snap holds a real frame.
  ++captures_;
  if (AppManager* app = AppManager::Find(engine())) app->NoteScreenshot();
  engine::UIRawImage* preview = screenshotPreview.Get();
  if (!preview) co_return;
  preview->SetTexture(snap);
  // The height cannot be 0 here, because empty frames left the routine above.
  ratio = static_cast<float>(snap.width) / static_cast<float>(snap.height);
  engine::RectTransform* t = previewTransform.Get();
  if (!t) co_return;
  // The layout's width is kept and only the height follows the frame: a 1920 by 1080 capture in a
  // preview 480 wide gets a height of 270. Axis 0 is horizontal and axis 1 vertical.
  width = t->rect().width;
  height = width / ratio;
  t->SetSizeWithCurrentAnchors(0, width);
  t->SetSizeWithCurrentAnchors(1, height);
}

// The capture completes after this returns, so callers cannot count on snap or captures() being up
// to date straight away.
void ScreenshotManager::CreateScreenshotPreview(ScreenshotCallback callback) { StartRoutine(TakeScreenshot(callback)); }

void ScreenshotManager::ShareScreenshot() {
  // Before the first capture snap holds only the zeros from OnCreate, so nothing is shared.
  if (captures_ > 0) NativeShare::ShareImage(engine(), snap);
}

}  // namespace game
