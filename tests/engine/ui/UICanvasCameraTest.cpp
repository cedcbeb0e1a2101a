/*
 * Checks that a camera tied to a canvas sees points of the canvas plane at the pixels where the
 * canvas draws them. For each screen size it builds a null renderer, a canvas and a camera, runs
 * one frame and projects the same corners both ways.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/RegisterRender.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UICanvasCamera.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

// A model's point on the canvas plane shows where the rectangle it hangs under is drawn.
TEST(UICanvasCamera, CanvasPlaneLandsOnTheRectanglesPixels) {
  struct Case {
    int width, height;
  };
  for (const Case& c : {Case{1280, 720}, Case{640, 360}, Case{1920, 1080}}) {
    uitest::UiFixture f;
    engine::RenderConfig rc;
    rc.backend = engine::RenderBackend::Null;
    rc.headlessWidth = c.width;
    rc.headlessHeight = c.height;
    engine::RegisterRender(*f.engine, rc);
    // The renderer and the interface learn the size separately; were the two to differ, the
    // projections could not agree.
    f.ui->SetScreenSize({static_cast<float>(c.width), static_cast<float>(c.height)});
    engine::Entity* root = f.engine->CreateEntity("Canvas");
    auto* canvas = root->AddComponent<engine::Canvas>();
    engine::Entity* cell = f.engine->CreateEntity("Cell", root);
    auto* rt = cell->AddComponent<engine::RectTransform>();
    rt->SetSizeDelta({200, 200});
    // At 1280 x 720 the cell covers x 240 to 440 and y 360 to 560; at 640 x 360 the canvas scale
    // halves these numbers.
    rt->SetAnchoredPosition({-300, 100});
    engine::Entity* eye = f.engine->CreateEntity("CanvasCamera");
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->fieldOfView = 30;
    eye->AddComponent<engine::UICanvasCamera>()->canvas = canvas;
    // The camera was given no position above, so its component has to place it during this frame.
    f.engine->Frame();

    glm::vec3 corners[4];
    rt->GetWorldCorners(corners);
    for (const glm::vec3& p : corners) {
      glm::vec3 seen = camera->WorldToScreenPoint(p);
      glm::vec2 drawn = canvas->WorldToScreen(p);
      EXPECT_NEAR(seen.x, drawn.x, 0.05f) << c.width;
      EXPECT_NEAR(seen.y, drawn.y, 0.05f) << c.width;
      EXPECT_GT(seen.z, camera->nearClip);
      EXPECT_LT(seen.z, camera->farClip);
    }
    // Something in front of the canvas plane is nearer the camera and still inside its clip range.
    glm::vec3 front = cell->transform().TransformPoint({0, 0, -100});
    glm::vec3 seen = camera->WorldToScreenPoint(front);
    EXPECT_LT(seen.z, camera->WorldToScreenPoint(cell->transform().position()).z);
    EXPECT_GT(seen.z, camera->nearClip);
  }
}

}  // namespace
