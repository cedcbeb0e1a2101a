// The game's whole engine, headless (null renderer and audio, the fake
// device, the splash finished at once), over an in-memory store, for the
// start-up, the menu and the application manager: scenes are started the way
// the executable starts them, keys are pressed for one frame, and the frame's
// trace is read back like a tool reads it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/EngineSetup.h"
#include "engine/core/Engine.h"
#include "engine/core/InputScript.h"
#include "engine/core/Subsystem.h"
#include "engine/input/Input.h"
#include "engine/platform/FakeDevice.h"
#include "engine/platform/PreferenceStore.h"
#include "game/RegisterGame.h"
#include "game/app/App.h"
#include "game/app/AppManager.h"
#include "game/progress/Game.h"
#include "game/sound/SoundAmbience.h"
#include "game/sound/SoundManager.h"
#include "tests/support/TestSupport.h"

namespace apptest {

// Presses keys as a player would between frames: down for one frame, then up.
// A tap is a finger down for one frame, then up, at a point in pixels from the
// lower-left corner.
class KeyPresser : public engine::Subsystem {
 public:
  explicit KeyPresser(engine::Input& input) : input_(input) {}
  // Both go down together in the next frame.
  void Press(engine::Key a, engine::Key b = engine::Key::None) { queue_.push_back({a, b}); }
  void Tap(glm::vec2 pixels) { taps_.push_back(pixels); }
  void OnPollInput(engine::Engine&) override {
    for (engine::Key k : held_) input_.FeedKey(k, false);
    held_ = {engine::Key::None, engine::Key::None};
    if (touching_) {
      input_.FeedTouch(kTapFinger, engine::TouchPhase::Ended, touchAt_);
      touching_ = false;
    } else if (!taps_.empty()) {
      touchAt_ = taps_.front();
      taps_.pop_front();
      input_.FeedTouch(kTapFinger, engine::TouchPhase::Began, touchAt_);
      touching_ = true;
    }
    if (queue_.empty()) return;
    held_ = queue_.front();
    queue_.pop_front();
    for (engine::Key k : held_) input_.FeedKey(k, true);
  }

 private:
  static constexpr int kTapFinger = 7;
  engine::Input& input_;
  std::deque<std::array<engine::Key, 2>> queue_;
  std::array<engine::Key, 2> held_{engine::Key::None, engine::Key::None};
  std::deque<glm::vec2> taps_;
  glm::vec2 touchAt_{0};
  bool touching_ = false;
};

class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    game::SetPreferenceStore(&store);
    game::Game::selectedPlayerPlaneID.clear();
    game::App::initDone = false;
    game::AppManager::defaultTimeScale = 1;
    game::AppManager::previousSceneName.clear();
    game::SoundManager::gameSound = true;  // sound and music on, as a fresh store has them
    game::SoundAmbience::gameAmbience = true;
    engine = testsupport::MakeEngine();
    BeforeEngineLayers();
    app::InstallEngineLayers(*engine, app::EngineSetup{});
    game::RegisterComponents(engine->registry());
    keys = engine->AddSubsystem(std::make_unique<KeyPresser>(*engine->GetSubsystem<engine::Input>()));
    device = engine->GetSubsystem<engine::FakeDevice>();
  }
  void TearDown() override {
    engine.reset();
    game::SetPreferenceStore(nullptr);
  }
  // Subsystems added here come before the platform's own of the same kind,
  // so the game finds them (a fake service in place of the stand-in).
  virtual void BeforeEngineLayers() {}

  void Start(const std::string& scene) { game::BeginRun(*engine, scene); }
  game::AppManager& app() {
    game::AppManager* a = game::AppManager::Find(*engine);
    EXPECT_NE(a, nullptr);
    return *a;
  }
  // The last frame's trace line.
  nlohmann::json Trace() {
    nlohmann::json j;
    engine->BuildTraceLine(&j);
    return j;
  }
  // Runs frames until `done` holds after one (at most `limit`); the frames run.
  int RunUntil(const std::function<bool()>& done, int limit = 1200) {
    for (int n = 1; n <= limit; ++n) {
      engine->Frame();
      if (done()) return n;
    }
    ADD_FAILURE() << "not reached in " << limit << " frames";
    return limit;
  }
  int RunUntilScene(const std::string& scene) { return RunUntil([&] { return engine->sceneName() == scene; }); }
  // Plays input-script events timed in real seconds from now ("pad button down 1").
  void ScriptFromNow(const std::vector<std::pair<double, std::string>>& events) {
    std::string text;
    for (const auto& [seconds, event] : events)
      text += std::to_string(engine->time().realTime + seconds) + " " + event + "\n";
    engine->SetInputScript(engine::InputScript::Parse(text, "script.txt"));
  }
  // Clicks heard in the last frame (and since it).
  int Clicks() {
    int n = 0;
    const nlohmann::json t = Trace();
    for (const auto& s : t["audio"]["played"]) n += s == "guiClick";
    return n;
  }
  float timeScale() const { return engine->time().timeScale; }

  engine::PreferenceStore store;
  std::unique_ptr<engine::Engine> engine;
  KeyPresser* keys = nullptr;
  engine::FakeDevice* device = nullptr;
};

}  // namespace apptest
