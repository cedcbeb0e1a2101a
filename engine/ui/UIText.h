// A text in its rectangle: size, colour, alignment, wrapping and the game's
// rich-text tags. The layout is kept until the text, its style, its rectangle or
// the canvas scale changes, so a text that stays the same costs no allocation.
// Scene fields: "text", "fontSize", "alignment", "wrap", "lineSpacing", "richText",
// "color", "raycastTarget" (false by default for texts).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/RichText.h"
#include "engine/ui/UIAlignment.h"
#include "engine/ui/UIGraphic.h"

namespace engine {

class Font;

class UIText : public UIGraphic {
 public:
  static void Register(Registry& r);
  UIText() { raycastTarget = false; }

  float fontSize = 24;  // canvas units; <size=N> sets N in the same units
  UIAlignment alignment = UIAlignment::UpperLeft;
  bool wrap = true;        // break lines at the rectangle's width (spaces, or between Chinese characters)
  float lineSpacing = 1;   // multiplies the font's line height
  bool richText = true;

  const std::string& text() const { return text_; }
  void SetText(std::string value);

  // Lines and glyphs of the current layout (for tests and content sizing).
  int lineCount() const { return lineCount_; }
  float preferredWidth() const { return preferredWidth_; }
  float preferredHeight() const { return preferredHeight_; }
  // Lays the text out now for a canvas of this scale (the UI pass does it while painting).
  void Layout(Font& font, float scaleFactor);

  void Paint(const UiPaint& paint) override;

 private:
  struct Char {
    uint32_t codepoint;
    float size;
    glm::vec4 color;
    bool colored;
  };
  struct Laid {
    glm::vec4 local;     // x, y, w, h in local units
    glm::ivec4 atlas;    // x, y, w, h in atlas pixels; w 0: nothing to sample
    glm::vec4 color;
    bool colored;
    bool box;            // the font has no glyph: a solid box stands in
  };
  struct Line {
    size_t start, end;
    float width, ascender, height;
  };
  bool LayoutCurrent(const Font& font, float scaleFactor) const;

  std::string text_;
  bool dirty_ = true;
  // What the current layout was made for.
  float laidSize_ = -1, laidSpacing_ = -1, laidScale_ = -1;
  UIAlignment laidAlignment_ = UIAlignment::UpperLeft;
  bool laidWrap_ = false, laidRich_ = false;
  glm::vec2 laidRectSize_{-1};
  glm::vec2 laidRectOrigin_{0};
  const Font* laidFont_ = nullptr;
  uint32_t laidGeneration_ = 0;

  std::vector<TextRun> runs_;
  std::vector<Char> chars_;
  std::vector<Laid> laid_;
  std::vector<Line> lines_;
  int lineCount_ = 0;
  float preferredWidth_ = 0, preferredHeight_ = 0;
};

}  // namespace engine
