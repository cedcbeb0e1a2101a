// The one component that lives for the whole run, on the root entity "App
// Manager" that the start-up makes and every scene after it finds by that name.
// It alone sets the time scale (running, frozen, sliding to a stop), loads the
// menu and game scenes, carries the plane catalogue, the world's material
// manager and the ads manager (and starts the rewarded-video service through
// it) and sends the game to the background when the player leaves the main
// menu with the back key.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Engine;
class Registry;
}  // namespace engine

namespace game {

class AdsManager;
class MaterialManager;
class PlaneDefinitions;

class AppManager : public engine::Component {
 public:
  enum class AppState { gameRunning = 0, gamePaused = 1 };

  static constexpr const char* entityName = "App Manager";
  static constexpr const char* templateName = "app_manager";
  static constexpr const char* menuSceneName = "menu";
  static constexpr const char* gameSceneName = "game";
  // The slowdown's step: a share of the way to 0 per unscaled second.
  static constexpr float slowdownRate = 2.0f;
  // At or below this the slowdown stops the game.
  static constexpr float slowdownFreezeBelow = 0.1f;

  AppState appState = AppState::gameRunning;  // gamePaused exactly while the time scale is frozen
  engine::Handle<PlaneDefinitions> planeDefinitions;  // the catalogue; on this entity, so it persists with it
  engine::Handle<MaterialManager> materialManager;  // the world's bend: curved in the game, flat in the menu
  engine::Handle<AdsManager> adsManager;  // the rewarded-video service; on this entity, so it starts once per run
  static inline float defaultTimeScale = 1;  // what the platform ran at when the start-up began
  static inline std::string previousSceneName;  // active when the last scene load was asked for

  static void Register(engine::Registry& r);
  // The AppManager of the entity named "App Manager", or null.
  static AppManager* Find(engine::Engine& engine);
  // "" when exactly one AppManager exists among the live and the staged
  // entities, on a root named "App Manager", as a scene that relies on it
  // needs; else what is wrong.
  static std::string CheckSingle(const engine::Engine& engine);

  void OnCreate() override;
  void OnStart() override;

  void FreezeTimescale();
  void SetDefaultTimescale();
  void SlowdownTimescale();
  void LoadMenuScene();
  void LoadGameScene();
  void Exit();

  bool slowingDown() const;
  // Screen captures made in this run, across scene loads (for the trace).
  void NoteScreenshot() { ++screenshotsTaken_; }
  int screenshotsTaken() const { return screenshotsTaken_; }

 private:
  engine::Routine SlowdownCoroutine();
  void StopSlowdown();
  void LoadScene(const char* name);
  void WriteTrace(void* json) const;

  // Kept so that whatever sets the time scale ends a slowdown still running:
  // a tutorial closed before the game stopped must not freeze it afterwards.
  engine::RoutineHandle slowdownRoutine_;
  int screenshotsTaken_ = 0;
};

}  // namespace game
