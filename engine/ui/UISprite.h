// An image for interface elements, asset kind "uisprite": ui/NAME.png, or
// ui/NAME.json describing a generated shape ({"shape": "circle"|"ring"|"box",
// "size": pixels, "thickness": ring width in pixels}) for marks without artwork.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Assets.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class Engine;

struct UISprite {
  std::string name;
  UiImage image;  // RGBA

  // Throws LoadError naming the file.
  static std::shared_ptr<const UISprite> Load(Engine& engine, const std::string& name);
};

template <>
struct AssetTraits<UISprite> {
  static constexpr const char* kind = "uisprite";
};

}  // namespace engine
