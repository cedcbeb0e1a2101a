/*
 * Installs the interface subsystem in an engine and connects components, sprite loading and
 * tracing to it. The existing subsystem serves as the mark that this was already done, so a second
 * call returns it and registers nothing again.
 */
#include "engine/ui/RegisterUi.h"

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICanvasCamera.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UIHorizontalLayoutGroup.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIModalPanel.h"
#include "engine/ui/UIRawImage.h"
#include "engine/ui/UISafeArea.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UiSystem.h"

namespace engine {

UiSystem* RegisterUi(Engine& engine) {
  if (auto* existing = engine.GetSubsystem<UiSystem>()) return existing;
  Registry& r = engine.registry();
  RectTransform::Register(r);
  Canvas::Register(r);
  UIGraphic::Register(r);
  UIImage::Register(r);
  UIRawImage::Register(r);
  UIText::Register(r);
  UIButton::Register(r);
  UIScrollView::Register(r);
  UIHorizontalLayoutGroup::Register(r);
  UIModalPanel::Register(r);
  UISafeArea::Register(r);
  UICanvasCamera::Register(r);
  // The loader keeps this pointer and uses it on later loads, so the engine must outlive the
  // registration.
  Engine* e = &engine;
  engine.assets().RegisterKind(AssetTraits<UISprite>::kind,
                               [e](const std::string& name) { return UISprite::Load(*e, name); });
  UiSystem* ui = engine.AddSubsystem(std::make_unique<UiSystem>(engine));
  engine.AddTraceSection("ui", [ui](void* out) {
    // The untyped pointer has to be an nlohmann::json, as nothing here can check it. The captured
    // ui must still exist whenever the section is written.
    auto& j = *static_cast<nlohmann::json*>(out);
    std::vector<std::string> texts;
    ui->VisibleTexts(texts);
    j["texts"] = texts;
    j["quads"] = ui->drawList().quads().size();
  });
  return ui;
}

}  // namespace engine
