/*
 * Holds the time scale, the paused state and the scene changes in one entity that persists across
 * scene loads. Freezing, restoring, slowing down and loading each stop a running slowdown first,
 * since that routine also writes the time scale and appState. Other code reaches the manager by
 * entity name through Find, and CheckSingle verifies that this lookup can work. WriteTrace reports
 * the state without changing it.
 */
#include "game/app/AppManager.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/platform/Device.h"
#include "game/app/AdsManager.h"
#include "game/app/Debug.h"
#include "game/app/Init.h"
#include "game/app/ScreenFader.h"
#include "game/app/ServicesTrace.h"
#include "game/progress/PlaneDefinitions.h"
#include "game/world/MaterialManager.h"

namespace game {

void AppManager::Register(engine::Registry& r) {
  r.RegisterEnum<AppState>("AppManager.AppState",
                           {{"gameRunning", AppState::gameRunning}, {"gamePaused", AppState::gamePaused}});
  r.Register<AppManager>("AppManager")
      .Field("planeDefinitions", &AppManager::planeDefinitions)
      .Field("materialManager", &AppManager::materialManager)
      .Field("adsManager", &AppManager::adsManager)
      .Operation("FreezeTimescale", &AppManager::FreezeTimescale)
      .Operation("SetDefaultTimescale", &AppManager::SetDefaultTimescale)
      .Operation("SlowdownTimescale", &AppManager::SlowdownTimescale)
      .Operation("LoadMenuScene", &AppManager::LoadMenuScene)
      .Operation("LoadGameScene", &AppManager::LoadGameScene)
      .Operation("Exit", &AppManager::Exit)
      .Validate([](AppManager& m) -> std::string {
        if (!m.planeDefinitions) return "planeDefinitions must name the plane catalogue (a PlaneDefinitions on its entity)";
        // OnCreate marks just this entity as persistent, which does not cover a catalogue placed
        // on another one.
        if (&m.planeDefinitions.Get()->entity() != &m.entity())
          return "planeDefinitions must be on the App Manager's own entity, so that it persists with it";
        // This reference and adsManager may be left empty; only one that is set has to share the
        // entity.
        if (m.materialManager && &m.materialManager.Get()->entity() != &m.entity())
          return "materialManager must be on the App Manager's own entity, so that both scenes reach it";
        if (m.adsManager && &m.adsManager.Get()->entity() != &m.entity())
          return "adsManager must be on the App Manager's own entity, so that the service starts once per run";
        return "";
      });
}

AppManager* AppManager::Find(engine::Engine& engine) {
  engine::Entity* e = engine.Find(entityName);
  // Null both when no entity has the name and when the one found carries no AppManager.
  return e ? e->GetComponent<AppManager>() : nullptr;
}

// Gives an empty text when one entity carries an AppManager, is a root and has the expected name;
// otherwise the first condition that fails.
std::string AppManager::CheckSingle(const engine::Engine& engine) {
  int count = 0;
  const engine::Entity* found = nullptr;
  for (const auto& e : engine.entities())
    if (e && e->GetComponent<AppManager>()) {
      ++count;
      found = e.get();
    }
  if (count == 0)
    return std::string("needs the \"") + entityName + "\" made at start-up (run from the scene \"init\", or give " +
           "--scene menu or --scene game)";
  if (count > 1) return "finds " + std::to_string(count) + " App Managers; the start-up makes the only one";
  // Scenes find it by name, and only a root survives a scene load.
  if (found->name != entityName)
    return std::string("finds the AppManager on \"") + found->name + "\"; its entity must be named \"" + entityName +
           "\"";
  if (found->parent()) return std::string("finds \"") + entityName + "\" below another entity; it must be a root";
  return "";
}

void AppManager::OnCreate() {
  entity().persistent = true;
  engine().AddTraceSection("app", [this](void* json) { WriteTrace(json); }, this);
  InstallServicesTrace(*this);
}

void AppManager::OnStart() {
  engine().SetTimeScale(defaultTimeScale);
  if (AdsManager* ads = adsManager.Get()) ads->InitAds();
}

void AppManager::FreezeTimescale() {
  StopSlowdown();
  engine().SetTimeScale(0);
  appState = AppState::gamePaused;
}

void AppManager::SetDefaultTimescale() {
  // Without this a running slowdown would pull the restored scale down again and end by marking
  // the game paused.
  StopSlowdown();
  engine().SetTimeScale(defaultTimeScale);
  appState = AppState::gameRunning;
}

void AppManager::SlowdownTimescale() {
  // Two slowdowns at once would both shrink the scale in each frame, so the earlier one ends here.
  StopSlowdown();
  // appState stays as it is during the slowdown and becomes gamePaused only when the scale is set
  // to 0.
  slowdownRoutine_ = StartRoutine(SlowdownCoroutine());
}

bool AppManager::slowingDown() const { return engine().routines().IsRunning(slowdownRoutine_); }

// Also called when no slowdown was ever started, so StopRoutine has to accept an idle handle.
void AppManager::StopSlowdown() { StopRoutine(slowdownRoutine_); }

engine::Routine AppManager::SlowdownCoroutine() {
  for (bool first = true;; first = false) {
    // Shrinking by a fraction only creeps towards 0, so at the threshold the scale is set to 0
    // outright. The first pass skips the test, and a slowdown that begins below the threshold
    // still takes one step.
    if (!first && engine().time().timeScale <= slowdownFreezeBelow) {
      engine().SetTimeScale(0);
      appState = AppState::gamePaused;
      co_return;
    }
    // Uses unscaled time, because a scaled frame time would shrink along with the scale and stall
    // the slowdown. The cap at 1 keeps a long frame from overshooting: a rate of 5 and a frame of
    // 0.3 s would give 1.5 and turn a scale of 1 into -0.5.
    const float f = std::min(slowdownRate * engine().time().unscaledDeltaTime, 1.0f);
    const float scale = engine().time().timeScale;
    // Takes the fraction f off what is left: with a rate of 5 and frames of 0.02 s, f is 0.1 and
    // the scale goes from 1 to 0.9, then 0.81.
    engine().SetTimeScale(scale + (0.0f - scale) * f);
    co_await engine::NextFrame();
  }
}

void AppManager::LoadMenuScene() { LoadScene(menuSceneName); }

void AppManager::LoadGameScene() { LoadScene(gameSceneName); }

void AppManager::LoadScene(const char* name) {
  // A scene never starts frozen, nor paused in name only.
  StopSlowdown();
  // This entity outlives the load, so a paused scale and state would otherwise carry over into the
  // next scene.
  engine().SetTimeScale(defaultTimeScale);
  appState = AppState::gameRunning;
  // Read before the load is requested, while the engine still names the scene being left.
  previousSceneName = engine().sceneName();
  engine().LoadScene(name);
}

void AppManager::Exit() {
  engine::Device* device = engine().GetSubsystem<engine::Device>();
  if (!device) return;
  // A refusal is passed to the log as an exception object, not thrown from here.
  if (!device->SendToBackground())
    Debug::LogException(std::runtime_error("the platform could not send the game to the background"));
}

void AppManager::WriteTrace(void* out) const {
  // The caller must pass a json object; the cast from the void pointer is not checked.
  nlohmann::json& j = *static_cast<nlohmann::json*>(out);
  j["state"] = appState == AppState::gamePaused ? "gamePaused" : "gameRunning";
  j["timeScale"] = engine().time().timeScale;
  bool fading = false;
  for (const auto& e : engine().entities()) {
    // Faders on entities that are inactive, themselves or through a parent, do not count; one
    // active fade is enough to report true.
    if (!e || !e->activeInHierarchy()) continue;
    if (const Init* init = e->GetComponent<Init>()) fading |= init->fading();
    if (const ScreenFader* fader = e->GetComponent<ScreenFader>()) fading |= fader->fading();
  }
  j["fading"] = fading;
  const engine::SceneLoadOperation* load = engine().pendingLoad();
  // Null when no load is pending, which tells that case apart from a load at progress 0.
  j["loadProgress"] = load ? nlohmann::json(load->progress) : nlohmann::json(nullptr);
}

}  // namespace game
