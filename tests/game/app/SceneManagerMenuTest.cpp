#include "game/app/SceneManagerMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "game/app/ScreenFader.h"
#include "game/gui/menu/GUIMenu.h"
#include "game/sound/SoundAmbience.h"
#include "game/sound/SoundManager.h"
#include "game/world/MaterialManager.h"
#include "tests/game/app/AppFixture.h"
#include "tests/support/GlmExpect.h"

namespace {

using engine::Key;
using game::GUIMenu;
using GS = GUIMenu::GUIState;

class SceneManagerMenuTest : public apptest::AppFixture {
 protected:
  game::SceneManagerMenu& StartMenu() {
    Start("menu");
    engine->Frame();
    game::SceneManagerMenu* m = engine->FindComponent<game::SceneManagerMenu>();
    EXPECT_NE(m, nullptr);
    return *m;
  }
  GUIMenu& gui() { return *engine->FindComponent<GUIMenu>(); }
  game::ScreenFader& fader() { return *engine->FindComponent<game::ScreenFader>(); }
};

TEST_F(SceneManagerMenuTest, TheMenuOpensFromBlackWithItsOwnAmbience) {
  StartMenu();
  game::ScreenFader& f = fader();
  EXPECT_TRUE(f.fading());
  EXPECT_TRUE(f.image.Get()->enabled());
  EXPECT_EQ(glm::vec3(f.image.Get()->color), glm::vec3(0));
  EXPECT_EQ(gui().guiState, GS::main);
  EXPECT_EQ(app().materialManager->curvature(), 0.0f) << "the world flat behind the menu";
  const nlohmann::json t = Trace();
  EXPECT_TRUE(t["audio"]["ambience"].get<bool>());
  EXPECT_EQ(t["app"]["fading"], true);
  engine->RunFrames(40);
  EXPECT_FALSE(f.image.Get()->enabled());
  EXPECT_EQ(Trace()["app"]["fading"], false);
}

// The back and start keys by the menu's state, both in one frame included
// (back first). The start key clicks, and so does the new game it starts.
TEST_F(SceneManagerMenuTest, TheBackAndStartKeysFollowTheMenusState) {
  struct Case {
    const char* name;
    GS state;
    Key key, also;
    GS after;
    int clicks;
    int backgroundRequests;
    bool newGame;
  };
  const Case cases[] = {
      {"back in main leaves for the background", GS::main, Key::Escape, Key::None, GS::main, 0, 1, false},
      {"start in main begins a new game", GS::main, Key::Return, Key::None, GS::empty, 2, 0, true},
      {"both in main: background, then the new game", GS::main, Key::Escape, Key::Return, GS::empty, 2, 1, true},
      {"back in the statistics", GS::stats, Key::Escape, Key::None, GS::main, 1, 0, false},
      {"back in the settings", GS::settings, Key::Escape, Key::None, GS::main, 1, 0, false},
      {"start in the statistics", GS::stats, Key::Return, Key::None, GS::stats, 0, 0, false},
      {"back while fading out to a game", GS::empty, Key::Escape, Key::None, GS::empty, 0, 0, false},
      {"start while fading out to a game", GS::empty, Key::Return, Key::None, GS::empty, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    StartMenu();
    engine->RunFrames(40);
    gui().SetState(c.state);
    keys->Press(c.key, c.also);
    engine->Frame();
    EXPECT_EQ(gui().guiState, c.after);
    EXPECT_EQ(Clicks(), c.clicks);
    EXPECT_EQ(device->backgroundRequests, c.backgroundRequests);
    EXPECT_EQ(fader().sceneLoadPending(), c.newGame);
    EXPECT_EQ(engine->sceneName(), "menu");
    TearDown();
  }
}

// A game pad's first button is the start key, its second the back key.
TEST_F(SceneManagerMenuTest, ThePadsFirstTwoButtonsAreTheStartAndBackKeys) {
  StartMenu();
  engine->RunFrames(40);
  gui().SetState(GS::settings);
  ScriptFromNow({{0.01, "pad button down 1"}, {0.05, "pad button up 1"}, {0.1, "pad button down 0"}});
  engine->RunFrames(4);
  EXPECT_EQ(gui().guiState, GS::main);
  EXPECT_FALSE(fader().sceneLoadPending());
  engine->RunFrames(4);
  EXPECT_EQ(gui().guiState, GS::empty);
  EXPECT_TRUE(fader().sceneLoadPending());
}

// The play button: the ambience stops, the interface empties, the screen
// fades to the transition's light blue with the logo sliding in, and the game
// scene comes, at the default scale, with the same App Manager.
TEST_F(SceneManagerMenuTest, ThePlayButtonFadesToTheTransitionColourAndLoadsTheGame) {
  StartMenu();
  engine->RunFrames(40);
  game::AppManager& a = app();
  // The play button under the animator that shows it.
  engine::Entity* shower = &gui().buttons.playAnimator.Get()->entity();
  engine::UIButton* play = shower->GetComponentInChildren<engine::UIButton>();
  ASSERT_NE(play, nullptr);
  play->Click();
  EXPECT_EQ(gui().guiState, GS::empty);
  game::ScreenFader& f = fader();
  EXPECT_EQ(glm::vec3(f.image.Get()->color), glm::vec3(game::ScreenFader::transitionLightBlue));
  EXPECT_EQ(f.logoAnimator.Get()->currentState(), game::ScreenFader::logoSlideInState);
  engine->Frame();
  EXPECT_FALSE(Trace()["audio"]["ambience"].get<bool>());
  RunUntilScene("game");
  EXPECT_EQ(&app(), &a);
  EXPECT_EQ(game::AppManager::previousSceneName, "menu");
  EXPECT_EQ(timeScale(), 1.0f);
}

// Music off, then all sound off (felt, not heard), then all on again: each
// switch keeps its stored setting.
TEST_F(SceneManagerMenuTest, TheSoundSwitchesCycleMusicOffSoundOffAllOn) {
  game::SceneManagerMenu& m = StartMenu();
  engine->RunFrames(40);
  struct Step {
    const char* name;
    void (game::SceneManagerMenu::*op)();
    bool sound, music;
    int vibrations;
  };
  const Step steps[] = {
      {"DisableMusic", &game::SceneManagerMenu::DisableMusic, true, false, 0},
      {"DisableSound", &game::SceneManagerMenu::DisableSound, false, false, 1},
      {"EnableSound", &game::SceneManagerMenu::EnableSound, true, true, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    (m.*s.op)();
    engine->Frame();
    EXPECT_EQ(game::SoundManager::gameSound, s.sound);
    EXPECT_EQ(game::SoundAmbience::gameAmbience, s.music);
    EXPECT_EQ(store.GetInt("pref_sound", -1), s.sound ? 1 : 0);
    EXPECT_EQ(store.GetInt("pref_ambience", -1), s.music ? 1 : 0);
    EXPECT_EQ(device->vibrations, s.vibrations);
  }
}

}  // namespace
