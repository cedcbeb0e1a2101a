// The player's side of a game scene, small: tests/data/game/scenes/player_side.json
// with the game's pool (20 bullets, 4 smoke sources), its one-shot effects and
// sound manager, a player whose plane starts at its flight level (y 30) and two
// empty AI slots (ai1 at z -60, ai2 at z +60). Headless, every engine layer, null audio, a store in memory.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/EngineSetup.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/platform/PreferenceStore.h"
#include "game/RegisterGame.h"
#include "game/ai/AIPlane.h"
#include "game/ai/AIPlaneManager.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlaneSpecifics.h"
#include "game/flight/Player.h"
#include "game/flight/PlayerCannon.h"
#include "game/flight/PlayerInput.h"
#include "game/flight/PlayerPlane.h"
#include "game/pool/GameObjectPool.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"
#include "game/sound/SoundManager.h"
#include "tests/support/TestSupport.h"

namespace testsupport {

class PlayerSideTest : public ::testing::Test {
 protected:
  void TearDown() override {
    engine.reset();
    game::SetPreferenceStore(nullptr);
    game::SoundManager::gameSound = true;
  }
  // A fresh engine (seeded) flying `plane`; `before` runs after the scene is
  // built and before its first frame (its game begin).
  void Start(const std::string& plane = "weapons_plane", uint64_t seed = 1,
             const std::function<void()>& before = nullptr) {
    engine.reset();
    game::SetPreferenceStore(nullptr);
    store = std::make_unique<engine::PreferenceStore>();
    if (!plane.empty()) store->SetString(game::Game::selectedPlaneKey, plane);
    game::SetPreferenceStore(store.get());
    // The statistics are process-wide and only the start-up reads them: taken
    // from the fresh store here, so no test sees the shots of the one before.
    game::Game::StatsLoad();
    game::Game::selectedPlayerPlaneID.clear();
    engine = MakeEngine(seed);
    engine->assets().AddDir(std::string(WINGOVER_TEST_DATA_DIR) + "/game");
    app::InstallEngineLayers(*engine, app::EngineSetup{});
    game::RegisterComponents(engine->registry());
    engine->LoadSceneNow("player_side");
    gm = engine->FindComponent<game::GameManager>();
    ASSERT_NE(gm, nullptr);
    pool = gm->gameObjectPool.Get();
    device = engine->GetSubsystem<engine::AudioSystem>()->deviceAs<engine::NullAudioDevice>();
    if (before) before();
    engine->Frame();
  }
  game::FlightModel* plane() const { return gm->playerInput->flightModel.Get(); }
  game::PlayerCannon& cannon() const { return *gm->player->playerCannon.Get(); }
  game::AIPlane& slot(int n) const { return *gm->aiPlaneManager->aiPlanes[static_cast<size_t>(n)].Get(); }
  // Puts a still target (weapons_target) into the slot at `at`, in play for `presentFor` seconds already.
  engine::Entity* PlaceTarget(int n, glm::vec3 at, float presentFor = 5) {
    game::AIPlane& s = slot(n);
    engine::Entity* m = engine->Instantiate("weapons_target", at, glm::quat(1, 0, 0, 0), &s.entity());
    m->tag = "AIPlane";
    s.flightModel = m->GetComponent<game::FlightModel>();
    s.planeSpecifics = m->GetComponent<game::PlaneSpecifics>();
    s.isPresent = true;
    s.isPresentSince = static_cast<float>(engine->time().sceneTime) - presentFor;
    return m;
  }
  void Seconds(double s) { engine->RunFrames(static_cast<int>(s * 60.0 + 0.5)); }
  int BulletsInPlay() const {
    int n = 0;
    for (const auto& r : pool->pooledBullet) n += r.inGame ? 1 : 0;
    return n;
  }
  int SmokeInPlay() const {
    int n = 0;
    for (const auto& r : pool->pooledPlaneSmokeSource) n += r.inGame ? 1 : 0;
    return n;
  }
  std::vector<std::string> OneShots() const {
    std::vector<std::string> out;
    for (const auto& r : device->Calls(engine::NullAudioDevice::Call::OneShot)) out.push_back(r.clipName());
    return out;
  }

  std::unique_ptr<engine::PreferenceStore> store;  // outlives the engine: the last hooks may still save
  std::unique_ptr<engine::Engine> engine;
  game::GameManager* gm = nullptr;
  game::GameObjectPool* pool = nullptr;
  engine::NullAudioDevice* device = nullptr;
};

}  // namespace testsupport
