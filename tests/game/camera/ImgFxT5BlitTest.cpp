/*
 * Checks the startup effect of ImgFxT5Blit: BeginEffectApplication() starts a routine that raises
 * progress from 0 to 1 over ten seconds of game time while the credit texts fade out in the first.
 * The material's _EffectAmount follows progress at a tenth of its value. One test follows these
 * numbers over time, the other sets progress by hand and checks the rendered pixel.
 */
#include "game/camera/ImgFxT5Blit.h"

#include "engine/render/Material.h"
#include "engine/ui/UIText.h"
#include "tests/game/camera/CameraFixture.h"

namespace {

using namespace cameratest;

class ImgFxT5BlitTest : public CameraFixture {
 protected:
  void Make() {
    Spawn(R"({ "id": "cam", "tag": "MainCamera", "components": [ { "type": "Camera" },
          { "type": "ImgFxT5Blit", "FxMat": "material:startup_effect", "gameByText": "#a/UIText",
            "tarnwickText0": "#b/UIText", "tarnwickText1": "#c/UIText" } ] },
        { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
          { "id": "a", "components": [ { "type": "UIText", "text": "A GAME BY", "color": [1, 0.9, 0.8, 1] } ] },
          { "id": "b", "components": [ { "type": "UIText", "text": "TARNWICK", "color": [0, 0, 0, 1] } ] },
          { "id": "c", "components": [ { "type": "UIText", "text": "STUDIO" } ] } ] })");
    fx = engine->FindComponent<game::ImgFxT5Blit>();
    texts = engine->Find("Canvas")->GetComponentsInChildren<engine::UIText>();
    ASSERT_EQ(texts.size(), 3u);
  }
  float Amount() const { return fx->FxMat->GetFloat("_EffectAmount"); }
  game::ImgFxT5Blit* fx = nullptr;
  std::vector<engine::UIText*> texts;
};

TEST_F(ImgFxT5BlitTest, TheEffectRisesOverTenSecondsAndTheCreditsAreGoneAfterOne) {
  Make();
  engine->Frame();
  EXPECT_EQ(Amount(), 0);
  fx->BeginEffectApplication();
  engine->Frame();  // the start waits until the next frame
  EXPECT_EQ(fx->progress, 0);
  // The second text is black in the JSON, so equal colours show that the first text's colour was
  // copied to the others.
  for (const auto* t : texts) EXPECT_EQ(t->color, glm::vec4(1, 0.9f, 0.8f, 1)) << "the first text's colour";

  Seconds(0.5);
  EXPECT_NEAR(fx->progress, 0.05f, 0.002f);
  EXPECT_NEAR(Amount(), 0.005f, 0.0002f);
  for (const auto* t : texts) EXPECT_NEAR(t->color.a, 0.5f, 0.02f);

  engine->SetTimeScale(0);  // game time: frozen while paused
  const float held = fx->progress;
  Seconds(1);
  EXPECT_EQ(fx->progress, held);
  engine->SetTimeScale(1);

  // With the 0.5 s before the pause this makes 1.1 s, just past the end of the text fade.
  Seconds(0.6);
  for (const auto* t : texts) EXPECT_EQ(t->color.a, 0);
  // About 10.1 s of game time in all; the paused second does not count.
  Seconds(9);
  EXPECT_EQ(fx->progress, 1);
  EXPECT_FLOAT_EQ(Amount(), 0.1f);
  EXPECT_EQ(engine->routines().activeCount(), 0u);
}

TEST_F(ImgFxT5BlitTest, OffscreenTheFinishedEffectDimsAndGreysThePicture) {
  REQUIRE_OFFSCREEN_GL(*this);
  // No texts are assigned here, and the pass must still draw without them.
  Spawn(R"({ "components": [ { "type": "Camera", "backgroundColor": [0.9, 0.3, 0.2, 1] },
      { "type": "ImgFxT5Blit", "FxMat": "material:startup_effect" } ] })");
  fx = engine->FindComponent<game::ImgFxT5Blit>();
  const glm::ivec3 before = MiddlePixel();
  EXPECT_LE(ColorDistance(before, Rgb(glm::vec4(0.9f, 0.3f, 0.2f, 1))), 2);
  fx->progress = 1;  // "_EffectAmount" 0.1: a tenth of the way to grey, 6 % darker
  const glm::vec3 c(0.9f, 0.3f, 0.2f);
  const float grey = glm::dot(c, glm::vec3(0.299f, 0.587f, 0.114f));
  // For red: the grey is about 0.468, so 0.9 moves a tenth of the way to 0.857 and is then
  // darkened to about 0.805.
  const glm::vec3 expected = (c + (glm::vec3(grey) - c) * 0.1f) * 0.94f;
  EXPECT_LE(ColorDistance(MiddlePixel(), Rgb(glm::vec4(expected, 1))), 2);
}

}  // namespace
