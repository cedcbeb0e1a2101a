/*
 * Checks how UIText breaks, aligns and colours its text, and how Font finds glyphs or falls back
 * when fonts are missing. Most layout tests use the box font, whose fixed advance makes the
 * expected positions independent of the fonts installed. A test hands a font to the fixture, sets
 * the text, and calls Draw, which runs a frame and returns the quads, one for each visible
 * character. Tests that need a real font skip or pass over the case when the machine lacks it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using engine::UIText;

// A text element centred on a 1280 x 720 canvas at scale 1.
struct TextFixture : uitest::UiFixture {
  UIText* text = nullptr;
  explicit TextFixture(std::unique_ptr<engine::Font> font = engine::Font::Boxes(), glm::vec2 size = {200, 100}) {
    // The interface takes ownership of the font, so a test that wants to question it afterwards
    // goes through ui->font().
    ui->SetFont(std::move(font));
    engine::Entity* canvas = engine->CreateEntity("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::Entity* e = engine->CreateEntity("Text", canvas);
    e->AddComponent<engine::RectTransform>()->SetSizeDelta(size);
    text = e->AddComponent<UIText>();
    text->fontSize = 20;  // boxes advance half the size: 10 units a character
  }
  const std::vector<engine::UiQuad>& Draw() {
    engine->Frame();
    return ui->drawList().quads();
  }
};

TEST(UIText, WrapsAtSpacesBetweenChineseCharactersOrInsideLongWords) {
  struct Case {
    const char* text;
    float width;
    bool wrap;
    int lines;
    int boxes;
  };
  // At 10 units a character "aaaa bbbb" is 90 wide: it fits in 95 but breaks at the space in 55.
  // At 35 three characters fit on a line, so six Chinese ones take two lines and eight letters
  // take three. The small tagged text is 40 + 10 + 20 = 70 wide and still breaks. Spaces, line
  // breaks and tags give no box, a final line break opens an empty line, and an empty text has no
  // lines at all.
  const Case cases[] = {
      {"aaaa bbbb", 55, true, 2, 8},
      {"aaaa bbbb", 55, false, 1, 8},
      {"aaaa bbbb", 95, true, 1, 8},
      {"暂停游戏结束", 35, true, 2, 6},
      {"abcdefgh", 35, true, 3, 8},
      {"a\nb", 100, true, 2, 2},
      {"a\n", 100, true, 2, 1},
      {"<color=red>aaaa</color> <size=10>bbbb</size>", 55, true, 2, 8},
      {"", 100, true, 0, 0},
  };
  for (const Case& c : cases) {
    TextFixture f(engine::Font::Boxes(), {c.width, 100});
    f.text->wrap = c.wrap;
    f.text->SetText(c.text);
    EXPECT_EQ(f.Draw().size(), static_cast<size_t>(c.boxes)) << c.text;
    EXPECT_EQ(f.text->lineCount(), c.lines) << c.text << " at " << c.width;
    // Without wrapping the line may be wider than its rectangle, as 90 is in 55.
    if (c.wrap) {
      EXPECT_LE(f.text->preferredWidth(), c.width) << c.text;
    }
  }
}

// The expected corners follow from the metrics noted in the table. Upper left: 540 + 1 = 541 and
// 410 - 16 = 394. Middle: the line starts at 640 - 10, so 631, and its top is 360 + 12 = 372, less
// 16 is 356. Lower right: 740 - 20 + 1 = 721 and 310 + 24 - 16 = 318.
TEST(UIText, AlignmentPlacesTheLineInTheRectangle) {
  struct Case {
    engine::UIAlignment alignment;
    glm::vec2 firstBox;  // lower-left corner in pixels
  };
  // Rectangle 540..740 x 310..410; one line "ab" is 20 wide, 24 high, ascender 16; a box starts 1 in.
  const Case cases[] = {
      {engine::UIAlignment::UpperLeft, {541, 394}},
      {engine::UIAlignment::MiddleCenter, {631, 356}},
      {engine::UIAlignment::LowerRight, {721, 318}},
  };
  for (const Case& c : cases) {
    TextFixture f;
    f.text->alignment = c.alignment;
    f.text->SetText("ab");
    const auto& quads = f.Draw();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[0].rect.x, c.firstBox.x, 1e-3f);
    EXPECT_NEAR(quads[0].rect.y, c.firstBox.y, 1e-3f);
    EXPECT_EQ(quads[0].image, nullptr) << "no font: a solid box";
  }
}

TEST(UIText, TagColoursKeepTheirHueWhenTheTextFades) {
  TextFixture f;
  f.text->color = {1, 1, 1, 0.5f};
  // The text is put in upper case with its tag in place, and the tag must still work afterwards.
  // Two quads show that none of it is drawn as letters.
  f.text->SetText(engine::ToUpperLatin("<color=red>a</color>b"));
  const auto& quads = f.Draw();
  ASSERT_EQ(quads.size(), 2u);
  // The tag supplies the red and the element's alpha of 0.5 still applies.
  EXPECT_EQ(quads[0].color, glm::vec4(1, 0, 0, 0.5f));
  EXPECT_EQ(quads[1].color, glm::vec4(1, 1, 1, 0.5f));
}

TEST(UIText, ChineseGlyphsComeFromTheAtlasAndStayThere) {
  auto font = engine::Font::CreateDefault();
  // Asked before the font is moved into the fixture, since the local pointer is empty after that.
  if (!font->HasGlyph(0x6682)) GTEST_SKIP() << "no Chinese font installed";
  TextFixture f(std::move(font));
  f.text->SetText("暂停 游戏结束 继续");
  // A copy, not a reference: more frames run below, and the count is compared with this one.
  const auto quads = f.Draw();
  ASSERT_EQ(quads.size(), 8u);
  const engine::UiImage& atlas = f.ui->font().atlas();
  EXPECT_EQ(atlas.channels, 1);
  for (const auto& q : quads) {
    ASSERT_EQ(q.image, &atlas);
    // Each glyph's cell in the atlas has ink.
    int x0 = static_cast<int>(q.uv.x * atlas.width), y0 = static_cast<int>(q.uv.y * atlas.height);
    // Texture corners are fractions of the atlas, so multiplying by its size gives the glyph's
    // cell in pixels.
    int x1 = static_cast<int>(q.uv.z * atlas.width), y1 = static_cast<int>(q.uv.w * atlas.height);
    int ink = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) ink += atlas.pixels[static_cast<size_t>(y * atlas.width + x)] > 128;
    EXPECT_GT(ink, 10);
  }
  // Later frames draw the same from the same atlas, with nothing rasterised again.
  uint32_t version = atlas.version;
  f.engine->RunFrames(3);
  EXPECT_EQ(atlas.version, version);
  EXPECT_EQ(f.ui->drawList().quads().size(), quads.size());
}

TEST(Font, UnreadableFontFileIsRefused) {
  // A file that can't be opened gives a null pointer, not an exception.
  EXPECT_EQ(engine::Font::FromFile("/nonexistent/font.ttf", 0), nullptr);
  auto boxes = engine::Font::Boxes();
  EXPECT_FALSE(boxes->hasFace());
  EXPECT_FALSE(boxes->GetGlyph(0x6682, 20).found);
  EXPECT_TRUE(boxes->GetGlyph(' ', 20).found) << "a space is blank, not a box";
}

// Without the Chinese font the interface still draws: one message, then a Latin font or boxes.
TEST(Font, MissingChineseFontFallsBackWithOneMessage) {
  struct Case {
    const char* dirs;
    bool face;
    const char* says;
  };
  const Case cases[] = {
      {"<dir>/usr/share/fonts/truetype/dejavu</dir>", true, "Chinese texts show as boxes"},
      {"", false, "texts are drawn as boxes"},
  };
  // The value is copied because setenv may invalidate what getenv returned. Further down the old
  // pointer is only tested for null, to choose between restoring the variable and removing it.
  const char* old = std::getenv("FONTCONFIG_FILE");
  std::string saved = old ? old : "";
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    // The configuration names just the case's font directories, which hides the machine's other
    // fonts, and keeps the cache inside the temporary directory.
    testsupport::WriteFile(dir.File("fonts.conf"), std::string("<?xml version=\"1.0\"?><fontconfig>") + c.dirs +
                                                       "<cachedir>" + dir.path() + "</cachedir></fontconfig>");
    // Has to be set before CreateDefault, which looks for its fonts through this configuration.
    setenv("FONTCONFIG_FILE", dir.File("fonts.conf").c_str(), 1);
    testing::internal::CaptureStderr();
    auto font = engine::Font::CreateDefault();
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(font, nullptr);
    if (c.face && !font->hasFace()) continue;  // no DejaVu on this machine
    EXPECT_EQ(font->hasFace(), c.face);
    EXPECT_FALSE(font->HasGlyph(0x6682));
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // And texts still lay out.
    TextFixture f(std::move(font));
    f.text->SetText("暂停 OK");
    // Two Chinese characters and two letters; the space draws nothing.
    EXPECT_EQ(f.Draw().size(), 4u);
  }
  if (old) setenv("FONTCONFIG_FILE", saved.c_str(), 1);
  else unsetenv("FONTCONFIG_FILE");
}

}  // namespace
