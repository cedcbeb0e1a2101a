/*
 * Loads assets through the loader registered for their kind and keeps each result under
 * "kind:name", so later calls share it. Loaders may call Get again for assets they refer to. Files
 * are searched for in the registered folders in order, the first match winning.
 */
#include "engine/core/Assets.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<const void> Assets::Get(const std::string& kind, const std::string& name) {
  std::string key = kind + ":" + name;
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  auto loader = loaders_.find(kind);
  if (loader == loaders_.end()) throw LoadError("unknown asset kind " + Excerpt(kind) + " in " + Excerpt(key));
  if (name.empty() || name.find("..") != std::string::npos || name.find('/') == 0)
    throw LoadError("bad asset name " + Excerpt(key));
  // The key stays in loading_ while its loader runs, so a chain such as a to b to a throws here
  // instead of recursing without end.
  if (!loading_.insert(key).second) throw LoadError(Excerpt(key) + " refers to itself");
  std::shared_ptr<const void> asset;
  try {
    asset = loader->second(name);
  } catch (...) {
    // Without this a later retry would be reported as a self-reference.
    loading_.erase(key);
    throw;
  }
  loading_.erase(key);
  cache_[key] = asset;
  return asset;
}

std::string Assets::FindFile(const std::string& relative) const {
  for (const auto& d : dirs_) {
    std::filesystem::path p = std::filesystem::path(d) / relative;
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

std::string Assets::ReadText(const std::string& relative) const {
  std::string path = FindFile(relative);
  if (path.empty()) {
    std::string where;
    for (const auto& d : dirs_) where += (where.empty() ? "" : ", ") + d;
    throw LoadError(relative + ": missing asset (looked in " + (where.empty() ? "no folder" : where) + ")");
  }
  std::ifstream f(path, std::ios::binary);
  if (!f) throw LoadError(path + ": cannot read");
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace engine
