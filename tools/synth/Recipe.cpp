/*
 * Turns the JSON text of a sound recipe into a checked Recipe struct, or throws a RecipeError at
 * the first thing that does not fit. LoadRecipe reads the file and hands its text to ParseRecipe,
 * which reads the clip's own settings first and then calls ReadLayer for each layer. ReadLayer in
 * turn calls the smaller readers for glides, LFOs, filters, envelopes and note sequences. A single
 * Reader goes through all of them and does the range, type and key checks, while the JSON path
 * grows as a string argument on the way down. The order matters: layers are checked against the
 * sample rate, duration and loop flag already stored in the recipe.
 */
#include "tools/synth/Recipe.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/JsonText.h"

namespace synth {

namespace {

using nlohmann::json;

// Walks one recipe, keeping the JSON path so every complaint can say where it is.
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}

  // Being noreturn lets Pitch and Enum end in a call to this without a return value. An empty path
  // stands for the document's root and is shown as "/".
  [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
    throw RecipeError(file_ + ": " + (path.empty() ? "/" : path) + ": " + what);
  }

  // Refuses keys outside the list, because a misspelt one would otherwise be ignored and its
  // fallback used in silence. It does not ask for any key to be present; that is left to the
  // callers.
  void ExpectObject(const json& j, const std::string& path, std::initializer_list<const char*> keys) const {
    if (!j.is_object()) Fail(path, "expected an object, got " + Show(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (!known) Fail(path + "/" + it.key(), "unknown key; expected one of " + List(keys));
    }
  }

  // Only a missing key gives the fallback; a key set to null goes on to NumberAt and fails there.
  // The fallback is returned without a range check, so callers must pass one that is already
  // valid.
  float Number(const json& obj, const std::string& path, const char* key, float fallback, float lo, float hi) const {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    return NumberAt(*it, path + "/" + key, lo, hi);
  }

  float NumberAt(const json& j, const std::string& path, float lo, float hi) const {
    if (!j.is_number()) Fail(path, "expected a number, got " + Show(j));
    double v = j.get<double>();
    // The test runs on the double, so a value too large for a float is refused before the
    // narrowing below.
    if (!std::isfinite(v) || v < lo || v > hi) {
      std::ostringstream s;
      s << "expected a number from " << lo << " to " << hi << ", got " << Show(j);
      Fail(path, s.str());
    }
    return static_cast<float>(v);
  }

  // A frequency given as Hz or as a note name ("A4", "C#5").
  float Pitch(const json& j, const std::string& path) const {
    if (j.is_number()) return NumberAt(j, path, 1, 20000);
    if (j.is_string()) {
      try {
        // No range check is needed here: the names NoteFrequency accepts run from Cb0, about 15.4
        // Hz, to B#8, about 8372 Hz, well inside the limits for plain numbers.
        return NoteFrequency(j.get<std::string>());
      } catch (const std::invalid_argument&) {
      }
    }
    // Reached by a string that is no note name as well as by values of other types.
    Fail(path, "expected a frequency in Hz or a note name like \"A4\", got " + Show(j));
  }

  // A missing key gives the fallback, while a value that is not a string and an unknown name both
  // fall through to the same failure, which lists the accepted names.
  template <class E>
  E Enum(const json& obj, const std::string& path, const char* key, E fallback,
         std::initializer_list<std::pair<const char*, E>> names) const {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (it->is_string()) {
      for (const auto& [n, v] : names) {
        if (it->get<std::string>() == n) return v;
      }
    }
    std::string expected;
    for (const auto& [n, v] : names) expected += (expected.empty() ? "\"" : ", \"") + std::string(n) + "\"";
    Fail(path + "/" + key, "expected one of " + expected + ", got " + Show(*it));
  }

  static std::string Show(const json& j) { return engine::ShowJson(j); }

 private:
  static std::string List(std::initializer_list<const char*> keys) {
    std::string s;
    for (const char* k : keys) s += (s.empty() ? "" : ", ") + std::string(k);
    return s;
  }

  std::string file_;
};

// Decibels to a linear amplitude factor: 0 gives 1, 20 gives 10 and -80 gives 0.0001.
float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }

// Callers must pass a lower limit above zero, since the renderer's GlideAt divides by the start
// value and raises the ratio to a power. With "to" left out it equals "from", which makes a
// constant ratio.
Glide ReadGlide(const Reader& r, const json& j, const std::string& path, float lo, float hi) {
  r.ExpectObject(j, path, {"from", "to", "time"});
  Glide g;
  g.from = r.Number(j, path, "from", 1, lo, hi);
  g.to = r.Number(j, path, "to", g.from, lo, hi);
  g.time = r.Number(j, path, "time", 0, 0, 60);
  return g;
}

// The unit of maxDepth is the caller's: 2400 cents for vibrato, 6 octaves for a filter, a gain
// fraction of 1 for tremolo. Without sharp, a "sharpness" key is refused as unknown rather than
// ignored.
Lfo ReadLfo(const Reader& r, const json& j, const std::string& path, float maxDepth, bool sharp) {
  if (sharp) {
    r.ExpectObject(j, path, {"rate", "depth", "sharpness", "random"});
  } else {
    r.ExpectObject(j, path, {"rate", "depth", "random"});
  }
  Lfo l;
  l.rate = r.Number(j, path, "rate", 0, 0, 200);
  l.depth = r.Number(j, path, "depth", 0, 0, maxDepth);
  if (sharp) l.sharpness = r.Number(j, path, "sharpness", 1, 1, 64);
  // The contains test has to come first: operator[] on a const json object must not be used with a
  // missing key.
  if (j.contains("random")) {
    if (!j["random"].is_boolean()) r.Fail(path + "/random", "expected true or false, got " + Reader::Show(j["random"]));
    l.random = j["random"].get<bool>();
  }
  return l;
}

Filter ReadFilter(const Reader& r, const json& j, const std::string& path, int sampleRate) {
  r.ExpectObject(j, path, {"type", "cutoff", "to", "time", "q", "lfo"});
  Filter f;
  f.type = r.Enum(j, path, "type", FilterType::lowpass,
                  {{"lowpass", FilterType::lowpass}, {"highpass", FilterType::highpass},
                   {"bandpass", FilterType::bandpass}});
  // Kept just under half the sample rate, where the filter's tangent would blow up; at 22050 Hz
  // the limit is 10804.5 Hz. The renderer's Svf clamps to the same fraction, because an LFO can
  // still push the cutoff beyond it.
  const float nyquist = 0.49f * static_cast<float>(sampleRate);
  f.cutoff = r.Number(j, path, "cutoff", 1000, 10, nyquist);
  f.to = r.Number(j, path, "to", f.cutoff, 10, nyquist);
  f.time = r.Number(j, path, "time", 0, 0, 60);
  f.q = r.Number(j, path, "q", 0.707f, 0.1f, 30);
  if (j.contains("lfo")) f.lfo = ReadLfo(r, j["lfo"], path + "/lfo", 6, false);
  return f;
}

Envelope ReadEnvelope(const Reader& r, const json& j, const std::string& path) {
  r.ExpectObject(j, path, {"attack", "hold", "decay", "sustain", "release"});
  Envelope e;
  e.attack = r.Number(j, path, "attack", e.attack, 0, 30);
  e.hold = r.Number(j, path, "hold", 0, 0, 60);
  e.decay = r.Number(j, path, "decay", 0, 0, 60);
  // The default depends on the decay read just above: a decay alone makes the sound die away to
  // silence, and no decay holds it at full level.
  e.sustain = r.Number(j, path, "sustain", e.decay > 0 ? 0.0f : 1.0f, 0, 1);
  // The lower limit keeps the time above zero, because the renderer divides by it.
  e.release = r.Number(j, path, "release", e.release, 0.001f, 30);
  return e;
}

// "C4 E4 - G4+C5 x": one step per token; "-" rests, "x" plays the layer's own
// frequency, "+" stacks notes into a chord.
void ReadSequence(const Reader& r, const json& j, const std::string& path, float layerFreq, std::vector<Note>& out) {
  r.ExpectObject(j, path, {"at", "step", "len", "repeat", "gain", "notes"});
  float at = r.Number(j, path, "at", 0, 0, 600);
  float step = r.Number(j, path, "step", 0.25f, 0.005f, 60);
  float len = r.Number(j, path, "len", step, 0.001f, 60);
  // The cast drops any fraction, so 2.7 plays the sequence twice.
  int repeat = static_cast<int>(r.Number(j, path, "repeat", 1, 1, 256));
  float gain = DbToGain(r.Number(j, path, "gain", 0, -80, 24));
  auto it = j.find("notes");
  if (it == j.end() || !it->is_string()) {
    r.Fail(path + "/notes", "expected a string of note names, \"-\" and \"x\"");
  }
  std::vector<std::vector<float>> steps;
  std::istringstream tokens(it->get<std::string>());
  for (std::string tok; tokens >> tok;) {
    // A rest stays an empty chord, so it adds no note but still takes up its step.
    std::vector<float> chord;
    if (tok != "-") {
      std::istringstream parts(tok);
      for (std::string part; std::getline(parts, part, '+');) {
        if (part == "x") {
          chord.push_back(layerFreq);
          continue;
        }
        try {
          chord.push_back(NoteFrequency(part));
        } catch (const std::invalid_argument&) {
          r.Fail(path + "/notes", "expected a note name like \"C#4\", \"-\" or \"x\", got \"" + part + "\"");
        }
      }
    }
    steps.push_back(std::move(chord));
  }
  for (int k = 0; k < repeat; ++k) {
    for (size_t i = 0; i < steps.size(); ++i) {
      for (float f : steps[i]) {
        // The time comes from the step's index over all repeats, not from a running sum, so
        // rounding errors do not pile up. With three tokens, a step of 0.25 and the second repeat,
        // the last token has index 1 * 3 + 2 = 5 and starts 1.25 s after "at".
        out.push_back({at + step * static_cast<float>(k * steps.size() + i), f, len, gain});
      }
    }
  }
}

Layer ReadLayer(const Reader& r, const json& j, const std::string& path, const Recipe& recipe) {
  r.ExpectObject(j, path,
                 {"wave", "freq", "width", "unison", "pitch", "vibrato", "fm", "tremolo", "filter", "env", "gain",
                  "drive", "start", "notes", "seq"});
  Layer l;
  l.wave = r.Enum(j, path, "wave", Wave::sine,
                  {{"sine", Wave::sine}, {"triangle", Wave::triangle}, {"saw", Wave::saw},
                   {"square", Wave::square}, {"pulse", Wave::pulse}, {"white", Wave::white},
                   {"pink", Wave::pink}, {"brown", Wave::brown}});
  // Must be read before "notes" and "seq", which use this frequency for notes without a pitch of
  // their own and for "x".
  if (j.contains("freq")) l.freq = r.Pitch(j["freq"], path + "/freq");
  l.width = r.Number(j, path, "width", 0.5f, 0.02f, 0.98f);
  if (j.contains("unison")) {
    const json& u = j["unison"];
    std::string up = path + "/unison";
    r.ExpectObject(u, up, {"voices", "detune"});
    l.unisonVoices = static_cast<int>(r.Number(u, up, "voices", 1, 1, 8));
    l.unisonDetune = r.Number(u, up, "detune", 0, 0, 1200);
  }
  if (j.contains("pitch")) l.pitch = ReadGlide(r, j["pitch"], path + "/pitch", 0.01f, 100);
  if (j.contains("vibrato")) l.vibrato = ReadLfo(r, j["vibrato"], path + "/vibrato", 2400, false);
  if (j.contains("fm")) {
    const json& f = j["fm"];
    std::string fp = path + "/fm";
    r.ExpectObject(f, fp, {"ratio", "index", "to", "time"});
    // An "fm" object switches modulation on even when empty, as the ratio then becomes 1 instead
    // of the struct's 0. The index may be 0, unlike a pitch ratio, because it glides linearly.
    l.fmRatio = r.Number(f, fp, "ratio", 1, 0.01f, 32);
    l.fmIndex.from = r.Number(f, fp, "index", 1, 0, 50);
    l.fmIndex.to = r.Number(f, fp, "to", l.fmIndex.from, 0, 50);
    l.fmIndex.time = r.Number(f, fp, "time", 0, 0, 60);
  }
  if (j.contains("tremolo")) l.tremolo = ReadLfo(r, j["tremolo"], path + "/tremolo", 1, true);
  if (j.contains("filter")) {
    const json& f = j["filter"];
    // One filter or a list of them; the renderer runs a list in series, in the order given.
    if (f.is_array()) {
      for (size_t i = 0; i < f.size(); ++i) {
        l.filters.push_back(ReadFilter(r, f[i], path + "/filter/" + std::to_string(i), recipe.sampleRate));
      }
    } else {
      l.filters.push_back(ReadFilter(r, f, path + "/filter", recipe.sampleRate));
    }
  }
  if (j.contains("env")) {
    l.env = ReadEnvelope(r, j["env"], path + "/env");
    // Remembered apart from the values, so that the loop check below can tell a given envelope
    // from the default one.
    l.hasEnv = true;
  }
  l.gain = DbToGain(r.Number(j, path, "gain", 0, -80, 24));
  l.drive = r.Number(j, path, "drive", 0, 0, 50);
  l.start = r.Number(j, path, "start", 0, 0, recipe.duration);

  if (j.contains("notes")) {
    const json& notes = j["notes"];
    if (!notes.is_array()) r.Fail(path + "/notes", "expected an array of notes, got " + Reader::Show(notes));
    for (size_t i = 0; i < notes.size(); ++i) {
      std::string np = path + "/notes/" + std::to_string(i);
      const json& n = notes[i];
      r.ExpectObject(n, np, {"at", "note", "len", "gain"});
      Note note;
      note.at = r.Number(n, np, "at", 0, 0, 600);
      note.freq = n.contains("note") ? r.Pitch(n["note"], np + "/note") : l.freq;
      note.len = r.Number(n, np, "len", 0.1f, 0.001f, 60);
      note.gain = DbToGain(r.Number(n, np, "gain", 0, -80, 24));
      l.notes.push_back(note);
    }
  }
  if (j.contains("seq")) {
    const json& seq = j["seq"];
    if (seq.is_array()) {
      for (size_t i = 0; i < seq.size(); ++i) {
        ReadSequence(r, seq[i], path + "/seq/" + std::to_string(i), l.freq, l.notes);
      }
    } else {
      ReadSequence(r, seq, path + "/seq", l.freq, l.notes);
    }
  }

  if (recipe.loop) {
    // Such a layer sounds through the loop's seam, and a pitch that moves from one value to
    // another would not meet itself there. A constant ratio, with "from" equal to "to" and no
    // time, is still allowed.
    if (l.notes.empty() && (l.hasEnv || l.pitch.time > 0 || l.pitch.from != l.pitch.to)) {
      r.Fail(path, "a loop layer without notes plays all the time: expected no \"env\" and no \"pitch\" glide");
    }
    for (size_t i = 0; i < l.notes.size(); ++i) {
      if (l.notes[i].at >= recipe.duration) {
        // The index counts the combined list: entries of "notes" first, then the notes expanded
        // from "seq". After two listed notes, number 2 is the first one of the sequence.
        r.Fail(path + "/notes", "note " + std::to_string(i) + " starts at or after the loop's end");
      }
    }
  }
  return l;
}

}  // namespace

// Works out the MIDI number and then equal temperament around A4 = 440 Hz. For "C4" that is 12 * 5
// + 0 = 60, nine semitones below 69, so about 261.6 Hz. An accidental may cross the octave: "Cb4"
// gives 59, the same as "B3".
float NoteFrequency(const std::string& name) {
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw std::invalid_argument(name);
  int semitone = kSemitone[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#') {
    ++semitone;
    ++i;
  } else if (name[i] == 'b') {
    --semitone;
    ++i;
  }
  // Exactly one octave digit must be left. The length is compared first, so "A#" is refused before
  // the digit is looked at.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') throw std::invalid_argument(name);
  int midi = 12 * (name[i] - '0' + 1) + semitone;
  return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

Recipe ParseRecipe(const std::string& text, const std::string& file) {
  Reader r(file);
  json j;
  if (std::string error = engine::ParseJson(text, j); !error.empty()) r.Fail("", "expected valid JSON: " + error);
  r.ExpectObject(j, "", {"sampleRate", "duration", "loop", "seed", "peak", "echo", "layers"});
  Recipe recipe;
  if (j.contains("sampleRate")) {
    float rate = r.Number(j, "", "sampleRate", 44100, 8000, 96000);
    // The comparison is exact, which works because a float holds both whole numbers without
    // rounding.
    if (rate != 44100 && rate != 22050) r.Fail("/sampleRate", "expected 44100 or 22050, got " + Reader::Show(j["sampleRate"]));
    recipe.sampleRate = static_cast<int>(rate);
  }
  if (!j.contains("duration")) r.Fail("/duration", "expected the clip's length in seconds");
  recipe.duration = r.Number(j, "", "duration", 1, 0.01f, 60);
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) r.Fail("/loop", "expected true or false, got " + Reader::Show(j["loop"]));
    recipe.loop = j["loop"].get<bool>();
  }
  if (j.contains("seed")) {
    const json& seed = j["seed"];
    // The parser stores a non-negative whole number as unsigned, so -1 and 1.5 fail the first
    // test, and the value is fetched only once its type is known.
    if (!seed.is_number_unsigned() || seed.get<uint64_t>() > 0xFFFFFFFFull) {
      r.Fail("/seed", "expected a whole number from 0 to 4294967295, got " + Reader::Show(seed));
    }
    recipe.seed = static_cast<uint32_t>(seed.get<uint64_t>());
  }
  recipe.peakDb = r.Number(j, "", "peak", -1, -40, -0.3f);
  if (j.contains("echo")) {
    const json& e = j["echo"];
    r.ExpectObject(e, "/echo", {"time", "feedback", "mix"});
    // An "echo" object turns the echo on even when empty, since the struct's own time and mix are
    // 0. Feedback stays below 1 so that the repeats die away; the renderer divides by its
    // logarithm to find how long they ring.
    recipe.echo.time = r.Number(e, "/echo", "time", 0.25f, 0.01f, 2);
    recipe.echo.feedback = r.Number(e, "/echo", "feedback", 0.3f, 0, 0.9f);
    recipe.echo.mix = r.Number(e, "/echo", "mix", 0.3f, 0, 1);
  }
  auto layers = j.find("layers");
  if (layers == j.end() || !layers->is_array() || layers->empty()) {
    r.Fail("/layers", "expected a non-empty array of layers");
  }
  for (size_t i = 0; i < layers->size(); ++i) {
    // The recipe is passed while still being filled, so whatever ReadLayer uses from it must be
    // set above this loop.
    recipe.layers.push_back(ReadLayer(r, (*layers)[i], "/layers/" + std::to_string(i), recipe));
  }
  return recipe;
}

Recipe LoadRecipe(const std::string& path) {
  // Binary mode hands the bytes to the parser without newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw RecipeError(path + ": cannot be read");
  std::ostringstream s;
  s << in.rdbuf();
  return ParseRecipe(s.str(), path);
}

}  // namespace synth
