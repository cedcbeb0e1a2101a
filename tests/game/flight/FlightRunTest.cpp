// The real executable, headless, flying the game scene from an input script:
// the trace shows the flight frame by frame.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

std::vector<nlohmann::json> ReadTrace(const std::string& path) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(testsupport::ReadFile(path));
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

const nlohmann::json& At(const std::vector<nlohmann::json>& trace, double realTime) {
  for (const auto& l : trace)
    if (l["realTime"].get<double>() >= realTime) return l;
  return trace.back();
}

TEST(FlightRunTest, HeadlessRunWithAnInputScriptShowsTheFlightInTheTrace) {
  testsupport::TempDir dir;
  testsupport::StoreTutorialSeen(dir.File("prefs.db"));
  std::string output;
  const int code = testsupport::RunWingover(
      {"--headless", "--scene", "game", "--seconds", "11", "--seed", "3", "--input-script",
       std::string(WINGOVER_TEST_DATA_DIR) + "/game/flight.script", "--trace", dir.File("trace.jsonl"), "--prefs",
       dir.File("prefs.db")},
      &output);
  ASSERT_EQ(code, 0) << output;
  const auto trace = ReadTrace(dir.File("trace.jsonl"));
  ASSERT_GT(trace.size(), 600u);

  const auto& early = At(trace, 2.0);
  ASSERT_TRUE(early.contains("player") && early.contains("game")) << early.dump();
  EXPECT_FALSE(early["player"]["userInputEnabled"].get<bool>());
  EXPECT_EQ(early["player"]["slowdownCurrent"].get<float>(), 1.0f);  // no input yet: full speed
  EXPECT_EQ(early["game"]["selectedPlayerPlaneID"], "plane_01_kestrel");
  EXPECT_EQ(early["game"]["lives"], 3);
  EXPECT_EQ(early["game"]["level"], 1);
  EXPECT_TRUE(early["game"]["playerAlive"].get<bool>());

  const auto& turning = At(trace, 4.4);
  EXPECT_TRUE(turning["player"]["userInputEnabled"].get<bool>());
  EXPECT_EQ(turning["player"]["inputState"], "TurnLeft");
  EXPECT_LT(turning["player"]["tilt"].get<float>(), -20);
  EXPECT_LT(turning["player"]["turn"].get<float>(), early["player"]["turn"].get<float>());
  EXPECT_TRUE(At(trace, 4.8)["player"]["quickTurn"].get<bool>());  // the second press came within 0.25 s

  EXPECT_EQ(At(trace, 6.0)["player"]["inputState"], "TurnRight");
  EXPECT_EQ(At(trace, 6.9)["player"]["inputState"], "Idle");
  EXPECT_LT(At(trace, 6.9)["player"]["slowdownCurrent"].get<float>(), 1.0f);

  // A three-second boost: full boost factor and exactly one roll.
  int rolls = 0;
  bool rolling = false;
  for (const auto& l : trace) {
    const bool now = l["player"]["tiltBoostSpin"].get<float>() != 0;
    if (now && !rolling) ++rolls;
    rolling = now;
  }
  EXPECT_EQ(rolls, 1);
  EXPECT_FLOAT_EQ(At(trace, 9.5)["player"]["boostCurrent"].get<float>(), 2.0f);

  // The plane came down to its flight level and moved on over the ground at it.
  const auto& last = trace.back()["player"]["position"];
  const auto& first = trace.front()["player"]["position"];
  EXPECT_GT(std::hypot(last[0].get<float>() - first[0].get<float>(), last[2].get<float>() - first[2].get<float>()),
            150);
  EXPECT_TRUE(trace.front()["player"]["descending"].get<bool>());
  EXPECT_FALSE(trace.back()["player"]["descending"].get<bool>());
  EXPECT_LT(last[1].get<float>(), first[1].get<float>());
  size_t landed = 0;
  while (landed < trace.size() && trace[landed]["player"]["descending"].get<bool>()) ++landed;
  ASSERT_LT(landed, trace.size());
  for (size_t k = landed; k < trace.size(); ++k)
    ASSERT_EQ(trace[k]["player"]["position"][1].get<float>(), last[1].get<float>()) << "frame " << k;
}

// Steered into a structure: the plane breaks there and the structure comes
// down in the same frame, the next plane comes 2 s later at the same place and
// heading and blinks for its first 2 s; the parts of the wreck fall and settle
// meanwhile.
TEST(FlightRunTest, SteeredIntoAStructureThePlaneBreaksAndTheNextComesTwoSecondsLater) {
  testsupport::TempDir dir;
  testsupport::StoreTutorialSeen(dir.File("prefs.db"));
  std::string output;
  ASSERT_EQ(testsupport::RunWingover({"--headless", "--scene", "game", "--seconds", "22", "--seed", "3",
                                      "--input-script", std::string(WINGOVER_TEST_DATA_DIR) + "/game/mast.script",
                                      "--trace", dir.File("trace.jsonl"), "--prefs", dir.File("prefs.db")},
                                     &output),
            0)
      << output;
  const auto trace = ReadTrace(dir.File("trace.jsonl"));
  size_t broke = 0;
  while (broke < trace.size() && !trace[broke]["player"]["planeBroken"].get<bool>()) ++broke;
  ASSERT_LT(broke, trace.size()) << "the plane never met the structure";
  const auto& wreck = trace[broke]["player"];
  EXPECT_EQ(trace[broke - 1]["world"]["collapsedStructures"], 0);
  EXPECT_EQ(trace[broke]["world"]["collapsedStructures"], 1);
  EXPECT_FALSE(trace[broke - 1]["player"]["invulnerable"].get<bool>());
  EXPECT_EQ(trace[broke + 1]["game"]["lives"], 2);
  EXPECT_FALSE(trace[broke + 1]["game"]["playerAlive"].get<bool>());
  EXPECT_GT(trace[broke + 60]["parts"]["falling"].get<int>(), 0);
  size_t back = broke;
  while (back < trace.size() && trace[back]["player"]["planeBroken"].get<bool>()) ++back;
  ASSERT_LT(back, trace.size()) << "no next plane";
  const double waited = trace[back]["time"].get<double>() - trace[broke]["time"].get<double>();
  EXPECT_NEAR(waited, 2.0, 0.05);
  EXPECT_TRUE(trace[back]["game"]["playerAlive"].get<bool>());
  EXPECT_NEAR(trace[back]["player"]["turn"].get<float>(), wreck["turn"].get<float>(), 0.5f);
  // (its invulnerability begins before its first frame, the frame after it was made)
  EXPECT_TRUE(trace[back + 1]["player"]["invulnerable"].get<bool>());
  size_t vulnerable = back + 1;
  while (vulnerable < trace.size() && trace[vulnerable]["player"]["invulnerable"].get<bool>()) ++vulnerable;
  ASSERT_LT(vulnerable, trace.size());
  EXPECT_NEAR(trace[vulnerable]["time"].get<double>() - trace[back]["time"].get<double>(), 2.1, 0.2);
  EXPECT_FALSE(trace.back()["player"]["planeBroken"].get<bool>());
  EXPECT_GT(trace.back()["parts"]["sunk"].get<int>(), 0);
}

}  // namespace
