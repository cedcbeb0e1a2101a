// A headless engine with the null renderer (1280 x 720), the interface layer,
// every game component and an in-memory preference store, for the in-game
// interface: entities are made from their scene JSON so that tests read like
// designer data, and time runs in whole frames of 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/anim/RegisterAnim.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RegisterRender.h"
#include "engine/ui/RegisterUi.h"
#include "game/RegisterGame.h"
#include "engine/platform/FakeRewardedVideo.h"
#include "game/app/AdsManager.h"
#include "game/app/AppManager.h"
#include "game/gui/game/GUIGame.h"
#include "game/progress/Game.h"
#include "game/sound/SoundAmbience.h"
#include "game/sound/SoundManager.h"
#include "tests/support/TestSupport.h"

namespace guitest {

class GuiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    store = std::make_unique<engine::PreferenceStore>("");
    // The scene manager's start would open the first-game tutorial, which stops the game.
    store->SetInt("pref_tutorialshown", 1);
    game::SetPreferenceStore(store.get());
    game::Game::stats = {};
    game::Game::InitNewGameValues();
    game::Game::continues = 0;
    engine = testsupport::MakeEngine();
    engine::RenderConfig config;
    config.backend = engine::RenderBackend::Null;
    engine::RegisterRender(*engine, config);
    engine::RegisterUi(*engine);
    engine::RegisterAnim(*engine);
    game::RegisterComponents(engine->registry());
  }
  void TearDown() override {
    engine.reset();
    game::SetPreferenceStore(nullptr);
    game::SoundManager::gameSound = true;
    game::SoundAmbience::gameAmbience = true;
    game::GUIGame::pointerDownOnPauseButtonArea = false;
  }
  // Entities given as JSON objects (comma-separated), built and made live.
  engine::Entity* Spawn(const std::string& entities) {
    auto roots =
        engine::SceneLoader::BuildSceneFromText(*engine, "{ \"entities\": [" + entities + "] }", "test.json");
    for (auto* r : roots) engine->Adopt(r);
    return roots.empty() ? nullptr : roots.front();
  }
  // The in-game interface of tests/data/game/scenes/gui_game.json, with its
  // scene manager (which begins no game: it has no game manager), sound
  // manager, game manager and tutorial; `edit` may change the file's text first.
  void SpawnInterface(const std::function<void(std::string&)>& edit = nullptr) {
    std::string text = testsupport::ReadFile(std::string(WINGOVER_TEST_DATA_DIR) + "/game/scenes/gui_game.json");
    if (edit) edit(text);
    for (auto* r : engine::SceneLoader::BuildSceneFromText(*engine, text, "gui_game.json")) engine->Adopt(r);
  }
  // The App Manager the start-up would have made (the time scale's owner).
  void MakeAppManager() { engine->CreateEntity("App Manager")->AddComponent<game::AppManager>(); }
  // The App Manager with an ads manager over a stand-in video service that
  // has a video ready (or not); before the interface, which finds it at creation.
  engine::FakeRewardedVideo* MakeAppManagerWithVideo(bool ready) {
    auto* video = engine->AddSubsystem(std::make_unique<engine::FakeRewardedVideo>());
    video->ready = ready;
    video->Initialize("1");
    engine::Entity* e = engine->CreateEntity("App Manager");
    auto* ads = e->AddComponent<game::AdsManager>();
    e->AddComponent<game::AppManager>()->adsManager = ads;
    return video;
  }
  // This frame's trace line.
  nlohmann::json Trace() {
    nlohmann::json j;
    engine->BuildTraceLine(&j);
    return j;
  }
  // Sounds started since the last frame began.
  std::vector<std::string> Played() {
    std::vector<std::string> out;
    const nlohmann::json j = Trace();
    if (j.contains("audio"))
      for (const auto& s : j["audio"]["played"]) out.push_back(s.get<std::string>());
    return out;
  }
  // Expects these entities to fail to load at `place` with `expected` in the message.
  void ExpectLoadError(const std::string& entities, const std::string& place, const std::string& expected) {
    testsupport::ExpectLoad(*engine, "{ \"entities\": [" + entities + "] }", "test.json", place, expected);
  }
  template <class T>
  T& Find(const std::string& entityName) {
    engine::Entity* e = engine->Find(entityName);
    T* t = e ? e->GetComponent<T>() : nullptr;
    EXPECT_NE(t, nullptr) << entityName;
    return *t;
  }
  void Seconds(double s) {
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i) engine->Frame(1.0 / 60);
  }

  std::unique_ptr<engine::PreferenceStore> store;
  std::unique_ptr<engine::Engine> engine;
};

}  // namespace guitest
