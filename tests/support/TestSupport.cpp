/*
 * Helpers the tests share: an engine on the test assets, a scratch folder, scene-load checks,
 * plain file access and a way to run the game as a separate process. ExpectLoad builds on
 * SceneLoadError, which turns a load failure into text, so an empty string stands for success in
 * both. StoreTutorialSeen and StoredInt work on a store file by its path, around a run that
 * RunWingover starts and waits for.
 */
#include "tests/support/TestSupport.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/core/SceneLoader.h"
#include "engine/platform/PreferenceStore.h"

namespace testsupport {

std::unique_ptr<engine::Engine> MakeEngine(uint64_t seed) {
  engine::EngineConfig c;
  c.headless = true;
  c.seed = seed;
  c.assetDirs = {WINGOVER_TEST_DATA_DIR, WINGOVER_GENERATED_ASSETS_DIR, WINGOVER_ASSETS_DIR};
  return std::make_unique<engine::Engine>(c);
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "wingover-test-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so it needs a writable buffer, and tmpl holds the real
  // folder name only after the call.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string SceneLoadError(engine::Engine& engine, const std::string& text, const std::string& file) {
  try {
    // When building throws, there is no list of roots and the loop never runs. Only a LoadError
    // becomes a message; another exception passes through to the test.
    for (engine::Entity* root : engine::SceneLoader::BuildSceneFromText(engine, text, file)) engine.DestroyImmediate(root);
  } catch (const engine::LoadError& e) {
    return e.what();
  }
  return "";
}

void ExpectLoad(engine::Engine& engine, const std::string& text, const std::string& file, const std::string& place,
                const std::string& expected) {
  const std::string message = SceneLoadError(engine, text, file);
  if (expected.empty()) {
    EXPECT_EQ(message, "");
  } else {
    EXPECT_NE(message.find(expected), std::string::npos) << message;
    EXPECT_NE(message.find(file + ": " + place), std::string::npos) << message;
  }
}

std::vector<std::string> DebugCapture::Texts() const {
  std::vector<std::string> out;
  for (const auto& m : messages) out.push_back(m.text);
  return out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << contents;
}

void StoreTutorialSeen(const std::string& path) {
  engine::PreferenceStore(path).SetInt("pref_tutorialshown", 1);
}

long long StoredInt(const std::string& path, const std::string& key, long long fallback) {
  sqlite3* db = nullptr;
  // Stays at the fallback unless each step below succeeds, including the check that the stored
  // value has integer type.
  long long value = fallback;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_INTEGER)
        value = sqlite3_column_int64(st, 0);
    }
    // Finalizing a null statement does nothing, so this also holds after a failed prepare. The
    // close below runs even when opening failed, since SQLite can hand back a handle then too.
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return value;
}

int RunWingover(const std::vector<std::string>& args, std::string* output) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    // Standard output and error share one pipe, so the caller gets both in the order they were
    // written.
    dup2(pipefd[1], 1);
    dup2(pipefd[1], 2);
    close(pipefd[0]);
    close(pipefd[1]);
    std::vector<char*> argv;
    std::string bin = WINGOVER_BINARY;
    argv.push_back(bin.data());
    // execv takes pointers to mutable characters, so the arguments are copied, and the copies must
    // live until the call.
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(bin.c_str(), argv.data());
    // Reached only if execv failed. _exit skips the exit handlers and buffered output inherited
    // from the test process; 127 is the shell's code for a command that was not found.
    _exit(127);
  }
  // The parent must drop its own write end, or the read loop would never see the end of the
  // output.
  close(pipefd[1]);
  std::string out;
  char buf[4096];
  // Read to the end before waiting: a child that fills the pipe blocks until someone reads, and
  // waiting first would hang both.
  for (ssize_t n; (n = read(pipefd[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (output) *output = out;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
