// A damaged or foreign preference store: the bytes are the file. A file the
// store refuses must stay byte-identical with nothing made beside it; one it
// takes must read and write like a store.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/PreferenceStore.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::string Read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = fuzz::ScratchDir() + "/store";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  const std::string path = fuzz::WriteScratch("store/prefs.db", data, size);
  const std::string before(reinterpret_cast<const char*>(data), size);
  bool refused = false;
  {
    engine::PreferenceStore store(path);
    store.GetInt("stats_games");
    store.GetFloat("pref_volume");
    store.GetString("player_selected_plane_id");
    store.SetInt("stats_games", 5);
    store.SetString("player_selected_plane_id", "plane_02_swift");
    refused = !store.persistent();
    if (refused && store.problem().empty()) std::abort();
    if (store.GetInt("stats_games") != 5) std::abort();
  }
  if (refused && Read(path) != before) std::abort();
  // A refused file has nothing made beside it; a store in use its WAL files.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name != "prefs.db" && (refused || (name != "prefs.db-wal" && name != "prefs.db-shm"))) std::abort();
  }
  return 0;
}
