/*
 * Parses input scripts from strings and compares the resulting events, or the exact text of the
 * error, with what is expected. Errors arrive as std::runtime_error whose message starts with the
 * script's name or path, so a change of wording in the parser has to be made here too.
 */
#include <gtest/gtest.h>

#include "engine/core/InputScript.h"
#include "engine/core/Log.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(InputScript, ParsesEveryKindOfLineInTimeOrder) {
  auto s = engine::InputScript::Parse(
      "# a comment\n"
      "0.5 key down Left\n"
      "0.25 touch down 1 0.25 0.5 0.8   # trailing comment\n"
      "\n"
      "1 pad axis Horizontal -0.5\n"
      "1 pad button up 3\n"
      "2 focus lost\n",
      "s.txt");
  const auto& e = s.events();
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0].kind, engine::InputEvent::Kind::Touch);
  EXPECT_FLOAT_EQ(e[0].pressure, 0.8f);
  EXPECT_EQ(e[1].name, "Left");
  EXPECT_EQ(e[2].kind, engine::InputEvent::Kind::PadAxis);
  EXPECT_FLOAT_EQ(e[2].value, -0.5f);
  EXPECT_EQ(e[3].id, 3);
  EXPECT_FALSE(e[4].focused);
}

TEST(InputScript, MalformedLinesFailWithTheirLineNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"0 key down Left\nabc key down Left\n", "s.txt:2: expected a time in seconds, got 'abc'"},
      {"1 key press Left\n", "s.txt:1: expected down or up, got 'press'"},
      {"1 key down Shift\n", "s.txt:1: unknown key 'Shift'"},
      {"\n\n1 touch down 0 1.5 0.5\n", "s.txt:3: expected x in 0..1, got '1.5'"},
      {"1 touch down 0 0.5\n", "s.txt:1: expected '<seconds> touch down|move|up <id> <x> <y> [pressure]'"},
      {"1 pad axis Horizontal 2\n", "s.txt:1: expected an axis value in -1..1, got '2'"},
      {"1 focus maybe\n", "s.txt:1: expected lost or gained, got 'maybe'"},
      {"1 mouse down 0\n", "s.txt:1: expected key, touch, pad or focus, got 'mouse'"},
      {"-1 key down Left\n", "s.txt:1: expected a time in seconds, got '-1'"},
  };
  for (const auto& [text, message] : cases) {
    try {
      engine::InputScript::Parse(text, "s.txt");
      ADD_FAILURE() << "no error for " << text;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

TEST(InputScript, BadTokensAreQuotedAsShortPrintableExcerpts) {
  // Held as std::string because one text contains a NUL. Its length of 20 stops right after Left
  // and leaves out the newline, so a last line without one must be parsed as well.
  const std::pair<std::string, std::string> cases[] = {
      // A huge token is cut and counted, not echoed.
      {"1 key down " + std::string(50'000'000, 'K') + "\n",
       "s.txt:1: unknown key '" + std::string(engine::kExcerptBytes, 'K') + "'... (50000000 bytes)"},
      // Control bytes and a NUL come out as escapes, so the message survives a terminal and a C string.
      {std::string("1 key down \x1b[2J\0Left\n", 20), "s.txt:1: unknown key '\\x1b[2J\\x00Left'"},
      {"1 touch down 0 0.5 \xff\xfe\n", "s.txt:1: expected y in 0..1, got '\\xff\\xfe'"},
      // Well-formed UTF-8 stays readable.
      {"1 key down 左\n", "s.txt:1: unknown key '左'"},
  };
  for (const auto& [text, message] : cases) {
    try {
      engine::InputScript::Parse(text, "s.txt");
      // Printing the text here would dump 50 million bytes for the first case.
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

TEST(InputScript, AFolderIsNoScript) {
  testsupport::TempDir dir;
  try {
    engine::InputScript::Load(dir.path());
    ADD_FAILURE() << "a folder loaded as an empty script";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), dir.path() + ": cannot read the input script: it is a folder");
  }
}

}  // namespace
