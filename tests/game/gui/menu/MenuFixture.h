// The menu scene as the game runs it (the App Manager made first, the store
// read), with a catalogue of our choosing, touches and keys fed between frames
// like a player's, and the sounds each frame started read from the trace.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Template.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/app/SceneManagerMenu.h"
#include "game/gui/menu/GUIMenu.h"
#include "game/gui/menu/SelectPlanePanel.h"
#include "game/progress/PlaneDefinitions.h"
#include "game/sound/SoundAmbience.h"
#include "game/sound/SoundManager.h"
#include "tests/game/app/AppFixture.h"

namespace menutest {

// Feeds touches between frames: each queued step is one frame's worth.
class Toucher : public engine::Subsystem {
 public:
  struct Step {
    engine::TouchPhase phase;
    glm::vec2 position;  // 0..1 of the screen, y from the bottom
  };
  explicit Toucher(engine::Input& input) : input_(input) {}
  void Queue(engine::TouchPhase phase, glm::vec2 position) { steps_.push_back({phase, position}); }
  bool idle() const { return steps_.empty(); }
  void OnPollInput(engine::Engine& e) override {
    if (steps_.empty()) return;
    const Step s = steps_.front();
    steps_.pop_front();
    glm::vec2 size(1280, 720);
    if (const auto* screen = e.GetSubsystem<engine::Screen>())
      size = glm::vec2(static_cast<float>(screen->width()), static_cast<float>(screen->height()));
    input_.FeedTouch(0, s.phase, s.position * size, 1);
  }

 private:
  engine::Input& input_;
  std::deque<Step> steps_;
};

// One plane of a test catalogue.
struct FakePlane {
  const char* templateName;
  const char* readableName;
  bool isPublic;
  int unlockLevel;
  int price;
};

class MenuFixture : public apptest::AppFixture {
 protected:
  // The carousel's row, on the menu's screen.
  static constexpr float carouselY = 0.583f;

  void SetUp() override {
    AppFixture::SetUp();
    game::SoundManager::gameSound = true;
    game::SoundAmbience::gameAmbience = true;
    toucher = engine->AddSubsystem(std::make_unique<Toucher>(*engine->GetSubsystem<engine::Input>()));
  }

  // The menu over the stored state; with `planes`, the App Manager carries
  // that catalogue instead of the game's. Returns once the carousel runs.
  void StartMenu(const std::vector<FakePlane>& planes = {}) {
    engine::Entity* app = engine->Instantiate(game::AppManager::templateName);
    app->name = game::AppManager::entityName;
    if (!planes.empty()) {
      auto& catalogue = app->GetComponent<game::PlaneDefinitions>()->planes;
      catalogue.clear();
      for (const FakePlane& f : planes) {
        game::Plane p;
        p.readableName = f.readableName;
        p.model.name = f.templateName;
        p.model.ptr = engine->assets().Get<engine::Template>(f.templateName);
        p.publicInPlaneSelectPanel = f.isPublic;
        p.unlockPurchaseOnLevel = f.unlockLevel;
        p.purchasePrice = f.price;
        catalogue.push_back(p);
      }
    }
    game::Game::Init();
    engine->LoadSceneNow(game::AppManager::menuSceneName);
    RunUntil([&] { return panel().lastCenteredCellIndex != -1 && panel().OnGuiCounter >= 4; });
  }

  game::GUIMenu& gui() { return *engine->FindComponent<game::GUIMenu>(); }
  game::SceneManagerMenu& manager() { return *engine->FindComponent<game::SceneManagerMenu>(); }
  game::SelectPlanePanel& panel() { return *gui().selectPlanePanel(); }
  nlohmann::json Menu() { return Trace()["menu"]; }
  std::vector<std::string> Played() {
    std::vector<std::string> out;
    const nlohmann::json t = Trace();
    for (const auto& s : t["audio"]["played"]) out.push_back(s.get<std::string>());
    return out;
  }
  // Runs frames, counting how often each sound started.
  int CountPlayed(const std::string& sound, int frames) {
    int n = 0;
    for (int i = 0; i < frames; ++i) {
      engine->Frame();
      for (const std::string& s : Played()) n += s == sound;
    }
    return n;
  }
  engine::Entity* Find(const std::string& name) {
    for (const auto& e : engine->entities())
      if (e && e->name == name) return e.get();
    return nullptr;
  }
  // Presses at `from`, moves by `step` (screen fractions) a frame for `frames`
  // frames, and lets go; then the frames run out.
  void Drag(glm::vec2 from, glm::vec2 step, int frames) {
    toucher->Queue(engine::TouchPhase::Began, from);
    for (int i = 1; i <= frames; ++i) toucher->Queue(engine::TouchPhase::Moved, from + step * static_cast<float>(i));
    toucher->Queue(engine::TouchPhase::Ended, from + step * static_cast<float>(frames));
    while (!toucher->idle()) engine->Frame();
  }
  void Tap(glm::vec2 at) {
    toucher->Queue(engine::TouchPhase::Began, at);
    toucher->Queue(engine::TouchPhase::Ended, at);
    while (!toucher->idle()) engine->Frame();
  }
  // Frames until the carousel has come to rest on a cell (at most `limit`).
  void Settle(int limit = 600) {
    RunUntil([&] {
      const float target = -panel().cellWidth * static_cast<float>(panel().centeredCellIndex);
      return std::abs(panel().content->anchoredPosition().x - target) < 0.5f;
    }, limit);
  }

  Toucher* toucher = nullptr;
};

}  // namespace menutest
