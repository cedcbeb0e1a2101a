#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/platform/PreferenceStore.h"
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
    std::string message;  // appears exactly once
    size_t maxOutput = 0;  // bytes, when bounded
  };
  testsupport::WriteFile(dir.File("bad.txt"), "0 key down Left\n0.5 key sideways Left\n");
  testsupport::WriteFile(dir.File("huge.txt"), "0 key down " + std::string(5'000'000, 'Q') + "\n");
  testsupport::WriteFile(dir.File("binary.txt"), std::string("0 key down \x1b]0;owned\x07\0Left\n", 26));
  std::filesystem::create_directory(dir.File("folder"));
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  // A game already running on this store.
  engine::PreferenceStore running(dir.File("in-use.db"));
  ASSERT_TRUE(running.persistent());
  const std::vector<std::string> run = {"--headless", "--frames", "1", "--prefs", dir.File("p.db")};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = run;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  const Case cases[] = {
      {{"--bogus"}, 2, "unknown option '--bogus'"},
      {{"--seed"}, 2, "--seed needs a value"},
      {{"--seed", "x1"}, 2, "--seed needs a whole number"},
      {{"--frames", "0"}, 2, "--frames needs a whole number > 0"},
      {{"--seconds", "1", "--frames", "2"}, 2, "give --seconds or --frames, not both"},
      {{"--render-scale", "0.4"}, 2, "--render-scale needs a number from 0.5 to 1, got '0.4'"},
      {{"--render-scale", "1.5x"}, 2, "--render-scale needs a number from 0.5 to 1"},
      {{"--safe-area", "80,0,0"}, 2, "safe area '80,0,0': expected L,B,R,T"},
      {{"--scene", "../../tests/data/scenes/core_hooks"}, 2, "--scene needs the name of a file in assets/scenes"},
      {{"--scene", "/etc/passwd"}, 2, "--scene needs the name of a file in assets/scenes"},
      {{"--scene", ""}, 2, "--scene needs a value, got an empty one"},
      {{"--prefs", ""}, 2, "--prefs needs a value, got an empty one"},
      {{"--level", "0"}, 2, "--level needs a whole number from 1 to 6, got '0'"},
      {{"--level", "7"}, 2, "--level needs a whole number from 1 to 6, got '7'"},
      {{"--level", "x"}, 2, "--level needs a whole number from 1 to 6, got 'x'"},
      {{"--level"}, 2, "--level needs a value"},
      {with({"--input-script", dir.File("bad.txt")}), 1, "bad.txt:2: expected down or up, got 'sideways'"},
      {with({"--input-script", dir.File("folder")}), 1, "folder: cannot read the input script: it is a folder"},
      {with({"--input-script", dir.File("huge.txt")}), 1, "huge.txt:1: unknown key 'QQQQ", 2000},
      {with({"--input-script", dir.File("binary.txt")}), 1, "unknown key '\\x1b]0;owned\\x07\\x00Left'"},
      {with({"--scene", "nowhere"}), 1, "scenes/nowhere.json: missing asset"},
      // Stores that cannot be used: one message, then the run goes on with defaults.
      {{"--headless", "--frames", "1", "--prefs", dir.File("fifo")}, 0, "fifo are not usable (not a regular file)"},
      {{"--headless", "--frames", "1", "--prefs", dir.File("in-use.db")}, 0,
       "in-use.db are not usable (in use by another running copy of the game)"},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(RunWingover(c.args, &out), c.code) << out.substr(0, 2000);
    const size_t at = out.find(c.message);
    EXPECT_NE(at, std::string::npos) << out.substr(0, 2000);
    EXPECT_TRUE(at == std::string::npos || out.find(c.message, at + 1) == std::string::npos) << out.substr(0, 2000);
    EXPECT_TRUE(c.maxOutput == 0 || out.size() <= c.maxOutput) << out.size() << " bytes of output";
  }
  std::string help;
  EXPECT_EQ(RunWingover({"--help"}, &help), 0);
  EXPECT_NE(help.find("--input-script FILE"), std::string::npos);
  EXPECT_NE(help.find("--level N"), std::string::npos);
}

// --level 6: the new game opens the last level as the first would open it,
// with its enemies, and no level counts as reached; from the first frame the
// sky is that level's, and the rain falls on a rain level (5).
TEST(HeadlessRun, TheLevelFlagStartsTheNewGameThere) {
  struct Case {
    int level;
    const char* fogColor;
    bool raining;
  };
  for (const Case c : {Case{6, "#E6CFA4", false}, Case{5, "#77889A", true}}) {
    SCOPED_TRACE(c.level);
    testsupport::TempDir dir;
    std::string out;
    ASSERT_EQ(RunWingover({"--headless", "--scene", "game", "--level", std::to_string(c.level), "--seconds", "2",
                           "--trace", dir.File("t.jsonl"), "--prefs", dir.File("p.db")},
                          &out),
              0)
        << out;
    std::istringstream lines(testsupport::ReadFile(dir.File("t.jsonl")));
    std::string first;
    std::getline(lines, first);
    const nlohmann::json frame = nlohmann::json::parse(first);
    const nlohmann::json& game = frame["game"];
    EXPECT_EQ(game["level"], c.level);
    EXPECT_EQ(game["levelPhase"], "enemyAIFight");
    EXPECT_EQ(frame["world"]["fogColor"], c.fogColor);
    EXPECT_EQ(frame["world"]["raining"], c.raining);
    EXPECT_EQ(testsupport::StoredInt(dir.File("p.db"), "stats_sixthlevelreached", 0), 0);
    EXPECT_EQ(testsupport::StoredInt(dir.File("p.db"), "stats_games", 0), 1);
  }
}

// The reduce-flashing setting changes what is drawn, never what happens: a
// demo game with it on traces every section but the picture's, the drawn
// quads and the fader's the same, frame for frame, as one with it off.
TEST(HeadlessRun, ReduceFlashingChangesWhatIsDrawnNotWhatHappens) {
  testsupport::TempDir dir;
  std::vector<std::vector<nlohmann::json>> runs;
  for (bool on : {false, true}) {
    const std::string prefs = dir.File(on ? "on.db" : "off.db");
    if (on) engine::PreferenceStore(prefs).SetInt("pref_reduce_flashing", 1);
    const std::string trace = dir.File(on ? "on.jsonl" : "off.jsonl");
    std::string out;
    ASSERT_EQ(RunWingover({"--headless", "--scene", "game", "--seed", "4", "--seconds", "12", "--trace", trace,
                           "--prefs", prefs},
                          &out),
              0)
        << out;
    std::istringstream lines(testsupport::ReadFile(trace));
    std::vector<nlohmann::json>& frames = runs.emplace_back();
    for (std::string l; std::getline(lines, l);) {
      nlohmann::json j = nlohmann::json::parse(l);
      EXPECT_EQ(j["fader"]["reduceFlashing"], on);
      for (const char* drawn : {"render", "fader"}) j.erase(drawn);
      j["ui"].erase("quads");
      frames.push_back(std::move(j));
    }
  }
  ASSERT_EQ(runs[0].size(), 720u);
  ASSERT_EQ(runs[1].size(), runs[0].size());
  for (size_t f = 0; f < runs[0].size(); ++f)
    if (runs[0][f] != runs[1][f]) {
      for (const auto& [key, value] : runs[0][f].items())
        EXPECT_EQ(value, runs[1][f][key]) << "frame " << f << ", section " << key;
      break;
    }
}

}  // namespace

namespace {

TEST(HeadlessRun, WithoutAScriptTheDemoPilotFliesEveryManoeuvreReproducibly) {
  testsupport::TempDir dir;
  std::vector<std::string> traces;
  for (int run = 0; run < 2; ++run) {
    std::string trace = dir.File("demo" + std::to_string(run) + ".jsonl");
    std::string out;
    ASSERT_EQ(RunWingover({"--headless", "--scene", "game", "--seed", "3", "--seconds", "20", "--trace", trace, "--prefs",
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

// A demo flight seen through the weapons and the engine sound: the new plane
// comes down, the gun fires at the AI planes that cross its path, the pool
// lends bullets and puffs, and the engine's pitch follows the boost, the
// slowdown and the heading.
TEST(HeadlessRun, TheDemoFlightFiresAtAIPlanesAndTheEngineFollowsTheFlight) {
  testsupport::TempDir dir;
  std::string out;
  ASSERT_EQ(RunWingover({"--headless", "--scene", "game", "--seed", "1", "--seconds", "30", "--trace", dir.File("t.jsonl"), "--prefs",
                         dir.File("p.db")},
                        &out),
            0)
      << out;
  std::vector<nlohmann::json> trace;
  std::istringstream lines(testsupport::ReadFile(dir.File("t.jsonl")));
  for (std::string l; std::getline(lines, l);) trace.push_back(nlohmann::json::parse(l));
  ASSERT_GT(trace.size(), 1000u);
  EXPECT_TRUE(trace.front()["player"]["descending"].get<bool>());
  EXPECT_FALSE(trace.back()["player"]["descending"].get<bool>());
  EXPECT_EQ(trace.front()["player"]["planeModel"], "plane_01_kestrel");
  std::set<std::string> targets;
  int shots = 0, mostBullets = 0, mostPuffs = 0;
  double worstPitch = 0;
  for (size_t k = 0; k < trace.size(); ++k) {
    const auto& w = trace[k]["weapons"];
    // The target is null once its model is gone: the gun may fire on until its next check.
    if (w["firing"].get<bool>() && w["target"].is_string()) targets.insert(w["target"].get<std::string>());
    EXPECT_GE(w["shotsFired"].get<int>(), shots);
    shots = w["shotsFired"].get<int>();
    mostBullets = std::max(mostBullets, trace[k]["pool"]["bullet"].get<int>());
    mostPuffs = std::max(mostPuffs, trace[k]["pool"]["planeSmokeSource"].get<int>());
    if (k == 0) continue;
    // The player input sets the pitch from the flight before the plane's own update.
    const auto& p = trace[k - 1]["player"];
    double a = std::fmod(p["turn"].get<double>(), 360.0);
    if (a < 0) a += 360;
    if (a > 180) a = 360 - a;
    const double expected = 1 + (p["boostCurrent"].get<double>() - 1) / 5 +
                            (p["slowdownCurrent"].get<double>() - 1) * 0.8 + a / 720 - 0.125;
    worstPitch = std::max(worstPitch, std::abs(trace[k]["audio"]["engine"]["pitch"].get<double>() - expected));
  }
  EXPECT_FALSE(targets.empty());
  for (const std::string& t : targets) EXPECT_EQ(t.rfind("ai_", 0), 0u) << t;
  EXPECT_GT(shots, 5);
  EXPECT_GT(mostBullets, 1);
  EXPECT_GT(mostPuffs, 0);
  EXPECT_LT(worstPitch, 1e-5);
}

}  // namespace

namespace {

std::vector<nlohmann::json> ReadTrace(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::istringstream lines(testsupport::ReadFile(path));
  for (std::string l; std::getline(lines, l);) out.push_back(nlohmann::json::parse(l));
  return out;
}

// The whole start-up, headless: the menu loads behind the logos over a few
// frames and waits at 0.9 until they are covered again; the menu takes keys
// within two seconds, the demo pilot presses Return there, and the game comes.
// On a fresh store the game opens with its tutorial: the game slows to a
// stop under it while the pilot pages through, and runs at the default scale
// again once it is finished.
TEST(HeadlessRun, TheStartUpLoadsTheMenuBehindTheLogosAndThePilotStartsAGameFromIt) {
  testsupport::TempDir dir;
  std::string out;
  ASSERT_EQ(RunWingover({"--headless", "--seconds", "12", "--trace", dir.File("t.jsonl"), "--prefs", dir.File("p.db")},
                        &out),
            0)
      << out;
  const std::vector<nlohmann::json> trace = ReadTrace(dir.File("t.jsonl"));
  std::vector<std::string> scenes;
  std::vector<float> rising;
  int held = 0, fading = 0;
  double menuAt = -1;
  for (const auto& f : trace) {
    const std::string scene = f["scene"];
    if (scenes.empty() || scenes.back() != scene) scenes.push_back(scene);
    if (scene == "menu" && menuAt < 0) menuAt = f["realTime"].get<double>();
    const auto& app = f["app"];
    if (scene != "game") {  // the game's tutorial stops the game (below)
      EXPECT_EQ(app["state"], "gameRunning");
      EXPECT_EQ(app["timeScale"], 1.0);
    }
    if (scene == "init" && app["fading"].get<bool>()) ++fading;
    const auto& load = app["loadProgress"];
    if (scene != "init") {
      EXPECT_TRUE(load.is_null()) << f["frame"];
      continue;
    }
    if (load.is_null()) continue;
    const float p = load.get<float>();
    if (!rising.empty()) {
      EXPECT_GE(p, rising.back());
    }
    if (std::abs(p - 0.9f) < 1e-6f) {
      ++held;
    } else {
      rising.push_back(p);
    }
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"init", "menu", "game"}));
  // The services start once, with the start-up: the video is loading until
  // its fill delay has passed, attribution and the social service are up from
  // the first frames, and nothing captured the screen.
  std::vector<std::string> video;
  for (const auto& f : trace) {
    const auto& s = f["services"];
    if (video.empty() || video.back() != s["rewardedVideo"]) video.push_back(s["rewardedVideo"]);
    EXPECT_EQ(s["screenshots"], 0);
    if (f["frame"].get<int>() >= 2) {
      EXPECT_TRUE(s["attributionStarted"].get<bool>()) << f["frame"];
      EXPECT_TRUE(s["socialSignedIn"].get<bool>()) << f["frame"];
    }
  }
  EXPECT_EQ(video, (std::vector<std::string>{"loading", "ready"}));
  EXPECT_GE(rising.size(), 2u) << "built over more than one frame";
  EXPECT_GT(held, 60) << "held back while the logos show";
  EXPECT_GT(fading, 80) << "both logo fades";
  EXPECT_GT(menuAt, 1.0);
  EXPECT_LT(menuAt, 2.0);
  EXPECT_TRUE(trace.back().contains("player"));
  // The tutorial in the game: its pages one after another, the game brought to
  // a stop under it and back to the default scale after it, the interface
  // from before play through the open tutorial into play.
  std::vector<nlohmann::json> pages, states;
  float slowest = 1;
  for (const auto& f : trace) {
    if (f["scene"] != "game") continue;
    const auto& hud = f["hud"];
    if (pages.empty() || pages.back() != hud["tutorialPage"]) pages.push_back(hud["tutorialPage"]);
    if (states.empty() || states.back() != hud["state"]) states.push_back(hud["state"]);
    slowest = std::min(slowest, f["app"]["timeScale"].get<float>());
  }
  EXPECT_EQ(pages, (std::vector<nlohmann::json>{nullptr, 0, 1, 2, 3, nullptr}));
  EXPECT_EQ(states, (std::vector<nlohmann::json>{"preGame", "gameWithTutorialOpened", "game"}));
  EXPECT_EQ(slowest, 0.0f);
  EXPECT_EQ(trace.back()["app"]["timeScale"], 1.0);
  EXPECT_EQ(testsupport::StoredInt(dir.File("p.db"), "pref_tutorialshown", 0), 1);
}

// Through the start-up and the menu (Return) into the game, whose tutorial
// was seen before, and Escape in play: the game stands still, paused, dimmed
// to 0.8 behind the pause screen.
TEST(HeadlessRun, EscapeInTheGamePausesItBehindTheDimmedPauseScreen) {
  testsupport::TempDir dir;
  testsupport::StoreTutorialSeen(dir.File("p.db"));
  testsupport::WriteFile(dir.File("keys.txt"),
                         "2.6 key down Return\n2.7 key up Return\n8.0 key down Escape\n8.1 key up Escape\n");
  std::string out;
  ASSERT_EQ(RunWingover({"--headless", "--seconds", "10", "--input-script", dir.File("keys.txt"), "--trace",
                         dir.File("t.jsonl"), "--prefs", dir.File("p.db")},
                        &out),
            0)
      << out;
  const std::vector<nlohmann::json> trace = ReadTrace(dir.File("t.jsonl"));
  std::vector<std::string> scenes;
  size_t pausedAt = 0;
  for (size_t k = 0; k < trace.size(); ++k) {
    const auto& f = trace[k];
    if (scenes.empty() || scenes.back() != f["scene"]) scenes.push_back(f["scene"]);
    if (!pausedAt && f["app"]["state"] == "gamePaused") pausedAt = k;
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"init", "menu", "game"}));
  ASSERT_GT(pausedAt, 0u) << "never paused";
  EXPECT_NEAR(trace[pausedAt]["realTime"].get<double>(), 8.0, 0.05);
  EXPECT_EQ(trace[pausedAt - 1]["hud"]["state"], "game");
  const auto& last = trace.back();
  EXPECT_EQ(last["app"]["state"], "gamePaused");
  EXPECT_EQ(last["app"]["timeScale"], 0.0);
  EXPECT_EQ(last["hud"]["state"], "pause");
  EXPECT_EQ(last["fader"]["alpha"], 0.8f);
  bool pauseText = false;
  for (const auto& t : last["ui"]["texts"]) pauseText = pauseText || t == "暂停";
  EXPECT_TRUE(pauseText) << last["ui"]["texts"];
  EXPECT_EQ(last["game"]["playerAlive"], true);
}

// The camera through a scripted flight: the rig keeps its height while the
// plane comes down, falls behind while the plane boosts and catches up after,
// and the drawn view widens with the slowdown and more with the boost. The
// post-processing pass is on in a first run (nothing stored, 1 stored), and
// off in a second with 0 stored, which it keeps.
TEST(HeadlessRun, TheCameraLagsInABoostAndWidensItsViewWithBoostAndSlowdown) {
  testsupport::TempDir dir;
  const std::string prefs = dir.File("p.db");
  std::string out;
  ASSERT_EQ(RunWingover({"--headless", "--scene", "game", "--seconds", "1", "--trace", dir.File("first.jsonl"), "--prefs", prefs},
                        &out),
            0)
      << out;
  for (const auto& frame : ReadTrace(dir.File("first.jsonl")))
    ASSERT_EQ(frame["camera"]["effects"], nlohmann::json::array({"ImgFxPostprocess"}));
  {
    engine::PreferenceStore store(prefs);
    EXPECT_EQ(store.GetInt("pref_hqgraphics", -1), 1);
    store.SetInt("pref_hqgraphics", 0);
  }

  testsupport::WriteFile(dir.File("boost.txt"), "5.0 key down Space\n7.5 key up Space\n");
  testsupport::StoreTutorialSeen(prefs);
  ASSERT_EQ(RunWingover({"--headless", "--scene", "game", "--seed", "1", "--seconds", "12", "--input-script", dir.File("boost.txt"),
                         "--trace", dir.File("t.jsonl"), "--prefs", prefs},
                        &out),
            0)
      << out;
  const std::vector<nlohmann::json> trace = ReadTrace(dir.File("t.jsonl"));
  ASSERT_EQ(trace.size(), 720u);
  auto xz = [](const nlohmann::json& p) { return glm::vec2(p[0].get<float>(), p[2].get<float>()); };
  // How far the camera is behind the plane along its (straight) travel.
  auto behind = [&](size_t k) {
    const glm::vec2 plane = xz(trace[k]["player"]["position"]);
    const glm::vec2 travel = glm::normalize(plane - xz(trace[k - 30]["player"]["position"]));
    return glm::dot(plane - xz(trace[k]["camera"]["position"]), travel);
  };
  auto view = [&](double t) { return trace[static_cast<size_t>(t * 60) - 1]["camera"]["fieldOfView"].get<float>(); };
  const float base = trace[0]["camera"]["fieldOfView"].get<float>();
  EXPECT_NEAR(base, 55.73f, 0.01f);  // 1280 x 720
  for (const auto& frame : trace) {
    EXPECT_EQ(frame["camera"]["effects"], nlohmann::json::array());
    EXPECT_EQ(frame["camera"]["shake"], 0);
    ASSERT_EQ(frame["camera"]["position"][1], trace[0]["camera"]["position"][1]) << "the start height, descent or not";
  }
  EXPECT_TRUE(trace[60]["player"]["descending"].get<bool>());
  const float cruising = behind(4.9 * 60), boosting = behind(7.4 * 60), after = behind(11.9 * 60);
  EXPECT_GT(boosting, cruising + 10);
  EXPECT_LT(after, cruising + 1);
  EXPECT_NEAR(view(2.9), base, 0.01f);  // input not yet on: full speed
  EXPECT_GT(view(4.9), base + 3);       // slowed down with nothing held
  EXPECT_GT(view(7.4), view(4.9) + 5);  // boosting
  EXPECT_LT(view(11.9), view(7.4) - 5);
  EXPECT_EQ(engine::PreferenceStore(prefs).GetInt("pref_hqgraphics", -1), 0);
}

// Forty seconds of the demo flight: the gun takes hit points off AI planes,
// parts come off and fall, and settle one after another; a lost plane's slot
// fills again.
TEST(HeadlessRun, TheDemoFlightShootsAIPlanesApartAndTheirPartsFallAndSettle) {
  testsupport::TempDir dir;
  std::string out;
  ASSERT_EQ(RunWingover({"--headless", "--scene", "game", "--seconds", "40", "--trace", dir.File("t.jsonl"), "--prefs",
                         dir.File("p.db")},
                        &out),
            0)
      << out;
  const std::vector<nlohmann::json> trace = ReadTrace(dir.File("t.jsonl"));
  ASSERT_GT(trace.size(), 2300u);
  double firstLoss = -1, firstFall = -1, firstSunk = -1;
  int sunk = 0, broke = 0, back = 0;
  std::vector<nlohmann::json> last;
  for (const auto& f : trace) {
    const auto& slots = f["ai"]["slots"];
    if (last.empty()) last.assign(slots.begin(), slots.end());
    for (size_t n = 0; n < slots.size(); ++n) {
      const auto& now = slots[n];
      const auto& before = last[n];
      if (before["present"].get<bool>() && now["present"].get<bool>() &&
          now["hitpoints"].get<int>() < before["hitpoints"].get<int>() && firstLoss < 0)
        firstLoss = f["time"].get<double>();
      if (before["present"].get<bool>() && !now["present"].get<bool>() && now["broken"].get<bool>()) {
        ++broke;
        if (firstLoss < 0) firstLoss = f["time"].get<double>();  // a one-hit plane
      }
      if (!before["present"].get<bool>() && now["present"].get<bool>() && before["broken"].get<bool>()) ++back;
      last[n] = now;
    }
    if (f["parts"]["falling"].get<int>() > 0 && firstFall < 0) firstFall = f["time"].get<double>();
    EXPECT_GE(f["parts"]["sunk"].get<int>(), sunk);
    sunk = f["parts"]["sunk"].get<int>();
    if (sunk > 0 && firstSunk < 0) firstSunk = f["time"].get<double>();
  }
  ASSERT_GT(firstLoss, 0) << "no AI plane lost a hit point";
  EXPECT_GE(firstFall, firstLoss);
  EXPECT_GT(firstSunk, firstFall);
  EXPECT_GE(sunk, 3);
  EXPECT_GE(broke, 1);
  EXPECT_GE(back, 1);
}

// Ninety seconds of the game with the demo pilot: every slot's first plane
// comes after its timeout and shift, each plane at the flight level, nearly
// all of them (the 25th candidate stands when none fits) between the two
// distances from the player and ahead of the camera; free planes leave at the
// world's border and come back; the boss waits for its duel, and the further
// enemies for the levels that send them.
TEST(HeadlessRun, AIPlanesComeAfterTheirTimeoutsAheadOfTheCameraAndFreePlanesCycle) {
  testsupport::TempDir dir;
  std::string out;
  ASSERT_EQ(RunWingover({"--headless", "--scene", "game", "--seed", "3", "--seconds", "90", "--trace", dir.File("ai.jsonl"), "--prefs",
                         dir.File("p.db")},
                        &out),
            0)
      << out;
  const std::vector<nlohmann::json> trace = ReadTrace(dir.File("ai.jsonl"));
  ASSERT_EQ(trace.size(), 5400u);
  // The scene's values: flight level 25, close 150, distant 400, 75 degrees
  // either side of the camera, which never turns and looks 55 degrees down.
  const glm::vec3 view(0, -std::sin(glm::radians(55.0f)), std::cos(glm::radians(55.0f)));
  const double firstAt[] = {3, 4.5, 6, 4, 4, 6, 8, 10};  // timeout + shift; enemies 2-3 and the boss later
  auto v3 = [](const nlohmann::json& p) { return glm::vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>()); };
  std::vector<double> first(8, -1);
  std::vector<bool> was(8, false);
  int births = 0, fitting = 0, recycled = 0;
  double duelFrom = -1, secondLevelFrom = -1;
  for (const auto& f : trace) {
    if (duelFrom < 0 && f["ai"]["phase"] == "bossAIFight") duelFrom = f["sceneTime"].get<double>();
    if (secondLevelFrom < 0 && f["game"]["level"].get<int>() >= 2) secondLevelFrom = f["sceneTime"].get<double>();
    const auto& slots = f["ai"]["slots"];
    ASSERT_EQ(slots.size(), 8u);
    for (size_t n = 0; n < 8; ++n) {
      const bool present = slots[n]["present"].get<bool>();
      if (present && !was[n]) {
        if (first[n] < 0) first[n] = f["sceneTime"].get<double>();
        ++births;
        const glm::vec3 at = v3(slots[n]["position"]);
        EXPECT_EQ(at.y, 25);
        const float d = glm::distance(at, v3(f["player"]["position"]));
        const glm::vec3 to = at - v3(f["camera"]["position"]);
        const float angle = glm::degrees(std::acos(glm::dot(view, glm::normalize(to))));
        fitting += d > 150 && d < 400 && angle < 75;
      }
      if (!present && was[n] && !slots[n]["broken"].get<bool>()) {
        EXPECT_EQ(slots[n]["kind"], "free");
        ++recycled;
      }
      was[n] = present;
    }
  }
  for (size_t n = 0; n < 8; ++n) {
    SCOPED_TRACE(n);
    if (n == 1 || n == 2) {
      EXPECT_TRUE(first[n] < 0 || (secondLevelFrom >= 0 && first[n] > secondLevelFrom));
      continue;
    }
    if (n == 3) {
      EXPECT_TRUE(first[n] < 0 || (duelFrom >= 0 && first[n] >= duelFrom + 4));
      continue;
    }
    EXPECT_GE(first[n], firstAt[n]);
    EXPECT_LT(first[n], firstAt[n] + 0.05);
  }
  EXPECT_GE(births, 8);
  EXPECT_GE(fitting * 10, births * 8);
  EXPECT_GE(recycled, 2);
}

// The menu by hand, from the start-up: a finger drags the carousel one plane
// along and flicks it, the arrows move it, the purchase button and the
// dialog's confirm buy the second plane, the side menu opens the statistics
// and Escape comes back. The trace's "menu" follows every step.
TEST(HeadlessRun, AMenuRunDragsFlicksBuysAndOpensTheStatistics) {
  testsupport::TempDir dir;
  {
    engine::PreferenceStore seeded(dir.File("p.db"));
    seeded.SetInt("playerassets_credits", 100);
  }
  std::ostringstream script;
  script.setf(std::ios::fixed);
  script.precision(3);
  const double y = 0.417;  // the carousel's row, from the top
  auto touch = [&](double t, const char* kind, double x, double at) {
    script << t << " touch " << kind << " 0 " << x << " " << at << "\n";
  };
  auto key = [&](double t, const char* k) { script << t << " key down " << k << "\n" << t + 0.05 << " key up " << k << "\n"; };
  auto tap = [&](double t, double x, double at) {
    touch(t, "down", x, at);
    touch(t + 0.05, "up", x, at);
  };
  touch(2.5, "down", 0.6, y);  // a slow drag, a little over one plane
  for (int i = 1; i <= 20; ++i) touch(2.5 + i * 0.02, "move", 0.6 - 0.02 * i, y);
  touch(2.95, "up", 0.2, y);
  key(3.6, "Left");
  key(4.1, "Right");
  touch(4.8, "down", 0.75, y);  // a flick
  for (int i = 1; i <= 5; ++i) touch(4.8 + i * 0.017, "move", 0.75 - 0.06 * i, y);
  touch(4.9, "up", 0.45, y);
  double t = 6.5;
  for (int i = 0; i < 6; ++i, t += 0.35) key(t, "Left");  // back to the first plane, and one further pressed in vain
  key(t, "Right");
  tap(t + 0.6, 0.5, 0.914);    // the purchase button
  tap(t + 1.4, 0.398, 0.625);  // the dialog's confirm
  tap(t + 2.2, 0.933, 0.067);  // the side menu
  tap(t + 2.8, 0.875, 0.206);  // its statistics button
  key(t + 3.8, "Escape");
  testsupport::WriteFile(dir.File("menu.txt"), script.str());
  std::string out;
  ASSERT_EQ(RunWingover({"--headless", "--seconds", std::to_string(t + 5), "--input-script", dir.File("menu.txt"),
                         "--trace", dir.File("t.jsonl"), "--prefs", dir.File("p.db")},
                        &out),
            0)
      << out;
  std::vector<int> indices;
  std::vector<int> credits;
  std::vector<std::string> states, dialogs, selected;
  auto note = [](auto& list, const auto& value) {
    if (list.empty() || list.back() != value) list.push_back(value);
  };
  for (const auto& f : ReadTrace(dir.File("t.jsonl"))) {
    if (!f.contains("menu")) continue;
    const auto& m = f["menu"];
    note(indices, m["carouselIndex"].get<int>());
    note(credits, m["credits"].get<int>());
    note(states, m["state"].get<std::string>());
    note(dialogs, m["dialog"].is_null() ? std::string("none") : m["dialog"].get<std::string>());
    note(selected, m["selectedPlayerPlaneID"].get<std::string>());
    EXPECT_EQ(f["scene"], "menu");
  }
  // Dragged to 1, arrows to 0 and 1, flicked on to 3 (one plane of it a coast), back to 0, then to 1.
  EXPECT_EQ(indices, (std::vector<int>{0, 1, 0, 1, 2, 3, 2, 1, 0, 1}));
  EXPECT_EQ(credits, (std::vector<int>{100, 40}));
  EXPECT_EQ(selected, (std::vector<std::string>{"plane_01_kestrel", "plane_02_swift"}));
  EXPECT_EQ(dialogs, (std::vector<std::string>{"none", "purchaseConfirmation", "none"}));
  EXPECT_EQ(states, (std::vector<std::string>{"main", "stats", "main"}));
  EXPECT_EQ(testsupport::StoredInt(dir.File("p.db"), "playerassets_credits", -1), 40);
}

}  // namespace

namespace {

// A hundred seconds of the demo pilot's game: it shoots planes down (hits,
// kills, the level's boss), collects pickups and loses lives, each lost plane
// back 2 s later; the lives never pass the life icons' count (5), and the
// game's sounds and ambience play.
TEST(HeadlessRun, TheDemoPilotsGameRespawnsKillsCollectsAndSounds) {
  testsupport::TempDir dir;
  std::string out;
  ASSERT_EQ(RunWingover({"--headless", "--scene", "game", "--seed", "5", "--seconds", "100", "--trace", dir.File("t.jsonl"), "--prefs",
                         dir.File("p.db")},
                        &out),
            0)
      << out;
  const std::vector<nlohmann::json> trace = ReadTrace(dir.File("t.jsonl"));
  std::set<std::string> played;
  int deaths = 0, respawns = 0;
  for (size_t k = 1; k < trace.size(); ++k) {
    const auto& game = trace[k]["game"];
    ASSERT_LE(game["lives"].get<int>(), 5);
    for (const auto& s : trace[k]["audio"]["played"]) played.insert(s.get<std::string>());
    const bool alive = game["playerAlive"].get<bool>(), before = trace[k - 1]["game"]["playerAlive"].get<bool>();
    if (before && !alive && game["lives"].get<int>() > 0) {
      ++deaths;
      EXPECT_TRUE(game["respawning"].get<bool>());
      // 2 s of frames later the next plane flies, not a frame before.
      ASSERT_LT(k + 121, trace.size());
      EXPECT_FALSE(trace[k + 118]["game"]["playerAlive"].get<bool>()) << k;
      EXPECT_TRUE(trace[k + 121]["game"]["playerAlive"].get<bool>()) << k;
    }
    respawns += !before && alive ? 1 : 0;
  }
  const auto& last = trace.back();
  EXPECT_GE(deaths, 1);
  EXPECT_GE(respawns, deaths);
  EXPECT_GE(last["game"]["level"].get<int>(), 2);
  EXPECT_GE(last["game"]["kills"].get<int>(), 3);
  EXPECT_GE(last["pickups"]["gemsCollected"].get<int>(), 1);
  EXPECT_EQ(last["game"]["credits"], last["pickups"]["gemsCollected"]);
  for (const char* sound : {"hit", "crash", "collectableItem", "levelUp"}) EXPECT_TRUE(played.count(sound)) << sound;
  EXPECT_TRUE(last["audio"]["ambience"].get<bool>());
}

// Two minutes of the whole game with the demo pilot: the AI planes change
// their manoeuvres, the seeking ones keep near the player (free planes
// wander), and their guns and launchers fire: the counts rise and the pool
// lends AI bullets and missiles.
TEST(HeadlessRun, AIPlanesSteerSeekThePlayerAndFireAtIt) {
  testsupport::TempDir dir;
  std::string out;
  ASSERT_EQ(RunWingover({"--headless", "--seed", "5", "--seconds", "120", "--trace", dir.File("steer.jsonl"), "--prefs",
                         dir.File("p.db")},
                        &out),
            0)
      << out;
  const std::set<std::string> manoeuvres = {"Forward", "TurningLeft", "TurningRight", "Boost"};
  std::vector<std::string> last(8);
  std::vector<int> shots(8, 0), missiles(8, 0);
  std::set<std::string> seen;
  int changes = 0, aiBullets = 0, inPlay = 0, frames = 0;
  std::vector<float> seekers, free;
  for (const auto& f : ReadTrace(dir.File("steer.jsonl"))) {
    if (!f.contains("ai")) continue;  // the start-up and the menu
    ++frames;
    const auto& slots = f["ai"]["slots"];
    const glm::vec3 player(f["player"]["position"][0].get<float>(), 0, f["player"]["position"][2].get<float>());
    for (size_t n = 0; n < 8; ++n) {
      const auto& s = slots[n];
      ASSERT_EQ(s["steering"].is_null(), !s["present"].get<bool>());
      EXPECT_GE(s["shotsFired"].get<int>(), shots[n]);
      EXPECT_GE(s["missilesFired"].get<int>(), missiles[n]);
      shots[n] = s["shotsFired"].get<int>();
      missiles[n] = s["missilesFired"].get<int>();
      if (!s["present"].get<bool>()) continue;
      const std::string m = s["steering"].get<std::string>();
      ASSERT_EQ(manoeuvres.count(m), 1u) << m;
      seen.insert(m);
      changes += !last[n].empty() && m != last[n];
      last[n] = m;
      const glm::vec3 at(s["position"][0].get<float>(), 0, s["position"][2].get<float>());
      (s["kind"] == "free" ? free : seekers).push_back(glm::distance(at, player));
    }
    aiBullets = std::max(aiBullets, f["pool"]["bulletAI"].get<int>());
    inPlay = std::max(inPlay, f["pool"]["missile"].get<int>());
  }
  ASSERT_GT(frames, 6000);
  EXPECT_EQ(seen, manoeuvres);
  EXPECT_GT(changes, 100);
  ASSERT_FALSE(seekers.empty());
  ASSERT_FALSE(free.empty());
  std::sort(seekers.begin(), seekers.end());
  std::sort(free.begin(), free.end());
  EXPECT_LT(seekers[seekers.size() / 2] * 2, free[free.size() / 2]) << "seekers keep nearer than free planes";
  EXPECT_LT(seekers.front(), 40);
  EXPECT_GT(std::accumulate(shots.begin(), shots.end(), 0), 0);
  EXPECT_GT(std::accumulate(missiles.begin(), missiles.end(), 0), 0);
  EXPECT_GT(aiBullets, 0);
  EXPECT_GT(inPlay, 0);
}

}  // namespace
