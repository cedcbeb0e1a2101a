#include "engine/input/Input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/Screen.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::Input;
using engine::Key;
using engine::TouchPhase;

// Script lines for a frame: frames are 1/60 s, so an event half a frame before
// the frame's end arrives in that frame.
std::string At(int frame, const std::string& event) {
  return std::to_string((frame - 0.5) / 60.0) + " " + event + "\n";
}

struct Rig {
  std::unique_ptr<engine::Engine> engine = testsupport::MakeEngine();
  engine::Screen* screen = engine->AddSubsystem(std::make_unique<engine::Screen>());
  Input* input = engine::RegisterInput(*engine, true);

  explicit Rig(const std::string& script) { engine->SetInputScript(engine::InputScript::Parse(script, "test")); }
};

TEST(InputTest, KeysAreHeldAndFlaggedForExactlyTheFrameTheyChange) {
  Rig rig(At(1, "key down Left") + At(3, "key up Left") + At(5, "key down Space") + At(5, "key up Space"));
  struct Expect {
    bool held, down, up, spaceDown, spaceUp;
    float horizontal;
  };
  const Expect frames[] = {
      {true, true, false, false, false, -1},   // 1: pressed
      {true, false, false, false, false, -1},  // 2: held
      {false, false, true, false, false, 0},   // 3: released
      {false, false, false, false, false, 0},  // 4
      {false, false, false, true, true, 0},    // 5: space down and up in one frame
      {false, false, false, false, false, 0},  // 6
  };
  for (size_t f = 0; f < std::size(frames); ++f) {
    rig.engine->Frame();
    SCOPED_TRACE("frame " + std::to_string(f + 1));
    const Expect& e = frames[f];
    EXPECT_EQ(rig.input->GetKey(Key::Left), e.held);
    EXPECT_EQ(rig.input->GetKeyDown(Key::Left), e.down);
    EXPECT_EQ(rig.input->GetKeyUp(Key::Left), e.up);
    EXPECT_EQ(rig.input->GetKeyDown(Key::Space), e.spaceDown);
    EXPECT_EQ(rig.input->GetKeyUp(Key::Space), e.spaceUp);
    EXPECT_FALSE(rig.input->GetKey(Key::Space));
    EXPECT_EQ(rig.input->GetAxisRaw("Horizontal"), e.horizontal);
  }
}

TEST(InputTest, HorizontalAxisCombinesArrowKeysAndPadStick) {
  Rig rig(At(1, "pad axis Horizontal 0.5") + At(2, "key down Left") +
          At(3, "key down Right") +  // both arrows: the keys cancel and the stick shows again
          At(4, "key up Left") + At(5, "key up Right") + At(5, "pad axis DPadHorizontal -1") +
          At(5, "pad axis Horizontal -0.25"));
  const float expected[][2] = {{0.5f, 0}, {-1, 0}, {0.5f, 0}, {1, 0}, {-0.25f, -1}};
  for (size_t f = 0; f < std::size(expected); ++f) {
    rig.engine->Frame();
    SCOPED_TRACE("frame " + std::to_string(f + 1));
    EXPECT_FLOAT_EQ(rig.input->GetAxisRaw("Horizontal"), expected[f][0]);
    EXPECT_FLOAT_EQ(rig.input->GetAxisRaw("DPadHorizontal"), expected[f][1]);
  }
  EXPECT_EQ(rig.input->GetAxisRaw("Vertical"), 0);
}

TEST(InputTest, PadButtonsFollowTheScriptAndIgnoreOutOfRange) {
  Rig rig(At(1, "pad button down 3") + At(3, "pad button up 3") + At(3, "pad button down 7"));
  rig.engine->Frame();
  EXPECT_TRUE(rig.input->GetPadButton(3));
  EXPECT_TRUE(rig.input->GetPadButtonDown(3));
  rig.engine->Frame();
  EXPECT_TRUE(rig.input->GetPadButton(3));
  EXPECT_FALSE(rig.input->GetPadButtonDown(3));
  rig.engine->Frame();
  EXPECT_FALSE(rig.input->GetPadButton(3));
  EXPECT_TRUE(rig.input->GetPadButtonUp(3));
  EXPECT_FALSE(rig.input->GetPadButton(7));
  EXPECT_FALSE(rig.input->GetPadButton(-1));
}

TEST(InputTest, ScriptedTouchGoesThroughItsPhasesInScreenPixels) {
  // y from the top: 0.25 is 3/4 of the height from the bottom.
  Rig rig(At(1, "touch down 2 0.25 0.25") + At(3, "touch move 2 0.5 0.5") + At(5, "touch up 2 0.5 0.5"));
  rig.screen->SetSize(1000, 400);
  struct Expect {
    int count;
    TouchPhase phase;
    glm::vec2 pos;
    std::vector<engine::PointerEvent::Kind> events;
  };
  using K = engine::PointerEvent::Kind;
  const Expect frames[] = {
      {1, TouchPhase::Began, {250, 300}, {K::Down}},
      {1, TouchPhase::Stationary, {250, 300}, {}},
      {1, TouchPhase::Moved, {500, 200}, {K::Drag}},
      {1, TouchPhase::Stationary, {500, 200}, {}},
      {1, TouchPhase::Ended, {500, 200}, {K::Up}},
      {0, TouchPhase::Began, {0, 0}, {}},
  };
  for (size_t f = 0; f < std::size(frames); ++f) {
    rig.engine->Frame();
    SCOPED_TRACE("frame " + std::to_string(f + 1));
    const Expect& e = frames[f];
    ASSERT_EQ(rig.input->touchCount(), e.count);
    auto& events = rig.input->pointerEvents();
    ASSERT_EQ(events.size(), e.events.size());
    for (size_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(events[i].kind, e.events[i]);
      EXPECT_EQ(events[i].pointerId, 2);
    }
    if (e.count == 0) continue;
    const engine::Touch& t = rig.input->GetTouch(0);
    EXPECT_EQ(t.fingerId, 2);
    EXPECT_EQ(t.phase, e.phase);
    EXPECT_FLOAT_EQ(t.position.x, e.pos.x);
    EXPECT_FLOAT_EQ(t.position.y, e.pos.y);
  }
  EXPECT_FALSE(rig.input->touchPressureSupported());
}

TEST(InputTest, TwoTouchesAndPressureWhenTheScriptGivesIt) {
  Rig rig(At(1, "touch down 0 0.2 0.5 1") + At(1, "touch down 1 0.8 0.5 0.4") + At(3, "touch up 0 0.2 0.5") +
          At(3, "touch move 5 0.1 0.1"));  // a move of a finger that is not down is dropped
  rig.engine->Frame();
  ASSERT_EQ(rig.input->touchCount(), 2);
  EXPECT_TRUE(rig.input->touchPressureSupported());
  EXPECT_FLOAT_EQ(rig.input->GetTouch(0).pressure, rig.input->GetTouch(0).maximumPossiblePressure);
  EXPECT_FLOAT_EQ(rig.input->GetTouch(1).pressure, 0.4f);
  EXPECT_FLOAT_EQ(rig.input->GetTouch(1).position.x, 0.8f * engine::Screen::kDefaultWidth);
  rig.engine->RunFrames(2);
  ASSERT_EQ(rig.input->touchCount(), 2);
  EXPECT_EQ(rig.input->GetTouch(0).phase, TouchPhase::Ended);
  rig.engine->Frame();
  ASSERT_EQ(rig.input->touchCount(), 1);
  EXPECT_EQ(rig.input->GetTouch(0).fingerId, 1);
  EXPECT_EQ(rig.input->GetTouch(5).fingerId, 0);  // out of range reads as an empty touch
}

TEST(InputTest, ConsumedPointerEventsStayConsumedForTheFrameOnly) {
  Rig rig(At(1, "touch down 0 0.5 0.5") + At(3, "touch move 0 0.6 0.5"));
  rig.engine->Frame();
  ASSERT_EQ(rig.input->pointerEvents().size(), 1u);
  rig.input->pointerEvents()[0].consumed = true;
  rig.engine->RunFrames(2);
  ASSERT_EQ(rig.input->pointerEvents().size(), 1u);
  EXPECT_FALSE(rig.input->pointerEvents()[0].consumed);
  EXPECT_FLOAT_EQ(rig.input->pointerEvents()[0].delta.x, 0.1f * engine::Screen::kDefaultWidth);
}

TEST(InputTest, KeyNames) {
  const std::pair<const char*, Key> cases[] = {{"Left", Key::Left},     {"Escape", Key::Escape}, {"Return", Key::Return},
                                              {"A", Key::A},           {"Z", Key::Z},           {"0", Key::Num0},
                                              {"9", Key::Num9},        {"left", Key::None},     {"", Key::None}};
  for (auto& [name, key] : cases) EXPECT_EQ(engine::KeyFromName(name), key) << name;
  EXPECT_FALSE(engine::Input().GetKey(Key::None));
  EXPECT_FALSE(engine::Input().GetKey(Key::Count));
}

// The desktop path: SDL's events (here pushed by hand on the dummy video
// driver) end up in the same state, and quit and focus reach the engine.
TEST(InputTest, SdlEventsMapToKeysTouchesFocusAndQuit) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
  {
    auto engine = testsupport::MakeEngine();
    engine->AddSubsystem(std::make_unique<engine::Screen>());
    Input* input = engine->AddSubsystem(std::make_unique<Input>(true));
    engine->Frame();  // starts the pad subsystem, drains what SDL queued at start

    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_LEFT;
    push(e);
    e.key.keysym.sym = SDLK_AC_BACK;  // the phone's back key is Escape
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 20;
    push(e);
    engine->Frame();
    EXPECT_TRUE(input->GetKey(Key::Left));
    EXPECT_TRUE(input->GetKeyDown(Key::Escape));
    EXPECT_EQ(input->GetAxisRaw("Horizontal"), -1);
    ASSERT_EQ(input->touchCount(), 1);
    EXPECT_EQ(input->GetTouch(0).fingerId, 0);
    EXPECT_FLOAT_EQ(input->GetTouch(0).position.y, engine::Screen::kDefaultHeight - 20.0f);

    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
    engine->Frame();
    EXPECT_FALSE(engine->applicationFocused());
    EXPECT_FALSE(input->GetKey(Key::Left));  // nothing stays held while we are away
    EXPECT_TRUE(input->GetKeyUp(Key::Left));
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Canceled);

    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    push(e);
    e = {};
    e.type = SDL_QUIT;
    push(e);
    engine->Frame();
    EXPECT_TRUE(engine->applicationFocused());
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_EQ(input->touchCount(), 0);
  }
  SDL_Quit();
}

// A virtual pad stands in for a real one: hot-plug, the four face buttons,
// the stick with its dead zone and the d-pad, through SDL's controller API.
TEST(InputTest, SdlGamePadHotPlugsAndMapsButtonsStickAndDPad) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
  {
    auto engine = testsupport::MakeEngine();
    Input* input = engine->AddSubsystem(std::make_unique<Input>(true));
    engine->Frame();
    EXPECT_FALSE(input->padConnected());

    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    engine->Frame();
    EXPECT_TRUE(input->padConnected());
    SDL_Joystick* stick = SDL_JoystickOpen(index);  // our own hold, to move its controls
    ASSERT_NE(stick, nullptr);

    SDL_JoystickSetVirtualButton(stick, 3, 1);   // Y: pad button 3
    SDL_JoystickSetVirtualButton(stick, 13, 1);  // d-pad left
    SDL_JoystickSetVirtualAxis(stick, 0, 16384);
    engine->Frame();
    EXPECT_TRUE(input->GetPadButton(3));
    EXPECT_TRUE(input->GetPadButtonDown(3));
    EXPECT_NEAR(input->GetAxisRaw("Horizontal"), 0.5f, 1e-3f);
    EXPECT_EQ(input->GetAxisRaw("DPadHorizontal"), -1);

    SDL_JoystickSetVirtualAxis(stick, 0, -3000);  // inside the dead zone
    SDL_JoystickSetVirtualButton(stick, 13, 0);
    engine->Frame();
    EXPECT_EQ(input->GetAxisRaw("Horizontal"), 0);
    EXPECT_EQ(input->GetAxisRaw("DPadHorizontal"), 0);
    EXPECT_TRUE(input->GetPadButton(3));
    EXPECT_FALSE(input->GetPadButtonDown(3));

    SDL_JoystickSetVirtualAxis(stick, 0, -32768);
    engine->Frame();
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);  // unplugged with the button held and the stick over
    engine->Frame();
    EXPECT_FALSE(input->padConnected());
    EXPECT_FALSE(input->GetPadButton(3));
    EXPECT_TRUE(input->GetPadButtonUp(3));
    EXPECT_EQ(input->GetAxisRaw("Horizontal"), 0);

    ASSERT_GE(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0), 0);
    engine->Frame();
    EXPECT_TRUE(input->padConnected());
    SDL_JoystickDetachVirtual(0);
  }
  SDL_Quit();
}

}  // namespace
