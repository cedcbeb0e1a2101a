#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <sstream>

#include "tests/support/TestSupport.h"

namespace {

using testsupport::RunWingover;

TEST(HeadlessRun, SameSeedAndScriptGiveIdenticalTraces) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("input.txt"),
                         "0.5 key down Left\n1.0 key up Left\n1.2 touch down 0 0.8 0.5\n1.6 touch up 0 0.8 0.5\n"
                         "2.0 key down Space\n2.5 key up Space\n2.7 focus lost\n2.9 focus gained\n");
  std::vector<std::string> traces;
  for (int run = 0; run < 2; ++run) {
    std::string trace = dir.File("trace" + std::to_string(run) + ".jsonl");
    std::string out;
    int rc = RunWingover({"--headless", "--seed", "42", "--seconds", "4", "--input-script", dir.File("input.txt"),
                          "--trace", trace, "--prefs", dir.File("prefs" + std::to_string(run) + ".db")},
                         &out);
    ASSERT_EQ(rc, 0) << out;
    traces.push_back(testsupport::ReadFile(trace));
  }
  EXPECT_FALSE(traces[0].empty());
  EXPECT_EQ(traces[0], traces[1]);
  // One JSON object a frame with the core's keys.
  std::istringstream lines(traces[0]);
  std::string first;
  std::getline(lines, first);
  auto j = nlohmann::json::parse(first);
  for (const char* key : {"frame", "time", "sceneTime", "realTime", "dt", "timeScale", "scene"})
    EXPECT_TRUE(j.contains(key)) << key;
  size_t count = 1;
  for (std::string l; std::getline(lines, l);) ++count;
  EXPECT_EQ(count, 240u);  // 4 s at the fixed 1/60 s
}

TEST(HeadlessRun, BadFlagsAndBadInputGetClearMessages) {
  testsupport::TempDir dir;
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;
  };
  testsupport::WriteFile(dir.File("bad.txt"), "0 key down Left\n0.5 key sideways Left\n");
  const Case cases[] = {
      {{"--bogus"}, 2, "unknown option '--bogus'"},
      {{"--seed"}, 2, "--seed needs a value"},
      {{"--seed", "x1"}, 2, "--seed needs a whole number"},
      {{"--frames", "0"}, 2, "--frames needs a whole number > 0"},
      {{"--seconds", "1", "--frames", "2"}, 2, "give --seconds or --frames, not both"},
      {{"--headless", "--frames", "1", "--input-script", dir.File("bad.txt"), "--prefs", dir.File("p.db")},
       1,
       "bad.txt:2: expected down or up, got 'sideways'"},
      {{"--headless", "--frames", "1", "--scene", "nowhere", "--prefs", dir.File("p.db")},
       1,
       "scenes/nowhere.json: missing asset"},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(RunWingover(c.args, &out), c.code) << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
  std::string help;
  EXPECT_EQ(RunWingover({"--help"}, &help), 0);
  EXPECT_NE(help.find("--input-script FILE"), std::string::npos);
}

}  // namespace

namespace {

TEST(HeadlessRun, WithoutAScriptTheDemoPilotFliesEveryManoeuvreReproducibly) {
  testsupport::TempDir dir;
  std::vector<std::string> traces;
  for (int run = 0; run < 2; ++run) {
    std::string trace = dir.File("demo" + std::to_string(run) + ".jsonl");
    std::string out;
    ASSERT_EQ(RunWingover({"--headless", "--seed", "3", "--seconds", "20", "--trace", trace, "--prefs",
                           dir.File("p" + std::to_string(run) + ".db")},
                          &out),
              0)
        << out;
    traces.push_back(testsupport::ReadFile(trace));
  }
  EXPECT_EQ(traces[0], traces[1]);
  std::set<std::string> states;
  bool quick = false;
  std::istringstream lines(traces[0]);
  for (std::string l; std::getline(lines, l);) {
    auto player = nlohmann::json::parse(l)["player"];
    states.insert(player["inputState"].get<std::string>());
    quick |= player["quickTurn"].get<bool>();
  }
  EXPECT_EQ(states, (std::set<std::string>{"Idle", "TurnLeft", "TurnRight", "Boost"}));
  EXPECT_TRUE(quick);
}

}  // namespace
