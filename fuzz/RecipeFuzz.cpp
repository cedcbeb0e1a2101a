// Sound recipes: parsed, and rendered when the clip is short enough to keep
// the fuzzer fast. A RecipeError is the expected answer to a bad recipe.
#include <cstdint>
#include <string>

#include "tools/synth/Recipe.h"
#include "tools/synth/Synth.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    synth::Recipe recipe = synth::ParseRecipe(text, "fuzz.json");
    if (recipe.duration * static_cast<float>(recipe.sampleRate) <= 2000 && recipe.layers.size() <= 4)
      synth::Render(recipe);
  } catch (const synth::RecipeError&) {
  }
  return 0;
}
