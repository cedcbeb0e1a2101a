/*
 * Sets numbers in the fixture's store, shows the statistics panel through the menu's manager and
 * compares the finished rich text, down to its colour tags. The store is filled first, then
 * StartMenu() brings up the menu, then manager().Stats() shows the panel, whose textContent holds
 * the result. The colour cycle lives in the panel's colorIndex and carries over between showings,
 * so the text test sets it to a known start. Play time formatting is checked by direct calls, and
 * the need for accent colours by loading an altered menu scene.
 */
#include "game/gui/menu/StatsPanel.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/RichText.h"
#include "engine/ui/UIText.h"
#include "tests/game/gui/menu/MenuFixture.h"

namespace {

class StatsPanelTest : public menutest::MenuFixture {
 protected:
  game::StatsPanel& stats() { return *gui().panels.stats.Get()->GetComponent<game::StatsPanel>(); }
};

constexpr const char* kRed = "#FF0000FF";
// The last two digits are alpha: 80 in hex is 128, matching the 128 / 255 that the text test gives
// its second accent colour.
constexpr const char* kGreen = "#00FF0080";
constexpr const char* kBlue = "#0000FFFF";

std::string V(const char* color, const std::string& s) {
  return std::string("<size=36><color=") + color + ">" + s + "</color></size>";
}

}  // namespace

// The statistics of a fixture, each number in the next of three colours (the
// cycle goes on where the last showing left off), upper-cased as shown.
TEST_F(StatsPanelTest, TheTextListsTheStatisticsInTheirColours) {
  // Stored and shown values differ in places: stats_socialshares (99) appears nowhere in the
  // expected text, 1 kill in the last level shows as 0, and the highest level is 5 with the fifth
  // reached once and the sixth never.
  const std::pair<const char*, int> stored[] = {
      {"stats_games", 12}, {"stats_hits", 340}, {"stats_kills", 56}, {"stats_secondlevelreached", 7},
      {"stats_thirdlevelreached", 4}, {"stats_fourthlevelreached", 2}, {"stats_fifthlevelreached", 1},
      {"stats_sixthlevelreached", 0}, {"stats_maxkillsinlastlevel", 1}, {"stats_shotsfired", 9000},
      {"stats_collapsedstructures", 3}, {"stats_parachutes", 5}, {"stats_collectables", 77},
      {"stats_deathsbycrash", 8}, {"stats_deathsbyshotdown", 9}, {"stats_continues", 2}, {"stats_adswatched", 3},
      {"stats_gameplaytime", 90061}, {"stats_socialshares", 99}};
  for (const auto& [key, value] : stored) store.SetInt(key, value);
  StartMenu();
  game::StatsPanel& p = stats();
  p.accentColors = {glm::vec4(1, 0, 0, 1), glm::vec4(0, 1, 0, 128 / 255.0f), glm::vec4(0, 0, 1, 1)};
  p.colorIndex = 0;
  manager().Stats();
  const char* c[] = {kRed, kGreen, kBlue};
  int n = 0;
  // Each value takes the next colour, so n also counts the values; the texts between them take
  // none.
  auto v = [&](const std::string& s) { return V(c[n++ % 3], s); };
  // Values (wrapped, in order) and the texts between them.
  const std::pair<bool, std::string> pieces[] = {
      {true, "12"}, {false, "  Game(s) Played\n"}, {true, "340"}, {false, "  Hits\n"}, {true, "56"},
      {false, "  Shot-Down(s)\n"}, {true, "0"}, {false, "  Unlocked Aircraft(s)\nHighest Reached Level  "},
      {true, "5"}, {false, "\n2nd Level Reached  "}, {true, "7"}, {false, "  time(s)\n3rd Level Reached  "},
      {true, "4"}, {false, "  time(s)\n4th Level Reached  "}, {true, "2"}, {false, "  time(s)\n5th Level Reached  "},
      {true, "1"}, {false, "  time(s)\n6th Level Reached  "}, {true, "0"}, {false, "  time(s)\nTop of  "},
      {true, "0"}, {false, "  Shot-Down(s) in 6th Level\n"}, {true, "9000"},
      {false, "  Fired Bullets\nStructures Destroyed  "}, {true, "3"}, {false, "\nParachutes Collected  "},
      {true, "5"}, {false, "\nGems Collected  "}, {true, "77"}, {false, "\n"}, {true, "8"},
      {false, "  time(s) Crashed\n"}, {true, "9"}, {false, "  time(s) Shot Down By Enemy\nContinued  "},
      {true, "2"}, {false, "  times\n"}, {true, "3"}, {false, "  Ads Watched\nTotal Play Time  "},
      {true, "1d 1h 1m 1s"}};
  std::string expected;
  for (const auto& [value, text] : pieces) expected += value ? v(text) : text;
  EXPECT_EQ(std::size(pieces), 39u);
  EXPECT_EQ(n, 20);
  EXPECT_EQ(p.textContent->text(), engine::ToUpperLatin(expected));
  EXPECT_NE(p.textContent->text().find("1D 1H 1M 1S"), std::string::npos);
  // The 20 values start at index 0, so the last has 19 % 3 = 1, green, and 20 % 3 = 2 comes next.
  EXPECT_EQ(p.colorIndex, 2) << "the next showing starts with the third colour";
  manager().Back();
  manager().Stats();
  // Searching backwards from position 0 asks whether the text starts with this: the first value is
  // now blue where it was red.
  EXPECT_EQ(p.textContent->text().rfind("<SIZE=36><COLOR=#0000FFFF>12</COLOR></SIZE>", 0), 0u);
}

// Bought planes count beyond the default one; the best last-level result is
// shown one lower, never below 0.
TEST_F(StatsPanelTest, CountsShownAreTheStoredOnesAdjusted) {
  struct Case {
    const char* purchased;
    int maxKills;
    const char* aircraft;
    const char* best;
  };
  const Case cases[] = {{"plane_01_kestrel", 0, "0", "0"},
                        {"plane_01_kestrel", 1, "0", "0"},
                        {"plane_01_kestrel,plane_02_swift,plane_04_hornet", 31, "2", "30"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.purchased);
    // Each case runs between its own SetUp() and TearDown(), inside the pair gtest calls around
    // the whole test.
    SetUp();
    store.SetString("playerassets_purchasedplanes", c.purchased);
    store.SetInt("stats_maxkillsinlastlevel", c.maxKills);
    StartMenu();
    manager().Stats();
    const std::string& t = stats().textContent->text();
    // Walks back from the label to the nearest closing colour tag, then to the '>' that ends the
    // opening one; the value lies between the two.
    auto valueBefore = [&](const std::string& label) {
      const size_t at = t.find(label);
      const size_t end = t.rfind("</COLOR>", at);
      const size_t start = t.rfind('>', end) + 1;
      return t.substr(start, end - start);
    };
    EXPECT_EQ(valueBefore("  UNLOCKED AIRCRAFT(S)"), c.aircraft);
    EXPECT_EQ(valueBefore("  SHOT-DOWN(S) IN 6TH LEVEL"), c.best);
    TearDown();
  }
}

// 90061 is 86400 + 3600 + 60 + 1, one of each unit, and 86399 is a second short of a day. Days are
// the largest unit and simply grow, and parts that are zero are still written.
TEST_F(StatsPanelTest, PlayTimeSplitsIntoDaysHoursMinutesSeconds) {
  EXPECT_EQ(game::StatsPanel::FormatPlayTime(0), "0d 0h 0m 0s");
  EXPECT_EQ(game::StatsPanel::FormatPlayTime(90061), "1d 1h 1m 1s");
  EXPECT_EQ(game::StatsPanel::FormatPlayTime(86399), "0d 23h 59m 59s");
  EXPECT_EQ(game::StatsPanel::FormatPlayTime(10 * 86400 + 7), "10d 0h 0m 7s");
}

TEST_F(StatsPanelTest, APanelWithoutAccentColoursFailsTheLoad) {
  const std::string menu = testsupport::ReadFile(std::string(WINGOVER_ASSETS_DIR) + "/scenes/menu.json");
  engine::Entity* app = engine->Instantiate(game::AppManager::templateName);
  app->name = game::AppManager::entityName;
  std::string text = menu;
  const std::string from = "\"accentColors\": [";
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos);
  // The cut runs to the first ']' after the key, so it fits only while the colours hold no arrays
  // of their own.
  text.replace(at, text.find(']', at) + 1 - at, "\"accentColors\": []");
  testsupport::ExpectLoad(*engine, text, "menu.json", "/entities/", "StatsPanel: accentColors needs at least one colour");
}
