/*
 * Turns a string into positioned glyph quads. Layout splits the text into runs, flattens them into
 * characters, breaks these into lines and stores each glyph's place in local units with its atlas
 * rectangle; Paint maps those to the screen and emits them. The result is kept between frames, and
 * LayoutCurrent compares the inputs it was made from with the present ones to tell whether it
 * still holds.
 */
#include "engine/ui/UIText.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// Chinese and its punctuation: a line may break after any of them.
bool BreaksAfter(uint32_t cp) {
  // The first range takes in Japanese kana as well. Hangul syllables, from 0xAC00, lie outside all
  // three, so they offer no break.
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
}

// Glyphs are made at the size they have on the screen: 18 at a scale of 1.5 gives 27 pixels. The
// limits hold the result between 1 and 256.
int PixelSize(float size, float scale) { return std::clamp(static_cast<int>(std::lround(size * scale)), 1, 256); }

}  // namespace

void UIText::Register(Registry& r) {
  r.RegisterEnum<UIAlignment>(
      "UIAlignment", {{"UpperLeft", UIAlignment::UpperLeft},     {"UpperCenter", UIAlignment::UpperCenter},
                      {"UpperRight", UIAlignment::UpperRight},   {"MiddleLeft", UIAlignment::MiddleLeft},
                      {"MiddleCenter", UIAlignment::MiddleCenter}, {"MiddleRight", UIAlignment::MiddleRight},
                      {"LowerLeft", UIAlignment::LowerLeft},     {"LowerCenter", UIAlignment::LowerCenter},
                      {"LowerRight", UIAlignment::LowerRight}});
  r.Register<UIText>("UIText")
      .Inherit(*r.Find("UIGraphic"))
      .Field("text", &UIText::text_)
      .Field("fontSize", &UIText::fontSize)
      .Field("alignment", &UIText::alignment)
      .Field("wrap", &UIText::wrap)
      .Field("lineSpacing", &UIText::lineSpacing)
      .Field("richText", &UIText::richText)
      .Validate([](UIText& t) { return t.fontSize > 0 ? "" : "fontSize must be > 0"; });
}

void UIText::SetText(std::string value) {
  // Setting the same text again keeps the finished layout, so callers may do it every frame.
  if (value == text_) return;
  text_ = std::move(value);
  dirty_ = true;
}

bool UIText::LayoutCurrent(const Font& font, float scaleFactor) const {
  auto* rt = entity().GetComponent<RectTransform>();
  UIRect r = rt ? rt->rect() : UIRect{};
  // The public fields can be changed without setting dirty_, so each is compared with the value
  // last used. A new input to Layout needs a remembered copy there and a comparison here. The
  // font's generation is included because the stored atlas rectangles depend on it.
  return !dirty_ && laidFont_ == &font && laidGeneration_ == font.generation() && laidSize_ == fontSize &&
         laidSpacing_ == lineSpacing && laidScale_ == scaleFactor && laidAlignment_ == alignment &&
         laidWrap_ == wrap && laidRich_ == richText && laidRectSize_ == r.size() && laidRectOrigin_ == r.min();
}

void UIText::Layout(Font& font, float scaleFactor) {
  if (LayoutCurrent(font, scaleFactor)) return;
  auto* rt = entity().GetComponent<RectTransform>();
  UIRect rect = rt ? rt->rect() : UIRect{};
  dirty_ = false;
  laidFont_ = &font;
  laidSize_ = fontSize;
  laidSpacing_ = lineSpacing;
  laidScale_ = scaleFactor;
  laidAlignment_ = alignment;
  laidWrap_ = wrap;
  laidRich_ = richText;
  laidRectSize_ = rect.size();
  laidRectOrigin_ = rect.min();

  if (richText) {
    RichText::Parse(text_, glm::vec4(1), fontSize, runs_);
  } else {
    runs_.clear();
    runs_.push_back({text_, glm::vec4(1), fontSize, false});
  }
  // Flattening the runs lets a line break fall anywhere, regardless of where the markup changes,
  // while each character keeps its own size and colour.
  chars_.clear();
  for (const TextRun& run : runs_) {
    size_t i = 0;
    while (i < run.text.size()) chars_.push_back({DecodeUtf8(run.text, i), run.size, run.color, run.colored});
  }

  const float scale = scaleFactor > 0 ? scaleFactor : 1;
  // Glyph measures come in pixels and are divided by the scale, since lines are broken and placed
  // in canvas units.
  auto advanceOf = [&](const Char& c) {
    if (c.codepoint == '\n') return 0.0f;
    return font.GetGlyph(c.codepoint, PixelSize(c.size, scale)).advance / scale;
  };

  // Greedy line breaking: [start, end) per line, trailing blanks not counted in the width.
  std::vector<Line>& lines = lines_;
  lines.clear();
  size_t start = 0;
  // The equality lets a line start just past the last character: empty text still yields one line,
  // and "a" followed by a line feed yields two.
  while (start <= chars_.size()) {
    float x = 0;
    size_t i = start, breakAt = SIZE_MAX;  // index just past the last break opportunity
    size_t end = chars_.size(), next = chars_.size() + 1;
    bool wrapped = false;
    for (; i < chars_.size(); ++i) {
      const Char& c = chars_[i];
      if (c.codepoint == '\n') {
        end = i;
        next = i + 1;
        break;
      }
      float adv = advanceOf(c);
      // Demanding i > start puts at least one character on every line, so a rectangle narrower
      // than a glyph can't loop forever. Spaces may hang over the edge, and the small tolerance
      // absorbs rounding.
      if (wrap && i > start && x + adv > rect.width + 1e-3f && c.codepoint != ' ') {
        // Goes back to the last break opportunity, or cuts the word when the line has none. With
        // characters 10 wide and room for 45, "aa bb" overflows at the last b and breaks at index
        // 3, leaving "bb" for the next line.
        end = next = (breakAt != SIZE_MAX && breakAt > start) ? breakAt : i;
        wrapped = true;
        break;
      }
      x += adv;
      if (c.codepoint == ' ' || BreaksAfter(c.codepoint)) breakAt = i + 1;
    }
    // A wrapped line does not carry the spaces it broke at into the next one.
    if (wrapped)
      while (next < chars_.size() && chars_[next].codepoint == ' ') ++next;
    Line line{start, end, 0, 0, 0};
    size_t visibleEnd = end;
    while (visibleEnd > start && chars_[visibleEnd - 1].codepoint == ' ') --visibleEnd;
    for (size_t k = start; k < visibleEnd; ++k) line.width += advanceOf(chars_[k]);
    // The largest character sets the height of a line with mixed sizes; an empty line falls back
    // to fontSize.
    float maxSize = fontSize;
    if (end > start) {
      maxSize = 0;
      for (size_t k = start; k < end; ++k) maxSize = std::max(maxSize, chars_[k].size);
    }
    Font::Metrics m = font.GetMetrics(PixelSize(maxSize, scale));
    line.ascender = m.ascender / scale;
    line.height = m.lineHeight / scale * lineSpacing;
    lines.push_back(line);
    if (next > chars_.size() || (wrapped && next == chars_.size())) break;
    start = next;
  }

  float total = 0, widest = 0;
  for (const Line& l : lines) {
    total += l.height;
    widest = std::max(widest, l.width);
  }
  // Empty text still produced one line above, so the count and the height are set to zero
  // explicitly.
  lineCount_ = text_.empty() ? 0 : static_cast<int>(lines.size());
  preferredWidth_ = widest;
  preferredHeight_ = text_.empty() ? 0 : total;

  laid_.clear();
  const float ax = AlignmentX(alignment), ay = AlignmentY(alignment);
  // The vertical factor is 1 for the top and 0 for the bottom. With y 0, a height of 100, lines
  // totalling 40 and a factor of 0.5, the block starts at 70 and ends at 30.
  float top = rect.y + rect.height - (rect.height - total) * (1 - ay);
  for (const Line& l : lines) {
    float baseline = top - l.ascender;
    float pen = rect.x + (rect.width - l.width) * ax;
    for (size_t k = l.start; k < l.end; ++k) {
      const Char& c = chars_[k];
      const Font::Glyph& g = font.GetGlyph(c.codepoint, PixelSize(c.size, scale));
      if (!g.found) {
        float adv = g.advance / scale;
        // A character the font lacks becomes a plain box, narrower than its advance so that
        // neighbouring boxes stay apart.
        laid_.push_back({{pen + adv * 0.1f, baseline, adv * 0.8f, c.size * 0.7f}, {0, 0, 0, 0}, c.color, c.colored, true});
      } else if (g.w > 0 && g.h > 0) {
        // The glyph's top is measured up from the baseline, so taking off its height gives the
        // lower edge: at scale 1, a top of 10 and a height of 13 reach 3 below the baseline.
        laid_.push_back({{pen + g.left / scale, baseline + (g.top - static_cast<float>(g.h)) / scale,
                          static_cast<float>(g.w) / scale, static_cast<float>(g.h) / scale},
                         {g.x, g.y, g.w, g.h}, c.color, c.colored, false});
      }
      // Outside the branches on purpose: a space has no quad to draw but must still move the pen.
      pen += g.advance / scale;
    }
    top -= l.height;
  }
  laidGeneration_ = font.generation();  // after rasterising: a cleared atlas shows on the next check
}

void UIText::Paint(const UiPaint& paint) {
  if (!paint.system) return;
  Font& font = paint.system->font();
  Layout(font, paint.scaleFactor);
  if (laidGeneration_ != font.generation()) Layout(font, paint.scaleFactor);  // the atlas was cleared while laying out
  const UiImage& atlas = font.atlas();
  const float aw = static_cast<float>(atlas.width), ah = static_cast<float>(atlas.height);
  glm::mat4 m = paint.worldToScreen * transform().localToWorldMatrix();
  UiQuad q;
  for (const Laid& l : laid_) {
    glm::vec2 p0(m * glm::vec4(l.local.x, l.local.y, 0, 1));
    glm::vec2 p1(m * glm::vec4(l.local.x + l.local.z, l.local.y + l.local.w, 0, 1));
    // Sorting the two mapped corners keeps width and height positive when the mapping flips an
    // axis; Emit would drop a negative size.
    glm::vec2 lo = glm::min(p0, p1), hi = glm::max(p0, p1);
    q.rect = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    // Text coloured by markup keeps its own colour and takes only the alpha from the component, so
    // fading the element fades it too. Other text uses the component's colour as it is.
    q.color = l.colored ? glm::vec4(glm::vec3(l.color), l.color.a * color.a) : color;
    if (l.box) {
      q.image = nullptr;
      q.uv = {0, 0, 1, 1};
    } else {
      q.image = &atlas;
      // Atlas rectangles are in pixels, and the quad wants shares of the texture: x 64 in an atlas
      // 512 wide becomes 0.125.
      q.uv = {l.atlas.x / aw, l.atlas.y / ah, (l.atlas.x + l.atlas.z) / aw, (l.atlas.y + l.atlas.w) / ah};
    }
    Emit(paint, q);
  }
}

}  // namespace engine
