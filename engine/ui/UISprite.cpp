/*
 * Loads a sprite's pixels as RGBA from a PNG or, when none is found, generates them from a JSON
 * description. Both ways end with rows running bottom up and an image version of 1, and bad input
 * ends in a LoadError that names the file. The stb macros must stay above its include: they
 * compile the decoder into this source file, with static linkage and PNG support only.
 */
#include "engine/ui/UISprite.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"

namespace engine {

namespace {

// Coverage of a pixel by a disc or ring, antialiased over one pixel.
UiImage Shape(const std::string& shape, int size, float thickness) {
  UiImage img;
  img.width = img.height = size;
  img.channels = 4;
  // Starts as opaque white and only alpha is changed below, so the colour of the graphic using it
  // decides what is seen.
  img.pixels.assign(static_cast<size_t>(size * size * 4), 255);
  float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float a = 1;
      if (shape != "box") {
        // Distance from the pixel's centre to the middle of the image. At size 64 the radius is
        // 32, so a distance of 31.5 gives half coverage, stored as 128.
        float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
        a = std::clamp(r - d, 0.0f, 1.0f);
        // A ring also fades out inwards at the radius less the thickness; the smaller of the two
        // coverages wins.
        if (shape == "ring") a = std::min(a, std::clamp(d - (r - thickness), 0.0f, 1.0f));
      }
      img.pixels[static_cast<size_t>((y * size + x) * 4 + 3)] = static_cast<uint8_t>(std::lround(a * 255));
    }
  return img;
}

}  // namespace

std::shared_ptr<const UISprite> UISprite::Load(Engine& engine, const std::string& name) {
  auto sprite = std::make_shared<UISprite>();
  sprite->name = name;
  std::string png = engine.assets().FindFile("ui/" + name + ".png");
  if (!png.empty()) {
    int w = 0, h = 0, n = 0;
    // The final 4 makes the decoder deliver four channels whatever the file holds, which the copy
    // below relies on; n only receives the file's own count.
    uint8_t* data = stbi_load(png.c_str(), &w, &h, &n, 4);
    if (!data) throw LoadError(png + ": not a readable PNG (" + stbi_failure_reason() + ")");
    sprite->image.width = w;
    sprite->image.height = h;
    sprite->image.channels = 4;
    // PNG rows run top down; the interface's y runs up.
    sprite->image.pixels.resize(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
      std::copy_n(data + static_cast<size_t>((h - 1 - y) * w * 4), w * 4,
                  sprite->image.pixels.begin() + static_cast<long>(y * w * 4));
    // The decoder's buffer belongs to the caller, and the flipped copy no longer needs it.
    stbi_image_free(data);
    sprite->image.version = 1;
    return sprite;
  }
  std::string file = "ui/" + name + ".json";
  std::string text = engine.assets().ReadText(file);
  nlohmann::json j;
  if (std::string error = ParseJson(text, j); !error.empty())
    throw LoadError(file + ": expected valid JSON (" + error + ")");
  if (!j.is_object()) throw LoadError(file + ": expected a JSON object");
  // value() would throw the library's own error for a shape that is no string.
  auto shapeIt = j.find("shape");
  // A missing or non-string shape becomes an empty string, which the next check turns into an
  // error naming the file.
  std::string shape = shapeIt != j.end() && shapeIt->is_string() ? shapeIt->get<std::string>() : "";
  if (shape != "circle" && shape != "ring" && shape != "box")
    throw LoadError(file + ": /shape: expected \"circle\", \"ring\" or \"box\"");
  // The order matters: the type is tested before get reads the number, so a string or a fraction
  // gets this message and not the library's exception.
  if (!j.contains("size") || !j["size"].is_number_integer() || j["size"].get<int>() < 1 || j["size"].get<int>() > 1024)
    throw LoadError(file + ": /size: expected an integer from 1 to 1024");
  // A ring is a fifth of the size thick by default: 12.8 pixels at size 64.
  float thickness = 0.2f * j["size"].get<float>();
  if (j.contains("thickness")) {
    if (!j["thickness"].is_number()) throw LoadError(file + ": /thickness: expected a number");
    thickness = j["thickness"].get<float>();
  }
  sprite->image = Shape(shape, j["size"].get<int>(), thickness);
  sprite->image.version = 1;
  return sprite;
}

}  // namespace engine
