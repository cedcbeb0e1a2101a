// A shot-down plane's explosion as the game draws it: the game's own pool and
// templates, offscreen GL, the game's camera angle on the flight level. Set
// WINGOVER_SAVE_PICTURES to a folder to keep the picture.
#include "game/pool/ExplosionParticle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/Texture.h"
#include "game/RegisterGame.h"
#include "game/pool/GameIndependents.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace game {
namespace {

// Fire colours of the burst: red well above blue.
bool Fiery(glm::ivec3 c) { return c.r > 150 && c.r > c.b + 70; }
// The debris pieces' dark grey, far from sky, grass and fire.
bool Dark(glm::ivec3 c) { return c.r < 110 && c.g < 110 && c.b < 110; }

// Pixels that the effects changed into `what`, and how far apart they lie.
struct Found {
  int count = 0;
  glm::ivec2 min{1 << 20}, max{-1};
  int width() const { return count ? max.x - min.x : 0; }
  int height() const { return count ? max.y - min.y : 0; }
};
Found Changed(const engine::RgbImage& before, const engine::RgbImage& after, bool (*what)(glm::ivec3)) {
  Found f;
  for (int y = 0; y < after.height; ++y)
    for (int x = 0; x < after.width; ++x) {
      const glm::ivec3 c = after.At(x, y);
      if (!what(c) || rendertest::ColorDistance(c, before.At(x, y)) < 30) continue;
      ++f.count;
      f.min = glm::min(f.min, glm::ivec2(x, y));
      f.max = glm::max(f.max, glm::ivec2(x, y));
    }
  return f;
}

TEST(ExplosionPicture, AShotDownPlanesFireballAndFlungDebrisShowAtTheFlightLevel) {
  rendertest::RenderEngine r = rendertest::RenderEngine::Offscreen(1280, 720);
  REQUIRE_GL(r);
  engine::RegisterPhysics(*r.engine);
  RegisterComponents(r.engine->registry());
  r.engine->LoadSceneNow("effects_picture");
  const engine::RgbImage before = r.Frame(2);
  GameIndependents* fx = r.engine->FindComponent<GameIndependents>();
  ASSERT_NE(fx, nullptr);
  // As a shot-down plane asks for it, with a bullet's impact beside it.
  fx->DebrisExplosion(glm::vec3(0, 25, 0), 10);
  fx->ExplosionParticleSys(glm::vec3(0, 25, 0));
  fx->CrashParticleSys(glm::vec3(-3, 25, -4));
  const engine::RgbImage after = r.Frame(18);  // 0.3 s on
  if (const char* dir = std::getenv("WINGOVER_SAVE_PICTURES")) {
    EXPECT_TRUE(engine::WritePng(std::string(dir) + "/explosion.png", after));
  }

  const Found fire = Changed(before, after, Fiery);
  const Found debris = Changed(before, after, Dark);
  EXPECT_GT(fire.count, 1500);
  // Ten pieces flung apart, not in one heap: about 4 units out by now, some
  // 50 pixels at the game's camera distance.
  EXPECT_GT(debris.count, 300);
  EXPECT_GT(debris.width(), 60);
  EXPECT_GT(debris.height(), 50);
}

}  // namespace
}  // namespace game
