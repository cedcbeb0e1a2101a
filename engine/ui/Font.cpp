/*
 * Rasterises glyphs with FreeType into one single-channel atlas and caches them by pixel size and
 * code point. GetGlyph answers from the cache or loads the glyph, finds room on a shelf through
 * Place and copies its rows in bottom up. When no room is left, the atlas and the cache are
 * cleared together and the generation goes up, so holders of old positions can tell they are
 * stale. A font without a face answers the same calls with estimated numbers.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <map>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int kAtlasWidth = 1024;
// Growing doubles the height, so the maximum must be the start height times a power of two: 256
// doubled four times gives 4096.
constexpr int kAtlasStartHeight = 256;
constexpr int kAtlasMaxHeight = 4096;
constexpr int kMaxPixelSize = 256;

struct Match {
  std::string file;
  int index = 0;
};

// What fontconfig offers for a pattern, "" when it has nothing.
Match FindFont(const char* patternText) {
  Match m;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return m;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(patternText));
  if (pattern) {
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pattern, &result);
    if (found) {
      FcChar8* file = nullptr;
      int index = 0;
      if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file) {
        // The string belongs to the found pattern, so it is copied before that pattern is
        // destroyed.
        m.file = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) m.index = index;
      }
      FcPatternDestroy(found);
    }
    FcPatternDestroy(pattern);
  }
  FcConfigDestroy(config);
  return m;
}

}  // namespace

struct Font::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::string file;
  int currentSize = 0;
  UiImage atlas;
  uint32_t generation = 0;
  int shelfX = 0, shelfY = 0, shelfHeight = 0;
  std::map<uint64_t, Glyph> glyphs;

  ~Impl() {
    // The face goes first, because closing the library also frees its faces and would leave this
    // pointer dangling.
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }

  // Ends the life of every Glyph reference handed out and takes the atlas back to its start
  // height. The constructor calls it too, so a new font begins at generation 1.
  void ResetAtlas() {
    atlas.width = kAtlasWidth;
    atlas.height = kAtlasStartHeight;
    atlas.channels = 1;
    atlas.pixels.assign(static_cast<size_t>(atlas.width * atlas.height), 0);
    ++atlas.version;
    shelfX = shelfY = shelfHeight = 0;
    glyphs.clear();
    ++generation;
  }

  // A free place for a w x h bitmap, growing or, when full, clearing the atlas.
  bool Place(int w, int h, int& x, int& y) {
    // One spare column and row separate neighbours: a 10 x 12 glyph at the origin puts the next
    // one at x = 11 and makes the shelf 13 high. A bitmap refused here would not fit even an empty
    // atlas.
    if (w + 1 > atlas.width || h + 1 > kAtlasMaxHeight) return false;
    if (shelfX + w + 1 > atlas.width) {
      shelfY += shelfHeight;
      shelfX = 0;
      shelfHeight = 0;
    }
    if (shelfY + h + 1 > atlas.height) {
      // A shelf at 250 and a glyph 20 high need 271 rows, so a height of 256 becomes 512.
      int newHeight = atlas.height;
      while (shelfY + h + 1 > newHeight && newHeight < kAtlasMaxHeight) newHeight *= 2;
      if (shelfY + h + 1 > newHeight) return false;
      // Rows run bottom up, so growing appends rows and keeps every placed glyph.
      atlas.height = newHeight;
      atlas.pixels.resize(static_cast<size_t>(atlas.width * atlas.height), 0);
    }
    x = shelfX;
    y = shelfY;
    shelfX += w + 1;
    shelfHeight = std::max(shelfHeight, h + 1);
    return true;
  }

  void SetSize(int px) {
    if (face && px != currentSize) {
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
      currentSize = px;
    }
  }
};

Font::Font() : impl_(std::make_unique<Impl>()) { impl_->ResetAtlas(); }
Font::~Font() = default;

std::unique_ptr<Font> Font::Boxes() { return std::unique_ptr<Font>(new Font()); }

std::unique_ptr<Font> Font::FromFile(const std::string& path, int faceIndex) {
  std::unique_ptr<Font> f(new Font());
  if (FT_Init_FreeType(&f->impl_->library) != 0) return nullptr;
  if (FT_New_Face(f->impl_->library, path.c_str(), faceIndex, &f->impl_->face) != 0) {
    f->impl_->face = nullptr;
    return nullptr;
  }
  f->impl_->file = path;
  return f;
}

std::unique_ptr<Font> Font::CreateDefault() {
  constexpr uint32_t kChineseProbe = 0x6682;  // 暂
  Match zh = FindFont(":lang=zh-cn");
  if (!zh.file.empty())
    if (auto f = FromFile(zh.file, zh.index)) {
      // fontconfig returns its closest font even if none covers the language, so a real character
      // is looked up to find out.
      if (f->HasGlyph(kChineseProbe)) return f;
      LogError("interface font: " + zh.file + " has no Chinese glyphs (install fonts-wqy-microhei); "
               "Chinese texts show as boxes");
      return f;
    }
  Match any = FindFont("");
  if (!any.file.empty())
    if (auto f = FromFile(any.file, any.index)) {
      LogError("interface font: no Chinese font found through fontconfig (install fonts-wqy-microhei); using " +
               any.file + ", Chinese texts show as boxes");
      return f;
    }
  LogError("interface font: fontconfig finds no font at all; texts are drawn as boxes");
  return Boxes();
}

bool Font::HasGlyph(uint32_t codepoint) const {
  return impl_->face && FT_Get_Char_Index(impl_->face, codepoint) != 0;
}

Font::Metrics Font::GetMetrics(int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  Metrics m;
  if (!impl_->face) {
    m.ascender = 0.8f * pixelSize;
    m.descender = -0.2f * pixelSize;
    m.lineHeight = 1.2f * pixelSize;
    return m;
  }
  impl_->SetSize(pixelSize);
  const FT_Size_Metrics& s = impl_->face->size->metrics;
  // FreeType gives these in 26.6 fixed point, 64 units to a pixel: 1216 means 19 pixels.
  m.ascender = static_cast<float>(s.ascender) / 64.0f;
  m.descender = static_cast<float>(s.descender) / 64.0f;
  m.lineHeight = static_cast<float>(s.height) / 64.0f;
  return m;
}

const Font::Glyph& Font::GetGlyph(uint32_t codepoint, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  // The size fills the upper 32 bits, so one character at two sizes makes two entries.
  uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | codepoint;
  auto it = impl_->glyphs.find(key);
  if (it != impl_->glyphs.end()) return it->second;

  Glyph g;
  g.advance = 0.5f * pixelSize;
  FT_Face face = impl_->face;
  FT_UInt index = face ? FT_Get_Char_Index(face, codepoint) : 0;
  if (face && index != 0) {
    impl_->SetSize(pixelSize);
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) == 0) {
      const FT_Bitmap& bm = face->glyph->bitmap;
      g.found = true;
      g.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
      g.left = static_cast<float>(face->glyph->bitmap_left);
      g.top = static_cast<float>(face->glyph->bitmap_top);
      int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
      // A blank glyph, or a bitmap that is not 8-bit grey, takes no atlas space but keeps its
      // advance.
      if (w > 0 && h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        int x = 0, y = 0;
        if (!impl_->Place(w, h, x, y)) {
          impl_->ResetAtlas();  // every cached glyph is gone; layouts see the new generation
          if (!impl_->Place(w, h, x, y)) w = h = 0;
        }
        for (int row = 0; row < h; ++row) {
          const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
          // FreeType rows run top down; the atlas's run bottom up.
          uint8_t* dst = impl_->atlas.pixels.data() + static_cast<size_t>((y + h - 1 - row) * impl_->atlas.width + x);
          std::copy_n(src, w, dst);
        }
        g.x = x;
        g.y = y;
        g.w = w;
        g.h = h;
        ++impl_->atlas.version;
      }
    }
  } else if (codepoint == ' ' || codepoint == 0x3000 || codepoint == '\t') {
    // Reached without a face or when the face lacks the character, which would otherwise count as
    // missing.
    g.found = true;  // blank: no box
    if (codepoint == 0x3000) g.advance = static_cast<float>(pixelSize);
  }
  // Inserted only now, since ResetAtlas above would have wiped an earlier entry. Failed loads are
  // cached too. Map nodes do not move, so older references survive the insertion.
  return impl_->glyphs.emplace(key, g).first->second;
}

const UiImage& Font::atlas() const { return impl_->atlas; }
uint32_t Font::generation() const { return impl_->generation; }
bool Font::hasFace() const { return impl_->face != nullptr; }
const std::string& Font::file() const { return impl_->file; }

}  // namespace engine
