// The in-game interface's frames on the null renderer: the HUD slid in and
// refreshed as often as it lets itself be, four direction indicators
// following opponents that circle the player, a life ghost always animating
// and the respawn countdown always playing. It counts the heap allocations
// per frame of the whole scene (meant to be none) and the time of a frame.
#include <cmath>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "app/EngineSetup.h"
#include "bench/Allocations.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/PreferenceStore.h"
#include "game/RegisterGame.h"
#include "game/ai/AIPlane.h"
#include "game/gui/game/DirectionIndicator.h"
#include "game/gui/game/DirectionIndicatorSystem.h"
#include "game/gui/game/HUD.h"
#include "game/gui/game/LifeIndicator.h"
#include "game/gui/game/LifeIndicatorGhost.h"
#include "game/gui/game/RespawnCountdown.h"
#include "game/progress/Game.h"

namespace {

// Builds the JSON for n sibling marks, each with a ghost child, as a comma-separated run without
// brackets, so the caller can set it inside a children array or put more entities after it. The
// references to the marks and their ghosts go out through items and ghosts in the same order. Both
// must come in empty, since the separator depends on k alone and not on what the strings already
// hold.
std::string Marks(const std::string& prefix, int n, const std::string& ghostType, std::string& items,
                  std::string& ghosts) {
  std::string out;
  for (int k = 0; k < n; ++k) {
    const std::string id = prefix + std::to_string(k);
    // The std::string in the middle is needed because two plain character literals cannot be
    // joined with +. The first mark gets the disc and the others the ring, and the last but one is
    // tinted: k = 4 of six, k = 3 of five.
    out += (k ? ", " : "") + std::string(R"({ "id": ")") + id + R"(", "name": "Mark", "components": [
        { "type": "RectTransform", "anchoredPosition": [)" + std::to_string(k * 40) + R"(, 0], "sizeDelta": [30, 30] },
        { "type": "UIImage", "sprite": "uisprite:)" + (k == 0 ? "mark_disc" : "mark_ring") + R"(",
          "color": ")" + (k == n - 2 ? "#FF7043FF" : "#FFFFFFFF") + R"(" } ],
      "children": [ { "id": ")" + id + R"(g", "name": "Ghost", "scale": [2, 2, 1], "components": [
        { "type": "UIImage", "sprite": "uisprite:mark_disc" }, { "type": ")" + ghostType + R"(" } ] } ] })";
    // A reference has the form "#id/Component", so prefix lv and k = 0 give "#lv0/UIImage" here
    // and "#lv0g/LevelIndicatorGhost" for the ghost. The ids must match those written into the
    // entity above.
    items += (k ? ", " : "") + std::string("\"#") + id + "/UIImage\"";
    ghosts += (k ? ", " : "") + std::string("\"#") + id + "g/" + ghostType + "\"";
  }
  return out;
}

// Puts the whole scene together as one JSON text. The parts that repeat are made first, because
// their references are needed in the text before the entities they point to.
std::string Scene() {
  std::string levelItems, levelGhosts, lifeItems, lifeGhosts;
  // The calls fill the reference lists as a side effect, so both must run before the return
  // expression reads those lists.
  const std::string levelMarks = Marks("lv", 6, "LevelIndicatorGhost", levelItems, levelGhosts);
  const std::string lifeMarks = Marks("lf", 5, "LifeIndicatorGhost", lifeItems, lifeGhosts);
  std::string indicators, refs, opponents;
  for (int k = 0; k < 4; ++k) {
    const std::string n = std::to_string(k);
    // Builds the dirIndicator list in the same order as the indicators themselves; the ids ind0 to
    // ind3 tie the two together.
    refs += (k ? ", " : "") + std::string("\"#ind") + n + "/DirectionIndicator\"";
    // The indicator points to its own two children by id, so the same n has to appear in the
    // reference and in the child, or one indicator would drive another's arrow.
    indicators += (k ? ", " : "") + std::string(R"({ "id": "ind)") + n + R"(", "name": "Indicator", "components": [
        { "type": "DirectionIndicator", "arrowAnimator": "#arrow)" + n + R"(/Animator", "rangefinderRenderer": "#range)" +
                  n + R"(/SpriteRenderer" } ],
      "children": [ { "id": "arrow)" + n + R"(", "name": "Arrow", "position": [0, 0, -22], "components": [
          { "type": "MeshRenderer", "mesh": "mesh:indicator_arrow" },
          { "type": "Animator", "states": [
            { "name": "DirectionIndicatorArrowActivate", "clip": "anim:indicator_arrow_activate" },
            { "name": "DirectionIndicatorArrowDeactivate", "clip": "anim:indicator_arrow_deactivate" },
            { "name": "DirectionIndicatorArrowDeactivateInstant", "clip": "anim:indicator_arrow_deactivate_instant" },
            { "name": "DirectionIndicatorArrowShow", "clip": "anim:indicator_arrow_show" },
            { "name": "DirectionIndicatorArrowHide", "clip": "anim:indicator_arrow_hide" } ] } ] },
        { "id": "range)" + n + R"(", "name": "Rangefinder", "position": [0, 0, -27], "components": [
          { "type": "SpriteRenderer", "billboard": true } ] } ] })";
    // Every opponent starts with a comma, the first one too, because this text is appended after
    // the Canvas entity in the same array. The benchmark finds these entities by the name Opponent
    // and moves the Locator child. Only k = 0 is a boss.
    opponents += std::string(R"(, { "name": "Opponent", "components": [ { "type": "AIPlane",
        "aiPlaneInstance": ")") + (k == 0 ? "bossAIPlane" : "enemyAIPlane") + R"(", "locator": "#loc)" + n + R"(" } ],
      "children": [ { "id": "loc)" + n + R"(", "name": "Locator" } ] })";
  }
  return R"({ "entities": [
    { "id": "gm", "name": "Game Manager", "components": [ { "type": "GameManager", "hud": "#hud/HUD" } ] },
    { "id": "locator", "name": "Player Locator", "components": [ { "type": "PlayerLocator" } ], "children": [
      { "name": "Direction Indicators", "components": [ { "type": "DirectionIndicatorSystem",
        "playerLocator": "#locator/PlayerLocator", "hideIfOpponentCloserThan": 60, "maxRangeFinderScale": 3,
        "dirIndicator": [)" + refs + R"(] } ], "children": [)" + indicators + R"(] } ] },
    { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "id": "hud", "name": "HUD", "components": [
        { "type": "Animator", "updateMode": "UnscaledTime", "states": [
          { "name": "HUDSlideIn", "clip": "anim:hud_slide_in" }, { "name": "HUDSlideOut", "clip": "anim:hud_slide_out" },
          { "name": "HUDShowImmediate", "clip": "anim:hud_show_immediate" },
          { "name": "HUDHideImmediate", "clip": "anim:hud_hide_immediate" } ] },
        { "type": "HUD", "gameManager": "#gm/GameManager", "updateFrequency": 0,
          "levelIndicator": "#level/LevelIndicator", "lifeIndicator": "#lives/LifeIndicator",
          "levelProgressIndicator": "#boss/LevelProgressIndicator" } ],
        "children": [ { "name": "Bar", "components": [ { "type": "RectTransform" } ], "children": [
          { "id": "level", "name": "Level", "components": [ { "type": "LevelIndicator", "levelIndicatorItem": [)" +
         levelItems + R"(], "levelIndicatorGhost": [)" + levelGhosts + R"(], "levelIndicatorTextExtension": "#plus/UIText" } ],
            "children": [)" + levelMarks + R"(, { "id": "plus", "name": "Plus", "components": [ { "type": "UIText" } ] } ] },
          { "id": "lives", "name": "Lives", "components": [ { "type": "LifeIndicator", "lifeIndicatorItem": [)" +
         lifeItems + R"(], "lifeIndicatorGhost": [)" + lifeGhosts + R"(] } ], "children": [)" + lifeMarks + R"(] },
          { "id": "boss", "name": "Boss", "components": [ { "type": "RectTransform", "sizeDelta": [400, 20] },
              { "type": "Animator", "updateMode": "UnscaledTime", "states": [
                { "name": "LevelProgressSlideIn", "clip": "anim:level_progress_slide_in" },
                { "name": "LevelProgressSlideOut", "clip": "anim:level_progress_slide_out" } ] },
              { "type": "LevelProgressIndicator", "animator": "#boss/Animator", "progressBar": "#fill" } ],
            "children": [ { "name": "Frame", "components": [ { "type": "RectTransform" } ] },
                          { "id": "fill", "name": "Fill", "components": [ { "type": "UIImage" } ] } ] } ] } ] },
      { "id": "respawn", "name": "Respawn", "components": [
        { "type": "Animator", "updateMode": "UnscaledTime", "states": [
          { "name": "RespawnCountdownShow", "clip": "anim:respawn_countdown_show" },
          { "name": "RespawnCountdownShowPieOnly", "clip": "anim:ui_pie_countdown" } ] },
        { "type": "RespawnCountdown" } ],
        "children": [ { "name": "Pie", "components": [ { "type": "UIImage", "imageType": "Filled" } ] },
                      { "name": "Label", "components": [ { "type": "UIText", "text": "准备" } ] } ] } ] })" +
         opponents + "] }";
}

// Each call builds its own engine and scene, so a rerun by the benchmark library with another
// iteration count starts from the same state.
void BM_InterfaceFrame(benchmark::State& state) {
  engine::PreferenceStore prefs;
  game::SetPreferenceStore(&prefs);
  engine::EngineConfig config;
  config.assetDirs = {WINGOVER_GENERATED_ASSETS_DIR, WINGOVER_ASSETS_DIR};
  auto engine = std::make_unique<engine::Engine>(config);
  app::InstallEngineLayers(*engine, app::EngineSetup{});
  // The component types must be registered before the scene text is built, as the text names them
  // by string.
  game::RegisterComponents(engine->registry());
  for (engine::Entity* r : engine::SceneLoader::BuildSceneFromText(*engine, Scene(), "gui_bench.json"))
    engine->Adopt(r);
  game::Game::InitNewGameValues();
  // Set after the new game values, so that the reset cannot undo it.
  game::Game::playerAlive = true;
  engine->Frame();
  game::HUD* hud = engine->FindComponent<game::HUD>();
  auto* system = engine->FindComponent<game::DirectionIndicatorSystem>();
  auto* countdown = engine->FindComponent<game::RespawnCountdown>();
  std::vector<game::AIPlane*> opponents;
  for (const auto& e : engine->entities())
    if (e && e->name == "Opponent") opponents.push_back(e->GetComponent<game::AIPlane>());
  // Four is the number of opponents that Scene() writes; the two must change together.
  if (!hud || !system || !countdown || opponents.size() != 4) {
    state.SkipWithError("the interface scene is incomplete");
    return;
  }
  // The opponents are signed in by hand here, which gives the indicators something to follow.
  for (game::AIPlane* o : opponents) system->NewAIPlaneSignIn(*o);
  hud->SlideIn();
  game::LifeIndicatorGhost* ghost = hud->lifeIndicator->lifeIndicatorGhost[2].Get();
  uint64_t frames = 0, following = 0;
  // Some frames first, so that caches and pools have their size.
  auto step = [&] {
    // Time comes from the frame count and not from a clock, so the opponents take the same path in
    // every run.
    const float t = static_cast<float>(frames) / 60.0f;
    for (size_t k = 0; k < opponents.size(); ++k) {
      // The opponents start about a quarter turn apart and go round at half a radian a second, one
      // circle in some 12.6 s.
      const float a = t * 0.5f + static_cast<float>(k) * 1.57f;
      // The distance swings between 40 and 340: at t = 0 it is 190 for k = 0 and about 316 for k =
      // 1. It drops below the scene's hideIfOpponentCloserThan of 60 for about a sixth of each
      // swing, so hiding and showing are measured too.
      const float r = 40.0f + 150.0f * (1 + std::sin(t + static_cast<float>(k)));
      opponents[k]->locator->transform().SetPosition({r * std::cos(a), 0, r * std::sin(a)});
    }
    // True at frame 0 as well, so both animations start with the first step and restart every two
    // seconds.
    if (frames % 120 == 0) {
      ghost->VisualizeLifeLost();
      countdown->BeginCountdownAnimation();
    }
    // Lives are 2 for frames 0 to 239, 3 for 240 to 479, then 2 again, so the value the HUD is
    // refreshed with keeps changing.
    game::Game::lives = 2 + static_cast<int>(frames / 240 % 2);
    hud->UpdateHUD();
    engine->Frame();
    ++frames;
  };
  // Ten seconds of play take in five restarts of the ghost and countdown and both values of lives
  // before counting begins.
  for (int i = 0; i < 600; ++i) step();
  const uint64_t before = bench::AllocationCount();
  // The frame number runs on from the warm-up so that the motion does not jump; this mark lets the
  // averages leave those 600 frames out.
  const uint64_t counted = frames;
  for (auto _ : state) {
    step();
    // Added up per frame and divided below, which gives the mean number of indicators shown.
    following += static_cast<uint64_t>(system->ShownCount());
  }
  const double n = static_cast<double>(frames - counted);
  state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) / n;
  state.counters["indicators_shown"] = static_cast<double>(following) / n;
  // The engine is destroyed while the preference store is still set, and the pointer is cleared
  // before the local store goes out of scope.
  engine.reset();
  game::SetPreferenceStore(nullptr);
}
BENCHMARK(BM_InterfaceFrame)->MinTime(1.0);

}  // namespace
