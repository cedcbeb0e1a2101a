// The real game scene and its designer data: the plane catalogue, the level
// table, the camera rig and the game fader, and a first flight over the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Template.h"
#include "engine/input/Input.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RegisterRender.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "game/RegisterGame.h"
#include "game/ai/AIPlane.h"
#include "game/ai/AIPlaneCannon.h"
#include "game/ai/AIPlaneCruise.h"
#include "game/ai/AIPlaneManager.h"
#include "game/ai/AIPlaneMissileLauncher.h"
#include "game/ai/AIPredictCollision.h"
#include "game/ai/AIPredictCollisionSection.h"
#include "engine/render/SpriteRenderer.h"
#include "game/world/AtmoChange.h"
#include "game/world/WorldTileManager.h"
#include "game/camera/CameraBaseFOV.h"
#include "game/camera/CameraFrustum.h"
#include "game/camera/Follow.h"
#include "game/camera/FollowPlayer.h"
#include "game/camera/GameFader.h"
#include "game/camera/ImgFxPostprocess.h"
#include "game/behaviours/MoveForward.h"
#include "game/behaviours/Rotate.h"
#include "engine/render/TrailRenderer.h"
#include "game/flight/Cannon.h"
#include "game/flight/FlightModel.h"
#include "game/flight/MissileLauncher.h"
#include "game/flight/PlaneBehavioralModel.h"
#include "game/flight/PlanePartBehavioralModel.h"
#include "game/flight/PlaneSpecifics.h"
#include "game/flight/Player.h"
#include "game/flight/PlayerCannon.h"
#include "game/flight/PlayerInput.h"
#include "game/flight/PlayerLocator.h"
#include "game/flight/PlayerPlane.h"
#include "game/pool/Bullet.h"
#include "game/pool/GameObjectPool.h"
#include "game/pool/Missile.h"
#include "game/progress/GameManager.h"
#include "game/sound/PlaneEngineSound.h"
#include "game/sound/SoundManager.h"
#include "game/progress/Game.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/PlaneDefinitions.h"
#include "app/EngineSetup.h"
#include "tests/support/TestSupport.h"

namespace game {
namespace {

// A plane's own volume on its root: a box, or a capsule along its length
// (a plane that launches its missiles from inside it), as far as it reaches
// ahead of the plane's origin and across.
struct RootVolume {
  float front = 0, span = 0;
};
RootVolume RootVolumeOf(const engine::Entity& plane) {
  if (const auto* box = plane.GetComponent<engine::BoxCollider>()) return {box->size.z / 2 - box->center.z, box->size.x};
  const auto* capsule = plane.GetComponent<engine::CapsuleCollider>();
  if (!capsule || capsule->direction != engine::CapsuleCollider::kAxisZ) return {};
  return {std::max(capsule->height / 2, capsule->radius) - capsule->center.z, 2 * capsule->radius};
}

class GameSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPreferenceStore(&store);
    // Flights without the first-game tutorial, which slows the game to a stop.
    store.SetInt("pref_tutorialshown", 1);
    Game::selectedPlayerPlaneID.clear();
    engine = testsupport::MakeEngine();
    app::InstallEngineLayers(*engine, app::EngineSetup{});
    RegisterComponents(engine->registry());
  }
  void TearDown() override {
    engine.reset();
    SetPreferenceStore(nullptr);
  }
  engine::PreferenceStore store;
  std::unique_ptr<engine::Engine> engine;
};

TEST_F(GameSceneTest, CatalogueOffersDistinctPlanesWithRisingUnlocks) {
  BeginRun(*engine, "game");
  PlaneDefinitions* d = engine->FindComponent<PlaneDefinitions>();
  ASSERT_NE(d, nullptr);
  ASSERT_GE(d->planes.size(), 6u);
  EXPECT_EQ(d->planes[0].model.name, "plane_01_kestrel");
  EXPECT_EQ(d->planes[0].purchasePrice, 0);
  EXPECT_EQ(d->planes[0].unlockPurchaseOnLevel, 1);
  std::set<std::tuple<float, float, float, float, float>> handling;
  std::set<std::string> meshes;
  for (size_t n = 0; n < d->planes.size(); ++n) {
    const Plane& p = d->planes[n];
    SCOPED_TRACE(p.model.name);
    if (n > 0) {
      EXPECT_GE(p.unlockPurchaseOnLevel, d->planes[n - 1].unlockPurchaseOnLevel);
    }
    EXPECT_LE(p.purchasePrice, PlayerAssets::maxCredits);
    EXPECT_FALSE(p.readableName.empty());
    engine::Entity* copy = engine->Instantiate(*p.model.get());
    FlightModel* fm = copy->GetComponent<FlightModel>();
    ASSERT_NE(fm, nullptr);
    handling.insert({fm->forwardSpeed, fm->turnSpeed, fm->tiltSpeed, fm->tiltReturnSpeed, fm->tiltMax});
    meshes.insert(engine->assets().FindFile("meshes/" + p.model.name + "_fuselage.json"));
    engine->DestroyImmediate(copy);
  }
  EXPECT_EQ(d->planes.back().unlockPurchaseOnLevel, 6);
  EXPECT_EQ(handling.size(), d->planes.size());
  EXPECT_EQ(meshes.count(""), 0u);
  EXPECT_EQ(meshes.size(), d->planes.size());

  LevelDefinitions* levels = engine->FindComponent<LevelDefinitions>();
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(levels->levels.size(), 6u);
}

TEST_F(GameSceneTest, TheSelectedPlaneFliesOverTheGroundAndTheCameraRigFollowsWithoutTurning) {
  Game::SetSelectedPlayerPlaneID("plane_04_hornet");
  Game::selectedPlayerPlaneID.clear();
  BeginRun(*engine, "game");
  engine->RunFrames(2);
  PlayerInput* input = engine->FindComponent<PlayerInput>();
  ASSERT_NE(input, nullptr);
  ASSERT_TRUE(input->flightModel);
  FlightModel& fm = *input->flightModel.Get();
  EXPECT_EQ(fm.entity().name, "plane_04_hornet");
  engine::Entity* camera = engine->FindWithTag("MainCamera");
  ASSERT_NE(camera, nullptr);
  const glm::quat view = camera->transform().rotation();
  const glm::vec3 start = fm.GetPosition();
  const glm::vec3 travel = -fm.GetForwardVector();
  engine->RunFrames(120);
  EXPECT_GT(glm::dot(fm.GetPosition() - start, travel), 50);  // nose first, whichever of the four headings
  EXPECT_GT(fm.GetPosition().y, 10);
  // The player locator goes with the plane: bullets measure their range from it.
  const PlayerLocator* locator = engine->FindComponent<PlayerLocator>();
  ASSERT_NE(locator, nullptr);
  EXPECT_EQ(locator->GetPosition(), fm.GetPosition());
  // Above the plane, looking down at it, and never turned: the plane turns below.
  const glm::vec3 offset = camera->transform().position() - fm.GetPosition();
  EXPECT_GT(offset.y, 20);
  EXPECT_LT(glm::length(offset), 100);
  EXPECT_LT(glm::dot(camera->transform().forward(), glm::vec3(0, -1, 0)), 0.99f);  // not straight down
  EXPECT_GT(glm::dot(camera->transform().forward(), glm::vec3(0, -1, 0)), 0.3f);   // but looking down at it
  EXPECT_EQ(camera->transform().rotation(), view);
  const glm::vec3 ahead = camera->transform().position() + camera->transform().forward() * (offset.y / -camera->transform().forward().y);
  EXPECT_LT(glm::distance(ahead, fm.GetPosition()), 25) << "the plane stays near the middle of the view";
}

// The camera rig at the top of the hierarchy carries the main camera; the
// player input takes its base view and its rig from them, the culling frustum
// reaches the player input through the game manager, and the canvas holds the
// game fader over the whole screen.
TEST_F(GameSceneTest, TheCameraRigTheLocatorAndTheGameFaderAreWired) {
  BeginRun(*engine, "game");
  engine->Frame();
  engine::Entity* camera = engine->FindWithTag("MainCamera");
  ASSERT_NE(camera, nullptr);
  engine::Entity* rig = camera->parent();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->name, "Camera Rig");
  EXPECT_EQ(rig->parent(), nullptr);
  const FollowPlayer* rigFollow = rig->GetComponent<FollowPlayer>();
  ASSERT_NE(rigFollow, nullptr);
  EXPECT_EQ(rigFollow->followMovement, DataTypes::FollowMovement::LerpAffectedByPlayerBoost);
  EXPECT_GT(rigFollow->lerpSpeed, 0);

  GameManager* gm = engine->FindComponent<GameManager>();
  PlayerInput& input = *gm->playerInput.Get();
  CameraBaseFOV* base = camera->GetComponent<CameraBaseFOV>();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->cam.Get(), camera->GetComponent<engine::Camera>());
  EXPECT_EQ(input.defaultCameraFieldOfView, base->CalculateBaseFOV());
  EXPECT_NEAR(input.defaultCameraFieldOfView, 55.7f, 0.1f);  // 1280 x 720
  EXPECT_EQ(input.cameraFollowPlayer.Get(), rigFollow);
  EXPECT_EQ(rigFollow->playerGameObject.Get(), &input.flightModel->entity());
  const CameraFrustum* frustum = camera->GetComponent<CameraFrustum>();
  ASSERT_NE(frustum, nullptr);
  EXPECT_EQ(frustum->gameManager.Get(), gm);
  EXPECT_GT(frustum->FOVAdjustSmoothingSpeed, 0);
  EXPECT_TRUE(camera->GetComponent<ImgFxPostprocess>());

  const PlayerLocator& locator = *gm->player->playerLocator.Get();
  ASSERT_TRUE(locator.followPlayer);
  EXPECT_EQ(&locator.followPlayer->entity(), &locator.entity());
  EXPECT_EQ(locator.followPlayer->followMovement, DataTypes::FollowMovement::Transform);
  EXPECT_FALSE(locator.followPlayer->ignoreAxisY);

  engine::Entity* overlay = engine->Find("Game Fader");
  ASSERT_NE(overlay, nullptr);
  const GameFader* fader = overlay->GetComponent<GameFader>();
  ASSERT_NE(fader, nullptr);
  EXPECT_GT(fader->additionalFOV, 0);
  EXPECT_LT(fader->additionalFOV, 10);
  EXPECT_GT(fader->lerpSpeed, 0);
  EXPECT_GT(fader->gameOverColor.r, 2 * fader->gameOverColor.g);  // a deep red
  EXPECT_LT(fader->defaultColor.r + fader->defaultColor.g + fader->defaultColor.b, 0.5f);  // dark
  EXPECT_FALSE(overlay->GetComponent<engine::UIImage>()->enabled());  // the game starts transparent
  const engine::RectTransform* rect = overlay->GetComponent<engine::RectTransform>();
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->anchorMin(), glm::vec2(0, 0));
  EXPECT_EQ(rect->anchorMax(), glm::vec2(1, 1));
  EXPECT_EQ(rect->sizeDelta(), glm::vec2(0, 0));
}

// What the designer data must hold for the weapons: every catalogue plane a
// body and a root volume that bullets can enter, a firing period, a muzzle
// beyond its own volume, and bullets slow enough that even the longest frame
// stays within the physics' sweep.
TEST_F(GameSceneTest, CataloguePlanesCarryTheirWeaponsAndVolumes) {
  BeginRun(*engine, "game");
  PlaneDefinitions* d = engine->FindComponent<PlaneDefinitions>();
  const GameObjectPool* pool = engine->FindComponent<GameObjectPool>();
  ASSERT_TRUE(d && pool && !pool->pooledBullet.empty());
  const Bullet& bullet = *pool->pooledBullet[0].bullet.Get();
  const float longestFrame = engine->time().maximumDeltaTime;
  EXPECT_LE(bullet.defaultSpeedAI * longestFrame, engine::PhysicsWorld::kTeleportDistance);
  std::set<PlaneEngineSound::planeEngineSoundId> clips;
  int doubles = 0;
  for (const Plane& p : d->planes) {
    SCOPED_TRACE(p.model.name);
    engine::Entity* copy = engine->Instantiate(*p.model.get());
    const FlightModel* fm = copy->GetComponent<FlightModel>();
    const PlaneSpecifics* s = copy->GetComponent<PlaneSpecifics>();
    const engine::Rigidbody* body = copy->GetComponent<engine::Rigidbody>();
    const engine::BoxCollider* volume = copy->GetComponent<engine::BoxCollider>();
    ASSERT_TRUE(fm && s && body && volume);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_TRUE(volume->isTrigger);
    clips.insert(s->engineSound);
    EXPECT_GE(s->playerBulletFrequency, 0.08f);
    EXPECT_LE(s->playerBulletFrequency, 0.2f);
    // Its own bullets must not start inside it (they would stop on the shooter).
    EXPECT_GT(s->cannonForwardPlacement, volume->size.z / 2 - volume->center.z);
    const float fastest = bullet.defaultSpeedPlayer + fm->forwardSpeed * FlightModel::boostMultiplier + s->bulletSpeedAddend;
    EXPECT_LE(fastest * longestFrame, engine::PhysicsWorld::kTeleportDistance) << fastest << " units a second";
    if (s->doubleCannon) {
      ++doubles;
      const engine::Entity* left = copy->FindChild("Wing Left");
      const engine::Entity* right = copy->FindChild("Wing Right");
      ASSERT_TRUE(left && right);
      const float leftTip = -(left->transform().localPosition().x +
                              left->GetComponent<engine::MeshRenderer>()->mesh.get()->boundsMin.x);
      const float rightTip = right->transform().localPosition().x +
                             right->GetComponent<engine::MeshRenderer>()->mesh.get()->boundsMax.x;
      EXPECT_GT(s->doubleCannonSpacing, 1.0f);
      EXPECT_LT(s->doubleCannonSpacing, std::min(leftTip, rightTip) * 0.75f);  // under the wings
    }
    engine->DestroyImmediate(copy);
  }
  EXPECT_GE(clips.size(), 5u);
  EXPECT_EQ(doubles, 2);
}

// The player's side and the AI's: eight slots of one template in the
// manager's order (three enemies, the boss, four free planes) with their
// kinds, timeouts and shifts, engines quiet enough that all seven that can
// fly at once stay below the player's, the world and its borders.
TEST_F(GameSceneTest, TheGameSceneHasThePlayersSideAndEightAISlots) {
  BeginRun(*engine, "game");
  engine->RunFrames(2);
  GameManager* gm = engine->FindComponent<GameManager>();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->entity().name, "Game Manager");
  EXPECT_EQ(&gm->cannon->entity(), &gm->entity());
  EXPECT_EQ(&gm->missileLauncher->entity(), &gm->entity());
  ASSERT_TRUE(gm->player && gm->playerPlane && gm->playerInput && gm->soundManager && gm->gameObjectPool &&
              gm->levelDefinitions && gm->worldTileManager);
  engine::Entity& root = gm->playerInput->entity();
  EXPECT_EQ(&gm->player->entity(), &root);
  EXPECT_EQ(&gm->playerPlane->entity(), &root);
  EXPECT_EQ(gm->gameObjectPool->gameManager.Get(), gm);  // set by the scene over the pool's template
  EXPECT_EQ(gm->soundManager->gameManager.Get(), gm);
  const PlaneEngineSound* engineSound = gm->soundManager->playerPlaneEngineSound.Get();
  ASSERT_NE(engineSound, nullptr);
  EXPECT_EQ(engineSound->entity().name, "Engine Sound");
  EXPECT_EQ(engineSound->entity().parent(), &root);
  EXPECT_EQ(gm->playerInput->playerPlaneEngineSound.Get(), engineSound);
  EXPECT_TRUE(engineSound->audioSource->loop());
  EXPECT_EQ(engineSound->audioSource->outputGroup(), "World");
  EXPECT_TRUE(engineSound->isPlaying());
  EXPECT_EQ(gm->player->playerCannon->entity().name, "Player Cannon");
  EXPECT_TRUE(gm->player->playerLocator);
  ASSERT_TRUE(gm->playerPlane->modelBirthplace);

  const AIPlaneManager& manager = *gm->aiPlaneManager.Get();
  EXPECT_EQ(manager.gameManager.Get(), gm);
  EXPECT_EQ(manager.levelDefinitions.Get(), gm->levelDefinitions.Get());
  EXPECT_EQ(manager.spawnAheadCameraAngle, 75);
  using Kind = AIPlane::AIPlaneInstance;
  const std::vector<std::pair<Kind, float>> slots = {
      {Kind::enemyAIPlane, 0}, {Kind::enemyAIPlane, 1.5f}, {Kind::enemyAIPlane, 3}, {Kind::bossAIPlane, 0},
      {Kind::AIPlane, 0},      {Kind::AIPlane, 2},         {Kind::AIPlane, 4},      {Kind::AIPlane, 6}};
  ASSERT_EQ(manager.aiPlanes.size(), slots.size());
  float engines = 0;
  for (size_t n = 0; n < slots.size(); ++n) {
    SCOPED_TRACE(n);
    const AIPlane& a = *manager.aiPlanes[n].Get();
    EXPECT_EQ(a.aiPlaneInstance, slots[n].first);
    EXPECT_EQ(a.recreateTimeoutInstanceShift, slots[n].second);
    EXPECT_GT(a.recreateTimeout, 0);
    EXPECT_EQ(a.gameManager.Get(), gm);
    EXPECT_EQ(a.soundManager.Get(), gm->soundManager.Get());
    EXPECT_EQ(a.entity().transform().position(), glm::vec3(0.0f));  // followers keep their offsets from it
    ASSERT_TRUE(a.aiPlaneEngineSound && a.locator && a.planeLabelSprite);
    EXPECT_EQ(a.aiPlaneEngineSound->entity().parent(), &a.entity());
    EXPECT_TRUE(a.planeLabelSprite->billboard);
    EXPECT_FALSE(a.IsPresent());  // nothing before its timeout
    if (slots[n].first != Kind::bossAIPlane) engines += a.aiPlaneEngineSound->defaultPlaneEngineSoundVolume;
  }
  EXPECT_LT(engines, engineSound->defaultPlaneEngineSoundVolume);
  const WorldTileManager& world = *gm->worldTileManager.Get();
  ASSERT_EQ(world.borders.size(), 4u);
  for (const auto& b : world.borders) EXPECT_EQ(engine->layers().LayerToName(b->layer), "World Border");
  auto* physics = engine->GetSubsystem<engine::PhysicsWorld>();
  const int border = engine->layers().NameToLayer("World Border"), cycle = engine->layers().NameToLayer("AI Plane Cycle");
  // The borders meet the free planes' cycle volumes and the locators (the
  // player's, the camera's, the tiles' and the balloons'), nothing else; the
  // locators never meet a structure.
  const int locators = engine->layers().NameToLayer("Locators");
  for (int l = 0; l < engine->layers().count(); ++l) {
    EXPECT_EQ(physics->GetLayerCollision(cycle, l), l == border) << engine->layers().LayerToName(l);
    EXPECT_EQ(physics->GetLayerCollision(border, l), l == cycle || l == locators) << engine->layers().LayerToName(l);
    EXPECT_EQ(physics->GetLayerCollision(locators, l), l == border || l == locators) << engine->layers().LayerToName(l);
  }
  EXPECT_EQ(world.tilesCount, world.columns * world.rows);
  EXPECT_EQ(gm->atmoChange->gameManager.Get(), gm);
}

// The level table's opponents: 1, 2, 2, 3, 3, 3 enemies at once, lists that
// grow from two templates to six with catalogue planes among them from level
// 3, free planes in every level, bosses of levels 1-5 twice an enemy's size
// with rising hit points and 1, 1, 2, 2, 3 parachutes, none in level 6.
TEST_F(GameSceneTest, TheLevelTableSendsMoreAndTougherOpponentsLevelByLevel) {
  BeginRun(*engine, "game");
  const LevelDefinitions& d = *engine->FindComponent<LevelDefinitions>();
  PlaneDefinitions& catalogue = *engine->FindComponent<PlaneDefinitions>();
  auto inCatalogue = [&](const engine::TemplateRef& t) { return catalogue.GetPlaneModelByID(t.name) != nullptr; };
  auto width = [](const engine::TemplateRef& t) {
    return RootVolumeOf(t.get()->root()).span;
  };
  ASSERT_EQ(d.levels.size(), 6u);
  const int together[] = {1, 2, 2, 3, 3, 3};
  const int drops[] = {1, 1, 2, 2, 3};
  std::set<std::string> enemies, bosses, free;
  float enemyWidth = 0, bossWidth = 0;
  int enemyCount = 0, lastBossHitpoints = 0;
  size_t lastListSize = 0;
  for (size_t n = 0; n < 6; ++n) {
    SCOPED_TRACE(n);
    const Level& l = d.levels[n];
    EXPECT_EQ(l.enemiesSimultaneously, together[n]);
    EXPECT_GE(l.enemyAIPlanePrefabs.size(), lastListSize);
    lastListSize = l.enemyAIPlanePrefabs.size();
    int catalogued = 0;
    for (const auto& t : l.enemyAIPlanePrefabs) {
      if (inCatalogue(t)) {
        ++catalogued;
        continue;
      }
      enemies.insert(t.name);
      enemyWidth += width(t);
      ++enemyCount;
      const PlaneSpecifics& s = *t.get()->root().GetComponent<PlaneSpecifics>();
      EXPECT_GE(s.hitpoints, 1);
      EXPECT_LE(s.hitpoints, 4);
      EXPECT_NE(s.opponentAttackMode, PlaneSpecifics::OpponentAttackMode::none);
    }
    EXPECT_EQ(catalogued > 0, n >= 2);
    EXPECT_FALSE(l.aiPlanePrefabs.empty());
    for (const auto& t : l.aiPlanePrefabs) {
      free.insert(t.name);
      EXPECT_EQ(t.get()->root().GetComponent<PlaneSpecifics>()->opponentAttackMode,
                PlaneSpecifics::OpponentAttackMode::none);
    }
    if (n == 5) {
      EXPECT_FALSE(l.bossAIPlanePrefab);
      continue;
    }
    ASSERT_TRUE(l.bossAIPlanePrefab);
    bosses.insert(l.bossAIPlanePrefab.name);
    bossWidth += width(l.bossAIPlanePrefab);
    const PlaneSpecifics& s = *l.bossAIPlanePrefab.get()->root().GetComponent<PlaneSpecifics>();
    EXPECT_EQ(s.parachuteDrop, drops[n]);
    EXPECT_GT(s.hitpoints, lastBossHitpoints);
    lastBossHitpoints = s.hitpoints;
  }
  EXPECT_EQ(d.levels.front().enemyAIPlanePrefabs.size(), 2u);
  EXPECT_EQ(d.levels.back().enemyAIPlanePrefabs.size(), 6u);
  EXPECT_GE(d.levels[0].bossAIPlanePrefab.get()->root().GetComponent<PlaneSpecifics>()->hitpoints, 8);
  EXPECT_LE(lastBossHitpoints, 30);
  EXPECT_GE(lastBossHitpoints, 25);
  EXPECT_GE(enemies.size(), 6u);
  EXPECT_EQ(bosses.size(), 5u);
  EXPECT_EQ(free, (std::set<std::string>{"ai_free_glider", "ai_free_freighter", "ai_free_saucer"}));
  const float ratio = (bossWidth / 5) / (enemyWidth / static_cast<float>(enemyCount));
  EXPECT_GT(ratio, 1.7f);
  EXPECT_LT(ratio, 2.6f);
  // The six enemies differ in silhouette, speed, engine and weapon.
  std::set<std::string> clips, weapons;
  std::set<float> speeds, spans;
  for (const std::string& name : enemies) {
    const engine::Template& t = *engine->assets().Get<engine::Template>(name);
    const PlaneSpecifics& s = *t.root().GetComponent<PlaneSpecifics>();
    clips.insert(std::to_string(static_cast<int>(s.engineSound)));
    weapons.insert(std::to_string(static_cast<int>(s.opponentAttackMode)) + (s.opponentMissileTwins ? "x2" : ""));
    speeds.insert(t.root().GetComponent<FlightModel>()->forwardSpeed);
    spans.insert(RootVolumeOf(t.root()).span);
  }
  EXPECT_EQ(clips.size(), enemies.size());
  EXPECT_EQ(speeds.size(), enemies.size());
  EXPECT_EQ(spans.size(), enemies.size());
  EXPECT_EQ(weapons, (std::set<std::string>{"1", "1x2", "2"}));  // missile, twin missiles, cannon
}

// Every template the level table flies, with the slot kinds it flies as.
std::vector<std::pair<const engine::Template*, AIPlane::AIPlaneInstance>> LevelTemplates(const LevelDefinitions& d) {
  std::vector<std::pair<const engine::Template*, AIPlane::AIPlaneInstance>> out;
  for (const Level& l : d.levels) {
    for (const auto& t : l.enemyAIPlanePrefabs) out.emplace_back(t.get(), AIPlane::AIPlaneInstance::enemyAIPlane);
    for (const auto& t : l.aiPlanePrefabs) out.emplace_back(t.get(), AIPlane::AIPlaneInstance::AIPlane);
    if (l.bossAIPlanePrefab) out.emplace_back(l.bossAIPlanePrefab.get(), AIPlane::AIPlaneInstance::bossAIPlane);
  }
  return out;
}

// Each slot steers, and fires through the Game Manager's gun and launcher.
// Its three look-ahead volumes ride ahead of the model on a layer of their
// own that meets the ground, the masts and planes but neither bullets (which
// have a layer of their own too) nor falling AI parts; each turns the plane
// away from its side, and all start ahead of the longest model's nose by more
// than a boosted frame. The boss steers sharper than the rest.
TEST_F(GameSceneTest, EachSlotSteersAndLooksAheadOnALayerOfItsOwnClearOfEveryModel) {
  BeginRun(*engine, "game");
  engine->Frame();
  GameManager* gm = engine->FindComponent<GameManager>();
  ASSERT_NE(gm, nullptr);
  float nearest = 1e9f;
  const AIPlaneCruise* boss = nullptr;
  const AIPlaneCruise* enemy = nullptr;
  for (const auto& h : gm->aiPlaneManager->aiPlanes) {
    const AIPlane& a = *h.Get();
    SCOPED_TRACE(a.entity().name);
    ASSERT_TRUE(a.aiPlaneCruise && a.aiPlaneCannon && a.aiPlaneMissileLauncher);
    for (const engine::Component* c : {static_cast<const engine::Component*>(a.aiPlaneCruise.Get()),
                                       static_cast<const engine::Component*>(a.aiPlaneCannon.Get()),
                                       static_cast<const engine::Component*>(a.aiPlaneMissileLauncher.Get())})
      EXPECT_EQ(&c->entity(), &a.entity());
    EXPECT_EQ(a.aiPlaneCruise->gameManager.Get(), gm);
    EXPECT_EQ(a.aiPlaneCannon->gameManager.Get(), gm);
    EXPECT_EQ(a.aiPlaneCannon->cannon.Get(), gm->cannon.Get());
    EXPECT_EQ(a.aiPlaneMissileLauncher->missileLauncher.Get(), gm->missileLauncher.Get());
    (a.aiPlaneInstance == AIPlane::AIPlaneInstance::bossAIPlane ? boss : enemy) = a.aiPlaneCruise.Get();
    const std::vector<AIPredictCollisionSection*> sections =
        a.entity().GetComponentsInChildren<AIPredictCollisionSection>(true);
    ASSERT_EQ(sections.size(), 3u);
    const engine::Entity& predict = *sections[0]->entity().parent();
    EXPECT_EQ(predict.parent(), &a.entity());
    ASSERT_NE(predict.GetComponent<AIPredictCollision>(), nullptr);
    EXPECT_EQ(predict.GetComponent<AIPredictCollision>()->cruiseAI.Get(), a.aiPlaneCruise.Get());
    const Follow* follow = predict.GetComponent<Follow>();
    ASSERT_NE(follow, nullptr);
    EXPECT_TRUE(follow->followOrientation && follow->horizontalize);
    int left = 0, right = 0, ahead = 0;
    for (const AIPredictCollisionSection* s : sections) {
      const engine::Entity& e = s->entity();
      SCOPED_TRACE(e.name);
      EXPECT_EQ(e.parent(), &predict);
      EXPECT_EQ(e.tag, "CollisionPredict");
      EXPECT_EQ(engine->layers().LayerToName(e.layer), "Collision Predict");
      const engine::Rigidbody* body = e.GetComponent<engine::Rigidbody>();
      ASSERT_TRUE(body && body->isKinematic());
      const engine::BoxCollider* box = e.GetComponent<engine::BoxCollider>();
      ASSERT_TRUE(box && box->isTrigger);
      // Travel is along -z; +x is the left of it.
      const glm::vec3 c = e.transform().localPosition() + box->center;
      nearest = std::min(nearest, -(c.z + box->size.z / 2));
      if (c.x > 0) {
        ++left;
        EXPECT_EQ(s->makeTurn, AIPlaneCruise::state::TurningRight);
      } else if (c.x < 0) {
        ++right;
        EXPECT_EQ(s->makeTurn, AIPlaneCruise::state::TurningLeft);
      } else {
        ++ahead;
        EXPECT_EQ(s->makeTurn, AIPlaneCruise::state::TurningLeft);
      }
    }
    EXPECT_EQ(std::make_tuple(left, right, ahead), std::make_tuple(1, 1, 1));
  }
  ASSERT_TRUE(boss && enemy);
  // Enemies seek until their guns can reach; bosses closer still.
  EXPECT_LT(enemy->seekMinDistance, gm->aiPlaneManager->aiPlanes[0]->aiPlaneCannon->autoFireMaxDistance);
  EXPECT_LT(boss->seekMinDistance, enemy->seekMinDistance);
  EXPECT_LT(boss->seekTurnDuration, enemy->seekTurnDuration);
  EXPECT_LT(boss->seekForwardDuration, enemy->seekForwardDuration);
  EXPECT_LT(boss->cruiseTurnDuration, enemy->cruiseTurnDuration);
  for (const auto& [t, kind] : LevelTemplates(*gm->levelDefinitions.Get())) {
    SCOPED_TRACE(t->name());
    const float boostedFrame = t->root().GetComponent<FlightModel>()->forwardSpeed * FlightModel::boostMultiplier / 60;
    EXPECT_GT(nearest, RootVolumeOf(t->root()).front + boostedFrame);
  }
  auto* physics = engine->GetSubsystem<engine::PhysicsWorld>();
  const int predict = engine->layers().NameToLayer("Collision Predict");
  const int bullet = engine->layers().NameToLayer("Bullet");
  ASSERT_GE(predict, 0);
  ASSERT_GE(bullet, 0);
  EXPECT_EQ(gm->gameObjectPool->pooledBullet[0].bullet->entity().layer, bullet);
  for (const char* other : {"Bullet", "enemy AI Plane Part", "boss AI Plane Part", "AI Plane Part", "Collision Predict"})
    EXPECT_FALSE(physics->GetLayerCollision(predict, engine->layers().NameToLayer(other))) << other;
  for (const char* other : {"Default", "Plane", "Plane Part"}) {
    EXPECT_TRUE(physics->GetLayerCollision(predict, engine->layers().NameToLayer(other))) << other;
    EXPECT_TRUE(physics->GetLayerCollision(bullet, engine->layers().NameToLayer(other))) << other;
  }
}

// What the AI fires: bullets that outrun twice the fastest AI plane (a
// boosting plane never meets its own fire) within the physics' bullet speed,
// a gun whose range is its bullet's reach, bullets that start clear of their
// shooter by a boosted frame at 30 frames a second, missiles that start
// clear of their launcher (a single one from inside it passes through its
// capsule). The levels rise: slow guns first, fast ones at the end, missile
// planes every 4 to 6 s, twin missiles from level 4; every enemy and boss
// seeks, bosses with twin missiles or fast guns; free planes neither seek nor fire.
TEST_F(GameSceneTest, TheAIsWeaponsClearTheirShootersAndRiseLevelByLevel) {
  BeginRun(*engine, "game");
  engine->Frame();
  GameManager* gm = engine->FindComponent<GameManager>();
  ASSERT_NE(gm, nullptr);
  const GameObjectPool& pool = *gm->gameObjectPool.Get();
  const Bullet& bullet = *pool.pooledBullet[0].bullet.Get();
  const float bulletRadius = bullet.entity().GetComponent<engine::SphereCollider>()->radius;
  const float missileRadius = pool.pooledMissile[0].missile->entity().GetComponent<engine::SphereCollider>()->radius;
  const AIPlane& slot = *gm->aiPlaneManager->aiPlanes[0].Get();
  const AIPlaneCannon& gun = *slot.aiPlaneCannon.Get();
  const AIPlaneMissileLauncher& launcher = *slot.aiPlaneMissileLauncher.Get();
  EXPECT_NEAR(gun.autoFireMaxAngle, 12, 2);
  EXPECT_EQ(gun.autoFireMinDistance, 15);
  EXPECT_FLOAT_EQ(gun.autoFireMaxDistance, bullet.defaultSpeedAI * Bullet::lifetime);
  EXPECT_GT(gun.autoFireInitialDelay, 0);
  EXPECT_LE(gun.autoFireInitialDelay, 3);
  EXPECT_NEAR(launcher.autoFireMaxAngle, 30, 5);
  EXPECT_EQ(launcher.autoFireMaxDistance, 350);
  float multiplier = 0;
  for (const auto& h : gm->aiPlaneManager->aiPlanes) multiplier = std::max(multiplier, h->aiPlaneSpeedMultiplier);
  float fastest = 0, slowestFirstGun = 0, fastestLastGun = 1e9f;
  std::vector<int> gunLevels;
  const LevelDefinitions& d = *gm->levelDefinitions.Get();
  for (size_t n = 0; n < d.levels.size(); ++n) {
    const Level& l = d.levels[n];
    std::vector<std::pair<const engine::Template*, bool>> flown;  // boss or not
    for (const auto& t : l.enemyAIPlanePrefabs) flown.emplace_back(t.get(), false);
    if (l.bossAIPlanePrefab) flown.emplace_back(l.bossAIPlanePrefab.get(), true);
    for (const auto& [t, isBoss] : flown) {
      SCOPED_TRACE(t->name() + " in level " + std::to_string(n + 1));
      const PlaneSpecifics& s = *t->root().GetComponent<PlaneSpecifics>();
      const float speed = t->root().GetComponent<FlightModel>()->forwardSpeed;
      const RootVolume volume = RootVolumeOf(t->root());
      EXPECT_TRUE(s.cruiseSeekingPlayerPlane);
      using Mode = PlaneSpecifics::OpponentAttackMode;
      ASSERT_NE(s.opponentAttackMode, Mode::none);
      if (s.opponentAttackMode == Mode::cannon) {
        EXPECT_GE(s.cannonForwardPlacement, volume.front + bulletRadius + speed * FlightModel::boostMultiplier / 30);
        if (isBoss) {
          EXPECT_LE(s.opponentBulletFrequency, 0.35f);
          continue;
        }
        if (n == 0) {
          EXPECT_GE(s.opponentBulletFrequency, 0.6f);
          slowestFirstGun = std::max(slowestFirstGun, s.opponentBulletFrequency);
        }
        if (n + 1 == d.levels.size()) fastestLastGun = std::min(fastestLastGun, s.opponentBulletFrequency);
        continue;
      }
      if (isBoss) {
        EXPECT_TRUE(s.opponentMissileTwins) << "a boss with missiles fires two";
      } else {
        EXPECT_GE(s.opponentMissileFrequency, 4);
        EXPECT_LE(s.opponentMissileFrequency, 6);
        EXPECT_EQ(s.opponentMissileTwins && n < 3, false) << "twins from level 4 on";
      }
      if (s.opponentMissileTwins) {
        EXPECT_GT(AIPlaneMissileLauncher::missileLauncherTwinSpacing, volume.span / 2 + missileRadius);
      } else {
        // Its own missile starts inside it: only a capsule on the root lets it through.
        EXPECT_NE(t->root().GetComponent<engine::CapsuleCollider>(), nullptr);
        EXPECT_EQ(t->root().GetComponent<engine::BoxCollider>(), nullptr);
        EXPECT_EQ(t->root().GetComponent<engine::SphereCollider>(), nullptr);
      }
    }
  }
  EXPECT_NEAR(slowestFirstGun, 0.7f, 0.05f);
  EXPECT_LE(fastestLastGun, 0.3f);
  for (const auto& [t, kind] : LevelTemplates(d)) {
    fastest = std::max(fastest, t->root().GetComponent<FlightModel>()->forwardSpeed * multiplier);
    if (kind != AIPlane::AIPlaneInstance::AIPlane) continue;
    const PlaneSpecifics& s = *t->root().GetComponent<PlaneSpecifics>();
    EXPECT_FALSE(s.cruiseSeekingPlayerPlane) << t->name();
    EXPECT_EQ(s.opponentAttackMode, PlaneSpecifics::OpponentAttackMode::none) << t->name();
  }
  EXPECT_GT(bullet.defaultSpeedAI, fastest * FlightModel::boostMultiplier);
  EXPECT_LE(bullet.defaultSpeedAI, 180);
}

// Flying on with no input, the first planes come after their timeouts, at
// the flight level, neither too near nor too far, ahead of the camera.
TEST_F(GameSceneTest, TheFirstAIPlanesComeAtTheFlightLevelAheadOfTheCamera) {
  BeginRun(*engine, "game");
  engine->Frame();
  GameManager* gm = engine->FindComponent<GameManager>();
  ASSERT_NE(gm, nullptr);
  const AIPlaneManager& manager = *gm->aiPlaneManager.Get();
  const float level = gm->playerPlane->modelBirthplace->transform().position().y;
  const engine::Transform& camera = gm->playerInput->mainCamera->transform();
  const double begun = engine->time().sceneTime;
  std::vector<bool> seen(manager.aiPlanes.size(), false);
  int births = 0, fitting = 0;
  while (engine->time().time < 12) {
    engine->Frame();
    for (size_t n = 0; n < seen.size(); ++n) {
      const AIPlane& a = *manager.aiPlanes[n].Get();
      if (!a.IsPresent() || seen[n]) continue;
      seen[n] = true;
      ++births;
      EXPECT_GE(a.isPresentSince, begun + a.recreateTimeout + a.recreateTimeoutInstanceShift - 1e-3) << n;
      const glm::vec3 at = a.flightModel->GetPosition();
      EXPECT_EQ(at.y, level);
      const float d = glm::distance(at, gm->playerInput->flightModel->GetPosition());
      const float angle = engine::Transform::Angle(camera.forward(), at - camera.position());
      fitting += d > gm->playerPlane->aiPlaneCloseMaxDistance && d < gm->playerPlane->aiPlaneDistantMinDistance &&
                 angle < manager.spawnAheadCameraAngle;
    }
  }
  EXPECT_EQ(births, 5);  // the first enemy and four free planes; the boss waits for its duel
  EXPECT_GE(fitting, births - 1);  // the 25th candidate stands when none fits
}

// Every plane of the catalogue and every AI template comes apart: the root keeps
// no mesh (it would neither blink nor fall), each part has its own mesh, a
// kinematic body and a volume that starts off, on the parts' layer; their
// volumes do not start inside one another; some part comes off before the
// break, one or two smoke; propellers spin; the trails sit below the root.
TEST_F(GameSceneTest, EveryCataloguePlaneAndAIPlaneComesApartInItsOwnParts) {
  BeginRun(*engine, "game");
  PlaneDefinitions* d = engine->FindComponent<PlaneDefinitions>();
  ASSERT_NE(d, nullptr);
  std::vector<std::string> names;
  for (const Plane& p : d->planes) names.push_back(p.model.name);
  const size_t catalogued = names.size();
  for (const Level& l : engine->FindComponent<LevelDefinitions>()->levels) {
    std::vector<engine::TemplateRef> all = l.enemyAIPlanePrefabs;
    all.insert(all.end(), l.aiPlanePrefabs.begin(), l.aiPlanePrefabs.end());
    if (l.bossAIPlanePrefab) all.push_back(l.bossAIPlanePrefab);
    for (const auto& t : all)
      if (std::find(names.begin(), names.end(), t.name) == names.end()) names.push_back(t.name);
  }
  EXPECT_EQ(names.size(), catalogued + 14);
  std::set<std::string> meshes;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    engine::Entity* copy = engine->Instantiate(name);
    EXPECT_EQ(engine->layers().LayerToName(copy->layer), "Plane");
    EXPECT_EQ(copy->GetComponent<engine::MeshRenderer>(), nullptr);
    const PlaneSpecifics& s = *copy->GetComponent<PlaneSpecifics>();
    EXPECT_GE(s.hitpoints, 1);
    EXPECT_LE(s.hitpoints, 30);
    // Bullets appear beyond the plane's own volume.
    const RootVolume volume = RootVolumeOf(*copy);
    ASSERT_GT(volume.span, 0) << "a box or a capsule along the plane";
    EXPECT_GT(s.cannonForwardPlacement, volume.front);
    const PlaneBehavioralModel& m = *copy->GetComponent<PlaneBehavioralModel>();
    ASSERT_GE(m.planePartCount, 4);
    int early = 0, smoking = 0;
    std::set<std::string> parts;
    std::vector<std::pair<glm::vec3, glm::vec3>> boxes;
    for (const auto& h : m.planePartBehavioralModel) {
      const PlanePartBehavioralModel& part = *h.Get();
      const engine::Entity& e = part.entity();
      SCOPED_TRACE(e.name);
      parts.insert(e.name);
      EXPECT_EQ(e.parent(), copy);
      EXPECT_EQ(engine->layers().LayerToName(e.layer), "Plane Part");
      EXPECT_EQ(e.transform().localScale(), glm::vec3(1.0f));
      ASSERT_TRUE(part.mRenderer && part.rb && part.bCollider);
      meshes.insert(part.mRenderer->mesh.name);
      EXPECT_NE(engine->assets().FindFile("meshes/" + part.mRenderer->mesh.name + ".json"), "");
      EXPECT_EQ(part.mRenderer->mesh.name.rfind(name + "_", 0), 0u);
      EXPECT_TRUE(part.rb->isKinematic());
      EXPECT_FALSE(part.rb->useGravity());
      EXPECT_FALSE(part.bCollider->enabled());
      EXPECT_FALSE(part.bCollider->isTrigger);
      early += part.detachWhenPlaneLostHitpoints > 0 ? 1 : 0;
      smoking += part.sourceOfSmoke ? 1 : 0;
      if (e.name.rfind("Propeller", 0) == 0) {
        ASSERT_NE(e.GetComponent<game::Rotate>(), nullptr);
        EXPECT_NE(e.GetComponent<game::Rotate>()->speedZ, 0);
      }
      const glm::vec3 c = e.transform().localPosition() + part.bCollider->center;
      boxes.push_back({c - part.bCollider->size * 0.5f, c + part.bCollider->size * 0.5f});
    }
    for (const char* needed : {"Fuselage", "Wing Left", "Wing Right", "Tail"}) EXPECT_EQ(parts.count(needed), 1u) << needed;
    // Everything with an engine shows it; the glider rides the wind.
    if (s.engineSound != PlaneEngineSound::planeEngineSoundId::wind) {
      EXPECT_TRUE(parts.count("Propeller") || parts.count("Engine") || parts.count("Propeller Left") ||
                  parts.count("Rotor"))
          << "no propeller or engine";
    }
    EXPECT_GE(early, 1);
    EXPECT_GE(smoking, 1);
    EXPECT_LE(smoking, 2);
    for (size_t a = 0; a < boxes.size(); ++a)
      for (size_t b = a + 1; b < boxes.size(); ++b) {
        const glm::vec3 lo = glm::max(boxes[a].first, boxes[b].first);
        const glm::vec3 hi = glm::min(boxes[a].second, boxes[b].second);
        EXPECT_FALSE(lo.x < hi.x && lo.y < hi.y && lo.z < hi.z) << "parts " << a << " and " << b << " start inside one another";
      }
    ASSERT_GE(m.trails.size(), 2u);
    for (const auto& t : m.trails) EXPECT_EQ(t->entity().parent(), copy);
    engine->DestroyImmediate(copy);
  }
  EXPECT_GE(meshes.size(), names.size() * 4);
}

// What falling parts meet in the world's tiles in view: solid ground, water
// deep enough to sink in, structures as tall as the flight level; all of it
// unscaled, or a part settling on it would be sheared; and the plane roots
// never meet plane parts.
TEST_F(GameSceneTest, PartsFallOnSolidGroundIntoDeepWaterAndAgainstStructures) {
  BeginRun(*engine, "game");
  engine->RunFrames(30);  // the tiles in view are shown in the first frames
  auto* physics = engine->GetSubsystem<engine::PhysicsWorld>();
  const int root = engine->layers().NameToLayer("Plane");
  for (const char* partLayer : {"Plane Part", "enemy AI Plane Part", "boss AI Plane Part", "AI Plane Part"}) {
    const int l = engine->layers().NameToLayer(partLayer);
    ASSERT_GE(l, 0) << partLayer;
    EXPECT_FALSE(physics->GetLayerCollision(root, l)) << partLayer;
    EXPECT_TRUE(physics->GetLayerCollision(l, l)) << partLayer;
  }
  const glm::vec3 birth = engine->FindComponent<PlayerPlane>()->modelBirthplace->transform().position();
  float tallest = 0;
  for (const char* tag : {"Ground", "Water", "CollisionObject"}) {
    std::vector<engine::Entity*> found;
    engine->FindAllWithTag(tag, found);
    ASSERT_FALSE(found.empty()) << tag;
    for (const engine::Entity* e : found) {
      SCOPED_TRACE(std::string(tag) + " " + e->name);
      EXPECT_NEAR(glm::length(e->transform().lossyScale() - glm::vec3(1.0f)), 0, 1e-4f);
      const engine::BoxCollider* box = e->GetComponent<engine::BoxCollider>();
      if (std::string(tag) != "CollisionObject") {
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isTrigger, std::string(tag) == "Water");
      }
      if (std::string(tag) == "Water") {
        EXPECT_GE(box->size.y, 5);
      }
      if (std::string(tag) == "CollisionObject" && box) tallest = std::max(tallest, box->worldCenter().y + box->size.y / 2);
    }
  }
  EXPECT_GT(tallest, birth.y);  // some structure stands in the flight level's way
  // Down from the birthplace the ground is solid.
  const auto hit = physics->Raycast(birth, {0, -1, 0}, 100, engine::PhysicsWorld::kAllLayers, false);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->entity().tag, "Ground");
  EXPECT_NEAR(hit->point.y, 0, 1e-3f);
}

// An enemy losing its tail flies on: the part it shed, starting inside the
// plane's own volume, does not touch it.
TEST_F(GameSceneTest, APartShedByALivingEnemyLeavesItFlying) {
  BeginRun(*engine, "game");
  // Two hit points: the first hit takes half and sheds the tail.
  LevelDefinitions& d = *engine->FindComponent<LevelDefinitions>();
  d.levels[0].enemyAIPlanePrefabs.resize(1);
  d.levels[0].enemyAIPlanePrefabs[0].ptr = engine->assets().Get<engine::Template>("ai_enemy_02_hawk");
  d.levels[0].enemyAIPlanePrefabs[0].name = "ai_enemy_02_hawk";
  engine->Frame();
  AIPlane& slot = *engine->FindComponent<AIPlaneManager>()->aiPlanes[0].Get();
  while (!slot.IsPresent() && engine->time().time < 10) engine->Frame();
  const engine::Handle<PlaneBehavioralModel> enemy = slot.planeBehavioralModel;
  ASSERT_TRUE(enemy);
  engine->RunFrames(200);  // past its invulnerability; nothing has reached it yet
  ASSERT_FALSE(enemy->IsPlaneInvulnerable());
  ASSERT_EQ(enemy->GetHitpoints(), 2);
  engine::Entity* bullet = engine->CreateEntity("Bullet");
  bullet->tag = "BulletPlayer";
  bullet->transform().SetPosition(slot.flightModel->GetPosition());
  bullet->AddComponent<engine::BoxCollider>()->size = glm::vec3(0.5f);
  engine->RunFrames(2);
  engine->DestroyImmediate(bullet);
  ASSERT_TRUE(enemy);
  EXPECT_EQ(enemy->GetHitpoints(), 1);
  const PlanePartBehavioralModel* tail = nullptr;
  for (const auto& p : enemy->planePartBehavioralModel)
    if (p->entity().name == "Tail") tail = p.Get();
  ASSERT_NE(tail, nullptr);
  EXPECT_TRUE(tail->IsAlreadyIndependent());
  EXPECT_EQ(engine->layers().LayerToName(tail->entity().layer), "enemy AI Plane Part");
  engine->RunFrames(60);
  ASSERT_TRUE(enemy);
  EXPECT_FALSE(enemy->IsPlaneBroken());
  EXPECT_LT(tail->transform().position().y, slot.flightModel->GetPosition().y - 2);  // falling away
}

}  // namespace
}  // namespace game
