/*
 * Runs the menu scene and checks that its states, side menu, sound buttons and credit dialog keep
 * panels, buttons and animators in step. Tests bring the menu up through StartMenu, or by hand
 * where the moments before the carousel is built matter, and then act through the scene manager,
 * the interface object or fed touches. Results come from entity activity, animator state names,
 * sounds and the trace's menu section. The last test instead alters the scene's text and expects
 * the load to fail with a message naming the gap.
 */
#include "game/gui/menu/GUIMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/ui/UIText.h"
#include "game/gui/menu/CreditDialogPanel.h"
#include "game/gui/menu/SideMenuPanel.h"
#include "tests/game/gui/menu/MenuFixture.h"

namespace {

using game::GUIMenu;
using GS = GUIMenu::GUIState;

class GUIMenuTest : public menutest::MenuFixture {
 protected:
  // Asks the whole hierarchy, so a panel under an inactive parent counts as hidden, and so does an
  // empty handle. Checks that use activeSelf instead see only the entity's own switch.
  bool Shown(const engine::Handle<engine::Entity>& e) { return e.Get() && e->activeInHierarchy(); }
  std::string State(const engine::Handle<engine::Animator>& a) { return a.Get()->currentState(); }
  // Looked up anew on each call, so it stays right when a test rebuilds the engine between cases;
  // it needs a loaded menu.
  game::SideMenuPanel& side() { return *gui().panels.sideMenu.Get(); }
};

}  // namespace

// Each state: which panels and buttons show, what the interface's and the play
// button's animators play, and the side menu closed, from the side menu open
// or shut, coming from the main screen or the statistics.
TEST_F(GUIMenuTest, EachStateShowsItsPanelsAndPlaysItsAnimations) {
  struct Case {
    GS state;
    bool selectPlane, stats, settings, back, statsButton, anySoundButton;
    const char* interface;  // the interface animator's state afterwards
    const char* play;
  };
  const Case cases[] = {
      {GS::main, true, false, false, false, true, true, "GUIMenuPlaceForSideMenuRestore", "GUIMenuPlayShow"},
      {GS::stats, false, true, false, true, false, false, "GUIMenuPlaceForSideMenuCreate", "GUIMenuPlayHide"},
      {GS::settings, false, false, true, true, false, false, "GUIMenuPlaceForSideMenuCreate", "GUIMenuPlayHide"},
      {GS::empty, false, false, false, false, false, false, "GUIMenuPlaceForSideMenuCreate", "GUIMenuPlayHide"},
  };
  // Two starting states, side menu shut or open, and four targets make 16 rounds; leaving out
  // statistics to settings takes away two, so 14 run.
  for (const GS from : {GS::main, GS::stats})
    for (const bool sideOpen : {false, true})
      for (const Case& c : cases) {
        // The statistics lead back to the main screen only (its panel is not the settings' to hide).
        if (from == GS::stats && c.state == GS::settings) continue;
        SCOPED_TRACE(std::string("from ") + GUIMenu::StateName(from) + (sideOpen ? ", side menu open, to " : ", to ") +
                     GUIMenu::StateName(c.state));
        SetUp();
        StartMenu();
        // The menu starts in main, so the rounds from main to main, like those from stats to
        // stats, set a state that already holds. The same panels and animations are expected even
        // then.
        gui().SetState(from);
        if (sideOpen) manager().SideMenuTrigger();
        engine->RunFrames(30);
        gui().SetState(c.state);
        // No frame runs between SetState and the checks down to the next RunFrames, so panels,
        // buttons and animator states must change within the call itself.
        EXPECT_EQ(gui().guiState, c.state);
        EXPECT_EQ(Shown(gui().panels.selectPlane), c.selectPlane);
        EXPECT_EQ(Shown(gui().panels.stats), c.stats);
        EXPECT_EQ(Shown(gui().panels.settings), c.settings);
        EXPECT_EQ(Shown(gui().buttons.back), c.back);
        EXPECT_EQ(gui().buttons.stats->activeSelf(), c.statsButton);
        // Which of the three buttons is up depends on the sound and music settings, so only the
        // presence of one is checked. With both on, as the fixture's SetUp leaves them, it is
        // disableMusic.
        const bool sound = gui().buttons.enableSound->activeSelf() || gui().buttons.disableSound->activeSelf() ||
                           gui().buttons.disableMusic->activeSelf();
        EXPECT_EQ(sound, c.anySoundButton);
        EXPECT_FALSE(side().opened);
        // A side menu that was shut keeps the state it was in, so the hiding animation is expected
        // only after it had been opened.
        if (sideOpen) {
          EXPECT_EQ(State(side().animator), "GUIMenuSideMenuHide");
        }
        EXPECT_EQ(State(gui().animator), c.interface);
        EXPECT_EQ(State(gui().buttons.playAnimator), c.play);
        engine->RunFrames(30);
        EXPECT_EQ(Menu()["state"], GUIMenu::StateName(c.state));
        TearDown();
      }
}

// Opening the side menu moves the content aside; opening it again or closing
// a closed one restarts nothing; its close button puts the content back.
TEST_F(GUIMenuTest, TheSideMenuSlidesInOnceAndOutOnce) {
  StartMenu();
  EXPECT_EQ(State(side().animator), "GUIMenuSideMenuHideInstant");
  side().SlideOut();
  EXPECT_EQ(State(side().animator), "GUIMenuSideMenuHideInstant") << "closed already";
  manager().SideMenuTrigger();
  EXPECT_TRUE(side().opened);
  EXPECT_EQ(State(gui().animator), "GUIMenuPlaceForSideMenuCreate");
  engine->RunFrames(6);
  // Six frames have moved the animation's time off its start, so a restart by the second SlideIn
  // would show as a smaller value. No frame passes between the two readings, hence the exact
  // comparison.
  const float into = side().animator->stateTime();
  side().SlideIn();
  EXPECT_EQ(side().animator->stateTime(), into) << "no restart";
  gui().HideSideMenuAndRestoreInitialContent();
  EXPECT_FALSE(side().opened);
  EXPECT_EQ(State(side().animator), "GUIMenuSideMenuHide");
  EXPECT_EQ(State(gui().animator), "GUIMenuPlaceForSideMenuRestore");
}

// The sound switch shows exactly one of its three buttons, or none.
TEST_F(GUIMenuTest, OneSoundButtonFitsTheSettings) {
  StartMenu();
  struct Case {
    bool sound, music, hideAll;
    bool enable, disableSound, disableMusic;
  };
  // The switch steps through the settings: with sound and music on it offers to turn music off,
  // with sound alone to turn sound off, and with sound off to turn it on, whatever music says.
  // hideAll overrides them all.
  const Case cases[] = {
      {true, true, false, false, false, true},   {true, false, false, false, true, false},
      {false, true, false, true, false, false},  {false, false, false, true, false, false},
      {true, true, true, false, false, false},   {false, false, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sound) + std::to_string(c.music) + std::to_string(c.hideAll));
    // These two flags are static and outlive the test. The last case leaves both false; the
    // fixture's SetUp puts them back to true for the next test.
    game::SoundManager::gameSound = c.sound;
    game::SoundAmbience::gameAmbience = c.music;
    gui().SetSoundButtonsState(c.hideAll);
    EXPECT_EQ(gui().buttons.enableSound->activeSelf(), c.enable);
    EXPECT_EQ(gui().buttons.disableSound->activeSelf(), c.disableSound);
    EXPECT_EQ(gui().buttons.disableMusic->activeSelf(), c.disableMusic);
  }
}

// The credit counter opens its dialog, which pops with a sound, takes the
// screen's touches while it shows, and lets them through once closed.
TEST_F(GUIMenuTest, TheCreditDialogOpensFromTheCounterAndClosesWithItsButton) {
  StartMenu();
  manager().CreditManagement();
  game::CreditDialogPanel& dialog = *gui().panels.creditDialog.Get();
  EXPECT_TRUE(dialog.entity().activeInHierarchy());
  EXPECT_EQ(State(dialog.animator), "GUIMenuCreditDialogShow");
  EXPECT_EQ(Menu()["dialog"], "creditDialog");
  // CountPlayed runs the 30 frames itself, so besides finding exactly one pop it gives the dialog
  // time to appear before the tap below.
  EXPECT_EQ(CountPlayed("guiPop", 30), 1);
  Tap({0.5f, carouselY});
  EXPECT_FALSE(panel().otherCellsVisible) << "the carousel under the dialog took no touch";
  dialog.DialogConfirmed();
  EXPECT_EQ(Played(), std::vector<std::string>{"guiClick"});
  EXPECT_EQ(State(dialog.animator), "GUIMenuCreditDialogHide");
  engine->RunFrames(30);
  EXPECT_FALSE(dialog.entity().activeInHierarchy());
  EXPECT_EQ(Menu()["dialog"], nullptr);
  // The same tap as before now reveals the other planes, which shows that the earlier one did aim
  // at the carousel and was held back by the dialog.
  Tap({0.5f, carouselY});
  EXPECT_TRUE(panel().otherCellsVisible);
}

// The trace's "menu" section follows the menu: nothing centred before the
// carousel is built, then the centred plane, the stored selection, the credits.
TEST_F(GUIMenuTest, TheTraceSectionFollowsTheMenu) {
  // Stored before Game::Init runs and the scene loads, so that the menu finds the 42 credits.
  store.SetInt("playerassets_credits", 42);
  // These are StartMenu's steps without its wait. StartMenu returns only once a cell is centred,
  // too late to see the -1 and the null plane checked below.
  engine::Entity* app = engine->Instantiate(game::AppManager::templateName);
  app->name = game::AppManager::entityName;
  game::Game::Init();
  engine->LoadSceneNow("menu");
  nlohmann::json m = Menu();
  EXPECT_EQ(m["carouselIndex"], -1);
  EXPECT_EQ(m["centredPlaneID"], nullptr);
  EXPECT_EQ(m["state"], "main");
  EXPECT_EQ(m["dialog"], nullptr);
  engine->RunFrames(10);
  m = Menu();
  EXPECT_EQ(m["carouselIndex"], 0);
  EXPECT_EQ(m["centredPlaneID"], "plane_01_kestrel");
  EXPECT_EQ(m["selectedPlayerPlaneID"], "plane_01_kestrel");
  EXPECT_EQ(m["credits"], 42);
  manager().Settings();
  engine->Frame();
  EXPECT_EQ(Menu()["state"], "settings");
  EXPECT_EQ(Menu()["carouselIndex"], 0) << "kept while the carousel is hidden";
}

// Controllers that lack a state the code plays fail the load, named.
TEST_F(GUIMenuTest, AnAnimatorWithoutAStateTheMenuPlaysFailsTheLoad) {
  const std::string menu = testsupport::ReadFile(std::string(WINGOVER_ASSETS_DIR) + "/scenes/menu.json");
  engine::Entity* app = engine->Instantiate(game::AppManager::templateName);
  app->name = game::AppManager::entityName;
  struct Case {
    const char* state;
    const char* expected;
  };
  const Case cases[] = {
      {"GUIMenuStatsShow", "GUIMenu: the interface's Animator needs the state \"GUIMenuStatsShow\""},
      {"GUIMenuPlayHide", "GUIMenu: buttons.playAnimator's Animator needs the state \"GUIMenuPlayHide\""},
      {"GUIMenuSideMenuHideInstant", "SideMenuPanel: animator's Animator needs the state \"GUIMenuSideMenuHideInstant\""},
      {"GUIMenuCreditDialogShow", "CreditDialogPanel: animator's Animator needs the state \"GUIMenuCreditDialogShow\""},
      {"GUIMenuPurchaseConfirmationHideInstant",
       "PurchaseConfirmationPanel: animator's Animator needs the state \"GUIMenuPurchaseConfirmationHideInstant\""},
      {"GUIMenuLevelIndicatorShow", "SelectPlanePanel: levelIndicator's Animator needs the state \"GUIMenuLevelIndicatorShow\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // Each case starts from a fresh copy, so only one state is missing at a time.
    std::string text = menu;
    // With its quotes the name matches only as a whole: a search for "GUIMenuSideMenuHide" would
    // pass over "GUIMenuSideMenuHideInstant".
    const std::string quoted = std::string("\"") + c.state + "\"";
    const size_t at = text.find(quoted);
    // Stops the test if the scene no longer holds the name, since replace would throw on npos.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, quoted.size(), "\"Renamed\"");
    testsupport::ExpectLoad(*engine, text, "menu.json", "/entities/", c.expected);
  }
  testsupport::ExpectLoad(*engine, menu, "menu.json", "", "");
}
