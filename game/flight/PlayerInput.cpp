/*
 * Data runs from the devices to inputState, from there to commands on the flight model, and from
 * the flight model's boost, slowdown and turn back out to the camera and the engine sound.
 * OnCreate collects what lasts for the scene and Init what belongs to the current plane, so Init
 * has to run again after a plane is replaced. Commands wait until inputEnableDelay has passed,
 * while the camera and sound outputs start as soon as Init has run.
 */
#include "game/flight/PlayerInput.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraBaseFOV.h"
#include "game/camera/FollowPlayer.h"
#include "game/camera/GameFader.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlaneBehavioralModel.h"
#include "game/flight/PlaneSpecifics.h"
#include "game/flight/PlayerPlane.h"
#include "game/app/SceneManagerGame.h"
#include "game/gui/game/GUIGame.h"
#include "game/gui/game/HUD.h"
#include "game/progress/GameManager.h"
#include "game/sound/PlaneEngineSound.h"

namespace game {

namespace {

// There is no default label, so a compiler can warn when a new state lacks a case; the empty
// string covers values outside the enumeration.
const char* StateName(DataTypes::PlayerInputState s) {
  switch (s) {
    case DataTypes::PlayerInputState::Idle: return "Idle";
    case DataTypes::PlayerInputState::TurnLeft: return "TurnLeft";
    case DataTypes::PlayerInputState::TurnRight: return "TurnRight";
    case DataTypes::PlayerInputState::Boost: return "Boost";
  }
  return "";
}

}  // namespace

void PlayerInput::Init() {
  initialized = true;
  planeSpecifics = entity().GetComponentInChildren<PlaneSpecifics>();
  // Without specifics the look-ahead of the previous plane is kept.
  if (const PlaneSpecifics* s = planeSpecifics.Get()) directionViewportShiftRatio = s->directionViewportShiftRatio;
  planeBehavioralModel = entity().GetComponentInChildren<PlaneBehavioralModel>();
  if (PlaneBehavioralModel* m = planeBehavioralModel.Get()) m->SetPlaneAsOperatedByPlayer();
  flightModel = entity().GetComponentInChildren<FlightModel>();
}

void PlayerInput::OnCreate() {
  // Input scripts map touches with the same default size when there is no screen.
  const engine::Screen* screen = engine().GetSubsystem<engine::Screen>();
  halfOfScreenWidth = static_cast<float>(screen ? screen->width() : engine::Screen::kDefaultWidth) * 0.5f;
  // The main camera must be live by now: a scene lists its rig before the player.
  engine::Entity* camera = engine().FindWithTag("MainCamera");
  mainCamera = camera ? camera->GetComponent<engine::Camera>() : nullptr;
  if (CameraBaseFOV* base = camera ? camera->GetComponent<CameraBaseFOV>() : nullptr)
    defaultCameraFieldOfView = base->CalculateBaseFOV();
  else if (const engine::Camera* c = mainCamera.Get())
    defaultCameraFieldOfView = c->fieldOfView;
  // Until the first plane flies, the camera is asked for its base view, not for 0.
  currentCameraFOVValue = defaultCameraFieldOfView;
  // The children are not active yet while the scene's creation hooks run.
  playerPlaneEngineSound = entity().GetComponentInChildren<PlaneEngineSound>(true);
  // The follow component sits on the camera's parent. With no parent the handle stays null and
  // OnUpdate skips the look-ahead.
  const engine::Entity* rig = camera ? camera->parent() : nullptr;
  cameraFollowPlayer = rig ? rig->GetComponent<FollowPlayer>() : nullptr;

  engine::Handle<PlayerInput> self(this);
  engine().AddTraceSection("player", [self](void* json) {
    if (const PlayerInput* p = self.Get()) p->WriteTrace(json);
  }, this);
}

void PlayerInput::OnUpdate() {
  if (userInputEnabled) {
    ProcessUserInput();
    FlightModelControl();
  } else if (engine().time().sceneTime > inputEnableDelay) {
    // This branch runs once, in the first frame past the delay, and brings in the HUD and the game
    // screen together with the controls.
    userInputEnabled = true;
    if (const GameManager* gm = gameManager.Get()) {
      if (HUD* hud = gm->hud.Get()) hud->SlideIn();
      const SceneManagerGame* scene = gm->sceneManagerGame.Get();
      if (GUIGame* gui = scene ? scene->guiGame.Get() : nullptr) gui->SetState(GUIGame::GUIState::game);
    }
    // Repeated here so that this first frame already steers, instead of losing one frame.
    ProcessUserInput();
    FlightModelControl();
  }

  if (initialized) {
    FlightModel* fm = flightModel.Get();
    // While there is no flight model, the field of view and the sound modifiers keep their last
    // values.
    if (!fm) return;
    const float b = fm->FlightControlBoostGetValue();
    const float s = fm->FlightControlSlowdownGetValue();
    const GameManager* gm = gameManager.Get();
    const SceneManagerGame* scene = gm ? gm->sceneManagerGame.Get() : nullptr;
    const GameFader* fader = scene ? scene->gameFader.Get() : nullptr;
    // Both factors are neutral at 1. With a base of 60 and both multipliers at 10, a boost of 1.5
    // gives 65 and a slowdown of 0.8 gives 62, so with positive multipliers both widen the view.
    currentCameraFOVValue = defaultCameraFieldOfView + (b - 1) * boostZoomMultiplier -
                            (s - 1) * slowdownZoomMultiplier + (fader ? fader->currentFOVModifier : 0);
    if (PlaneEngineSound* sound = playerPlaneEngineSound.Get()) {
      sound->SetBoostPitchModifier(b);
      sound->SetSlowdownPitchModifier(s);
      sound->SetDopplerPitchModifier(fm->GetCurrentTurn());
    }
    // The forward axis points to the tail: the look-ahead goes the other way.
    vec = fm->GetForwardVector() * -directionViewportShiftRatio;
    if (FollowPlayer* rig = cameraFollowPlayer.Get()) rig->SetAdditionalShift(vec);
  }
}

void PlayerInput::ProcessUserInput() {
  const engine::Input* input = engine().GetSubsystem<engine::Input>();
  // inputState keeps its last value here, and FlightModelControl goes on applying it.
  if (!input) return;
  const float now = static_cast<float>(engine().time().time);
  const float window = now - quickTurnDoubleTouchTime;
  const bool keyLeft = input->GetKey(engine::Key::Left);
  const bool keyRight = input->GetKey(engine::Key::Right);
  const int touches = input->touchCount();
  const float touchX = touches > 0 ? input->GetTouch(0).position.x : 0;
  // A touch at the device's full pressure asks for a quick turn without a double tap.
  const bool fullPressure = input->touchPressureSupported() && touches > 0 &&
                            input->GetTouch(0).pressure == input->GetTouch(0).maximumPossiblePressure;

  // Left is tested before right below, so it wins when two devices disagree. A single touch
  // exactly on the middle of the screen counts for neither side.
  const bool left = (keyLeft && !keyRight) || (touches == 1 && touchX < halfOfScreenWidth) ||
                    input->GetAxisRaw("Horizontal") < 0 || input->GetAxisRaw("DPadHorizontal") < 0;
  // While the pointer is down on the pause button area, right is ignored from keys and pads as
  // well as from touch.
  const bool right = !GUIGame::pointerDownOnPauseButtonArea &&
                     ((keyRight && !keyLeft) || (touches == 1 && touchX > halfOfScreenWidth) ||
                      input->GetAxisRaw("Horizontal") > 0 || input->GetAxisRaw("DPadHorizontal") > 0);

  if (left) {
    inputState = DataTypes::PlayerInputState::TurnLeft;
    // The latest events were a left turn and then a release, both within the window.
    const bool doubleTap = lastNoTurnTimestamp > window && lastTurnLeftTimestamp > window &&
                           lastTurnLeftTimestamp > lastTurnRightTimestamp &&
                           lastNoTurnTimestamp > lastTurnLeftTimestamp;
    // Example: left held until 10.00, no turn until 10.10, left again at 10.12. The window starts
    // at 9.87, both stamps lie inside it and the release is the later one, so the turn is quick.
    // In the next frame the test fails, but the flag stays set while the turn is held.
    if (doubleTap || fullPressure) {
      quickTurnLeft = true;
      quickTurnRight = false;
    }
    // Stamped after the test, which needs the time the previous press ended.
    lastTurnLeftTimestamp = now;
  } else if (right) {
    inputState = DataTypes::PlayerInputState::TurnRight;
    const bool doubleTap = lastNoTurnTimestamp > window && lastTurnRightTimestamp > window &&
                           lastTurnRightTimestamp > lastTurnLeftTimestamp &&
                           lastNoTurnTimestamp > lastTurnRightTimestamp;
    // Mirrors the left turn. Setting one flag clears the other, so the two are not set together.
    if (doubleTap || fullPressure) {
      quickTurnRight = true;
      quickTurnLeft = false;
    }
    lastTurnRightTimestamp = now;
  } else {
    inputState = DataTypes::PlayerInputState::Idle;
    quickTurnLeft = false;
    quickTurnRight = false;
    // Holding both arrow keys or two touches, with no axis deflected, also lands here before the
    // boost test below replaces the state, so it counts as a release for the double tap.
    lastNoTurnTimestamp = now;
  }

  bool padButton = false;
  for (int n = 0; n < engine::Input::kPadButtons; ++n) padButton = padButton || input->GetPadButton(n);
  // Tested last so that boost overrides a turn. The quick-turn flags and timestamps set above
  // remain as they are. Exactly two touches boost; three do not.
  if ((keyLeft && keyRight) || touches == 2 || input->GetKey(engine::Key::Space) || padButton)
    inputState = DataTypes::PlayerInputState::Boost;
}

void PlayerInput::FlightModelControl() {
  FlightModel* fm = flightModel.Get();
  if (!fm) return;
  // Before starting its own command, each state ends the boost or slowdown that conflicts with it.
  // Idle is not neutral: with no input the plane is told to slow down.
  switch (inputState) {
    case DataTypes::PlayerInputState::Idle:
      fm->FlightControlBoostEnd();
      fm->FlightControlSlowdown();
      break;
    case DataTypes::PlayerInputState::TurnLeft:
      fm->FlightControlBoostEnd();
      fm->FlightControlSlowdownEnd();
      fm->FlightControlTurnLeft(quickTurnLeft);
      break;
    case DataTypes::PlayerInputState::TurnRight:
      fm->FlightControlBoostEnd();
      fm->FlightControlSlowdownEnd();
      fm->FlightControlTurnRight(quickTurnRight);
      break;
    case DataTypes::PlayerInputState::Boost:
      fm->FlightControlSlowdownEnd();
      fm->FlightControlBoost();
      break;
  }
}

void PlayerInput::WriteTrace(void* out) const {
  nlohmann::json& j = *static_cast<nlohmann::json*>(out);
  j["inputState"] = StateName(inputState);
  j["userInputEnabled"] = userInputEnabled;
  const FlightModel* fm = flightModel.Get();
  // Without a flight model the trace holds just the two input fields above.
  if (!fm) return;
  j["planeModel"] = fm->entity().name;
  const GameManager* gm = gameManager.Get();
  const PlayerPlane* pp = gm ? gm->playerPlane.Get() : nullptr;
  j["descending"] = pp && pp->descending();
  const glm::vec3 p = fm->GetPosition();
  j["position"] = {p.x, p.y, p.z};
  j["turn"] = fm->turn;
  j["tilt"] = fm->tilt;
  j["totalTilt"] = fm->totalTilt;
  j["tiltBoostSpin"] = fm->tiltBoostSpin;
  j["boostCurrent"] = fm->boostCurrent;
  j["slowdownCurrent"] = fm->slowdownCurrent;
  j["speedstopCurrent"] = fm->speedstopCurrent;
  j["totalSpeed"] = fm->totalSpeed;
  j["quickTurn"] = fm->quickTurn;
  if (const PlaneBehavioralModel* m = planeBehavioralModel.Get()) {
    j["hitpoints"] = m->GetHitpoints();
    j["invulnerable"] = m->IsPlaneInvulnerable();
    j["planeBroken"] = m->IsPlaneBroken();
  }
}

void PlayerInput::Register(engine::Registry& r) {
  r.Register<PlayerInput>("PlayerInput")
      .Field("gameManager", &PlayerInput::gameManager)
      .Field("inputEnableDelay", &PlayerInput::inputEnableDelay)
      .Field("boostZoomMultiplier", &PlayerInput::boostZoomMultiplier)
      .Field("slowdownZoomMultiplier", &PlayerInput::slowdownZoomMultiplier);
}

}  // namespace game
