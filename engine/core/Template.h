// A designer-built entity from which copies are instantiated; the copy is
// named like the template. Loaded from templates/NAME.json and checked once by
// building a throwaway copy, so a broken template fails at load, not in play.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Assets.h"

namespace engine {

class Template {
 public:
  Template(std::string name, std::string file, std::unique_ptr<nlohmann::json> root);
  ~Template();
  const std::string& name() const { return name_; }
  const std::string& file() const { return file_; }
  const nlohmann::json& root() const { return *root_; }

 private:
  std::string name_;
  std::string file_;
  std::unique_ptr<nlohmann::json> root_;
};

template <>
struct AssetTraits<Template> {
  static constexpr const char* kind = "template";
};

}  // namespace engine
