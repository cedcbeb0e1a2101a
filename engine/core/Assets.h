// Designer data by kind and name ("mesh:plane_01", "sound:click", "template:bullet").
// Each layer registers a loader for its kinds; loaded assets are cached and shared.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// A malformed or missing data file: the message names the file, the JSON path
// and what was expected.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Each asset type names its kind: template <> struct AssetTraits<Mesh> { static constexpr const char* kind = "mesh"; };
template <class T>
struct AssetTraits;

template <class T>
struct AssetRef {
  std::string name;
  std::shared_ptr<const T> ptr;
  const T* get() const { return ptr.get(); }
  const T* operator->() const { return ptr.get(); }
  explicit operator bool() const { return ptr != nullptr; }
};

class Assets {
 public:
  using Loader = std::function<std::shared_ptr<const void>(const std::string& name)>;

  void AddDir(const std::string& dir) { dirs_.push_back(dir); }
  const std::vector<std::string>& dirs() const { return dirs_; }
  void RegisterKind(const std::string& kind, Loader loader) { loaders_[kind] = std::move(loader); }
  bool HasKind(const std::string& kind) const { return loaders_.count(kind) != 0; }

  // Throws LoadError when the kind is unknown or the asset cannot be loaded.
  std::shared_ptr<const void> Get(const std::string& kind, const std::string& name);
  template <class T>
  std::shared_ptr<const T> Get(const std::string& name) {
    return std::static_pointer_cast<const T>(Get(AssetTraits<T>::kind, name));
  }
  // Puts an asset in the cache directly (tests, generated content).
  void Put(const std::string& kind, const std::string& name, std::shared_ptr<const void> asset) {
    cache_[kind + ":" + name] = std::move(asset);
  }

  // First existing file for a path relative to the asset folders; "" when none.
  std::string FindFile(const std::string& relative) const;
  // The file's contents; throws LoadError naming the file when it is missing.
  std::string ReadText(const std::string& relative) const;

 private:
  std::vector<std::string> dirs_;
  std::map<std::string, Loader> loaders_;
  std::map<std::string, std::shared_ptr<const void>> cache_;
  std::set<std::string> loading_;
};

}  // namespace engine
