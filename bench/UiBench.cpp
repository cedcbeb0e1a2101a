// Cost of the interface in a frame of play: a HUD-like canvas with 24 marks, a
// pie countdown, 10 texts (Chinese and rich text) and 3 looping animators on real
// time, laid out, animated and turned into the draw list every frame. Counts heap
// allocations per frame once the glyph atlas holds every glyph.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/Allocations.h"
#include "engine/anim/Animator.h"
#include "engine/anim/RegisterAnim.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UiSystem.h"

namespace {

struct Hud {
  std::unique_ptr<engine::Engine> engine;
  engine::UiSystem* ui = nullptr;
  engine::UIText* countdown = nullptr;

  Hud() {
    engine::EngineConfig c;
    c.assetDirs = {WINGOVER_GENERATED_ASSETS_DIR, WINGOVER_ASSETS_DIR};
    engine = std::make_unique<engine::Engine>(c);
    ui = engine::RegisterUi(*engine);
    engine::RegisterAnim(*engine);
    engine::Entity* root = engine->CreateEntity("Canvas");
    root->AddComponent<engine::Canvas>();
    auto element = [&](const char* name, engine::Entity* parent, glm::vec2 pos, glm::vec2 size) {
      engine::Entity* e = engine->CreateEntity(name, parent);
      auto* rt = e->AddComponent<engine::RectTransform>();
      rt->SetSizeDelta(size);
      rt->SetAnchoredPosition(pos);
      return e;
    };
    auto pulse = engine->assets().Get<engine::AnimationClip>("ui_pulse");
    for (int row = 0; row < 3; ++row) {
      engine::Entity* bar = element("Row", root, {0, 300.0f - row * 60}, {900, 50});
      bar->AddComponent<engine::UIImage>()->color = {0, 0, 0, 0.3f};
      auto* anim = bar->AddComponent<engine::Animator>();
      anim->states.push_back({"Pulse", {"ui_pulse", pulse}, 1, ""});
      anim->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
      anim->Play("Pulse");
      for (int k = 0; k < 8; ++k) element("Mark", bar, {-400.0f + k * 60, 0}, {40, 40})->AddComponent<engine::UIImage>();
    }
    auto* pie = element("Pie", root, {0, 0}, {200, 200})->AddComponent<engine::UIImage>();
    pie->type = engine::UIImageType::Filled;
    pie->fillAmount = 0.6f;
    const char* texts[] = {"暂停", "游戏结束", "继续", "返回主页", "<size=36><COLOR=#FFCC00FF>12</COLOR></size>  HITS",
                           "达到关卡 <color=red>3</color> 解锁", "+ + +", "LEVEL 4", "SHOT-DOWN(S) IN 6TH LEVEL"};
    int i = 0;
    for (const char* t : texts) {
      auto* text = element("Text", root, {0, -100.0f - 40 * i++}, {600, 40})->AddComponent<engine::UIText>();
      text->SetText(t);
    }
    countdown = element("Countdown", root, {300, 0}, {100, 100})->AddComponent<engine::UIText>();
    countdown->fontSize = 64;
    countdown->SetText("5");
    engine->RunFrames(3);  // the atlas now holds every glyph
  }
};

void BM_UiFrame(benchmark::State& state) {
  Hud hud;
  uint64_t frames = 0;
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    hud.engine->Frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames ? frames : 1);
  state.counters["quads"] = static_cast<double>(hud.ui->drawList().quads().size());
}
BENCHMARK(BM_UiFrame);

// A text that changes every frame (a countdown written each frame) is laid out again each time.
void BM_UiTextChangesEveryFrame(benchmark::State& state) {
  Hud hud;
  const std::string digits[] = {"5", "4", "3", "2", "1"};
  uint64_t frames = 0;
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    hud.countdown->SetText(digits[frames % 5]);
    hud.engine->Frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_UiTextChangesEveryFrame);

}  // namespace
