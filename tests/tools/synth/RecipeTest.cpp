/*
 * Checks how recipe text becomes notes and how bad text is refused. One table drives malformed
 * recipes through ParseRecipe and inspects the error message, another covers note names, and the
 * last test follows one sequence through its steps, rests, chords and repeats.
 */
#include "tools/synth/Recipe.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One bad recipe and the two pieces of text its error message has to contain.
struct Malformed {
  const char* text;
  const char* path;      // JSON path the message must name
  const char* expected;  // what the message must say was expected
};

TEST(RecipeTest, MalformedRecipesNameFilePathAndExpectation) {
  // Text that is not valid JSON is reported at the root path "/". The first case is 27 characters
  // long, so its error sits at column 28, just past the end.
  const Malformed cases[] = {
      {"{\"duration\": 1, \"layers\": [", "/", "expected valid JSON: line 1, column 28"},
      {"{\"duration\": 1e999, \"layers\": [{}]}", "/", "expected valid JSON: line 1, column 14: number overflow"},
      {"[1, 2]", "/", "expected an object"},
      {"{\"layers\": [{}]}", "/duration", "length in seconds"},
      {"{\"duration\": \"long\", \"layers\": [{}]}", "/duration", "expected a number"},
      {"{\"duration\": 1, \"layers\": []}", "/layers", "non-empty array"},
      {"{\"duration\": 1, \"peak\": 0, \"layers\": [{}]}", "/peak", "from -40 to -0.3"},
      {"{\"duration\": 1, \"seed\": 1.5, \"layers\": [{}]}", "/seed", "whole number"},
      {"{\"duration\": 1, \"sampleRate\": 48000, \"layers\": [{}]}", "/sampleRate", "44100 or 22050"},
      {"{\"duration\": 1, \"layers\": [{\"wave\": \"sawtooth\"}]}", "/layers/0/wave", "\"saw\""},
      {"{\"duration\": 1, \"layers\": [{\"wave\": \"saw\", \"frq\": 3}]}", "/layers/0/frq", "unknown key"},
      {"{\"duration\": 1, \"layers\": [{}, {\"freq\": \"H4\"}]}", "/layers/1/freq", "note name"},
      {"{\"duration\": 1, \"layers\": [{\"filter\": [{\"cutoff\": 100}, {\"cutoff\": -5}]}]}",
       "/layers/0/filter/1/cutoff", "expected a number from 10"},
      {"{\"duration\": 1, \"layers\": [{\"seq\": {\"notes\": \"C4 Q4\"}}]}", "/layers/0/seq/notes", "\"Q4\""},
      {"{\"duration\": 1, \"loop\": true, \"layers\": [{\"env\": {\"decay\": 0.5}}]}", "/layers/0",
       "no \"env\""},
      {"{\"duration\": 1, \"loop\": true, \"layers\": [{\"notes\": [{\"at\": 1.5}]}]}", "/layers/0/notes",
       "after the loop's end"},
  };
  for (const Malformed& c : cases) {
    // Adds the recipe text to a failure's output, as the checks below are shared by all cases.
    SCOPED_TRACE(c.text);
    try {
      synth::ParseRecipe(c.text, "sounds/broken.json");
      // Reached only when parsing did not throw. An exception of another type is not caught here
      // and fails the test as well.
      ADD_FAILURE() << "accepted";
    } catch (const synth::RecipeError& e) {
      const std::string message = e.what();
      // rfind with position 0 can match only at the start, so the message must begin with the file
      // name.
      EXPECT_EQ(message.rfind("sounds/broken.json: ", 0), 0u) << message;
      // The colons on both sides pin the whole path: "/layers" would not match a message about
      // "/layers/0/wave".
      EXPECT_NE(message.find(std::string(": ") + c.path + ":"), std::string::npos) << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
  }
}

// Each semitone is a factor of 2^(1/12) from A4 = 440 Hz: C4 lies nine below, 440 * 2^(-9/12) =
// 261.626. The refused names include an empty one, ones lacking an octave, a lower-case letter and
// an octave of 9.
TEST(RecipeTest, NoteNamesGiveEqualTemperedFrequencies) {
  const std::pair<const char*, float> cases[] = {
      {"A4", 440.0f}, {"A3", 220.0f}, {"C4", 261.626f}, {"C#5", 554.365f}, {"Bb3", 233.082f}, {"E6", 1318.51f}};
  for (const auto& [name, hz] : cases) EXPECT_NEAR(synth::NoteFrequency(name), hz, 0.01f) << name;
  for (const char* bad : {"", "A", "H4", "A9", "a4", "C#"}) {
    EXPECT_THROW(synth::NoteFrequency(bad), std::invalid_argument) << bad;
  }
}

// With a start of 0.5 and steps of 0.25, A4 falls at 0.5, the rest at 0.75, the chord at 1.0 and
// "x" at 1.25, so the second pass begins at 1.5.
TEST(RecipeTest, SequenceStepsRestsAndChordsBecomeNotes) {
  const synth::Recipe r = synth::ParseRecipe(
      R"({"duration": 2, "layers": [{"freq": 100,
          "seq": {"at": 0.5, "step": 0.25, "len": 0.2, "repeat": 2, "gain": -6, "notes": "A4 - A3+A5 x"}}]})",
      "seq.json");
  const auto& notes = r.layers.at(0).notes;
  // An ASSERT, because the lines below index into the list and must not run on a shorter one.
  ASSERT_EQ(notes.size(), 8u);  // 4 notes per pass (the rest plays nothing), twice
  EXPECT_FLOAT_EQ(notes[0].at, 0.5f);
  EXPECT_FLOAT_EQ(notes[0].freq, 440.0f);
  EXPECT_FLOAT_EQ(notes[1].at, 1.0f);  // after the rest, both chord notes at once
  EXPECT_FLOAT_EQ(notes[2].at, 1.0f);
  EXPECT_FLOAT_EQ(notes[2].freq, 880.0f);
  EXPECT_FLOAT_EQ(notes[3].freq, 100.0f);  // "x" is the layer's own pitch
  EXPECT_FLOAT_EQ(notes[4].at, 1.5f);      // second pass starts after four steps
  EXPECT_FLOAT_EQ(notes[0].len, 0.2f);
  // The recipe gives gain in decibels and the note holds a factor: 10^(-6/20) = 0.501.
  EXPECT_NEAR(notes[0].gain, 0.501f, 0.001f);
}

}  // namespace
