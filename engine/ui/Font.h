// The interface font: FreeType glyphs rendered on demand into one alpha atlas
// that grows as texts need more glyphs. The face is the one fontconfig picks for
// Chinese; without it any font serves, and without any font glyphs are boxes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/UiDrawList.h"

namespace engine {

class Font {
 public:
  struct Glyph {
    int x = 0, y = 0, w = 0, h = 0;  // atlas pixels, row 0 at the bottom
    float left = 0, top = 0;         // pen to bitmap's left edge, baseline to its top, in pixels
    float advance = 0;               // pixels
    bool found = false;              // false: the face has no such glyph (drawn as a box)
  };
  struct Metrics {
    float ascender = 0, descender = 0, lineHeight = 0;  // pixels; descender is negative
  };

  // The fontconfig match for lang=zh-cn; reports once on stderr when it falls back.
  static std::unique_ptr<Font> CreateDefault();
  // Null when the file cannot be read as a font.
  static std::unique_ptr<Font> FromFile(const std::string& path, int faceIndex);
  // No face at all: every glyph is a box.
  static std::unique_ptr<Font> Boxes();
  ~Font();

  // Rasterises the glyph on first use at that pixel size; the reference stays
  // valid until the atlas is cleared (generation changes).
  const Glyph& GetGlyph(uint32_t codepoint, int pixelSize);
  Metrics GetMetrics(int pixelSize);
  bool HasGlyph(uint32_t codepoint) const;

  const UiImage& atlas() const;
  // Grows when a full atlas had to be cleared; text layouts made before are stale.
  uint32_t generation() const;
  bool hasFace() const;
  const std::string& file() const;

 private:
  Font();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
