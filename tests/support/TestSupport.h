// Shared fixtures: an engine that runs headless on the game's assets, and a
// scratch folder that is removed after the test.
#pragma once

#include <memory>
#include <vector>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace testsupport {

// Headless engine, fixed 1/60 s frames, seed 1, the game's asset folders plus
// the tests' own data folder.
std::unique_ptr<engine::Engine> MakeEngine(uint64_t seed = 1);

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Builds the scene from text: "" when it loads (what it built is destroyed
// again, no hook having run), else the load error's message.
std::string SceneLoadError(engine::Engine& engine, const std::string& text, const std::string& file);
// Expects the scene text to load when `expected` is "", else to fail with a
// message holding `expected` and naming "file: place".
void ExpectLoad(engine::Engine& engine, const std::string& text, const std::string& file, const std::string& place,
                const std::string& expected);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& contents);

// Hears the engine's debug channel (the game's Debug facade) while it lives.
class DebugCapture : public engine::DebugSink {
 public:
  DebugCapture() : previous_(engine::SetDebugSink(this)) {}
  ~DebugCapture() override { engine::SetDebugSink(previous_); }
  DebugCapture(const DebugCapture&) = delete;
  DebugCapture& operator=(const DebugCapture&) = delete;
  void Write(const engine::DebugMessage& m) override { messages.push_back(m); }
  std::vector<std::string> Texts() const;

  std::vector<engine::DebugMessage> messages;

 private:
  engine::DebugSink* previous_;
};

// An integer as committed in the store file at `path`, read straight from the
// database (a running game holds the store, so a second PreferenceStore on it
// is refused); `fallback` when it is not there.
long long StoredInt(const std::string& path, const std::string& key, long long fallback);

// Marks the first-game tutorial as seen in the store file at `path`, for runs
// of the game whose input is scripted: an open tutorial stops the game.
void StoreTutorialSeen(const std::string& path);

// Runs the wingover binary with the arguments (no shell); returns its exit code.
int RunWingover(const std::vector<std::string>& args, std::string* output = nullptr);

}  // namespace testsupport
