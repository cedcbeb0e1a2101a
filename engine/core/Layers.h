// Physics layers by name. Layer 0 is "Default"; scenes may name more (up to 32).
#pragma once

#include <string>
#include <vector>

namespace engine {

class Layers {
 public:
  static constexpr int kMaxLayers = 32;

  Layers() { names_.push_back("Default"); }
  // -1 when the name is unknown.
  int NameToLayer(const std::string& name) const {
    for (size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == name) return static_cast<int>(i);
    return -1;
  }
  const std::string& LayerToName(int layer) const {
    static const std::string none;
    return layer >= 0 && layer < static_cast<int>(names_.size()) ? names_[static_cast<size_t>(layer)] : none;
  }
  // Returns the layer's index, adding it when new; -1 when the table is full.
  int Add(const std::string& name) {
    int existing = NameToLayer(name);
    if (existing >= 0) return existing;
    if (static_cast<int>(names_.size()) >= kMaxLayers) return -1;
    names_.push_back(name);
    return static_cast<int>(names_.size()) - 1;
  }
  int count() const { return static_cast<int>(names_.size()); }

 private:
  std::vector<std::string> names_;
};

}  // namespace engine
