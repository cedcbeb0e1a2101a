/*
 * Plays scripted keys, touches and pad events through the frame loop and checks the state
 * PlayerInput makes of them, then what follows in the plane's flight, the camera and the trace.
 * SetUp builds the engine, Start hands it the script before loading the scene, and RunUntil steps
 * frames up to a given time. Tests stop between two script events to look at the state there. The
 * preference store pointer, the selected plane and the pause flag are global and outlive an
 * engine, so the fixture resets them around each run.
 */
#include "game/flight/PlayerInput.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/InputScript.h"
#include "engine/input/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RegisterRender.h"
#include "game/RegisterGame.h"
#include "game/camera/FollowPlayer.h"
#include "game/flight/FlightModel.h"
#include "game/gui/game/GUIGame.h"
#include "game/progress/Game.h"
#include "tests/support/TestSupport.h"

namespace game {
namespace {

// The flight test scene (input accepted after 1 s of scene time, a camera rig
// over the plane) on a 1000 x 500 screen, played by an input script through the
// frame loop.
class PlayerInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.SetString("player_selected_plane_id", "flight_plane");
    SetPreferenceStore(&store);
    // A static that would carry over from an earlier test. Emptied, it leaves the choice of plane
    // to the store filled above.
    Game::selectedPlayerPlaneID.clear();
    engine = testsupport::MakeEngine();
    engine->assets().AddDir(std::string(WINGOVER_TEST_DATA_DIR) + "/game");
    engine->AddSubsystem(std::make_unique<engine::Screen>(1000, 500));
    engine::RegisterInput(*engine, true);
    engine::RenderConfig render;
    render.backend = engine::RenderBackend::Null;
    // The same 1000 x 500 as the Screen, which gives the ratio of 2 that the field of view test
    // calculates with.
    render.headlessWidth = 1000;
    render.headlessHeight = 500;
    engine::RegisterRender(*engine, render);
    RegisterComponents(engine->registry());
  }
  void TearDown() override {
    GUIGame::pointerDownOnPauseButtonArea = false;
    // The engine goes first, while the store is still set, so nothing in it is torn down without
    // one. The global pointer is then cleared because the store dies with this fixture.
    engine.reset();
    SetPreferenceStore(nullptr);
  }
  void Start(const std::string& script) {
    engine->SetInputScript(engine::InputScript::Parse(script, "test.script"));
    engine->LoadSceneNow("flight");
    input = engine->FindComponent<PlayerInput>();
    ASSERT_NE(input, nullptr);
  }
  // Frames until `seconds` of real time have passed since start.
  void RunUntil(double seconds) {
    while (engine->time().realTime < seconds - 1e-9) engine->Frame();
  }
  // Needs input->flightModel to be set, so the tests call it only after at least one frame.
  FlightModel& plane() { return *input->flightModel.Get(); }

  engine::PreferenceStore store;
  std::unique_ptr<engine::Engine> engine;
  // Belongs to the loaded scene and dies with its engine; Start looks it up again each time.
  PlayerInput* input = nullptr;
};

TEST_F(PlayerInputTest, TheSelectedPlaneFliesUnderThePlayer) {
  Start("");
  engine->Frame();
  ASSERT_TRUE(input->flightModel);
  EXPECT_EQ(plane().entity().name, "flight_plane");
  EXPECT_EQ(plane().entity().parent(), &input->entity());
  EXPECT_TRUE(input->initialized);
  EXPECT_TRUE(Game::playerAlive);
}

TEST_F(PlayerInputTest, InputBeforeTheEnableDelayIsIgnored) {
  // None of the three is ever released, so all are still held when input is enabled at 1 s and
  // must take effect then without a new press.
  Start("0.1 key down Left\n0.2 touch down 1 0.9 0.5\n0.3 pad button down 0\n");
  engine->Frame();
  const float heading = plane().turn;  // one of the four a new game starts with
  RunUntil(0.98);
  EXPECT_FALSE(input->userInputEnabled);
  EXPECT_EQ(plane().tilt, 0);
  EXPECT_EQ(plane().turn, heading);
  // Not even the idle slowdown has begun: it would pull this towards 0.75 and the speed from 20
  // towards 15.
  EXPECT_EQ(plane().slowdownCurrent, 1.0f);
  EXPECT_EQ(plane().boostCurrent, 1.0f);
  EXPECT_EQ(plane().totalSpeed, 20.0f);
  RunUntil(1.2);
  EXPECT_TRUE(input->userInputEnabled);
  // Left key and the right-half touch: left wins; the pad button then makes it a boost.
  EXPECT_EQ(input->inputState, DataTypes::PlayerInputState::Boost);
}

TEST_F(PlayerInputTest, InputsDecideTheStateByTheirPriorities) {
  struct Case {
    const char* name;
    std::string script;
    bool pauseArea;
    DataTypes::PlayerInputState expected;
  };
  using S = DataTypes::PlayerInputState;
  // Half a second after input is enabled, and 0.1 s before the state is read at 1.6.
  const std::string t = "1.5 ";
  // Some rows are less obvious. Mid-screen (x = 500 of 1000) belongs to neither half, and a third
  // touch turns a boost into Idle. Left and right keys together boost, yet a left key with a right
  // touch turns left. The pause flag cancels a right turn even from the keyboard, but not a left
  // one.
  const Case cases[] = {
      {"nothing", "", false, S::Idle},
      {"touch left half", t + "touch down 1 0.2 0.5", false, S::TurnLeft},
      {"touch right half", t + "touch down 1 0.8 0.5", false, S::TurnRight},
      {"touch exactly mid-screen", t + "touch down 1 0.5 0.5", false, S::Idle},
      {"two touches", t + "touch down 1 0.2 0.5\n" + t + "touch down 2 0.8 0.5", false, S::Boost},
      {"three touches",
       t + "touch down 1 0.2 0.5\n" + t + "touch down 2 0.8 0.5\n" + t + "touch down 3 0.6 0.2", false, S::Idle},
      {"left key", t + "key down Left", false, S::TurnLeft},
      {"right key", t + "key down Right", false, S::TurnRight},
      {"both keys", t + "key down Left\n" + t + "key down Right", false, S::Boost},
      {"space", t + "key down Space", false, S::Boost},
      {"pad button 3", t + "pad button down 3", false, S::Boost},
      {"left key over right touch", t + "key down Left\n" + t + "touch down 1 0.9 0.5", false, S::TurnLeft},
      {"horizontal axis left", t + "pad axis Horizontal -0.8", false, S::TurnLeft},
      {"dpad right", t + "pad axis DPadHorizontal 1", false, S::TurnRight},
      {"pause area blocks right", t + "touch down 1 0.9 0.1", true, S::Idle},
      {"pause area blocks right key", t + "key down Right", true, S::Idle},
      {"pause area on the left still turns left", t + "touch down 1 0.1 0.1", true, S::TurnLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs a fresh engine, or the last row's held inputs and elapsed time would carry
    // over. The calls pair up with the framework's own SetUp before the test and TearDown after
    // it.
    TearDown();
    SetUp();
    // Must come after TearDown, which clears the flag.
    GUIGame::pointerDownOnPauseButtonArea = c.pauseArea;
    Start(c.script);
    RunUntil(1.6);
    EXPECT_EQ(input->inputState, c.expected);
  }
}

TEST_F(PlayerInputTest, NoInputSlowsThePlaneToThreeQuarters) {
  Start("3.0 key down Right\n");
  // Idle from 1.0 s, when input is enabled, so the slowdown has 1.9 s to reach its floor; the
  // speed is then 20 * 0.75 = 15.
  RunUntil(2.9);
  EXPECT_EQ(plane().slowdownCurrent, 0.75f);
  EXPECT_NEAR(plane().totalSpeed, 15, 1e-3f);
  RunUntil(3.3);
  EXPECT_EQ(plane().slowdownCurrent, 1.0f);  // back within a quarter second of a turn
  EXPECT_GT(plane().tilt, 0);
}

TEST_F(PlayerInputTest, DoubleTapWithinAQuarterSecondIsAQuickTurn) {
  struct Case {
    const char* name;
    std::string script;
    bool quick;
  };
  // The gap between release and second press decides: 0.1 s is quick, 0.3 s is not. With a right
  // tap in between, left returns after only 0.15 s and still does not count. A single touch is
  // quick at once at pressure 1.0, but not at 0.4.
  const Case cases[] = {
      {"tap, release, tap", "2.0 key down Left\n2.1 key up Left\n2.2 key down Left\n", true},
      {"touch tap twice", "2.0 touch down 1 0.1 0.5\n2.1 touch up 1 0.1 0.5\n2.2 touch down 1 0.1 0.5\n", true},
      {"release too long", "2.0 key down Left\n2.1 key up Left\n2.4 key down Left\n", false},
      {"right in between", "2.0 key down Left\n2.05 key up Left\n2.1 key down Right\n2.15 key up Right\n"
                           "2.2 key down Left\n", false},
      {"full pressure", "2.0 touch down 1 0.1 0.5 1.0\n", true},
      {"light pressure", "2.0 touch down 1 0.1 0.5 0.4\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Start(c.script);
    RunUntil(2.25);
    EXPECT_EQ(input->quickTurnLeft, c.quick);
    EXPECT_EQ(plane().quickTurn, c.quick);
    // This second look also covers the "release too long" row, whose second press comes at 2.4,
    // after the first look.
    RunUntil(2.8);  // stays quick while held
    EXPECT_EQ(plane().quickTurn, c.quick);
    EXPECT_EQ(input->inputState, DataTypes::PlayerInputState::TurnLeft);
  }
}

TEST_F(PlayerInputTest, QuickLeftStraightIntoRightIsAnOrdinaryRightTurn) {
  // Right goes down at the same moment as Left comes up, so no idle frame separates the two turns.
  Start("2.0 key down Left\n2.1 key up Left\n2.2 key down Left\n2.5 key down Right\n2.5 key up Left\n"
        "2.8 key up Right\n");
  RunUntil(2.45);
  ASSERT_TRUE(plane().quickTurn);
  RunUntil(2.7);
  EXPECT_EQ(input->inputState, DataTypes::PlayerInputState::TurnRight);
  // The left flag is still set here, so the plane's quick turn has to follow the flag of the side
  // it is turning to.
  EXPECT_FALSE(plane().quickTurn);
  EXPECT_FALSE(input->quickTurnRight);
  EXPECT_TRUE(input->quickTurnLeft);  // until the next idle frame
  RunUntil(2.9);
  EXPECT_FALSE(input->quickTurnLeft);
}

TEST_F(PlayerInputTest, ALongBoostRollsOnceAndAShortOneNever) {
  struct Case {
    const char* name;
    std::string script;
    int rolls;
  };
  // Boosts held for 1.5 s, 5 s and 3.5 s: the first is too short to roll, and the 5 s one must not
  // roll a second time.
  const Case cases[] = {
      {"short", "1.5 key down Space\n3.0 key up Space\n", 0},
      {"long", "1.5 key down Space\n6.5 key up Space\n", 1},
      {"two touches long", "1.5 touch down 1 0.2 0.5\n1.5 touch down 2 0.8 0.5\n5.0 touch up 2 0.8 0.5\n"
                           "5.0 touch up 1 0.2 0.5\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Start(c.script);
    int rolls = 0;
    bool was = false;
    while (engine->time().realTime < 8.0) {
      engine->Frame();
      // Counts the frames where boostSpin changes from false to true, so a roll lasting many
      // frames is one, and a second roll would show as 2.
      if (plane().boostSpin && !was) ++rolls;
      was = plane().boostSpin;
    }
    EXPECT_EQ(rolls, c.rolls);
  }
}

TEST_F(PlayerInputTest, FieldOfViewFollowsBoostAndSlowdownFromTheCamerasBase) {
  Start("2.5 key down Space\n");
  // The main camera's base for a 1000 x 500 screen (ratio 2), asked for from the start.
  const float base = 60 + (50 - 60) * (2 - 1.5f) / (2.15f - 1.5f);
  // With these numbers the base is 60 - 10 * 0.5 / 0.65, about 52.31. No frame has run yet, so
  // loading alone must have set both values.
  EXPECT_NEAR(input->defaultCameraFieldOfView, base, 1e-4f);
  EXPECT_EQ(input->currentCameraFOVValue, input->defaultCameraFieldOfView);
  RunUntil(2.4);
  // Slowed to 0.75: base + 0.25 * 20.
  EXPECT_NEAR(input->currentCameraFOVValue, base + 5, 1e-3f);
  // 2.5 s into the boost. The 5 degrees of slowdown must be gone by now, or the sum would be base
  // + 15.
  RunUntil(5.0);
  // Full boost (2) and speed back: base + 1 * 10.
  EXPECT_NEAR(input->currentCameraFOVValue, base + 10, 1e-3f);
}

// Each frame the camera rig (the main camera's parent) is shifted ahead of the
// plane, along its travel, by the plane's look-ahead distance.
TEST_F(PlayerInputTest, TheCameraRigLooksAheadAlongTheFlight) {
  Start("1.5 key down Left\n2.5 key up Left\n");
  const engine::Entity* camera = engine->FindWithTag("MainCamera");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(input->mainCamera.Get(), camera->GetComponent<engine::Camera>());
  ASSERT_EQ(input->cameraFollowPlayer.Get(), camera->parent()->GetComponent<FollowPlayer>());
  // Before the turn, just after starting it would be 1.5, so 2.0 lies inside it, and 3.0 is after
  // the key is released.
  for (double t : {1.0, 2.0, 3.0}) {
    SCOPED_TRACE(t);
    RunUntil(t);
    // The plane's forward vector points against its travel, hence the minus.
    const glm::vec3 travel = -plane().GetForwardVector();
    const glm::vec3 shift = input->cameraFollowPlayer->GetAdditionalShift();
    EXPECT_NEAR(glm::length(shift), 12, 1e-4f);  // the plane's directionViewportShiftRatio
    // The dot product is 12 * cos(angle), so together with the length it fixes the direction. A
    // tolerance of 0.01 allows about 2.3 degrees between shift and travel.
    EXPECT_NEAR(glm::dot(shift, travel), 12, 0.01f);  // the plane turns on a little after the input's update
  }
}

TEST_F(PlayerInputTest, TraceCarriesThePlayerAndTheGameState) {
  testsupport::TempDir dir;
  // Switched on before the scene loads, so the frames run below are all traced and the last line
  // belongs to the last of them.
  engine->EnableTrace(dir.File("trace.jsonl"));
  Start("1.5 key down Left\n");
  RunUntil(2.0);
  std::istringstream in(testsupport::ReadFile(dir.File("trace.jsonl")));
  std::string line, last;
  while (std::getline(in, line)) last = line;
  const nlohmann::json j = nlohmann::json::parse(last);
  // Whole key sets are compared, so a field added to or dropped from the trace fails here as well
  // as a renamed one.
  auto keys = [](const nlohmann::json& o) {
    std::set<std::string> k;
    for (auto it = o.begin(); it != o.end(); ++it) k.insert(it.key());
    return k;
  };
  EXPECT_EQ(keys(j["player"]), (std::set<std::string>{"position", "turn", "tilt", "totalTilt", "tiltBoostSpin",
                                                       "boostCurrent", "slowdownCurrent", "speedstopCurrent",
                                                       "totalSpeed", "quickTurn", "inputState", "userInputEnabled",
                                                       "planeModel", "descending"}));
  EXPECT_EQ(keys(j["game"]), (std::set<std::string>{"level", "levelPhase", "lives", "kills", "killsInLastLevel",
                                                     "continues", "playerAlive", "credits", "selectedPlayerPlaneID",
                                                     "respawning", "gameOver"}));
  EXPECT_EQ(j["player"]["inputState"], "TurnLeft");
  // Exact equality: the line must be written after the plane's last turn of the frame, and the
  // float must survive the trip through text.
  EXPECT_EQ(j["player"]["turn"].get<float>(), plane().turn);
  EXPECT_EQ(j["player"]["planeModel"], "flight_plane");
  EXPECT_FALSE(j["player"]["descending"].get<bool>());  // this scene's planes start at their height
  EXPECT_EQ(j["game"]["selectedPlayerPlaneID"], "flight_plane");
}

}  // namespace
}  // namespace game
