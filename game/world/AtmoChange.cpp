/*
 * Blends the camera's background and the fog from the colours they show now to a target, one step
 * a frame. The duel's start aims at duelColor. The level looks go through TakeLevelLook first,
 * which finds the entry for Game::level, switches the rain and stores the desired colours, to be
 * faded to or set at once. The routine and its callers share t and the initial and desired
 * colours, so a running fade is stopped before another begins.
 */
#include "game/world/AtmoChange.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/app/Debug.h"
#include "game/app/SceneManagerGame.h"
#include "game/progress/Game.h"
#include "game/progress/GameManager.h"
#include "game/progress/LevelDefinitions.h"

namespace game {

namespace {

std::string CheckAtmo(AtmoChange& a) {
  // Written as a negated test so that NaN is refused as well. With a speed of 0, t would stay at 0
  // and the fade would never end.
  if (!(a.transitionSpeed > 0)) return "transitionSpeed must be > 0";
  // Every level the table has may be reached after a boss.
  size_t levels = Game::highestLevelAvailable;
  if (const GameManager* gm = a.gameManager.Get())
    if (const LevelDefinitions* defs = gm->levelDefinitions.Get()) levels = std::max(levels, defs->levels.size());
  if (a.levelAtmo.size() < levels)
    return "levelAtmo must hold an entry for each of the " + std::to_string(levels) + " levels, has " +
           std::to_string(a.levelAtmo.size());
  return "";
}

glm::vec4 FromColor32(const glm::u8vec4& c) { return glm::vec4(c) / 255.0f; }

}  // namespace

void AtmoChange::Register(engine::Registry& r) {
  r.Register<AtmoChange>("AtmoChange")
      .Field("gameManager", &AtmoChange::gameManager)
      .Field("transitionSpeed", &AtmoChange::transitionSpeed)
      .Field("levelAtmo", &AtmoChange::levelAtmo)
      .Field("duelColor", &AtmoChange::duelColor)
      .Field("rainSystem", &AtmoChange::rainSystem)
      .Operation("EnteredDuel", &AtmoChange::EnteredDuel)
      .Operation("FinishedDuel", &AtmoChange::FinishedDuel)
      .Validate(CheckAtmo);
}

glm::u8vec4 AtmoChange::ToColor32(const glm::vec4& color) {
  // The clamp comes before the casts because converting a float outside a byte's range is
  // undefined. A channel of 0.5 gives 127.5 and is stored as 127.
  const glm::vec4 c = glm::clamp(color, 0.0f, 1.0f) * 255.0f;
  return glm::u8vec4(static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b),
                     static_cast<uint8_t>(c.a));
}

void AtmoChange::EnteredDuel() {
  // Two fades at once would both advance t and write the same colours in turn.
  StopAllRoutines();
  StartRoutine(FadeCoroutine(duelColor, duelColor));
}

bool AtmoChange::TakeLevelLook() {
  // Levels count from 1, so level 3 reads entry 2. Level 0 gives -1, which must be caught while
  // the index is still signed, before the cast to size_t.
  const int index = Game::level - 1;
  if (index < 0 || index >= static_cast<int>(levelAtmo.size())) {
    // A scene made without the level's look keeps the one it has.
    if (!missingLevelReported_)
      Debug::LogWarning("AtmoChange has no levelAtmo entry for level " + std::to_string(Game::level), &entity());
    missingLevelReported_ = true;
    return false;
  }
  const LevelAtmo& atmo = levelAtmo[static_cast<size_t>(index)];
  // The rain switches at once, before any fade; only the colours change gradually.
  if (engine::Entity* rain = rainSystem.Get()) rain->SetActive(atmo.rain);
  StopAllRoutines();
  desiredCameraBgColor = atmo.levelAtmoColor;
  desiredFogColor = atmo.levelAtmoColor;
  return true;
}

void AtmoChange::FinishedDuel() {
  if (TakeLevelLook()) StartRoutine(FadeCoroutine(desiredCameraBgColor, desiredFogColor));
}

void AtmoChange::ShowLevelLookAtOnce() {
  if (!TakeLevelLook()) return;
  t = 1;
  SetCameraBgColor(ToColor32(desiredCameraBgColor));
  SetFogColor(ToColor32(desiredFogColor));
}

// Reads the colours on show, so a fade that cuts off another goes on from the mixed colour without
// a jump. If the camera or the renderer is absent, its earlier start colour stays.
void AtmoChange::RecordInitialColors() {
  if (const engine::Camera* cam = GameCamera()) initialCameraBgColor = cam->backgroundColor;
  if (const engine::Renderer* r = engine().GetSubsystem<engine::Renderer>()) initialFogColor = r->settings.fogColor;
}

engine::Routine AtmoChange::FadeCoroutine(glm::vec4 toCameraBg, glm::vec4 toFog) {
  RecordInitialColors();
  t = 0;
  // At a transitionSpeed of 0.5 and frames of 0.1 s, t grows by 0.05 a frame and the fade takes
  // about 2 s. The last step can carry t to 1 or beyond without drawing it, so the exact targets
  // are set after the loop.
  while (t < 1) {
    SetCameraBgColor(ToColor32(glm::mix(initialCameraBgColor, toCameraBg, t)));
    SetFogColor(ToColor32(glm::mix(initialFogColor, toFog, t)));
    co_await engine::NextFrame();
    t += transitionSpeed * engine().time().deltaTime;
  }
  SetCameraBgColor(ToColor32(toCameraBg));
  SetFogColor(ToColor32(toFog));
}

engine::Camera* AtmoChange::GameCamera() const {
  const GameManager* gm = gameManager.Get();
  const SceneManagerGame* scene = gm ? gm->sceneManagerGame.Get() : nullptr;
  return scene ? scene->mainCamera.Get() : nullptr;
}

void AtmoChange::SetCameraBgColor(const glm::u8vec4& color) {
  if (engine::Camera* cam = GameCamera()) cam->backgroundColor = FromColor32(color);
}

void AtmoChange::SetFogColor(const glm::u8vec4& color) {
  if (engine::Renderer* r = engine().GetSubsystem<engine::Renderer>()) r->settings.fogColor = FromColor32(color);
}

}  // namespace game
