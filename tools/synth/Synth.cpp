#include "tools/synth/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kMinus60Db = 6.907755278982137;  // ln(1000)
constexpr int64_t kControlStep = 8;  // samples between filter coefficient updates

// Small, fixed PRNG (xorshift32 over a splitmix-seeded state) so noise is the
// same on every machine and every build; std distributions are not portable.
class Rng {
 public:
  explicit Rng(uint64_t seed) {
    uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    state_ = static_cast<uint32_t>(z ^ (z >> 31)) | 1u;
  }
  float Bipolar() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
  }

 private:
  uint32_t state_ = 1;
};

// Trapezoidal state-variable filter: stays stable while its cutoff sweeps.
class Svf {
 public:
  void Set(double cutoff, double q, double sampleRate) {
    cutoff = std::clamp(cutoff, 10.0, 0.49 * sampleRate);
    g_ = std::tan(std::numbers::pi * cutoff / sampleRate);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
  }
  double Process(double x, FilterType type) {
    double v3 = x - ic2_;
    double v1 = a1_ * ic1_ + g_ * a1_ * v3;
    double v2 = ic2_ + g_ * v1;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    switch (type) {
      case FilterType::lowpass: return v2;
      case FilterType::bandpass: return v1;
      case FilterType::highpass: return x - k_ * v1 - v2;
    }
    return v2;
  }

 private:
  double g_ = 0, k_ = 1, a1_ = 1, ic1_ = 0, ic2_ = 0;
};

// Band-limited step correction for the jumps of saw and pulse waves.
double PolyBlep(double t, double dt) {
  if (dt <= 0) return 0;
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

double Wrap(double phase) { return phase - std::floor(phase); }

double Oscillator(Wave wave, double phase, double dt, double width) {
  switch (wave) {
    case Wave::sine: return std::sin(kTwoPi * phase);
    case Wave::triangle: return 4 * std::abs(phase - 0.5) - 1;
    case Wave::saw: return 2 * phase - 1 - PolyBlep(phase, dt);
    case Wave::square:
    case Wave::pulse: {
      double w = wave == Wave::square ? 0.5 : width;
      double v = phase < w ? 1.0 : -1.0;
      v += PolyBlep(phase, dt);
      v -= PolyBlep(Wrap(phase - w + 1), dt);
      return v - (2 * w - 1);  // a narrow pulse would otherwise carry DC
    }
    default: return 0;
  }
}

// Coloured noise from a white source; the state runs on, so a repeated white
// buffer gives a repeated coloured one once it has settled.
class NoiseColour {
 public:
  double Process(Wave wave, double white) {
    if (wave == Wave::pink) {  // Paul Kellet's economy pink filter
      b0_ = 0.99765 * b0_ + white * 0.0990460;
      b1_ = 0.96300 * b1_ + white * 0.2965164;
      b2_ = 0.57000 * b2_ + white * 1.0526913;
      return (b0_ + b1_ + b2_ + white * 0.1848) * 0.25;
    }
    if (wave == Wave::brown) {
      b0_ = 0.996 * b0_ + white * 0.06;
      return b0_ * 2.0;
    }
    return white;
  }

 private:
  double b0_ = 0, b1_ = 0, b2_ = 0;
};

bool IsNoise(Wave w) { return w == Wave::white || w == Wave::pink || w == Wave::brown; }

double GlideAt(const Glide& g, double t) {
  if (g.time <= 0) return g.from;
  double x = std::min(t / g.time, 1.0);
  return g.from * std::pow(static_cast<double>(g.to) / g.from, x);
}

double LinearGlideAt(const Glide& g, double t) {
  if (g.time <= 0) return g.from;
  double x = std::min(t / g.time, 1.0);
  return g.from + (g.to - g.from) * x;
}

// Level while the gate is open, t seconds after the note began.
double GateLevel(const Envelope& e, double t) {
  if (t < e.attack) return t / e.attack;
  t -= e.attack;
  if (t < e.hold || e.decay <= 0) return 1;
  t -= e.hold;
  return e.sustain + (1 - e.sustain) * std::exp(-kMinus60Db * t / e.decay);
}

// Rounds a rate to a whole number of cycles over `loopSamples` (at least one).
double WholeCycles(double hz, double sampleRate, int64_t loopSamples) {
  if (hz <= 0) return 0;
  double cycles = std::max(1.0, std::round(hz * static_cast<double>(loopSamples) / sampleRate));
  return cycles * sampleRate / static_cast<double>(loopSamples);
}

// An LFO on the clip's clock: a sine, or smoothed random values, one per cycle,
// that repeat with the loop.
class LfoRunner {
 public:
  LfoRunner(const Lfo& lfo, bool loop, double sampleRate, int64_t loopSamples, uint64_t seed) {
    rate_ = loop ? WholeCycles(lfo.rate, sampleRate, loopSamples) : lfo.rate;
    if (lfo.random && rate_ > 0) {
      const double cycles = rate_ * static_cast<double>(loopSamples) / sampleRate;
      values_.resize(static_cast<size_t>(std::max(1.0, std::round(cycles) + (loop ? 0 : 2))));
      Rng rng(seed);
      for (double& v : values_) v = rng.Bipolar();
    }
  }
  bool on() const { return rate_ > 0; }
  // -1..1
  double At(double clock) const {
    const double c = rate_ * clock;
    if (values_.empty()) return std::sin(kTwoPi * c);
    const double whole = std::floor(c);
    const double frac = c - whole;
    const size_t i = static_cast<size_t>(whole) % values_.size();
    const double a = values_[i], b = values_[(i + 1) % values_.size()];
    return a + (b - a) * (0.5 - 0.5 * std::cos(std::numbers::pi * frac));
  }

 private:
  double rate_ = 0;
  std::vector<double> values_;
};

struct Voice {
  double phase = 0;
  double modPhase = 0;
  double freq = 0;     // Hz before glides and vibrato
  double modRatio = 0; // modulator / carrier, already whole-cycle in loops
  double lastPhase = 0;
  NoiseColour colour;
  int64_t noiseOffset = 0;
};

void RenderLayer(const Recipe& recipe, const Layer& layer, size_t layerIndex, int passes, std::vector<double>& out) {
  const double sr = recipe.sampleRate;
  const int64_t loopSamples = static_cast<int64_t>(out.size()) / passes;
  const int64_t total = static_cast<int64_t>(out.size());
  const bool continuous = layer.notes.empty();
  const bool loop = recipe.loop;

  // LFOs run on the clip's clock, so in a loop each repeats exactly.
  const uint64_t lfoSeed = static_cast<uint64_t>(recipe.seed) * 7919ull + layerIndex * 31ull;
  const LfoRunner vibrato(layer.vibrato, loop, sr, loopSamples, lfoSeed + 1);
  const LfoRunner tremolo(layer.tremolo, loop, sr, loopSamples, lfoSeed + 2);
  std::vector<LfoRunner> filterLfo;
  for (size_t k = 0; k < layer.filters.size(); ++k) {
    filterLfo.emplace_back(layer.filters[k].lfo, loop, sr, loopSamples, lfoSeed + 3 + k);
  }

  std::vector<float> noise;
  if (IsNoise(layer.wave)) {
    Rng rng(static_cast<uint64_t>(recipe.seed) * 1000003ull + layerIndex);
    noise.resize(static_cast<size_t>(loopSamples));
    for (float& n : noise) n = rng.Bipolar();
  }

  // Each note with its first sample; a loop repeats its notes every pass, a
  // whole number of samples apart.
  std::vector<std::pair<Note, int64_t>> notes;
  if (continuous) {
    const float len = loop ? static_cast<float>(static_cast<double>(total) / sr) + 1 : recipe.duration - layer.start;
    notes.push_back({{layer.start, layer.freq, len, 1}, std::llround(layer.start * sr)});
  } else {
    for (int p = 0; p < passes; ++p) {
      for (const Note& n : layer.notes) notes.push_back({n, std::llround(n.at * sr) + p * loopSamples});
    }
  }
  const Envelope env = layer.hasEnv ? layer.env : Envelope{};
  const bool steady = loop && continuous;  // no envelope: plays through every pass

  Rng phaseRng(static_cast<uint64_t>(recipe.seed) * 104729ull + layerIndex);
  const int voices = layer.unisonVoices;
  const double unisonGain = 1.0 / std::sqrt(static_cast<double>(voices));
  std::vector<Voice> voice(static_cast<size_t>(voices));
  std::vector<std::vector<Svf>> filters(static_cast<size_t>(voices), std::vector<Svf>(layer.filters.size()));

  for (const auto& [note, s0] : notes) {
    if (s0 >= total) continue;
    const double gate = note.len;
    const int64_t s1 = steady ? total : std::min(total, s0 + static_cast<int64_t>(std::ceil((gate + env.release) * sr)) + 1);

    for (int v = 0; v < voices; ++v) {
      Voice& vc = voice[static_cast<size_t>(v)];
      double cents = voices > 1 ? layer.unisonDetune * (static_cast<double>(v) / (voices - 1) - 0.5) : 0.0;
      vc.freq = note.freq * std::pow(2.0, cents / 1200.0);
      vc.modRatio = layer.fmRatio;
      if (steady) {
        double carrier = WholeCycles(vc.freq, sr, loopSamples);
        if (v > 0 && carrier == voice[static_cast<size_t>(v - 1)].freq) carrier += sr / static_cast<double>(loopSamples);
        if (layer.fmRatio > 0) vc.modRatio = WholeCycles(layer.fmRatio * carrier, sr, loopSamples) / carrier;
        vc.freq = carrier;
      }
      // Spread start phases so unison voices do not start as one big spike; a
      // steady loop layer starts anywhere, so its layers do not all cross zero
      // together at the loop's seam.
      vc.phase = voices > 1 ? Wrap(static_cast<double>(v) * 0.6180339887) : 0.0;
      if (steady) vc.phase = Wrap(vc.phase + 0.5 * (1.0 + phaseRng.Bipolar()));
      vc.modPhase = 0;
      vc.lastPhase = vc.phase;
      vc.colour = NoiseColour();
      vc.noiseOffset = static_cast<int64_t>(noise.size()) * v / voices;
      filters[static_cast<size_t>(v)].assign(layer.filters.size(), Svf());
    }
    const double levelAtGate = GateLevel(env, gate);

    for (int64_t n = s0; n < s1; ++n) {
      const double t = static_cast<double>(n - s0) / sr;  // since the note began
      const double clock = static_cast<double>(n) / sr;   // since the clip began

      double level = 1;
      if (!steady) {
        level = t < gate ? GateLevel(env, t) : levelAtGate * std::exp(-kMinus60Db * (t - gate) / env.release);
      }
      if (layer.tremolo.depth > 0 && tremolo.on()) {
        double lfo = 0.5 + 0.5 * tremolo.At(clock);
        if (layer.tremolo.sharpness > 1) lfo = std::pow(lfo, layer.tremolo.sharpness);
        level *= 1 - layer.tremolo.depth + layer.tremolo.depth * lfo;
      }
      const double pitch = GlideAt(layer.pitch, t);
      // Linear in the cents so a whole number of vibrato cycles adds no net phase.
      const double bend =
          vibrato.on() ? std::max(0.05, 1 + layer.vibrato.depth / 1200.0 * std::numbers::ln2 * vibrato.At(clock)) : 1.0;
      const double fmIndex = layer.fmRatio > 0 ? LinearGlideAt(layer.fmIndex, t) : 0.0;

      double sum = 0;
      for (int v = 0; v < voices; ++v) {
        Voice& vc = voice[static_cast<size_t>(v)];
        double x;
        if (IsNoise(layer.wave)) {
          int64_t idx = (n + vc.noiseOffset) % static_cast<int64_t>(noise.size());
          x = vc.colour.Process(layer.wave, noise[static_cast<size_t>(idx)]);
        } else {
          const double f = vc.freq * pitch * bend;
          const double inc = f / sr;
          double shown = vc.phase;
          if (fmIndex > 0) {
            shown = Wrap(vc.phase + fmIndex * std::sin(kTwoPi * vc.modPhase) / kTwoPi);
            vc.modPhase = Wrap(vc.modPhase + vc.modRatio * inc);
          }
          const double dt = std::clamp(std::abs(Wrap(shown - vc.lastPhase + 0.5) - 0.5), inc * 0.25, 0.5);
          vc.lastPhase = shown;
          x = Oscillator(layer.wave, shown, dt, layer.width);
          vc.phase = Wrap(vc.phase + inc);
        }
        for (size_t k = 0; k < layer.filters.size(); ++k) {
          const Filter& flt = layer.filters[k];
          Svf& svf = filters[static_cast<size_t>(v)][k];
          const bool moving = flt.time > 0 || (filterLfo[k].on() && flt.lfo.depth > 0);
          // Moving cutoffs are updated at control rate, on a grid that repeats with the loop.
          if (n == s0 || (moving && (n % loopSamples) % kControlStep == 0)) {
            double cutoff = flt.time > 0 ? GlideAt({flt.cutoff, flt.to, flt.time}, t) : flt.cutoff;
            if (filterLfo[k].on()) cutoff *= std::exp2(flt.lfo.depth * filterLfo[k].At(clock));
            svf.Set(cutoff, flt.q, sr);
          }
          x = svf.Process(x, flt.type);
        }
        sum += x;
      }
      double y = sum * unisonGain;
      if (layer.drive > 0) y = std::tanh(layer.drive * y) / std::tanh(layer.drive);
      out[static_cast<size_t>(n)] += y * level * layer.gain * note.gain;
    }
  }
}

}  // namespace

std::vector<float> Render(const Recipe& recipe, const RenderOptions& options) {
  const double sr = recipe.sampleRate;
  const int64_t loopSamples = std::max<int64_t>(1, std::llround(recipe.duration * sr));
  int passes = 1;
  if (recipe.loop) {
    // Warm up for as long as anything rings on: note releases, the echo's
    // fall to -60 dB, with the requested passes as the least.
    double ringing = 0;
    for (const Layer& layer : recipe.layers) {
      const Envelope env = layer.hasEnv ? layer.env : Envelope{};
      for (const Note& n : layer.notes) ringing = std::max(ringing, static_cast<double>(n.at + n.len + env.release));
    }
    if (recipe.echo.time > 0 && recipe.echo.mix > 0) {
      const double perRepeat = recipe.echo.feedback > 0 ? -std::log(recipe.echo.feedback) : kMinus60Db;
      ringing += recipe.echo.time * (1 + kMinus60Db / perRepeat);
    }
    passes = std::max(options.loopPasses, 1 + static_cast<int>(std::ceil(ringing / recipe.duration)));
  }
  std::vector<double> mix(static_cast<size_t>(loopSamples * passes), 0.0);

  for (size_t i = 0; i < recipe.layers.size(); ++i) RenderLayer(recipe, recipe.layers[i], i, passes, mix);

  if (recipe.echo.time > 0 && recipe.echo.mix > 0) {
    std::vector<double> line(static_cast<size_t>(std::max<int64_t>(1, std::llround(recipe.echo.time * sr))), 0.0);
    size_t at = 0;
    for (double& x : mix) {
      double delayed = line[at];
      line[at] = x + recipe.echo.feedback * delayed;
      x += recipe.echo.mix * delayed;
      at = (at + 1) % line.size();
    }
  }

  // DC blocker (about 15 Hz): envelopes and asymmetric waves leave an offset.
  const double r = 1 - kTwoPi * 15.0 / sr;
  double x1 = 0, y1 = 0;
  for (double& x : mix) {
    double y = x - x1 + r * y1;
    x1 = x;
    y1 = y;
    x = y;
  }

  std::vector<double> kept;
  if (options.keepAllPasses) {
    kept = std::move(mix);
  } else {
    kept.assign(mix.end() - loopSamples, mix.end());
  }
  if (!recipe.loop) {
    // A short fade so a tail cut by the clip's end never clicks.
    const int64_t fade = std::min<int64_t>(loopSamples / 4, static_cast<int64_t>(0.005 * sr));
    for (int64_t i = 0; i < fade; ++i) {
      kept[static_cast<size_t>(loopSamples - 1 - i)] *= static_cast<double>(i) / static_cast<double>(fade);
    }
  }

  std::vector<float> result(kept.size());
  if (options.keepAllPasses) {
    for (size_t i = 0; i < kept.size(); ++i) result[i] = static_cast<float>(kept[i]);
    return result;
  }
  double peak = 0;
  for (double x : kept) peak = std::max(peak, std::abs(x));
  const double scale = peak > 0 ? std::pow(10.0, recipe.peakDb / 20.0) / peak : 0.0;
  for (size_t i = 0; i < kept.size(); ++i) result[i] = static_cast<float>(kept[i] * scale);
  return result;
}

std::vector<int16_t> ToPcm16(const std::vector<float>& samples) {
  std::vector<int16_t> pcm(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    double v = std::round(static_cast<double>(samples[i]) * 32767.0);
    pcm[i] = static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
  }
  return pcm;
}

}  // namespace synth
