#include "game/pool/Missile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/behaviours/MoveForward.h"
#include "game/flight/MissileLauncher.h"
#include "game/sound/SoundAlert.h"
#include "tests/support/DamageFixture.h"

namespace game {
namespace {

// The game's missile template (55 a second; homing 1.6 from 0.4 s on; fuel
// 5 s, safe lifetime 8 s; alert within 60, seen and heard within 250), fired
// from the game manager's launcher in the player's side scene, far from its
// ground, lake and mast.
class MissileTest : public damagetest::DamageTest {
 protected:
  void SetUp() override { Start("damage_plane"); }
  // A still target where the missile can reach it without meeting anything else.
  engine::Entity* Target(glm::vec3 at = glm::vec3(0, 30, 600)) {
    engine::Entity* t = engine->CreateEntity("Target");
    t->transform().SetPosition(at);
    return t;
  }
  // Fired at `pos` heading `yaw` degrees (travelling against the forward axis).
  Missile* Fire(glm::vec3 pos, float yaw, engine::Entity* target, engine::Entity* owner = nullptr) {
    MissileLauncher& launcher = *gm->missileLauncher.Get();
    EXPECT_TRUE(launcher.Fire(pos, engine::Transform::QuatFromEuler({0, yaw, 0}), owner, target));
    return launcher.launchedMissile.Get();
  }
  bool Visible(const Missile& m) const { return m.mesh->enabled(); }
};

// The look rotation's sign decides whether a missile turns towards its target
// or away: each heading's path is pinned, and every one ends nearer.
TEST_F(MissileTest, HomesInOnItsTargetAlongAPinnedPath) {
  struct Case {
    float yaw;
    glm::vec3 after2s;
  };
  const Case cases[] = {
      {0, {27.49f, 30, 563.53f}},    // starts across, turns in
      {90, {-8.90f, 30, 596.17f}},   // starts at it, flies past
      {180, {27.50f, 30, 636.47f}},  // the mirror of 0
      {270, {84.38f, 30, 645.35f}},  // starts away, comes round
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw);
    engine::Entity* target = Target();
    const glm::vec3 start(100, 30, 600);
    Missile* m = Fire(start, c.yaw, target);
    ASSERT_NE(m, nullptr);
    Seconds(2);
    const glm::vec3 p = m->transform().position();
    EXPECT_LT(glm::distance(p, c.after2s), 0.5f);
    EXPECT_LT(glm::distance(p, target->transform().position()), glm::distance(start, target->transform().position()));
    m->ExitGameplay();
    engine->DestroyImmediate(target);
  }
}

// Hitting nothing, a missile explodes at its safe lifetime and is home 5 s
// later; only near the player does the explosion show and sound.
TEST_F(MissileTest, ExplodesAtItsSafeLifetimeAndIsHomeFiveSecondsLater) {
  for (bool near : {true, false}) {
    SCOPED_TRACE(near ? "near its target" : "far from it");
    engine::Entity* target = Target(near ? glm::vec3(0, 30, 600) : glm::vec3(0, 30, 6000));
    const int crashBursts = InPlay(pool->pooledCrashParticle), smoke = SmokeInPlay(), impacts = SoundsOf("missileImpact");
    Missile* m = Fire({100, 30, 600}, 90, target);
    const int index = m->indexInPoolArray;
    const double fired = engine->time().time;
    Seconds(7.9);
    EXPECT_TRUE(Visible(*m));
    EXPECT_TRUE(m->InFlight());
    while (!m->exitingGameplay && engine->time().time < fired + 9) engine->Frame();
    EXPECT_NEAR(engine->time().time - fired, 8.0, 1.0 / 60);
    EXPECT_FALSE(Visible(*m));
    EXPECT_TRUE(m->exitingGameplay);
    EXPECT_FALSE(m->col->enabled());
    EXPECT_FALSE(m->moveFwd->enabled());
    EXPECT_TRUE(m->trail->enabled());  // left to fade
    EXPECT_EQ(InPlay(pool->pooledCrashParticle) - crashBursts, near ? 1 : 0);
    EXPECT_EQ(SmokeInPlay() - smoke, near ? 1 : 0);
    EXPECT_EQ(SoundsOf("missileImpact") - impacts, near ? 1 : 0);
    Seconds(4.9);
    EXPECT_TRUE(pool->IsMissileInGame(index));
    Seconds(0.1);
    EXPECT_FALSE(pool->IsMissileInGame(index));
    EXPECT_FALSE(m->exitingGameplay);
    EXPECT_FALSE(m->trail->enabled());
    engine->DestroyImmediate(target);
  }
}

// What a missile meets decides: water ripples and explodes it, pickups and
// look-ahead volumes let it through, anything else explodes it, and two
// contacts in one step explode it once.
TEST_F(MissileTest, ContactsExplodeItOnceExceptPickupsAndLookAheadVolumes) {
  struct Case {
    std::vector<std::string> tags;
    bool explodes;
    int ripples;
  };
  const Case cases[] = {{{"Water"}, true, 1},          {{"CollisionObject"}, true, 0}, {{"Item"}, false, 0},
                        {{"CollisionPredict"}, false, 0}, {{"Ground", "AIPlane"}, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tags.front());
    engine::Entity* target = Target();
    Missile* m = Fire({100, 30, 600}, 90, target);
    Seconds(0.5);
    const int ripples = InPlay(pool->pooledWaterRipple), impacts = SoundsOf("missileImpact");
    std::vector<engine::Entity*> probes;
    for (const std::string& tag : c.tags) probes.push_back(Probe(&m->entity(), tag));
    Step();
    for (engine::Entity* p : probes) engine->DestroyImmediate(p);
    EXPECT_EQ(Visible(*m), !c.explodes);
    EXPECT_EQ(InPlay(pool->pooledWaterRipple) - ripples, c.ripples);
    EXPECT_EQ(SoundsOf("missileImpact") - impacts, c.explodes ? 1 : 0);
    m->ExitGameplay();
    engine->DestroyImmediate(target);
  }
}

// It passes through the capsules of the plane that launched it; back home it
// meets them again, whoever launches it next.
TEST_F(MissileTest, PassesThroughItsLauncherAndMeetsItAgainOnceHome) {
  engine::Entity* launcher = engine->CreateEntity("Launcher");
  launcher->tag = "AIPlane";
  launcher->transform().SetPosition({60, 30, 600});
  launcher->AddComponent<engine::Rigidbody>()->SetKinematic(true);
  auto* capsule = launcher->AddComponent<engine::CapsuleCollider>();
  capsule->radius = 3;
  capsule->isTrigger = true;
  engine::Entity* target = Target();
  Missile* m = Fire({100, 30, 600}, 90, target, launcher);
  Seconds(1.2);  // through the launcher and on
  EXPECT_TRUE(Visible(*m));
  EXPECT_LT(m->transform().position().x, 40);
  m->ExitGameplay();

  Missile* again = Fire({100, 30, 600}, 90, target);
  ASSERT_EQ(again, m);  // the same instance, home again
  Seconds(1.2);
  EXPECT_FALSE(Visible(*m));
  EXPECT_GT(m->transform().position().x, 55);
}

// Close to the player it feeds the danger alert every frame; exploded, it is
// only a fading trail and feeds it no more.
TEST_F(MissileTest, FeedsTheAlertEveryFrameCloseAndNeverOnceExploded) {
  engine::Entity* target = Target();
  Missile* m = Fire({0, 30, 650}, 0, target);
  Seconds(0.5);
  ASSERT_LT(glm::distance(m->transform().position(), target->transform().position()), 60);
  const int before = gm->alertOpt;
  engine->Frame();
  EXPECT_EQ(gm->alertOpt, before + 1);
  nlohmann::json j;
  engine->BuildTraceLine(&j);
  EXPECT_EQ(j["missiles"]["inFlight"], 1);
  EXPECT_TRUE(j["missiles"]["alert"].get<bool>());

  Touch(&m->entity(), "CollisionObject");
  ASSERT_TRUE(m->exitingGameplay);
  const int exploded = gm->alertOpt;
  Seconds(1);
  EXPECT_EQ(gm->alertOpt, exploded);
  j.clear();
  engine->BuildTraceLine(&j);
  EXPECT_EQ(j["missiles"]["inFlight"], 0);
  EXPECT_FALSE(j["missiles"]["alert"].get<bool>());
}

// While the player is dead a missile in flight keeps its heading and flies straight on.
TEST_F(MissileTest, FliesStraightWhileThePlayerIsDead) {
  engine::Entity* target = Target();
  Missile* m = Fire({100, 30, 600}, 0, target);
  Seconds(0.6);  // homing
  Game::playerAlive = false;
  const glm::quat heading = m->transform().rotation();
  const glm::vec3 from = m->transform().position();
  Seconds(1);
  EXPECT_NEAR(glm::dot(m->transform().rotation(), heading), 1.0f, 1e-5f);
  const glm::vec3 travelled = m->transform().position() - from;
  EXPECT_NEAR(glm::dot(glm::normalize(travelled), heading * glm::vec3(0, 0, -1)), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace game

#include <cstdlib>

#include "app/EngineSetup.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "game/RegisterGame.h"
#include "game/flight/Player.h"
#include "game/flight/PlayerInput.h"
#include "game/flight/PlayerLocator.h"

namespace game {
namespace {

// The gem's cyan and the missile's white body and trail, on the game's grass and sky.
bool GemColoured(glm::ivec3 c) { return c.g > 150 && c.b > 130 && c.r < 120; }
// Light and nearly grey: the trail over any ground of the world, not the
// yellow or green fields nor the earth beneath it.
bool TrailGrey(glm::ivec3 c) {
  const int lo = std::min({c.r, c.g, c.b}), hi = std::max({c.r, c.g, c.b});
  return lo > 150 && hi - lo < 60;
}
int Count(const engine::RgbImage& img, bool (*what)(glm::ivec3)) {
  int n = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) n += what(img.At(x, y)) ? 1 : 0;
  return n;
}

// The game scene as drawn, offscreen, a few seconds in: the gems on their
// placeholders round the start, and a missile launched beside the player
// with its trail behind it, over the world's fields. Set WINGOVER_SAVE_PICTURES to a folder to keep it.
TEST(MissilePicture, AMissileItsTrailAndTheGemsOnTheirPlaceholdersShow) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::PreferenceStore prefs;  // in memory
  prefs.SetInt("pref_tutorialshown", 1);  // the game running, no tutorial over it
  SetPreferenceStore(&prefs);
  auto e = testsupport::MakeEngine();
  app::EngineSetup setup;
  setup.offscreenGl = true;
  engine::Renderer* renderer = app::InstallEngineLayers(*e, setup);
  unsetenv("SDL_VIDEODRIVER");
  if (!renderer || !renderer->hasGpu()) {
    e.reset();
    SetPreferenceStore(nullptr);
    GTEST_SKIP() << "no offscreen OpenGL here";
  }
  RegisterComponents(e->registry());
  BeginRun(*e, "game");
  e->RunFrames(60 * 3);
  GameManager* gm = e->FindComponent<GameManager>();
  ASSERT_NE(gm, nullptr);
  engine::RgbImage before;
  ASSERT_TRUE(renderer->ReadFrame(before));
  engine::Entity* locator = &gm->player->playerLocator->entity();
  const glm::vec3 at = locator->transform().position();
  const glm::vec3 launch = at + glm::vec3(-35, 0, 0);
  // From 35 off to one side, across the view: it turns in towards the plane.
  ASSERT_TRUE(gm->missileLauncher->Fire(launch, engine::Transform::QuatFromEuler({0, 0, 0}),
                                        nullptr, locator));
  e->RunFrames(20);
  const engine::Camera* camera = gm->playerInput->mainCamera.Get();
  ASSERT_NE(camera, nullptr);
  const glm::vec3 onScreen = camera->WorldToViewportPoint(gm->missileLauncher->launchedMissile->transform().position());
  EXPECT_GT(onScreen.z, 0);
  EXPECT_TRUE(onScreen.x > 0.05f && onScreen.x < 0.95f && onScreen.y > 0.05f && onScreen.y < 0.95f)
      << onScreen.x << ", " << onScreen.y;
  engine::RgbImage after;
  ASSERT_TRUE(renderer->ReadFrame(after));
  if (const char* dir = std::getenv("WINGOVER_SAVE_PICTURES")) {
    EXPECT_TRUE(engine::WritePng(std::string(dir) + "/missile_and_gems.png", after));
  }
  EXPECT_TRUE(gm->missileLauncher->launchedMissile->InFlight());
  EXPECT_GT(Count(before, GemColoured), 200);
  // Along the way from the launch to the missile, its trail: grey pixels
  // within a few of the line, far more than the ground there had before.
  auto pixel = [&](const glm::vec3& v) { return glm::vec2(v.x * after.width, (1 - v.y) * after.height); };
  const glm::vec2 from = pixel(camera->WorldToViewportPoint(launch)), to = pixel(onScreen);
  auto nearTheWay = [&](const engine::RgbImage& img) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const glm::vec2 p(x, y), d = to - from;
        const float t = std::clamp(glm::dot(p - from, d) / std::max(glm::dot(d, d), 1.0f), 0.0f, 1.0f);
        n += glm::distance(p, from + d * t) < 5 && TrailGrey(img.At(x, y)) ? 1 : 0;
      }
    return n;
  };
  EXPECT_GT(nearTheWay(after), nearTheWay(before) + 100) << nearTheWay(after) << " " << nearTheWay(before);
  e.reset();
  SetPreferenceStore(nullptr);
}

}  // namespace
}  // namespace game
