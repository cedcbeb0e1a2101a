// wingover_synth: renders a sound recipe to a WAV file at build time, or
// measures rendered clips (and recipes, rendered in memory) for review.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/synth/Measure.h"
#include "tools/synth/Recipe.h"
#include "tools/synth/Synth.h"
#include "tools/synth/Wav.h"

namespace {

// Returns the exit code for a wrong command line, so main can pass it straight on; failures while
// working give 1 instead.
int Usage() {
  std::fprintf(stderr,
               "usage: wingover_synth RECIPE.json OUTPUT.wav\n"
               "       wingover_synth --measure FILE.wav|RECIPE.json...\n");
  return 2;
}

bool EndsWith(const std::string& s, const std::string& end) {
  // The length test must come first, since the unsigned subtraction would wrap for a string
  // shorter than the ending.
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Cuts the directories and only the last extension: "out/engine.v2.wav" becomes "engine.v2".
std::string Stem(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (!args.empty() && args[0] == "--measure") {
      if (args.size() < 2) return Usage();
      std::printf("%s\n", synth::MeasurementHeader().c_str());
      for (size_t i = 1; i < args.size(); ++i) {
        synth::Wav wav;
        // Recipes take the same render and PCM conversion as a written clip, so both kinds of
        // input are measured on 16-bit samples.
        if (EndsWith(args[i], ".json")) {
          synth::Recipe recipe = synth::LoadRecipe(args[i]);
          wav.sampleRate = recipe.sampleRate;
          wav.samples = synth::ToPcm16(synth::Render(recipe));
        } else {
          wav = synth::ReadWavFile(args[i]);
        }
        // Each row is printed as soon as its input is measured. If a later input throws, the
        // earlier rows are already out, the remaining inputs are skipped and the exit code is 1.
        std::printf("%s\n", synth::FormatMeasurement(Stem(args[i]), synth::Measure(wav.samples, wav.sampleRate)).c_str());
      }
      return 0;
    }
    if (args.size() != 2) return Usage();
    synth::Recipe recipe = synth::LoadRecipe(args[0]);
    synth::Wav wav;
    wav.sampleRate = recipe.sampleRate;
    wav.samples = synth::ToPcm16(synth::Render(recipe));
    // Writing comes last, so a recipe that fails to load or render leaves the output path
    // untouched.
    synth::WriteWavFile(args[1], wav);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wingover_synth: %s\n", e.what());
    return 1;
  }
}
