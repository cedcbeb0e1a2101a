/*
 * Steps the engine through time and checks which beacons are lit. The scenes are put together from
 * Beacon() snippets, and their nextInSequence references link the beacons into a chain or a ring.
 * The tests cover a beacon on its own, a ring made in each possible order, and a chain that is
 * hidden while the light is passed on.
 */
#include "game/world/LightBeacon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "engine/render/SpriteRenderer.h"
#include "tests/game/world/WorldFixture.h"

namespace worldtest {
namespace {

// The id is also the entity's name, so Get() can find the beacon. The sequence is pasted in as raw
// JSON; "{}" leaves the beacon without a successor.
std::string Beacon(const std::string& id, const std::string& sequence) {
  return R"({ "id": ")" + id + R"(", "name": ")" + id + R"(", "components": [ { "type": "SpriteRenderer" },
      { "type": "LightBeacon", "frequency": 1, "sequence": )" + sequence + " } ] }";
}

class Beacons : public WorldTest {
 protected:
  bool Lit(const std::string& name) const {
    auto* b = Get<game::LightBeacon>(name);
    EXPECT_EQ(b->currentState, b->spriteRenderer->enabled()) << name;
    return b->currentState;
  }
  // Joins the names of the lit beacons in the order given: an empty string means that none is lit,
  // and "ab" would mean two at once.
  std::string LitOnes(const std::vector<std::string>& names) const {
    std::string s;
    for (const auto& n : names) s += Lit(n) ? n : "";
    return s;
  }
};

TEST_F(Beacons, ALoneBeaconStartsDarkAndBlinksOneSecondOnOneSecondOff) {
  StartText(R"({ "entities": [ )" + Beacon("solo", "{}") + " ] }");
  struct {
    double at;
    bool lit;
  } timeline[] = {{0.5, false}, {0.98, false}, {1.05, true}, {1.9, true}, {2.05, false}, {3.05, true}};
  double now = 0;
  // The times count from the start of the scene, so each pass runs only the difference. The
  // samples keep a little away from the switches at 1, 2 and 3 s, where one frame more or less
  // would decide.
  for (const auto& p : timeline) {
    Seconds(p.at - now);
    now = p.at;
    EXPECT_EQ(Lit("solo"), p.lit) << p.at;
  }
}

TEST_F(Beacons, ARingOfThreeRunsForEverInWhateverOrderItsBeaconsAreMade) {
  // a (primary) -> b -> c -> a, each lit 1 s, the next after 0.25 s.
  const std::array<std::string, 3> ring = {
      Beacon("a", R"({ "nextInSequence": "#b/LightBeacon", "primary": true, "delayedTurnOn": 0.25 })"),
      Beacon("b", R"({ "nextInSequence": "#c/LightBeacon", "delayedTurnOn": 0.25 })"),
      Beacon("c", R"({ "nextInSequence": "#a/LightBeacon", "delayedTurnOn": 0.25 })")};
  // Has to start in ascending order: next_permutation() stops after the last arrangement, so only
  // from here does it visit all six.
  std::array<int, 3> order = {0, 1, 2};
  do {
    StartText(R"({ "entities": [ )" + ring[order[0]] + ", " + ring[order[1]] + ", " + ring[order[2]] + " ] }");
    const std::string label = std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]);
    Seconds(0.5);
    EXPECT_EQ(LitOnes({"a", "b", "c"}), "b") << label;  // the primary lights its successor
    // One beacon lit, then 0.25 s of none, around and around.
    const char* expected[] = {"", "c", "", "a", "", "b", "", "c"};
    // One hand-over takes 1.25 s, and a step is half of that. From 0.5 s the samples fall at 1.125
    // s (dark, between 1 and 1.25), 1.75 s (c, lit from 1.25 to 2.25), 2.375 s (dark), 3 s (a),
    // and so on.
    for (int step = 0; step < 8; ++step) {
      Seconds(step % 2 == 0 ? 0.625 : 0.625);
      EXPECT_EQ(LitOnes({"a", "b", "c"}), expected[step]) << label << " step " << step;
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(Beacons, AChainWhoseTileHidesWhileTheLightPassesOnLightsAgainWhenItShows) {
  StartText(R"({ "entities": [ { "name": "Tile model", "children": [ )" +
            Beacon("a", R"({ "nextInSequence": "#b/LightBeacon", "primary": true, "delayedTurnOn": 0.5 })") + ", " +
            Beacon("b", R"({ "nextInSequence": "#a/LightBeacon", "delayedTurnOn": 0.5 })") + " ] } ] }");
  Seconds(1.2);  // b went out at 1 s; a waits until 1.5 s
  EXPECT_EQ(LitOnes({"a", "b"}), "");
  // Hidden from 1.2 s to 1.7 s, which covers the moment at 1.5 s when a was due. By 2.4 s a has to
  // be lit, and by 3.9 s b, so the light is passed on again and not lost.
  Named("Tile model")->SetActive(false);
  Seconds(0.5);
  Named("Tile model")->SetActive(true);
  Seconds(0.7);
  EXPECT_EQ(LitOnes({"a", "b"}), "a");
  Seconds(1.5);
  EXPECT_EQ(LitOnes({"a", "b"}), "b");
}

}  // namespace
}  // namespace worldtest
