// Recorded runs that play back to the same state. A replay is a text file:
//
//   wingover-replay 1                 format version
//   build <id>                        the program that recorded it
//   seed <n>
//   scene <name>
//   screen <width> <height>           pixels
//   safe-area <left> <bottom> <right> <top>
//   prefs <JSON object>               the preference store as the run began
//   <seconds> key down Left           an input event the engine took, in the
//   ...                               input-script vocabulary, timed by real time
//   screen <width> <height>           the screen's new size, for the frame that follows
//   frame <n> <delta> [load <pieces>] frame n ran with this delta (seconds), and
//                                     built that many pieces of a background load
//   hash <n> <name>=<hex> ...         the state after frame n: every 60 frames and the last
//   end <frames>                      a clean finish
//
// Written as the run goes and flushed every second of real time, so a killed
// run leaves a file that plays to its last whole frame line.
#pragma once

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/InputScript.h"

namespace engine {

class Engine;

// Hashes of what the simulation is, by name: "clock" (the clocks but real
// time), one per trace section but "render", "entities" (every active
// entity's name, position and rotation, in creation order) and "random" (the
// random source's state). Wall-clock figures and drawing are left out, so a run
// recorded in a window hashes like its headless replay.
using StateHashes = std::vector<std::pair<std::string, uint64_t>>;
StateHashes HashState(Engine& engine);
// The first name whose hash differs or that only one side has; "" when equal.
std::string FirstDifference(const StateHashes& recorded, const StateHashes& replayed);

struct ReplayHeader {
  static constexpr int kFormatVersion = 1;
  int formatVersion = kFormatVersion;
  std::string build = "unknown";
  uint64_t seed = 1;
  std::string scene;
  int level = 1;  // the level every new game of the run starts at (files without it: 1)
  int screenWidth = 0, screenHeight = 0;
  float safeArea[4] = {0, 0, 0, 0};  // left, bottom, right, top insets in pixels
  std::string prefs = "{}";          // JSON object
};

class ReplayRecorder {
 public:
  static constexpr uint64_t kHashEvery = 60;  // frames

  // Throws std::runtime_error when the file cannot be written.
  ReplayRecorder(const std::string& path, const ReplayHeader& header);
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // Listens to the engine's input and remembers the screen's size.
  void Attach(Engine& engine, int screenWidth, int screenHeight);
  // After each frame: its events, its delta and, when due, the state's hashes.
  void EndFrame(Engine& engine, int screenWidth, int screenHeight);
  // After the last frame: its hashes (unless just written) and the end line.
  void Finish(Engine& engine);

 private:
  void WriteHashes(Engine& engine);

  std::ofstream out_;
  std::string path_;
  std::vector<InputEvent> pending_;  // taken during the frame that is running
  int screenWidth_ = 0, screenHeight_ = 0;
  uint64_t frames_ = 0;
  uint64_t hashedFrame_ = 0;
  double flushedSecond_ = 0;
};

// A replay read back. Throws ReplayVersionError for another format version and
// std::runtime_error ("FILE:LINE: ...") for a malformed file; a file cut short
// keeps its whole frames and says where it was cut.
class ReplayVersionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Replay {
  struct Frame {
    double delta = 0;
    int loadPieces = -1;  // pieces of a background load it built; -1 when none was under way
    int screenWidth = 0, screenHeight = 0;  // the screen's size while it ran
  };
  ReplayHeader header;
  InputScript input;
  std::vector<Frame> frames;
  std::vector<std::pair<uint64_t, StateHashes>> hashes;  // by frame, ascending
  bool complete = false;  // ends with its end line

  static Replay Load(const std::string& path);
  static Replay Parse(const std::string& text, const std::string& fileName);
};

}  // namespace engine
