/*
 * Switches the in-game interface between layouts. SetState runs the layout method for the
 * requested state, which sets buttons, texts and animation, and then records that state in
 * guiState. Game over branches further: SetContinueElementsState either starts a countdown that
 * offers to continue or shows the final texts, and the end of the countdown leads back into it.
 * The Leave methods play an exit animation and lock the buttons without changing guiState;
 * LeaveLayoutGameOverAnimationCallback then makes the move to waitingForRespawn. A trace section
 * reports what is on screen.
 */
#include "game/gui/game/GUIGame.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "game/app/AdsManager.h"
#include "game/app/AppManager.h"
#include "game/app/SceneManagerGame.h"
#include "game/app/ScreenshotPreviewPanel.h"
#include "game/gui/game/DirectionIndicatorSystem.h"
#include "game/gui/game/GameOverStatsText.h"
#include "game/gui/game/HUD.h"
#include "game/gui/game/InterfaceChecks.h"
#include "game/gui/game/LevelIndicator.h"
#include "game/gui/game/LevelProgressIndicator.h"
#include "game/gui/game/LifeIndicator.h"
#include "game/gui/game/RespawnCountdown.h"
#include "game/gui/game/TutorialPanel.h"
#include "game/progress/Game.h"
#include "game/sound/SoundAmbience.h"
#include "game/sound/SoundManager.h"

namespace game {

namespace {

// Like the other helpers here it skips an empty handle, so the layouts can name every button
// without checking which ones the scene has.
void Show(const engine::Handle<engine::Entity>& e, bool shown) {
  if (engine::Entity* x = e.Get()) x->SetActive(shown);
}

void Interactable(const engine::Handle<engine::Entity>& e, bool interactable) {
  engine::Entity* x = e.Get();
  if (engine::UIButton* b = x ? x->GetComponent<engine::UIButton>() : nullptr) b->SetInteractable(interactable);
}

void Write(const engine::Handle<engine::UIText>& t, const char* text) {
  if (engine::UIText* x = t.Get()) x->SetText(engine::ToUpperLatin(text));
}

void Empty(const engine::Handle<engine::UIText>& t) {
  if (engine::UIText* x = t.Get()) x->SetText({});
}

}  // namespace

void GUIGame::Register(engine::Registry& r) {
  r.RegisterEnum<GUIState>("GUIGame.GUIState", {{"empty", GUIState::empty},
                                                {"preGame", GUIState::preGame},
                                                {"game", GUIState::game},
                                                {"gameWithTutorialOpened", GUIState::gameWithTutorialOpened},
                                                {"pause", GUIState::pause},
                                                {"waitingForRespawn", GUIState::waitingForRespawn},
                                                {"gameover", GUIState::gameover},
                                                {"dialogGotoMenu", GUIState::dialogGotoMenu},
                                                {"screenshotPreview", GUIState::screenshotPreview}});
  r.RegisterRecord<GUIGameButtonReferences>("GUIGameButtonReferences")
      .Field("play", &GUIGameButtonReferences::play)
      .Field("retry", &GUIGameButtonReferences::retry)
      .Field("pause", &GUIGameButtonReferences::pause)
      .Field("conti", &GUIGameButtonReferences::conti)
      .Field("menu", &GUIGameButtonReferences::menu)
      .Field("enableSound", &GUIGameButtonReferences::enableSound)
      .Field("disableSound", &GUIGameButtonReferences::disableSound)
      .Field("disableMusic", &GUIGameButtonReferences::disableMusic)
      .Field("yes", &GUIGameButtonReferences::yes)
      .Field("no", &GUIGameButtonReferences::no)
      .Field("screenshot", &GUIGameButtonReferences::screenshot);
  r.RegisterRecord<GUIGamePanelReferences>("GUIGamePanelReferences")
      .Field("screenshotPreview", &GUIGamePanelReferences::screenshotPreview);
  r.Register<GUIGame>("GUIGame")
      .Field("sceneManagerGame", &GUIGame::sceneManagerGame)
      .Field("guiState", &GUIGame::guiState)
      .Field("respawnCountdown", &GUIGame::respawnCountdown)
      .Field("statusText", &GUIGame::statusText)
      .Field("gameOverText", &GUIGame::gameOverText)
      .Field("gameOverStatsText", &GUIGame::gameOverStatsText)
      .Field("buttons", &GUIGame::buttons)
      .Field("panels", &GUIGame::panels)
      .Operation("SetContinueElementsState", &GUIGame::SetContinueElementsState)
      .Operation("LeaveLayoutGameOver", &GUIGame::LeaveLayoutGameOver)
      .Operation("LeaveLayoutGameOverAnimationCallback", &GUIGame::LeaveLayoutGameOverAnimationCallback)
      .Operation("LeaveLayoutDialogGotoMenu", &GUIGame::LeaveLayoutDialogGotoMenu)
      .Operation("DialogGotoMenuAnimationCallback", &GUIGame::DialogGotoMenuAnimationCallback)
      .Operation("PointerSetToPauseButtonArea", &GUIGame::PointerSetToPauseButtonArea)
      .Operation("PointerReleaseFromPauseButtonArea", &GUIGame::PointerReleaseFromPauseButtonArea)
      .Validate([](GUIGame& g) -> std::string {
        // The six states checked below are all those that PlayState is called with in this class,
        // so a missing one shows up at validation and not in the middle of a game.
        const engine::Animator* a = g.entity().GetComponent<engine::Animator>();
        if (!a) return "needs an Animator on its entity (the interface's layouts)";
        if (std::string missing = interface_checks::MissingState(
                *a, {showPauseLayoutState, showDialogGotoMenuLayoutState, showGameOverLayoutState,
                     gameOverTextsReanimateState, leaveGameOverLayoutState, leaveDialogGotoMenuLayoutState},
                "its Animator");
            !missing.empty())
          return missing;
        // The continue button itself may be left out; if it is there, the countdown needs a text
        // to write its number to.
        if (const engine::Entity* c = g.buttons.conti.Get())
          if (!c->GetComponentInChildren<engine::UIText>(true))
            return "buttons/conti needs a UIText among its children (the countdown's number)";
        if (const engine::UIText* t = g.gameOverStatsText.Get())
          if (!t->entity().GetComponent<GameOverStatsText>())
            return "gameOverStatsText needs a GameOverStatsText on its entity";
        return "";
      });
}

void GUIGame::OnCreate() {
  // A pointer held on the pause button through a retry must not block right
  // turns in the new scene: the flag outlives scenes, the pointer's release
  // may not have reached this one.
  pointerDownOnPauseButtonArea = false;
  // Both lookups come before SetState below, which may already play a layout animation or fill in
  // the statistics.
  animator = entity().GetComponent<engine::Animator>();
  if (engine::UIText* t = gameOverStatsText.Get()) gameOverStatTextManager = t->entity().GetComponent<GameOverStatsText>();
  // The callback holds a handle and not a bare this, so it writes nothing once the component is
  // gone.
  engine::Handle<GUIGame> self(this);
  engine().AddTraceSection("hud", [self](void* json) {
    if (const GUIGame* g = self.Get()) g->WriteTrace(json);
  }, this);
  // Applies the state set in the scene, so that buttons and texts agree with guiState from the
  // start.
  SetState(guiState);
}

void GUIGame::OnStart() {
  // The trace reports what the scene shows, with or without a scene manager;
  // the tutorial panel is found inactive.
  for (const auto& e : engine().entities()) {
    if (!e || !e->live()) continue;
    // The first component of each kind is kept; later ones are ignored.
    if (!hud_) hud_ = e->GetComponent<HUD>();
    if (!indicators_) indicators_ = e->GetComponent<DirectionIndicatorSystem>();
    if (!tutorialPanel_) tutorialPanel_ = e->GetComponent<TutorialPanel>();
  }
}

// There is no early return for the state already set, and OnCreate relies on that: it passes
// guiState itself to have its layout applied. The first three states look the same and differ only
// in the value recorded. guiState is written last because the screenshot case still needs the old
// one.
void GUIGame::SetState(GUIState gs) {
  switch (gs) {
    case GUIState::empty:
    case GUIState::preGame:
    case GUIState::gameWithTutorialOpened: LayoutEmpty(); break;
    case GUIState::game:
      LayoutEmpty();
      // Has to follow LayoutEmpty, which switches the pause button off.
      SetPauseButtonState(true);
      break;
    case GUIState::pause:
      LayoutPause();
      // A pointer still held on the button area when the pause opens must not carry the flag into
      // the resumed game.
      pointerDownOnPauseButtonArea = false;
      // LayoutPause leaves statusText alone because it is overwritten here.
      Write(statusText, pauseText);
      break;
    case GUIState::waitingForRespawn:
      LayoutEmpty();
      // A continue countdown left running would reach its end during the respawn and write the
      // game-over headline over it.
      StopRoutine(lastStartedRoutine);
      break;
    case GUIState::gameover:
      LayoutGameOver();
      // LayoutGameOver does not touch the continue button or the texts; this call decides on them.
      SetContinueElementsState();
      break;
    case GUIState::dialogGotoMenu:
      LayoutDialogGotoMenu();
      Write(statusText, gotoMenuText);
      break;
    case GUIState::screenshotPreview:
      LayoutEmpty();
      Show(buttons.screenshot, true);
      Show(panels.screenshotPreview, true);
      if (engine::Entity* panel = panels.screenshotPreview.Get())
        if (ScreenshotPreviewPanel* preview = panel->GetComponent<ScreenshotPreviewPanel>())
          preview->Initialize(guiState);  // still the state being left
      break;
  }
  guiState = gs;
}

void GUIGame::LayoutEmpty() {
  Show(buttons.play, false);
  Show(buttons.retry, false);
  Show(buttons.conti, false);
  Show(buttons.menu, false);
  Show(buttons.yes, false);
  Show(buttons.no, false);
  SetPauseButtonState(false);
  SetSoundButtonsState(true);
  Empty(statusText);
  Empty(gameOverText);
  Empty(gameOverStatsText);
}

void GUIGame::LayoutPause() {
  Show(buttons.play, true);
  Show(buttons.retry, false);
  // Lifts the lock that LeaveLayoutGameOver may have put on this button, even though it stays
  // hidden in this layout.
  Interactable(buttons.retry, true);
  Show(buttons.conti, false);
  Show(buttons.menu, true);
  Interactable(buttons.menu, true);
  Show(buttons.yes, false);
  Show(buttons.no, false);
  SetPauseButtonState(false);
  // The pause layout is the only one that offers a sound button.
  SetSoundButtonsState(false);
  Empty(gameOverText);
  Empty(gameOverStatsText);
  PlayState(showPauseLayoutState);
}

void GUIGame::LayoutDialogGotoMenu() {
  Show(buttons.play, false);
  Show(buttons.retry, false);
  Show(buttons.conti, false);
  Show(buttons.menu, false);
  Show(buttons.yes, true);
  Show(buttons.no, true);
  SetPauseButtonState(false);
  SetSoundButtonsState(true);
  PlayState(showDialogGotoMenuLayoutState);
}

void GUIGame::LayoutGameOver() {
  Show(buttons.play, false);
  Show(buttons.retry, true);
  Interactable(buttons.retry, true);
  Show(buttons.menu, true);
  Interactable(buttons.menu, true);
  Show(buttons.yes, false);
  Show(buttons.no, false);
  SetPauseButtonState(false);
  SetSoundButtonsState(true);
  PlayState(showGameOverLayoutState);
}

// Despite the parameter's name the button's entity stays as active as it was; only its
// interactable setting changes.
void GUIGame::SetPauseButtonState(bool visible) { Interactable(buttons.pause, visible); }

void GUIGame::SetSoundButtonsState(bool hideAll) {
  // The one button shown offers the next step: music off, all off, all on.
  const bool sound = SoundManager::gameSound, music = SoundAmbience::gameAmbience;
  // The three conditions exclude one another and cover every pair of flags. With sound off the
  // music flag has no say and enableSound shows; with sound on, music decides between the other
  // two.
  Show(buttons.enableSound, !hideAll && !sound);
  Show(buttons.disableSound, !hideAll && sound && !music);
  Show(buttons.disableMusic, !hideAll && sound && music);
}

void GUIGame::SetContinueElementsState() {
  // Continuing is offered only while continues is 0, the countdown has not yet run out and a video
  // is ready. In every other case the game-over texts are final.
  if (Game::continues != 0 || continueCountdownPassed || !VideoReady()) {
    Empty(statusText);
    Write(gameOverText, gameOverHeadline);
    if (GameOverStatsText* stats = gameOverStatTextManager.Get()) stats->PopulateWithContent();
    PlayState(gameOverTextsReanimateState);
    return;
  }
  Write(statusText, continueText);
  Empty(gameOverText);
  Empty(gameOverStatsText);
  // A video that fails before the continue button's leave animation has
  // ended its countdown comes back here: one countdown, from the start.
  StopRoutine(lastStartedRoutine);
  // The routine is remembered so that the waitingForRespawn state can stop it.
  lastStartedRoutine = StartRoutine(ContinueCountdownCoroutine());
}

// Counts down on the continue button. With a continueCountdownTime of 3 it shows 3, 2 and 1,
// waiting a second after each, and at 0 withdraws the offer.
engine::Routine GUIGame::ContinueCountdownCoroutine() {
  Show(buttons.conti, true);
  i = continueCountdownTime;
  const engine::Entity* conti = buttons.conti.Get();
  while (i > 0) {
    if (engine::UIText* number = conti ? conti->GetComponentInChildren<engine::UIText>(true) : nullptr)
      number->SetText(std::to_string(i));
    co_await engine::WaitForSeconds(1);
    i = i - 1;
  }
  // Set before the call below, which would otherwise find a video still ready and start another
  // countdown. With the flag set, that call takes the final branch and returns before its
  // StopRoutine, so this routine is not stopped from within.
  continueCountdownPassed = true;
  Show(buttons.conti, false);
  SetContinueElementsState();
}

// A missing manager anywhere along the chain counts as no video, which sends the game over
// straight to its final texts.
bool GUIGame::VideoReady() const {
  const SceneManagerGame* scene = sceneManagerGame.Get();
  const AppManager* app = scene ? scene->appManager.Get() : nullptr;
  AdsManager* ads = app ? app->adsManager.Get() : nullptr;
  return ads && ads->IsReady();
}

// The buttons are locked while the exit animation plays, so that a second choice cannot be made on
// the way out.
void GUIGame::LeaveLayoutGameOver() {
  PlayState(leaveGameOverLayoutState);
  Interactable(buttons.menu, false);
  Interactable(buttons.retry, false);
  Interactable(buttons.conti, false);
}

// SetState comes first: it hides both buttons and ends the countdown. They are unlocked only after
// that, when they can no longer be pressed, and are ready for the next game over.
void GUIGame::LeaveLayoutGameOverAnimationCallback() {
  SetState(GUIState::waitingForRespawn);
  Interactable(buttons.menu, true);
  Interactable(buttons.retry, true);
}

// Locks the answers in the same way; the state stays dialogGotoMenu until someone calls SetState.
void GUIGame::LeaveLayoutDialogGotoMenu() {
  PlayState(leaveDialogGotoMenuLayoutState);
  Interactable(buttons.yes, false);
  Interactable(buttons.no, false);
}

// Only plays a sound; neither the layout nor guiState changes here.
void GUIGame::DialogGotoMenuAnimationCallback() {
  const SceneManagerGame* scene = sceneManagerGame.Get();
  if (SoundManager* sound = scene ? scene->soundManager.Get() : nullptr) sound->Play(SoundManager::soundId::guiPop, 1);
}

// Presses count only in the game state, whereas a release clears the flag in any state, so it
// cannot stay set because the state changed in between.
void GUIGame::PointerSetToPauseButtonArea() {
  if (guiState == GUIState::game) pointerDownOnPauseButtonArea = true;
}

void GUIGame::PointerReleaseFromPauseButtonArea() { pointerDownOnPauseButtonArea = false; }

void GUIGame::PlayState(const char* state) {
  if (engine::Animator* a = animator.Get()) a->Play(state);
}

// The names match those given to RegisterEnum in Register; a new state has to be added in both
// places. The empty result is for a value outside the enum.
const char* GUIGame::StateName(GUIState gs) {
  switch (gs) {
    case GUIState::empty: return "empty";
    case GUIState::preGame: return "preGame";
    case GUIState::game: return "game";
    case GUIState::gameWithTutorialOpened: return "gameWithTutorialOpened";
    case GUIState::pause: return "pause";
    case GUIState::waitingForRespawn: return "waitingForRespawn";
    case GUIState::gameover: return "gameover";
    case GUIState::dialogGotoMenu: return "dialogGotoMenu";
    case GUIState::screenshotPreview: return "screenshotPreview";
  }
  return "";
}

void GUIGame::WriteTrace(void* json) const {
  // The pointer must be to an nlohmann::json, since the cast checks nothing.
  nlohmann::json& j = *static_cast<nlohmann::json*>(json);
  j["state"] = StateName(guiState);
  const HUD* hud = hud_.Get();
  const LifeIndicator* lives = hud ? hud->lifeIndicator.Get() : nullptr;
  const LevelIndicator* level = hud ? hud->levelIndicator.Get() : nullptr;
  const LevelProgressIndicator* boss = hud ? hud->levelProgressIndicator.Get() : nullptr;
  // A missing indicator gives -1, which is written as null and so stays distinct from a true count
  // of 0.
  const int shownLives = lives ? lives->ActiveMarks() : -1;
  const int shownLevel = level ? level->ActiveMarks() : -1;
  j["lives"] = shownLives < 0 ? nlohmann::json() : nlohmann::json(shownLives);
  // The level is one more than its marks: no marks mean level 1, two marks level 3.
  j["level"] = shownLevel < 0 ? nlohmann::json() : nlohmann::json(1 + shownLevel);
  j["bossBar"] = boss && boss->shown() ? nlohmann::json(boss->shownProgress()) : nlohmann::json();
  const DirectionIndicatorSystem* indicators = indicators_.Get();
  // Unlike the entries above, a missing system is reported as 0 and not as null.
  j["indicators"] = indicators ? indicators->ShownCount() : 0;
  const TutorialPanel* panel = tutorialPanel_.Get();
  // OnStart also finds a panel that is inactive, so having one is not enough: the page is reported
  // only while the panel is active in the hierarchy.
  j["tutorialPage"] = panel && panel->entity().activeInHierarchy() ? nlohmann::json(panel->activePage) : nlohmann::json();
}

}  // namespace game
