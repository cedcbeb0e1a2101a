#include "game/app/ScreenshotPreviewPanel.h"

#include "engine/core/Registry.h"
#include "engine/ui/UIButton.h"

namespace game {

void ScreenshotPreviewPanel::Register(engine::Registry& r) {
  r.RegisterRecord<ScreenshotPreviewPanelButtonReferences>("ScreenshotPreviewPanelButtonReferences")
      .Field("share", &ScreenshotPreviewPanelButtonReferences::share)
      .Field("back", &ScreenshotPreviewPanelButtonReferences::back);
  r.Register<ScreenshotPreviewPanel>("ScreenshotPreviewPanel")
      .Field("buttons", &ScreenshotPreviewPanel::buttons)
      .Operation("Share", &ScreenshotPreviewPanel::Share)
      .Operation("Back", &ScreenshotPreviewPanel::Back)
      .Validate([](ScreenshotPreviewPanel& p) -> std::string {
        const std::pair<const char*, const engine::Handle<engine::Entity>*> buttons[] = {
            {"buttons.share", &p.buttons.share}, {"buttons.back", &p.buttons.back}};
        for (const auto& [name, button] : buttons)
          if (!*button || !(*button)->GetComponent<engine::UIButton>())
            return std::string(name) + " must name an entity with a UIButton";
        return "";
      });
}

void ScreenshotPreviewPanel::Initialize(GUIGame::GUIState guiStateCalling) { guiStateOrigin = guiStateCalling; }

void ScreenshotPreviewPanel::Share() {
  // The game scene's manager hands this to its screenshot manager's
  // ShareScreenshot once that manager exists.
}

void ScreenshotPreviewPanel::Back() {
  // The game scene's manager returns its interface to guiStateOrigin once
  // that manager exists; leaving the preview hides the panel either way.
  entity().SetActive(false);
}

}  // namespace game
