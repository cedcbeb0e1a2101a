/*
 * Checks what the in-game interface shows in its states and how it moves between them. SetState
 * switches buttons, texts and the animator, while the leave calls lock the buttons first and an
 * animation callback, called by hand here, finishes the change. The first fixture sets up no
 * rewarded video, so game over goes straight to its texts; the second makes one, ready or not, and
 * times the continue offer. Sound flags, kill and continue counts and the pause area flag are
 * statics, which outlive a scene.
 */
#include "game/gui/game/GUIGame.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "game/gui/game/RespawnCountdown.h"
#include "tests/game/gui/game/GuiFixture.h"

namespace {

using guitest::GuiFixture;
using State = game::GUIGame::GUIState;

class GUIGameTest : public GuiFixture {
 protected:
  // The pointers are taken after SpawnInterface because they belong to the entities it makes. The
  // frame then lets the interface start before a test sets a state.
  void SetUp() override {
    GuiFixture::SetUp();
    SpawnInterface();
    gui = &Find<game::GUIGame>("GUI Game");
    animator = &Find<engine::Animator>("GUI Game");
    engine->Frame();
  }
  // The buttons shown, by name, in the record's order.
  std::string Shown() {
    // The order of this list fixes the order of the result, whatever order the scene holds its
    // entities in. Pause is left out because it stays active in the states tested, where what
    // changes is whether it can be pressed.
    std::string out;
    for (const char* name : {"Play", "Retry", "Conti", "Menu", "Yes", "No", "EnableSound", "DisableSound",
                             "DisableMusic", "Screenshot", "Preview"})
      if (Entity(name)->activeSelf()) out += (out.empty() ? "" : " ") + std::string(name);
    return out;
  }
  engine::Entity* Entity(const char* name) {
    // Empty slots in the entity list are skipped and the first match by name wins. A missing name
    // is reported here because the callers use the pointer directly.
    for (const auto& e : engine->entities())
      if (e && e->name == name) return e.get();
    ADD_FAILURE() << name;
    return nullptr;
  }
  bool Interactable(const char* name) { return Entity(name)->GetComponent<engine::UIButton>()->interactable; }
  std::string Text(const char* name) { return Entity(name)->GetComponent<engine::UIText>()->text(); }
  // Marks the three texts before a state is set, so that a text the state leaves alone (still X)
  // can be told from one it clears (empty).
  void FillTexts() {
    for (const char* name : {"Status", "Headline", "Ministat"}) Entity(name)->GetComponent<engine::UIText>()->SetText("X");
  }
  game::GUIGame* gui = nullptr;
  engine::Animator* animator = nullptr;
};

TEST_F(GUIGameTest, EachStateShowsExactlyItsButtonsTextsAndAnimation) {
  struct Case {
    State state;
    const char* shown;
    bool pauseInteractable;
    const char* status;
    const char* headline;
    const char* ministat;
    const char* played;  // "" plays nothing
  };
  // An X in the table is a text the state does not touch: the dialog writes the status line alone,
  // and a game over with no kills leaves the ministat as it was.
  const Case cases[] = {
      {State::empty, "", false, "", "", "", ""},
      {State::preGame, "", false, "", "", "", ""},
      {State::gameWithTutorialOpened, "", false, "", "", "", ""},
      {State::game, "", true, "", "", "", ""},
      {State::pause, "Play Menu DisableMusic", false, "暂停", "", "", "GUIGameShowPauseLayout"},
      {State::waitingForRespawn, "", false, "", "", "", ""},
      // No video is ready: the game-over texts come at once (no shot-downs: no ministat, the line as it was).
      {State::gameover, "Retry Menu", false, "", "游戏结束", "X", "GUIGameGameOverTextsReanimate"},
      {State::dialogGotoMenu, "Yes No", false, "返回主页", "X", "X", "GUIGameShowDialogGotoMenuLayout"},
      {State::screenshotPreview, "Screenshot Preview", false, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(game::GUIGame::StateName(c.state));
    // Each state is entered from play in a new scene, since active buttons, texts and the
    // animator's last state would otherwise carry over from the case before.
    TearDown();
    SetUp();
    gui->SetState(State::game);
    FillTexts();
    engine->Frame();
    gui->SetState(c.state);
    engine->Frame();
    EXPECT_EQ(gui->guiState, c.state);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(Interactable("Pause"), c.pauseInteractable);
    EXPECT_TRUE(Entity("Pause")->activeSelf());  // never hidden, only made inert
    EXPECT_EQ(Text("Status"), c.status);
    EXPECT_EQ(Text("Headline"), c.headline);
    EXPECT_EQ(Text("Ministat"), c.ministat);
    EXPECT_EQ(animator->currentState(), c.played);
    // Retry is hidden during a pause but still has to be left interactable, which Shown() alone
    // would not tell.
    if (c.state == State::pause) {
      EXPECT_TRUE(Interactable("Retry"));
    }
  }
}

TEST_F(GUIGameTest, TheOneSoundButtonShownOffersTheNextStepOfTheCycle) {
  struct Case {
    bool sound, music;
    const char* shown;
  };
  // The button names the next step: with both on it offers music off, with music off it offers
  // sound off, and with sound off it offers sound on, whatever the music flag says.
  const Case cases[] = {{true, true, "Play Menu DisableMusic"},
                        {true, false, "Play Menu DisableSound"},
                        {false, true, "Play Menu EnableSound"},
                        {false, false, "Play Menu EnableSound"}};
  for (const Case& c : cases) {
    game::SoundManager::gameSound = c.sound;
    game::SoundAmbience::gameAmbience = c.music;
    gui->SetState(State::pause);
    EXPECT_EQ(Shown(), c.shown) << c.sound << c.music;
    // Passing true takes every sound button away, here straight after a pause had shown one.
    gui->SetSoundButtonsState(true);
    EXPECT_EQ(Shown(), "Play Menu");
  }
}

TEST_F(GUIGameTest, SettingAStateAgainRepeatsItsActions) {
  gui->SetState(State::pause);
  engine->Frame();
  // Undoes by hand part of what the pause set up. The second SetState must restore it, so setting
  // the current state again may not be skipped as a change to nothing new.
  Entity("Play")->SetActive(false);
  Entity("Status")->GetComponent<engine::UIText>()->SetText("");
  gui->SetState(State::pause);
  EXPECT_EQ(Shown(), "Play Menu DisableMusic");
  EXPECT_EQ(Text("Status"), "暂停");
}

TEST_F(GUIGameTest, GameOverAfterAContinueShowsTheTextsAndTheMinistatAtOnce) {
  game::Game::continues = 1;
  game::Game::kills = 3;
  gui->SetState(State::game);
  gui->SetState(State::gameover);
  EXPECT_EQ(Text("Headline"), "游戏结束");
  // Three kills put an S after the word; the continue offer test expects none after a single kill.
  EXPECT_EQ(Text("Ministat"), "这次是 <SIZE=48> 3 </SIZE> 击落S!");
  EXPECT_EQ(Text("Status"), "");
  // Six seconds is longer than the five an offer lasts, so a countdown started by mistake would
  // have changed the texts by now.
  Seconds(6);
  EXPECT_FALSE(Entity("Conti")->activeSelf());
  EXPECT_EQ(Text("Headline"), "游戏结束");
}

TEST_F(GUIGameTest, LeavingTheGameOverLayoutHoldsItsButtonsUntilItsAnimationEnds) {
  gui->SetState(State::gameover);
  gui->LeaveLayoutGameOver();
  EXPECT_EQ(animator->currentState(), "GUIGameLeaveGameOverLayout");
  // The buttons are locked as soon as the leave animation starts, so a second press cannot start
  // another action while the layout is on its way out.
  EXPECT_FALSE(Interactable("Menu"));
  EXPECT_FALSE(Interactable("Retry"));
  EXPECT_FALSE(Interactable("Conti"));
  gui->LeaveLayoutGameOverAnimationCallback();  // the animation's event
  EXPECT_EQ(gui->guiState, State::waitingForRespawn);
  EXPECT_EQ(Shown(), "");
  // The lock must be lifted again although the buttons are now hidden, or the next layout that
  // shows them would have dead buttons.
  EXPECT_TRUE(Interactable("Menu"));
  EXPECT_TRUE(Interactable("Retry"));

  gui->SetState(State::dialogGotoMenu);
  gui->LeaveLayoutDialogGotoMenu();
  EXPECT_EQ(animator->currentState(), "GUIGameLeaveDialogGotoMenuLayout");
  EXPECT_FALSE(Interactable("Yes"));
  EXPECT_FALSE(Interactable("No"));
  gui->DialogGotoMenuAnimationCallback();
  // No frame has run since SetUp, so the list covers both leavings, and one pop is expected in
  // total.
  EXPECT_EQ(Played(), std::vector<std::string>{"guiPop"});
}

TEST_F(GUIGameTest, ThePauseAreaFlagIsSetOnlyDuringPlayAndClearedByPause) {
  auto& pause = *Entity("Pause")->GetComponent<engine::UIButton>();
  gui->SetState(State::preGame);
  // Outside play the same press must leave the flag alone.
  pause.PointerDown();
  EXPECT_FALSE(game::GUIGame::pointerDownOnPauseButtonArea);
  gui->SetState(State::game);
  pause.PointerDown();
  EXPECT_TRUE(game::GUIGame::pointerDownOnPauseButtonArea);
  pause.PointerUp();
  EXPECT_FALSE(game::GUIGame::pointerDownOnPauseButtonArea);
  pause.PointerDown();
  // No release is sent before the pause, so entering the state has to clear the flag itself.
  gui->SetState(State::pause);  // a pointer held through the pause
  EXPECT_FALSE(game::GUIGame::pointerDownOnPauseButtonArea);
  // Calling the handler directly is ignored too: the state is checked in it, not just in the
  // button.
  gui->PointerSetToPauseButtonArea();
  EXPECT_FALSE(game::GUIGame::pointerDownOnPauseButtonArea);
}

TEST_F(GUIGameTest, APointerHeldOnThePauseButtonThroughASceneLoadBlocksNothingInTheNext) {
  gui->SetState(State::game);
  Entity("Pause")->GetComponent<engine::UIButton>()->PointerDown();
  ASSERT_TRUE(game::GUIGame::pointerDownOnPauseButtonArea);
  // A retry: the scene goes, its pointer release never comes, a new interface is made.
  TearDown();
  // Calls the base version by name because this class's own SetUp would already spawn the
  // interface, before the flag can be set below.
  GuiFixture::SetUp();
  // Set by hand after the fixture is ready, so the expectation can only hold if making the
  // interface clears the flag, whatever teardown and set-up did to it.
  game::GUIGame::pointerDownOnPauseButtonArea = true;
  SpawnInterface();
  EXPECT_FALSE(game::GUIGame::pointerDownOnPauseButtonArea);
}

TEST_F(GUIGameTest, TheRespawnCountdownPlaysItsTwoLooks) {
  auto& countdown = Find<game::RespawnCountdown>("Respawn");
  auto& respawn = Find<engine::Animator>("Respawn");
  // The two calls must pick different states on the same animator: the full look for an ordinary
  // respawn, the pie alone after a continue.
  countdown.BeginCountdownAnimation();
  EXPECT_EQ(respawn.currentState(), "RespawnCountdownShow");
  countdown.BeginCountdownAnimationForContinue();
  EXPECT_EQ(respawn.currentState(), "RespawnCountdownShowPieOnly");
}

TEST_F(GUIGameTest, InterfacesThatCannotShowTheirStatesAreRefused) {
  struct Case {
    const char* from;
    const char* to;
    const char* expected;
  };
  const Case cases[] = {
      {R"(, { "name": "GUIGameLeaveDialogGotoMenuLayout" })", "", "needs the state \"GUIGameLeaveDialogGotoMenuLayout\""},
      {R"("children": [ { "name": "Number", "components": [ { "type": "UIText" } ] } ])", R"("children": [])",
       "buttons/conti needs a UIText among its children"},
      {R"({ "type": "GameOverStatsText", "parentGUIGame": "#gui/GUIGame" })", R"({ "type": "UIImage" })",
       "gameOverStatsText needs a GameOverStatsText on its entity"},
      {R"({ "name": "RespawnCountdownShowPieOnly" })", R"({ "name": "Other" })",
       "needs the state \"RespawnCountdownShowPieOnly\""},
      {R"("updateFrequency": 0.5)", R"("updateFrequency": -1)", "updateFrequency must be a number of seconds >= 0"},
      {R"({ "name": "HUDHideImmediate" })", R"({ "name": "Other" })", "needs the state \"HUDHideImmediate\""},
      {R"({ "name": "LevelProgressSlideOut" })", R"({ "name": "Other" })", "needs the state \"LevelProgressSlideOut\""},
      {R"(, "#lg4/LifeIndicatorGhost"])", "]", "lifeIndicatorGhost needs one ghost per mark (5), has 4"},
      {R"("pages": ["#page1", "#page2", "#page3"])", R"("pages": [])", "pages needs at least 1 page"},
      {R"("next": "#next", )", "", "buttons/next must name"},
      {R"(, "finish": "#finish")", "", "buttons/finish must name"},
      {R"({ "name": "TutorialPage3" })", R"({ "name": "Other" })", "animator needs the state \"TutorialPage3\""},
  };
  // Starts from the scene file the interface is tested with, so the fragments must match its text
  // exactly. Changing its spacing or key order means changing the cases as well.
  const std::string text = testsupport::ReadFile(std::string(WINGOVER_TEST_DATA_DIR) + "/game/scenes/gui_game.json");
  for (const Case& c : cases) {
    std::string edited = text;
    const size_t at = edited.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    // Replaces the first match only. Fragments carry the commas and brackets needed to keep the
    // JSON valid; dropping the last ghost, for example, puts the closing bracket back and leaves 4
    // ghosts for 5 marks.
    edited.replace(at, std::string(c.from).size(), c.to);
    const std::string error = testsupport::SceneLoadError(*engine, edited, "gui_game.json");
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_NE(error.find("gui_game.json: /entities/"), std::string::npos) << error;
  }
  // A LifeIndicator without any marks is tried in a small scene of its own.
  ExpectLoadError(R"({ "name": "Lives", "components": [ { "type": "LifeIndicator" } ] })", "/entities/0/components/0",
                  "lifeIndicatorItem needs at least 1 mark");
}

}  // namespace

namespace {

using guitest::GuiFixture;
using State = game::GUIGame::GUIState;

// Game over with a video ready: the continue offer counts down in scaled seconds.
class ContinueOfferTest : public GuiFixture {
 protected:
  // Called by each test in place of a SetUp override, because whether a video is ready differs
  // between tests. The video is made before the interface, and play is entered first so that game
  // over follows from it.
  void Start(bool videoReady) {
    video = MakeAppManagerWithVideo(videoReady);
    SpawnInterface();
    gui = &Find<game::GUIGame>("GUI Game");
    engine->Frame();
    gui->SetState(State::game);
  }
  engine::Entity* Named(const char* name) {
    // The same lookup by name as in GUIGameTest, but a missing name gives null without a report.
    for (const auto& e : engine->entities())
      if (e && e->name == name) return e.get();
    return nullptr;
  }
  std::string Number() { return Named("Number")->GetComponent<engine::UIText>()->text(); }
  std::string Text(const char* name) { return Named(name)->GetComponent<engine::UIText>()->text(); }
  bool ContiShown() { return Named("Conti")->activeSelf(); }
  engine::FakeRewardedVideo* video = nullptr;
  game::GUIGame* gui = nullptr;
};

TEST_F(ContinueOfferTest, AReadyVideoIsOfferedFiveScaledSecondsThenTheGameOverTextsCome) {
  Start(true);
  game::Game::kills = 1;
  gui->SetState(State::gameover);
  EXPECT_EQ(Text("Status"), "继续");
  EXPECT_EQ(Text("Headline"), "");
  EXPECT_TRUE(ContiShown());
  std::string shown = Number();
  // Reads the number in the middle of each second, away from the moment it changes: 5 at 0.5, 4 at
  // 1.5, down to 1 at 4.5. With the 5 read at the start that makes 554321.
  for (int s = 0; s < 5; ++s) {
    Seconds(0.5);
    shown += Number();
    Seconds(0.5);
  }
  EXPECT_EQ(shown, "554321");  // 5 at once, then each number for one second
  // The loop stops right at five seconds, so one more frame makes sure the offer's end has been
  // carried out.
  engine->Frame();
  EXPECT_FALSE(ContiShown());
  EXPECT_TRUE(gui->continueCountdownPassed);
  EXPECT_EQ(Text("Status"), "");
  EXPECT_EQ(Text("Headline"), "游戏结束");
  EXPECT_EQ(Text("Ministat"), "这次是 <SIZE=48> 1 </SIZE> 击落!");
  EXPECT_EQ(Find<engine::Animator>("GUI Game").currentState(), "GUIGameGameOverTextsReanimate");
  // Once run out, the offer does not come back in this scene.
  gui->SetState(State::gameover);
  EXPECT_FALSE(ContiShown());
  EXPECT_EQ(Text("Headline"), "游戏结束");
}

TEST_F(ContinueOfferTest, TheCountdownWaitsWhileTheGameStandsStill) {
  Start(true);
  gui->SetState(State::gameover);
  engine->SetTimeScale(0);
  // Frames go on running here, but scaled time stands still, so three seconds take nothing off the
  // countdown.
  Seconds(3);
  EXPECT_EQ(Number(), "5");
  engine->SetTimeScale(1);
  // The extra 0.05 carries the countdown clearly past the one second mark, so the check does not
  // depend on the exact frame of the change.
  Seconds(1.05);
  EXPECT_EQ(Number(), "4");
}

TEST_F(ContinueOfferTest, AVideoThatFailsBeforeTheLeaveAnimationEndsRestartsTheOneCountdown) {
  Start(true);
  gui->SetState(State::gameover);
  Seconds(2.05);
  ASSERT_EQ(Number(), "3");
  gui->LeaveLayoutGameOver();   // the continue button
  // Game over is set again without the leave callback having come, so the first countdown is still
  // under way, with 2.95 seconds left, and has to be replaced.
  gui->SetState(State::gameover);  // the video failed at once
  EXPECT_EQ(Number(), "5");
  Seconds(1.05);
  EXPECT_EQ(Number(), "4");  // one countdown, not two
  // This is 4.05 seconds into the second offer. The first would have ended at 2.95, so a button
  // still shown proves it was stopped; one more second reaches 5.05 and ends the second.
  Seconds(3);
  EXPECT_TRUE(ContiShown());  // the first offer's end does not end the second
  EXPECT_FALSE(gui->continueCountdownPassed);
  Seconds(1);
  EXPECT_FALSE(ContiShown());
  EXPECT_TRUE(gui->continueCountdownPassed);
}

TEST_F(ContinueOfferTest, WaitingForTheNextPlaneStopsTheOffer) {
  Start(true);
  gui->SetState(State::gameover);
  Seconds(1);
  gui->LeaveLayoutGameOver();
  gui->LeaveLayoutGameOverAnimationCallback();  // the video is showing
  // Seven seconds after the offer began it would be long over. The passed flag must stay false,
  // because an offer that was taken has not run out.
  Seconds(6);
  EXPECT_EQ(gui->guiState, State::waitingForRespawn);
  EXPECT_FALSE(gui->continueCountdownPassed);
  EXPECT_FALSE(ContiShown());
  EXPECT_EQ(Text("Headline"), "");
}

TEST_F(ContinueOfferTest, NoVideoReadyShowsTheGameOverTextsAtOnce) {
  Start(false);
  gui->SetState(State::gameover);
  EXPECT_FALSE(ContiShown());
  EXPECT_EQ(Text("Headline"), "游戏结束");
  // Separates an offer withheld because the video said no from one withheld without asking.
  EXPECT_FALSE(video->readyQueries.empty());  // it was asked
}

TEST_F(ContinueOfferTest, ThePreviewReturnsToTheStateItWasOpenedFrom) {
  Start(false);
  gui->SetState(State::pause);
  gui->SetState(State::screenshotPreview);
  EXPECT_TRUE(Named("Preview")->activeSelf());
  // The preview was opened from the pause, so Back has to lead there and not to play, which means
  // the earlier state is remembered when the preview opens.
  Named("Back")->GetComponent<engine::UIButton>()->Click();
  EXPECT_EQ(gui->guiState, State::pause);
  EXPECT_FALSE(Named("Preview")->activeSelf());
}

}  // namespace
