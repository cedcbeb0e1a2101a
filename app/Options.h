// Command-line flags of the wingover executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
  bool headless = false;
  bool help = false;
  uint64_t seed = 1;
  std::optional<double> seconds;
  std::optional<long long> frames;
  std::string inputScript;
  std::string trace;
  std::string prefs;
  std::string screenshot;
  std::string scene;
  std::string safeArea;  // "L,B,R,T" in pixels
  std::string record;    // write a replay of this run here
  std::string replay;    // play this replay back and check it
  bool window = false;   // a replay in a window instead of headless
  float renderScale = 0;  // 0.5..1; 0: the platform's default
  static constexpr int kMaxLevel = 6;
  int level = 1;          // 1..kMaxLevel: the level every new game of the run starts at
};

// Throws std::invalid_argument with a message for the user.
Options ParseOptions(int argc, char** argv);
const char* Usage();

}  // namespace app
