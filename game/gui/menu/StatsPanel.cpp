/*
 * Builds the statistics page as one rich text string each time the panel is enabled. BuildText
 * reads the counters in Game and passes each value through Wrap, which gives it a size and the
 * next accent colour; the finished string goes to the text in upper case. colorIndex is the state
 * shared between the Wrap calls, so their order decides the colours.
 */
#include "game/gui/menu/StatsPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Registry.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UIText.h"
#include "game/progress/Game.h"

namespace game {

void StatsPanel::Register(engine::Registry& r) {
  r.Register<StatsPanel>("StatsPanel")
      .Field("textContent", &StatsPanel::textContent)
      .Field("accentColors", &StatsPanel::accentColors)
      .Validate([](StatsPanel& p) -> std::string {
        return p.accentColors.empty() ? "accentColors needs at least one colour" : "";
      });
}

void StatsPanel::OnEnable() { PopulateGUITextWithContent(BuildText()); }

std::string StatsPanel::Wrap(int i) { return Wrap(std::to_string(i)); }

std::string StatsPanel::Wrap(const std::string& s) {
  // Needed before the clamp below, whose upper bound would be -1 for an empty list.
  if (accentColors.empty()) return s;
  colorIndex = std::clamp(colorIndex, 0, static_cast<int>(accentColors.size()) - 1);
  const glm::vec4& c = accentColors[static_cast<size_t>(colorIndex)];
  // Maps 0 to 1 onto 0 to 255, rounded: 0.5 gives 127.5, then 128, written as 80.
  auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  // Eight digits and the terminating zero.
  char hex[9];
  std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  if (++colorIndex == static_cast<int>(accentColors.size())) colorIndex = 0;
  return "<size=" + std::to_string(valueSize) + "><color=#" + hex + ">" + s + "</color></size>";
}

void StatsPanel::PopulateGUITextWithContent(const std::string& s) {
  if (engine::UIText* t = textContent.Get()) t->SetText(engine::ToUpperLatin(s));
}

// Negative input counts as 0. 93784 gives 1d 2h 3m 4s: 93784 / 3600 is 26 hours, and 26 % 24
// leaves 2.
std::string StatsPanel::FormatPlayTime(int seconds) {
  const int s = std::max(seconds, 0);
  return std::to_string(s / 86400) + "d " + std::to_string(s / 3600 % 24) + "h " + std::to_string(s / 60 % 60) + "m " +
         std::to_string(s % 60) + "s";
}

std::string StatsPanel::BuildText() {
  const Stats& st = Game::stats;
  std::string t;
  // One Wrap per statement keeps the colours in reading order; in a single chain of + the calls
  // could run in any order.
  t += Wrap(st.games);
  t += "  Game(s) Played\n";
  t += Wrap(st.hits);
  t += "  Hits\n";
  t += Wrap(st.kills);
  t += "  Shot-Down(s)\n";
  t += Wrap(Game::playerAssets.PurchasedPlanesCount() - 1);
  t += "  Unlocked Aircraft(s)\nHighest Reached Level  ";
  t += Wrap(Game::GetHighestLevelReached());
  t += "\n2nd Level Reached  ";
  t += Wrap(st.secondLevelReached);
  t += "  time(s)\n3rd Level Reached  ";
  t += Wrap(st.thirdLevelReached);
  t += "  time(s)\n4th Level Reached  ";
  t += Wrap(st.fourthLevelReached);
  t += "  time(s)\n5th Level Reached  ";
  t += Wrap(st.fifthLevelReached);
  t += "  time(s)\n6th Level Reached  ";
  t += Wrap(st.sixthLevelReached);
  t += "  time(s)\nTop of  ";
  // Shows one less than the stored maximum, never below 0: both 0 and 1 read as 0, and 4 as 3 if
  // the cap allows.
  t += Wrap(std::clamp(st.maxKillsInLastLevel - 1, 0, maxShownLastLevelKills));
  t += "  Shot-Down(s) in 6th Level\n";
  t += Wrap(st.shotsFired);
  t += "  Fired Bullets\nStructures Destroyed  ";
  t += Wrap(st.collapsedStructures);
  t += "\nParachutes Collected  ";
  t += Wrap(st.parachutes);
  t += "\nGems Collected  ";
  t += Wrap(st.collectables);
  t += "\n";
  t += Wrap(st.deathsByCrash);
  t += "  time(s) Crashed\n";
  t += Wrap(st.deathsByShotdown);
  t += "  time(s) Shot Down By Enemy\nContinued  ";
  t += Wrap(st.continues);
  t += "  times\n";
  t += Wrap(st.adsWatched);
  t += "  Ads Watched\nTotal Play Time  ";
  t += Wrap(FormatPlayTime(st.gameplayTime));
  return t;
}

}  // namespace game
