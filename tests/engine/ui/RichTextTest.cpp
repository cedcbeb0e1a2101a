/*
 * Checks that markup splits into runs of text, each with one colour and size, and that
 * upper-casing leaves the markup working. Tables fix the exact runs for known input, and a loop
 * over scrambled strings checks rules that hold whatever the input is. Parsing starts from the
 * same base colour and size 20 throughout, so a run that differs got its style from a tag.
 */
#include <gtest/gtest.h>

#include "engine/ui/RichText.h"

namespace {

using engine::TextRun;

const glm::vec4 kBase{0.5f, 0.5f, 0.5f, 1};
const glm::vec4 kRed{1, 0, 0, 1};

TEST(RichText, ParsesTheGameTagsInAnyCase) {
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  };
  const glm::vec4 accent{0x12 / 255.0f, 0xAB / 255.0f, 0xCD / 255.0f, 0x80 / 255.0f};
  // A closing tag brings back the style in force before its opening, so the c after the blue b is
  // red again. The colored flag answers to colour tags alone: the run of size 48 has it false.
  const Case cases[] = {
      {"plain", {{"plain", kBase, 20, false}}},
      {"", {}},
      {"<color=red>5</color> left", {{"5", kRed, 20, true}, {" left", kBase, 20, false}}},
      {"<COLOR=RED>5</COLOR>", {{"5", kRed, 20, true}}},
      {"<color=#12abcd80>x</color>", {{"x", accent, 20, true}}},
      {"<COLOR=#12ABCD80>X</COLOR>", {{"X", accent, 20, true}}},
      {"<color=#FF0000>x", {{"x", kRed, 20, true}}},  // left open: runs to the end
      {"<size=36><color=#12ABCD80>7</color></size>  Hits",
       {{"7", accent, 36, true}, {"  Hits", kBase, 20, false}}},
      {"<SIZE=48> big", {{" big", kBase, 48, false}}},
      {"达到关卡 <color=red>3</color> 解锁", {{"达到关卡 ", kBase, 20, false}, {"3", kRed, 20, true}, {" 解锁", kBase, 20, false}}},
      {"<color=red>a<color=#0000FF>b</color>c</color>",
       {{"a", kRed, 20, true}, {"b", {0, 0, 1, 1}, 20, true}, {"c", kRed, 20, true}}},
      // Unknown tags, bad values and unmatched closings show as typed.
      {"<b>bold</b>", {{"<b>bold</b>", kBase, 20, false}}},
      {"<color=nosuch>x</color>", {{"<color=nosuch>x</color>", kBase, 20, false}}},
      {"<color=#12345>x", {{"<color=#12345>x", kBase, 20, false}}},
      {"<size=-3>x</size>", {{"<size=-3>x</size>", kBase, 20, false}}},
      {"a</color>b", {{"a</color>b", kBase, 20, false}}},
      {"1 < 2 > 0", {{"1 < 2 > 0", kBase, 20, false}}},
      {"<<color=red>x", {{"<", kBase, 20, false}, {"x", kRed, 20, true}}},
      {"unclosed <color=red", {{"unclosed <color=red", kBase, 20, false}}},
  };
  // Shared by all the cases, so the counts match only if Parse replaces what the call before left
  // in it.
  std::vector<TextRun> runs;
  for (const Case& c : cases) {
    engine::RichText::Parse(c.text, kBase, 20, runs);
    ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].text) << c.text;
      EXPECT_EQ(runs[i].size, c.runs[i].size) << c.text;
      EXPECT_EQ(runs[i].colored, c.runs[i].colored) << c.text;
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(runs[i].color[k], c.runs[i].color[k], 1e-6f) << c.text;
    }
  }
}

TEST(RichText, UpperCasingChangesLatinOnly) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A letter without a capital in the table, ß, stays as it is, and so does a byte that is not
  // valid UTF-8. The space after \xff is needed, or the b of "byte" would be read into the hex
  // escape.
  const Case cases[] = {
      {"Game(s) Played", "GAME(S) PLAYED"},
      {"暂停", "暂停"},
      {"游戏结束 and 继续", "游戏结束 AND 继续"},
      {"<size=36><color=#ab12cdff>12</color></size>", "<SIZE=36><COLOR=#AB12CDFF>12</COLOR></SIZE>"},
      {"1d 1h 1m 1s", "1D 1H 1M 1S"},
      {"éàüñç ÿ straße", "ÉÀÜÑÇ Ÿ STRAßE"},
      {"ąčęłńśźż", "ĄČĘŁŃŚŹŻ"},
      {"", ""},
      {"bad \xff byte", "BAD \xff BYTE"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::ToUpperLatin(c.in), c.out) << c.in;
}

TEST(RichText, UpperCasedMarkupParsesLikeTheOriginal) {
  std::string text = "<size=36><color=#ab12cdff>12</color></size>  shot-down(s)";
  std::vector<TextRun> lower, upper;
  engine::RichText::Parse(text, kBase, 20, lower);
  engine::RichText::Parse(engine::ToUpperLatin(text), kBase, 20, upper);
  ASSERT_EQ(lower.size(), 2u);
  ASSERT_EQ(upper.size(), 2u);
  EXPECT_EQ(upper[0].color, lower[0].color);
  EXPECT_EQ(upper[0].size, 36);
  EXPECT_EQ(upper[1].text, "  SHOT-DOWN(S)");
}

// Scrambled markup and broken UTF-8 must neither crash nor lose text: whatever is
// not a tag that was applied comes out as typed.
TEST(RichText, ScrambledInputIsSafe) {
  // Has the letters to spell both tag names in either case, two whole multi-byte characters and a
  // byte that never occurs in UTF-8. Picking single bytes also tears those characters apart.
  const char alphabet[] = "<>/=#colrsizeCOLRSIZE0123456789 aF\xe6\x9a\x82\xc3\xa9\xff";
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after a few steps, so they are dropped before a
    // remainder is taken.
    return seed >> 8;
  };
  std::vector<TextRun> runs;
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    size_t len = next() % 24;
    for (size_t i = 0; i < len; ++i) text += alphabet[next() % (sizeof(alphabet) - 1)];
    engine::RichText::Parse(text, kBase, 20, runs);
    std::string joined;
    for (const TextRun& r : runs) {
      EXPECT_FALSE(r.text.empty()) << text;
      joined += r.text;
    }
    // Applied tags vanish from the output, so it can be shorter than the input but not longer.
    // Without a < there is no tag, and the text must come back whole.
    EXPECT_LE(joined.size(), text.size());
    if (text.find('<') == std::string::npos) {
      EXPECT_EQ(joined, text);
    }
    std::string upper = engine::ToUpperLatin(text);
    EXPECT_EQ(engine::ToUpperLatin(upper), upper) << text;
  }
}

}  // namespace
