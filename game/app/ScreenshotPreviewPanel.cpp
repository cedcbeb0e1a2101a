/*
 * Connects the preview panel's two buttons to the rest of the game through the scene manager.
 * Initialize stores the interface state the panel was opened from, and Back hands it to the
 * interface and hides the panel. Share passes the request on to the ScreenshotManager, which holds
 * the image. Initialize has to come before Back, otherwise Back sets the default state, empty.
 */
#include "game/app/ScreenshotPreviewPanel.h"

#include "engine/core/Registry.h"
#include "engine/ui/UIButton.h"
#include "game/app/SceneManagerGame.h"
#include "game/app/ScreenshotManager.h"

namespace game {

void ScreenshotPreviewPanel::Register(engine::Registry& r) {
  r.RegisterRecord<ScreenshotPreviewPanelButtonReferences>("ScreenshotPreviewPanelButtonReferences")
      .Field("share", &ScreenshotPreviewPanelButtonReferences::share)
      .Field("back", &ScreenshotPreviewPanelButtonReferences::back);
  r.Register<ScreenshotPreviewPanel>("ScreenshotPreviewPanel")
      .Field("sceneManagerGame", &ScreenshotPreviewPanel::sceneManagerGame)
      .Field("buttons", &ScreenshotPreviewPanel::buttons)
      .Operation("Share", &ScreenshotPreviewPanel::Share)
      .Operation("Back", &ScreenshotPreviewPanel::Back)
      .Validate([](ScreenshotPreviewPanel& p) -> std::string {
        // Each handle is paired with its field name so that the error can say which button is
        // wrong; the first bad one ends the check.
        const std::pair<const char*, const engine::Handle<engine::Entity>*> buttons[] = {
            {"buttons.share", &p.buttons.share}, {"buttons.back", &p.buttons.back}};
        // The handle is tested before it is followed, so an unset button gives the message instead
        // of a null access.
        for (const auto& [name, button] : buttons)
          if (!*button || !(*button)->GetComponent<engine::UIButton>())
            return std::string(name) + " must name an entity with a UIButton";
        return "";
      });
}

void ScreenshotPreviewPanel::Initialize(GUIGame::GUIState guiStateCalling) { guiStateOrigin = guiStateCalling; }

void ScreenshotPreviewPanel::Share() {
  const SceneManagerGame* scene = sceneManagerGame.Get();
  // A missing scene manager or screenshot manager makes the press do nothing.
  if (ScreenshotManager* shots = scene ? scene->screenshotManager.Get() : nullptr) shots->ShareScreenshot();
}

void ScreenshotPreviewPanel::Back() {
  const SceneManagerGame* scene = sceneManagerGame.Get();
  // gui stays null if either link is missing; the panel still hides itself below, so the player is
  // not left stuck on it.
  GUIGame* gui = scene ? scene->guiGame.Get() : nullptr;
  if (gui) gui->SetState(guiStateOrigin);
  // The interface's layouts hide neither the preview nor the button that opened it: leaving does.
  if (engine::Entity* button = gui ? gui->buttons.screenshot.Get() : nullptr) button->SetActive(false);
  entity().SetActive(false);
}

}  // namespace game
