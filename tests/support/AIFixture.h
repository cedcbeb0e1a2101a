// The AI's side of a game scene, small: tests/data/game/scenes/ai_side.json
// with the game's pool (4 parachutes, 2 gems), effects and sound manager, a
// 5 x 5 world of 150-unit tiles with its borders 675 out, a still player
// plane (ai_test_player, 3 hit points) at its flight level (y 30) at the origin, a main camera behind it looking along -z,
// and the real slot template eight times: enemies 1-5 (timeout 1 s, shifts
// 0, 0.5, 1, 1.5, 2), a boss (1 s) and two free planes (1 s, shifts 0 and
// 0.5). Close is 100, distant 400. Every level's planes are still, of one hit
// point: ai_test_plane (enemy), ai_test_boss (3 parachutes), ai_test_free;
// levels 1-5 send 1, 2, 3, 3, 3 enemies and have the boss, level 6 sends 3
// and has none. A test may edit the scene's JSON before it loads, and write
// variants of the test planes (WriteVariant) that the scene's levels name.
// Each slot steers, and carries a gun and a launcher that fire through the
// Game Manager's Cannon and MissileLauncher; the test planes have no weapons
// and do not seek.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/EngineSetup.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/platform/PreferenceStore.h"
#include "game/RegisterGame.h"
#include "game/ai/AIPlane.h"
#include "game/ai/AIPlaneCannon.h"
#include "game/ai/AIPlaneCruise.h"
#include "game/ai/AIPlaneManager.h"
#include "game/ai/AIPlaneMissileLauncher.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlaneBehavioralModel.h"
#include "game/flight/PlayerInput.h"
#include "game/pool/GameObjectPool.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"
#include "game/progress/LevelDefinitions.h"
#include "game/sound/SoundManager.h"
#include "tests/support/TestSupport.h"

namespace testsupport {

class AISideTest : public ::testing::Test {
 protected:
  enum Slot { kEnemy1 = 0, kEnemy2, kEnemy3, kEnemy4, kEnemy5, kBoss, kFree1, kFree2 };

  void TearDown() override {
    engine.reset();
    game::SetPreferenceStore(nullptr);
    game::SoundManager::gameSound = true;
    game::Game::levelPhase = game::Game::LevelPhase::unset;
  }
  // A fresh engine on the scene, `edit` applied to its JSON first; `before`
  // runs once it is built, before its first frame (the game begin).
  void Start(const std::function<void(nlohmann::json&)>& edit = nullptr, uint64_t seed = 1,
             const std::function<void()>& before = nullptr) {
    engine.reset();
    game::SetPreferenceStore(nullptr);
    store = std::make_unique<engine::PreferenceStore>();
    store->SetString(game::Game::selectedPlaneKey, "ai_test_player");
    game::SetPreferenceStore(store.get());
    game::Game::StatsLoad();  // process-wide: from the fresh store, not the last test
    game::Game::selectedPlayerPlaneID.clear();
    game::Game::levelPhase = game::Game::LevelPhase::unset;
    nlohmann::json scene =
        nlohmann::json::parse(ReadFile(std::string(WINGOVER_TEST_DATA_DIR) + "/game/scenes/ai_side.json"));
    if (edit) edit(scene);
    std::filesystem::create_directories(dir.File("scenes"));
    WriteFile(dir.File("scenes/ai_case.json"), scene.dump());
    engine = MakeEngine(seed);
    engine->assets().AddDir(std::string(WINGOVER_TEST_DATA_DIR) + "/game");
    engine->assets().AddDir(dir.path());
    app::InstallEngineLayers(*engine, app::EngineSetup{});
    game::RegisterComponents(engine->registry());
    engine->LoadSceneNow("ai_case");
    gm = engine->FindComponent<game::GameManager>();
    ASSERT_NE(gm, nullptr);
    device = engine->GetSubsystem<engine::AudioSystem>()->deviceAs<engine::NullAudioDevice>();
    if (before) before();
    engine->Frame();
  }
  // The load error of the scene with `edit` applied, on an engine of its own
  // (a scene's layers stay in the table it was read into); "" when it loads.
  std::string LoadErrorOf(const std::function<void(nlohmann::json&)>& edit) {
    nlohmann::json scene =
        nlohmann::json::parse(ReadFile(std::string(WINGOVER_TEST_DATA_DIR) + "/game/scenes/ai_side.json"));
    edit(scene);
    std::unique_ptr<engine::Engine> e = MakeEngine();
    e->assets().AddDir(std::string(WINGOVER_TEST_DATA_DIR) + "/game");
    app::InstallEngineLayers(*e, app::EngineSetup{});
    game::RegisterComponents(e->registry());
    return SceneLoadError(*e, scene.dump(), "ai_case.json");
  }
  // The second enemy slot (entity 11) with `fields` set on its component `k`
  // (1 steering, 2 gun, 3 launcher) of type `type` fails to load naming the
  // place and `expected`; with `expected` "" it loads.
  void ExpectSlotComponentLoad(size_t k, const std::string& type, const nlohmann::json& fields,
                               const std::string& expected) {
    const std::string message = LoadErrorOf([&](nlohmann::json& scene) {
      nlohmann::json& c = Entry(scene, "enemy2")["components"][k];
      ASSERT_EQ(c["type"], type);
      c.update(fields);
    });
    if (expected.empty()) {
      EXPECT_EQ(message, "");
      return;
    }
    EXPECT_NE(message.find("ai_case.json: /entities/11/components/" + std::to_string(k) + ": " + type + ": " + expected),
              std::string::npos)
        << message;
  }
  // The scene's entry of LevelDefinitions' levels, to edit.
  static nlohmann::json& Levels(nlohmann::json& scene) {
    for (auto& e : scene["entities"])
      if (e.value("id", "") == "defs")
        for (auto& c : e["components"])
          if (c["type"] == "LevelDefinitions") return c["levels"];
    throw std::runtime_error("no level table");
  }
  // The scene's entry with this id, to edit.
  static nlohmann::json& Entry(nlohmann::json& scene, const std::string& id) {
    for (auto& e : scene["entities"])
      if (e.value("id", "") == id) return e;
    throw std::runtime_error("no entry " + id);
  }
  // A copy of tests/data/game/templates/`base`.json named `name`, its
  // PlaneSpecifics given `specifics` (and the root's FlightModel `flight`),
  // for the levels of the next Start to name as "template:name".
  void WriteVariant(const std::string& name, const nlohmann::json& specifics, const std::string& base = "ai_test_plane",
                    const nlohmann::json& flight = nlohmann::json::object()) {
    nlohmann::json t =
        nlohmann::json::parse(ReadFile(std::string(WINGOVER_TEST_DATA_DIR) + "/game/templates/" + base + ".json"));
    t["name"] = name;
    for (auto& c : t["components"]) {
      if (c["type"] == "PlaneSpecifics") c.update(specifics);
      if (c["type"] == "FlightModel") c.update(flight);
    }
    std::filesystem::create_directories(dir.File("templates"));
    WriteFile(dir.File("templates/" + name + ".json"), t.dump());
  }
  // The first level's enemies are these templates alone, and it has no free planes.
  static void OnlyEnemies(nlohmann::json& scene, const std::vector<std::string>& names) {
    nlohmann::json& level = Levels(scene)[0];
    level["enemyAIPlanePrefabs"] = nlohmann::json::array();
    for (const std::string& n : names) level["enemyAIPlanePrefabs"].push_back("template:" + n);
    level["aiPlanePrefabs"] = nlohmann::json::array();
  }
  // The slot's model moved to `at`, facing `heading` (degrees; it travels
  // along -forward), still; the slot measures the player again in the next frame.
  void Place(int n, const glm::vec3& at, float heading) {
    game::FlightModel& fm = *slot(n).flightModel.Get();
    fm.transform().SetPosition(at);
    fm.AdjustTurnManually(heading);
    fm.transform().SetRotation(engine::Transform::QuatFromEuler(glm::vec3(0, heading, 0)));
    slot(n).lastPlayerPlaneRelationCalculationTimestamp = -1;
  }
  float Now() const { return static_cast<float>(engine->time().realTime); }
  game::AIPlaneCruise& cruise(int n) const { return *slot(n).aiPlaneCruise.Get(); }
  game::AIPlaneCannon& gun(int n) const { return *slot(n).aiPlaneCannon.Get(); }
  game::AIPlaneMissileLauncher& launcher(int n) const { return *slot(n).aiPlaneMissileLauncher.Get(); }
  game::AIPlaneManager& manager() const { return *gm->aiPlaneManager.Get(); }
  game::AIPlane& slot(int n) const { return *manager().aiPlanes[static_cast<size_t>(n)].Get(); }
  game::FlightModel* plane() const { return gm->playerInput->flightModel.Get(); }
  void Seconds(double s) { engine->RunFrames(static_cast<int>(s * 60.0 + 0.5)); }
  // Frames until the slot's presence is `present`, at most `limit` seconds; the time it took.
  double Until(int n, bool present, double limit = 10) {
    const double from = engine->time().time;
    while (slot(n).isPresent != present && engine->time().time - from < limit) engine->Frame();
    return engine->time().time - from;
  }
  // The slot's model breaks, shot down or crashed, and the slot sees it in this frame.
  void Break(int n, bool shotDown) {
    ASSERT_TRUE(slot(n).isPresent);
    slot(n).planeBehavioralModel->Crash(shotDown);
    engine->Frame();
  }
  std::vector<bool> Present() const {
    std::vector<bool> out;
    for (size_t n = 0; n < manager().aiPlanes.size(); ++n) out.push_back(slot(static_cast<int>(n)).isPresent);
    return out;
  }
  int OneShots(const std::string& clip) const {
    int count = 0;
    for (const auto& r : device->Calls(engine::NullAudioDevice::Call::OneShot)) count += r.clipName() == clip ? 1 : 0;
    return count;
  }
  template <class Record>
  static int InPlay(const std::vector<Record>& records) {
    int count = 0;
    for (const Record& r : records) count += r.inGame ? 1 : 0;
    return count;
  }
  nlohmann::json Trace() {
    nlohmann::json j;
    engine->BuildTraceLine(&j);
    return j;
  }

  TempDir dir;
  std::unique_ptr<engine::PreferenceStore> store;  // outlives the engine: the last hooks may still save
  std::unique_ptr<engine::Engine> engine;
  game::GameManager* gm = nullptr;
  engine::NullAudioDevice* device = nullptr;
};

}  // namespace testsupport
