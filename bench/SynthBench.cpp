// How long the build's sound render takes: every shipped recipe, rendered as
// wingover_synth does it (parse, render, 16-bit), on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/synth/Recipe.h"
#include "tools/synth/Synth.h"

namespace {

std::vector<std::string> RecipeFiles() {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(std::string(WINGOVER_ASSETS_DIR) + "/sounds")) {
    if (e.path().extension() == ".json") files.push_back(e.path().string());
  }
  // directory_iterator yields entries in no specified order, so sorting makes each run render the
  // clips in the same sequence.
  std::sort(files.begin(), files.end());
  return files;
}

void BM_RenderEverySound(benchmark::State& state) {
  const std::vector<std::string> files = RecipeFiles();
  double audioSeconds = 0;
  for (auto _ : state) {
    // Starts again on each pass, so after the loop it holds the seconds of one pass, not of all
    // iterations together.
    audioSeconds = 0;
    for (const std::string& f : files) {
      // Loaded inside the timed loop, so reading and parsing count towards the result.
      const synth::Recipe recipe = synth::LoadRecipe(f);
      std::vector<int16_t> pcm = synth::ToPcm16(synth::Render(recipe));
      benchmark::DoNotOptimize(pcm.data());
      audioSeconds += recipe.duration;
    }
  }
  state.counters["clips"] = static_cast<double>(files.size());
  state.counters["audio_s"] = audioSeconds;
  // The flag multiplies by the iteration count before dividing by time: 60 s of audio at 2 s a
  // pass reports 30.
  state.counters["audio_s_per_s"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RenderEverySound)->Unit(benchmark::kMillisecond);

}  // namespace
