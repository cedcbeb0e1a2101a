/*
 * Gathers keys, touches and pad state for one frame, from SDL or from script events, both through
 * the same Feed methods. OnPollInput clears the last frame's edges and then drains SDL; script
 * events must come after it in the frame, or their edges would be wiped. The Feed methods for
 * keys, buttons and touches drop changes that do not fit the current state, update what the
 * getters read, and pass accepted ones to Note, which hands them to the engine in a form
 * independent of screen size. The left mouse button acts as touch 0.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/InputScript.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"

namespace engine {

namespace {

// Indexed by Key, so the order must follow the enum. The same names are written by Note and read
// back by KeyFromName, so renaming one changes what script events must say.
constexpr const char* kKeyNames[] = {"",  "Left", "Right", "Up", "Down", "Space", "Escape", "Return", "Backspace", "Tab",
                                     "A", "B",    "C",     "D",  "E",    "F",     "G",      "H",      "I",         "J",
                                     "K", "L",    "M",     "N",  "O",    "P",     "Q",      "R",      "S",         "T",
                                     "U", "V",    "W",     "X",  "Y",    "Z",     "0",      "1",      "2",         "3",
                                     "4", "5",    "6",     "7",  "8",    "9"};
// Checks only the count; two swapped names would still compile.
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<size_t>(Key::Count));

size_t Index(Key k) { return static_cast<size_t>(k); }

// Goes by the key's symbol, so letters follow the keyboard layout. Keys not listed give None,
// which FeedKey drops.
Key KeyFromSdl(const SDL_Keysym& s) {
  if (s.scancode == SDL_SCANCODE_AC_BACK) return Key::Escape;  // the phone's back key
  switch (s.sym) {
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_SPACE: return Key::Space;
    case SDLK_ESCAPE: case SDLK_AC_BACK: return Key::Escape;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Return;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    default: break;
  }
  // Relies on A to Z being consecutive in both enums: SDLK_d is 3 past SDLK_a, so it gives the key
  // 3 past A.
  if (s.sym >= SDLK_a && s.sym <= SDLK_z) return static_cast<Key>(Index(Key::A) + static_cast<size_t>(s.sym - SDLK_a));
  if (s.sym >= SDLK_0 && s.sym <= SDLK_9)
    return static_cast<Key>(Index(Key::Num0) + static_cast<size_t>(s.sym - SDLK_0));
  return Key::None;
}

// Pad buttons 0..3 are the four face buttons.
int PadButtonFromSdl(uint8_t b) {
  // Other buttons give -1 and are skipped by the caller; the D-pad is read there as an axis.
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return 0;
    case SDL_CONTROLLER_BUTTON_B: return 1;
    case SDL_CONTROLLER_BUTTON_X: return 2;
    case SDL_CONTROLLER_BUTTON_Y: return 3;
    default: return -1;
  }
}

// Window points (y down) to drawable pixels (origin bottom left); without a
// window the points are taken as pixels of the screen.
glm::vec2 WindowToPixels(uint32_t windowId, float x, float y, glm::vec2 screen) {
  SDL_Window* w = SDL_GetWindowFromID(windowId);
  int ww = 0, wh = 0, dw = 0, dh = 0;
  // The two sizes differ on high-density displays, where one window point covers several pixels.
  if (w) {
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GL_GetDrawableSize(w, &dw, &dh);
  }
  // A finger cannot leave the screen: the mouse dragged outside the window stays on its edge.
  if (ww <= 0 || wh <= 0 || dw <= 0 || dh <= 0)
    return {std::clamp(x, 0.0f, screen.x), std::clamp(screen.y - y, 0.0f, screen.y)};
  // With an 800x600 window and a 1600x1200 drawable both factors are 2: point (100, 50) becomes
  // pixel (200, 1100), y being flipped.
  const float sx = static_cast<float>(dw) / static_cast<float>(ww);
  const float sy = static_cast<float>(dh) / static_cast<float>(wh);
  return {std::clamp(x * sx, 0.0f, static_cast<float>(dw)), std::clamp(static_cast<float>(dh) - y * sy, 0.0f, static_cast<float>(dh))};
}

// Falls back to the default size when no Screen is registered, so that fractions in script events
// still map to pixels.
glm::vec2 ScreenSize(const Engine& engine) {
  if (const Screen* s = engine.GetSubsystem<Screen>())
    return {static_cast<float>(s->width()), static_cast<float>(s->height())};
  return {static_cast<float>(Screen::kDefaultWidth), static_cast<float>(Screen::kDefaultHeight)};
}

}  // namespace

Key KeyFromName(const std::string& name) {
  // Starts at 1 because entry 0 is the empty name of None. The match is exact, including case.
  for (size_t i = 1; i < Index(Key::Count); ++i)
    if (name == kKeyNames[i]) return static_cast<Key>(i);
  return Key::None;
}

Input::Input(bool useSdl) : useSdl_(useSdl) {
  // Room is taken up front so that normal play does not grow these lists. Only touches_ has a hard
  // limit; the other two can still grow.
  touches_.reserve(kMaxTouches);
  pointerEvents_.reserve(4 * kMaxTouches);
  axes_.reserve(4);
}

Input::~Input() {
  // The pad must be closed before its subsystem is shut down.
  if (pad_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
  // SDL counts subsystem starts, so only a start that succeeded may be undone.
  if (padsReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int Input::touchCount() const { return static_cast<int>(touches_.size()); }

const Touch& Input::GetTouch(int index) const {
  static const Touch none{};  // an out-of-range index reads as an empty touch, never as garbage
  if (index < 0 || index >= touchCount()) return none;
  return touches_[static_cast<size_t>(index)];
}

bool Input::touchPressureSupported() const { return pressureSupported_; }

// The range check makes None and Count read as not pressed, so a result of KeyFromName can be
// passed straight in.
bool Input::GetKey(Key k) const { return k > Key::None && k < Key::Count && held_[Index(k)]; }
bool Input::GetKeyDown(Key k) const { return k > Key::None && k < Key::Count && down_[Index(k)]; }
bool Input::GetKeyUp(Key k) const { return k > Key::None && k < Key::Count && up_[Index(k)]; }

// An axis that was never fed reads as 0.
float Input::PadAxis(const std::string& name) const {
  for (const Axis& a : axes_)
    if (a.name == name) return a.value;
  return 0;
}

float Input::GetAxisRaw(const std::string& name) const {
  if (name == "Horizontal") {
    const float keys = (GetKey(Key::Right) ? 1.0f : 0.0f) - (GetKey(Key::Left) ? 1.0f : 0.0f);
    // Arrow keys win over the pad. Left and Right held together cancel to 0, and then the pad's
    // value counts.
    if (keys != 0) return keys;
  }
  return PadAxis(name);
}

bool Input::GetPadButton(int n) const { return n >= 0 && n < kPadButtons && padHeld_[static_cast<size_t>(n)]; }
bool Input::GetPadButtonDown(int n) const { return n >= 0 && n < kPadButtons && padDown_[static_cast<size_t>(n)]; }
bool Input::GetPadButtonUp(int n) const { return n >= 0 && n < kPadButtons && padUp_[static_cast<size_t>(n)]; }

std::vector<PointerEvent>& Input::pointerEvents() { return pointerEvents_; }

void Input::Note(InputEvent::Kind kind, InputEvent::Action action, const char* name, int id, glm::vec2 position,
                 float value, float pressure) {
  // engine_ is unset until the first OnPollInput or OnScriptEvent; input fed before that changes
  // the state but is not noted.
  if (!engine_) return;
  InputEvent e;
  e.time = engine_->time().realTime;
  e.kind = kind;
  e.action = action;
  e.name = name;
  e.id = id;
  const glm::vec2 size = ScreenSize(*engine_);
  // Positions are noted as fractions from the top left: on a 1280x720 screen, pixel (640, 180)
  // counted from the bottom gives x 0.5 and y 0.75.
  e.x = std::clamp(static_cast<double>(position.x) / static_cast<double>(size.x), 0.0, 1.0);
  e.y = std::clamp(1.0 - static_cast<double>(position.y) / static_cast<double>(size.y), 0.0, 1.0);
  e.value = value;
  e.pressure = pressure;
  engine_->NoteInput(e);
}

void Input::FeedKey(Key k, bool down) {
  if (k <= Key::None || k >= Key::Count) return;
  const size_t i = Index(k);
  if (down == held_[i]) return;  // auto-repeat or a release we never saw pressed
  // Edges last until the next BeginFrame, so a key tapped within one frame reads as both down and
  // up although it is no longer held.
  held_[i] = down;
  (down ? down_ : up_)[i] = true;
  Note(InputEvent::Kind::Key, down ? InputEvent::Action::Down : InputEvent::Action::Up, kKeyNames[i], 0);
}

// Moves one finger through Began, Moved and Ended or Canceled. Each accepted change updates the
// polled touch and adds one pointer event; changes that do not fit leave no trace.
void Input::FeedTouch(int fingerId, TouchPhase phase, glm::vec2 position, float pressure) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
  // A negative pressure means it was not measured and reads as full. Note gets the raw value, so
  // that the difference is kept.
  const float p = pressure < 0 ? 1.0f : pressure;
  PointerEvent pe;
  pe.pointerId = fingerId;
  pe.position = position;
  if (phase == TouchPhase::Began) {
    // A touch that ended this frame is still listed. If its id lands again, the entry is reused
    // and the pointer events keep the Up followed by the new Down.
    if (it == touches_.end()) {
      if (touches_.size() >= static_cast<size_t>(kMaxTouches)) return;
      touches_.push_back(Touch{});
      it = touches_.end() - 1;
    } else if (it->phase != TouchPhase::Ended && it->phase != TouchPhase::Canceled) {
      return;  // already down
    }
    *it = Touch{fingerId, position, p, 1.0f, TouchPhase::Began};
    pe.kind = PointerEvent::Kind::Down;
    Note(InputEvent::Kind::Touch, InputEvent::Action::Down, "", fingerId, position, 0, pressure);
  } else {
    // A move or lift for a finger that is not down is ignored, such as the real release arriving
    // after ReleaseAll already cancelled the touch.
    if (it == touches_.end() || it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) return;
    // Must be taken before the position is overwritten.
    pe.delta = position - it->position;
    it->position = position;
    it->pressure = p;
    if (phase == TouchPhase::Moved || phase == TouchPhase::Stationary) {
      // Began is kept for the whole frame, so code that polls touches does not miss a finger that
      // lands and moves at once. A lift in the same frame does replace it, and then only the
      // pointer events still show the Down.
      if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
      pe.kind = PointerEvent::Kind::Drag;
      Note(InputEvent::Kind::Touch, InputEvent::Action::Move, "", fingerId, position, 0, pressure);
    } else {
      it->phase = phase;
      pe.kind = PointerEvent::Kind::Up;
      // A cancelled touch is noted as lifted: nothing reads the difference.
      Note(InputEvent::Kind::Touch, InputEvent::Action::Up, "", fingerId, position, 0, pressure);
    }
  }
  pointerEvents_.push_back(pe);
}

void Input::FeedPadAxis(const std::string& name, float value) {
  // Clamped before noting, so the noted value equals the stored one.
  value = std::clamp(value, -1.0f, 1.0f);
  // Axes have no edges, so unlike a button a repeated value is noted again.
  Note(InputEvent::Kind::PadAxis, InputEvent::Action::Set, name.c_str(), 0, {}, value);
  for (Axis& a : axes_)
    if (a.name == name) {
      a.value = value;
      return;
    }
  // A name seen for the first time creates its axis.
  axes_.push_back({name, value});
}

void Input::FeedPadButton(int n, bool down) {
  if (n < 0 || n >= kPadButtons) return;
  const size_t i = static_cast<size_t>(n);
  if (down == padHeld_[i]) return;
  padHeld_[i] = down;
  (down ? padDown_ : padUp_)[i] = true;
  // The button travels in the id, not the name; OnScriptEvent reads it back from there.
  Note(InputEvent::Kind::PadButton, down ? InputEvent::Action::Down : InputEvent::Action::Up, "", n);
}

// Starts a new frame: edges and pointer events go, held state stays.
void Input::BeginFrame() {
  down_.fill(false);
  up_.fill(false);
  padDown_.fill(false);
  padUp_.fill(false);
  pointerEvents_.clear();
  // An ended touch stays listed for the rest of its frame, so that its last phase can be read, and
  // goes here.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) {
                                  return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                }),
                 touches_.end());
  // Fingers still down count as resting until a move arrives this frame.
  for (Touch& t : touches_) t.phase = TouchPhase::Stationary;
}

void Input::ReleaseAll() {
  // Going through the Feed methods gives every release its up edge and its note, as if the player
  // had let go.
  for (size_t i = 1; i < Index(Key::Count); ++i) FeedKey(static_cast<Key>(i), false);
  for (int b = 0; b < kPadButtons; ++b) FeedPadButton(b, false);
  for (Axis& a : axes_) a.value = 0;
  // Cancelling neither adds nor removes entries, so the reference stays valid during the call.
  for (size_t i = 0; i < touches_.size(); ++i) {
    Touch& t = touches_[i];
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
      FeedTouch(t.fingerId, TouchPhase::Canceled, t.position, t.pressure);
  }
  // Forgets who was touching: a button or finger still held does nothing more until it is pressed
  // again.
  mouseTouch_ = false;
  fingers_.fill(0);
}

void Input::OnPollInput(Engine& engine) {
  engine_ = &engine;
  // Clearing must come before polling, or this frame's own edges would be lost.
  BeginFrame();
  if (useSdl_) PollSdl(engine);
}

void Input::OnScriptEvent(Engine& engine, const InputEvent& e) {
  engine_ = &engine;
  switch (e.kind) {
    case InputEvent::Kind::Key:
      // An unknown name becomes None and is dropped by FeedKey.
      FeedKey(KeyFromName(e.name), e.action == InputEvent::Action::Down);
      break;
    case InputEvent::Kind::Touch: {
      // Undoes the scaling of Note: y 0.75 on a 720 pixel high screen gives 180 again, and on
      // another size the same relative spot.
      const glm::vec2 size = ScreenSize(engine);
      // In double, so that a recorded fraction of a pixel position gives that pixel back exactly.
      const glm::vec2 pos{static_cast<float>(e.x * static_cast<double>(size.x)),
                          static_cast<float>((1.0 - e.y) * static_cast<double>(size.y))};
      if (e.pressure >= 0) pressureSupported_ = true;  // a script that gives pressures plays a pressure device
      const TouchPhase phase = e.action == InputEvent::Action::Down   ? TouchPhase::Began
                               : e.action == InputEvent::Action::Move ? TouchPhase::Moved
                                                                      : TouchPhase::Ended;
      FeedTouch(e.id, phase, pos, e.pressure);
      break;
    }
    case InputEvent::Kind::PadAxis:
      FeedPadAxis(e.name, e.value);
      break;
    case InputEvent::Kind::PadButton:
      FeedPadButton(e.id, e.action == InputEvent::Action::Down);
      break;
    case InputEvent::Kind::Focus:
      break;  // the engine handles focus itself
  }
}

void Input::PollSdl(Engine& engine) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;  // no window yet: nobody to pump for
  // Done once, on the first poll with video running. SDL then reports pads that are already
  // plugged in as added, so they take the same path as later ones.
  if (!sdlStarted_) {
    sdlStarted_ = true;
    padsReady_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // A failure is only logged; keyboard, mouse and touch go on working, and padsReady_ keeps pads
    // from being opened.
    if (!padsReady_) LogError(std::string("input: game pads unavailable: ") + SDL_GetError());
  }
  const glm::vec2 size = ScreenSize(engine);
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        engine.RequestQuit();
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // Key releases that happen while another window has the focus never arrive here, so
          // without this a held key would stay held.
          ReleaseAll();
          engine.SetApplicationFocus(false);
        } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          engine.SetApplicationFocus(true);
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        // May follow a focus loss already handled above; the second call finds nothing held.
        ReleaseAll();
        engine.SetApplicationFocus(false);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        engine.SetApplicationFocus(true);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (!ev.key.repeat) FeedKey(KeyFromSdl(ev.key.keysym), ev.type == SDL_KEYDOWN);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;  // fingers come as fingers
        // Remembers the press so that motion counts only while dragging; a hovering mouse is no
        // touch.
        mouseTouch_ = ev.type == SDL_MOUSEBUTTONDOWN;
        FeedTouch(0, mouseTouch_ ? TouchPhase::Began : TouchPhase::Ended,
                  WindowToPixels(ev.button.windowID, static_cast<float>(ev.button.x), static_cast<float>(ev.button.y), size));
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseTouch_) break;
        FeedTouch(0, TouchPhase::Moved,
                  WindowToPixels(ev.motion.windowID, static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y), size));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Touch 0 is the mouse; fingers take ids 1.. in the order they land.
        const int64_t fid = static_cast<int64_t>(ev.tfinger.fingerId) + 1;
        int id = -1;
        for (int i = 1; i < kMaxTouches; ++i)
          if (fingers_[static_cast<size_t>(i)] == fid) id = i;
        // Only a landing finger gets a new id, the lowest free one: with 1 and 2 down, lifting 1
        // lets the next finger take 1.
        if (id < 0 && ev.type == SDL_FINGERDOWN)
          for (int i = 1; i < kMaxTouches && id < 0; ++i)
            if (fingers_[static_cast<size_t>(i)] == 0) id = i;
        // Reached when every id is taken, or when a finger dropped by ReleaseAll moves or lifts.
        if (id < 0) break;
        // A device without pressure reports a constant 1 (or 0); anything between says it measures.
        const float p = ev.tfinger.pressure;
        // Stays set once any finger has shown a value in between; until then pressure is passed on
        // as -1, not measured.
        if (p > 0.0f && p < 1.0f) pressureSupported_ = true;
        // SDL gives fractions with y down: 0.25 on a 720 pixel high screen is 540 from the bottom.
        const glm::vec2 pos{ev.tfinger.x * size.x, (1.0f - ev.tfinger.y) * size.y};
        const TouchPhase phase = ev.type == SDL_FINGERDOWN     ? TouchPhase::Began
                                 : ev.type == SDL_FINGERMOTION ? TouchPhase::Moved
                                                               : TouchPhase::Ended;
        // A lift frees the id at once, so another finger may take it within the same frame;
        // FeedTouch restarts the ended entry.
        fingers_[static_cast<size_t>(id)] = phase == TouchPhase::Ended ? 0 : fid;
        FeedTouch(id, phase, pos, pressureSupported_ ? std::clamp(p, 0.0f, 1.0f) : -1.0f);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // One pad is used at a time; others are ignored while it is open.
        if (!pad_ && padsReady_) {
          if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which)) {
            pad_ = c;
            // This event names the pad by device index, but later ones use the instance id, so
            // that is what must be kept for comparing.
            padInstance_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            padConnected_ = true;
          }
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (pad_ && ev.cdevice.which == padInstance_) {
          SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
          pad_ = nullptr;
          padInstance_ = -1;
          padConnected_ = false;
          // A pad that is gone sends no more releases, so its buttons are let go and its axes
          // centred here.
          for (int b = 0; b < kPadButtons; ++b) FeedPadButton(b, false);
          for (Axis& a : axes_) a.value = 0;
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        if (!pad_ || ev.cbutton.which != padInstance_) break;
        const bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
        if (int b = PadButtonFromSdl(ev.cbutton.button); b >= 0) FeedPadButton(b, down);
        if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_LEFT || ev.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) {
          auto* c = static_cast<SDL_GameController*>(pad_);
          // Reads both sides afresh instead of trusting the event: if left is lifted while right
          // is held, the axis goes to 1 and not to 0.
          const float v = (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ? 1.0f : 0.0f) -
                          (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT) ? 1.0f : 0.0f);
          FeedPadAxis("DPadHorizontal", v);
        }
        break;
      }
      case SDL_CONTROLLERAXISMOTION:
        if (pad_ && ev.caxis.which == padInstance_ && ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
          // The raw range is -32768 to 32767, so full left comes out just past -1 and is clamped
          // by FeedPadAxis.
          float v = static_cast<float>(ev.caxis.value) / 32767.0f;
          // A stick at rest rarely reports exactly 0; small values are dropped so it does not
          // drift. Beyond the zone the value is passed on unscaled.
          if (std::fabs(v) < kStickDeadZone) v = 0;
          FeedPadAxis("Horizontal", v);
        }
        break;
      default:
        break;
    }
  }
}

// When headless, SDL is never polled and input comes only from script events or direct Feed calls.
Input* RegisterInput(Engine& engine, bool headless) {
  return engine.AddSubsystem(std::make_unique<Input>(!headless));
}

}  // namespace engine
