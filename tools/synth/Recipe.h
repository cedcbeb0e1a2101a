// A sound recipe: the few numbers a designer sets to describe one clip (layers of
// oscillators or noise, each with filters, envelopes and optional notes), read
// from assets/sounds/NAME.json. The renderer turns it into samples.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace synth {

// A recipe that cannot be read: the message names the file, the JSON path and
// what was expected there.
class RecipeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Wave { sine, triangle, saw, square, pulse, white, pink, brown };
enum class FilterType { lowpass, highpass, bandpass };

// An exponential glide from `from` to `to` over `time` seconds after the note starts.
struct Glide {
  float from = 1;  // ratio at the note's start
  float to = 1;    // ratio reached after `time`
  float time = 0;  // seconds; 0 means no glide
};

struct Lfo {
  float rate = 0;   // Hz; 0 means off. In loops rounded to whole cycles per loop
  float depth = 0;  // meaning depends on the user: cents, octaves or gain fraction
  float sharpness = 1;  // tremolo only: > 1 narrows the sine's peaks into pulses
  bool random = false;  // a smoothed random value per cycle instead of a sine: crackle, gusts
};

struct Filter {
  FilterType type = FilterType::lowpass;
  float cutoff = 1000;  // Hz at the note's start
  float to = 1000;      // Hz after `time`; recipes default it to `cutoff`
  float time = 0;       // seconds of the sweep
  float q = 0.707f;     // resonance; > 0
  Lfo lfo;              // depth in octaves
};

// Attack, hold, decay to sustain while the gate is open, release after it closes.
// Decay and release times are to -60 dB, so they read like a reverb time.
struct Envelope {
  float attack = 0.002f;
  float hold = 0;
  float decay = 0;  // 0: stay at full level while the gate is open
  float sustain = 1;
  float release = 0.01f;
};

struct Note {
  float at = 0;     // seconds from the clip's start
  float freq = 0;   // Hz
  float len = 0;    // gate seconds
  float gain = 1;   // linear
};

struct Layer {
  Wave wave = Wave::sine;
  float freq = 440;   // Hz of the layer when it has no notes
  float width = 0.5f; // pulse duty cycle, (0, 1)
  int unisonVoices = 1;
  float unisonDetune = 0;  // cents between the outermost voices
  Glide pitch;
  Lfo vibrato;  // depth in cents
  float fmRatio = 0;  // modulator frequency / carrier; 0 means no FM
  Glide fmIndex;      // modulation index from/to, gliding linearly
  Lfo tremolo;        // depth is a gain fraction 0..1
  std::vector<Filter> filters;
  Envelope env;
  bool hasEnv = false;
  float gain = 1;     // linear (recipes give dB)
  float drive = 0;    // tanh saturation; 0 is clean
  std::vector<Note> notes;  // empty: one note over the whole clip from `start`
  float start = 0;
};

struct Echo {
  float time = 0;  // seconds; 0 means off
  float feedback = 0;
  float mix = 0;
};

struct Recipe {
  int sampleRate = 44100;
  float duration = 1;   // seconds; for a loop the loop length
  bool loop = false;
  uint32_t seed = 1;
  float peakDb = -1;    // the peak is normalised to this; below -0.3 dBFS
  Echo echo;
  std::vector<Layer> layers;
};

// Throws RecipeError naming `file` and the JSON path.
Recipe ParseRecipe(const std::string& text, const std::string& file);
Recipe LoadRecipe(const std::string& path);

// MIDI note for "A4", "C#5", "Bb3"; throws std::invalid_argument.
float NoteFrequency(const std::string& name);

}  // namespace synth
