/*
 * Drives the in-game tutorial from its stored mark to its end: whether the panel opens about a
 * second in, the slide of the time scale down to a standstill, the paging, and the return to
 * normal speed. A test calls Start first, which builds the interface over the stored value and
 * fills the two pointers the tests act through. Time then passes by Seconds or single frames, and
 * results are read from entity activity, the time scale, the store and the trace.
 */
#include "game/gui/game/TutorialManager.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/ui/UIButton.h"
#include "game/gui/game/TutorialPanel.h"
#include "tests/game/gui/game/GuiFixture.h"

namespace {

using guitest::GuiFixture;
using State = game::GUIGame::GUIState;

class TutorialTest : public GuiFixture {
 protected:
  // The mark is written before the scene exists, because the scene's start is what reads it. A
  // negative value deletes the key, so a test can tell "nothing stored" from a stored 0.
  void Start(int shown) {
    if (shown >= 0)
      store->SetInt("pref_tutorialshown", shown);
    else
      store->DeleteKey("pref_tutorialshown");
    MakeAppManager();
    SpawnInterface();
    tutorial = &Find<game::TutorialManager>("Tutorial Manager");
    gui = &Find<game::GUIGame>("GUI Game");
    engine->Frame();  // the scene manager's start prepares the tutorial
  }
  game::TutorialPanel* Panel() {
    for (const auto& e : engine->entities())
      if (e && e->name == "Tutorial Panel") return e->GetComponent<game::TutorialPanel>();
    return nullptr;
  }
  // Callers use the result without a null test, so a name passed here must exist in the spawned
  // interface.
  engine::Entity* Named(const char* name) {
    for (const auto& e : engine->entities())
      if (e && e->name == name) return e.get();
    return nullptr;
  }
  // One digit per page, then the active buttons: "100 next" is page 1 alone with Next, "001
  // finish" the third page with Finish.
  std::string PagesShown() {
    std::string out;
    for (const char* p : {"Page 1", "Page 2", "Page 3"}) out += Named(p)->activeSelf() ? '1' : '0';
    return out + (Named("Next")->activeSelf() ? " next" : "") + (Named("Finish")->activeSelf() ? " finish" : "");
  }
  void Click(const char* button) { Named(button)->GetComponent<engine::UIButton>()->Click(); }
  float TimeScale() const { return engine->time().timeScale; }
  game::TutorialManager* tutorial = nullptr;
  game::GUIGame* gui = nullptr;
};

TEST_F(TutorialTest, OpensOneSecondInUnlessShownAndTheGameSlowsToAStandstill) {
  struct Case {
    int stored;  // -1: nothing stored
    bool opens;
  };
  for (const Case c : {Case{-1, true}, Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(c.stored);
    // The framework has already run SetUp for this test, so each case first drops the engine it
    // finds; the last one is left to the framework's TearDown.
    TearDown();
    SetUp();
    Start(c.stored);
    // The checks at 0.9 and 1.1 seconds bracket the opening at one second.
    Seconds(0.9);
    EXPECT_FALSE(Named("Tutorial Panel")->activeSelf());
    Seconds(0.2);
    EXPECT_EQ(Named("Tutorial Panel")->activeSelf(), c.opens);
    EXPECT_EQ(gui->guiState, c.opens ? State::gameWithTutorialOpened : State::preGame);
    Seconds(2);
    EXPECT_EQ(TimeScale(), c.opens ? 0 : 1);
    EXPECT_EQ(Trace()["hud"]["tutorialPage"], c.opens ? nlohmann::json(0) : nlohmann::json());
  }
}

TEST_F(TutorialTest, ThreePagesSlideInWhileTheGameStandsAndTheLastOneFinishes) {
  Start(-1);
  Seconds(3);
  ASSERT_EQ(TimeScale(), 0);
  auto& animator = Find<engine::Animator>("Tutorial Panel");
  EXPECT_EQ(PagesShown(), "100 next");
  EXPECT_EQ(animator.currentState(), "TutorialPage1");
  Click("Next");
  EXPECT_EQ(Played(), std::vector<std::string>{"guiClick"});
  EXPECT_EQ(PagesShown(), "010 next");
  const engine::Transform& page = Named("Page 2")->transform();
  EXPECT_EQ(page.localPosition().y, 500);  // drops in from above
  Seconds(0.1);
  EXPECT_GT(page.localPosition().y, 1);
  EXPECT_LT(page.localPosition().y, 450);
  Seconds(0.2);
  EXPECT_EQ(page.localPosition(), glm::vec3(0));  // in about 0.2 real seconds at a standstill
  Click("Next");
  EXPECT_EQ(PagesShown(), "001 finish");
  EXPECT_EQ(animator.currentState(), "TutorialPage3");  // and never a fourth
  // Next is hidden by now, so the panel is called directly; activePage counts from 0, which makes
  // 2 the third page.
  Panel()->Next();  // a second press on the last page
  EXPECT_EQ(Panel()->activePage, 2);
  EXPECT_EQ(PagesShown(), "001 finish");
  Seconds(0.5);
  Click("Finish");
  EXPECT_FALSE(Named("Tutorial Panel")->activeSelf());
  EXPECT_EQ(gui->guiState, State::game);
  EXPECT_EQ(TimeScale(), 1);
  EXPECT_EQ(store->GetInt("pref_tutorialshown", 0), 1);
  engine->Frame();
  EXPECT_TRUE(Trace()["hud"]["tutorialPage"].is_null());
}

TEST_F(TutorialTest, FinishedBeforeTheSlowdownEndsTheGameRunsOn) {
  Start(-1);
  Seconds(1.05);
  ASSERT_TRUE(Named("Tutorial Panel")->activeSelf());
  // About 0.35 seconds after opening, the slowdown is still under way. Finishing now must also
  // stop it, or the time scale would sink again during the two seconds below.
  Seconds(0.3);
  EXPECT_GT(TimeScale(), 0.1f);  // still sliding down
  Click("Next");
  Click("Next");
  Click("Finish");
  Seconds(2);
  EXPECT_EQ(TimeScale(), 1);
  EXPECT_EQ(gui->guiState, State::game);
}

TEST_F(TutorialTest, ATutorialAskedForAgainOpensAgainAndIsMarkedAgain) {
  Start(1);
  tutorial->MarkToShowNextTime();  // the settings switch
  EXPECT_EQ(store->GetInt("pref_tutorialshown", 1), 0);
  TearDown();
  GuiFixture::SetUp();
  // Start points tutorial and gui at the new scene; their old values died with TearDown.
  Start(0);  // as the settings switch left it
  Seconds(1.5);
  ASSERT_TRUE(Named("Tutorial Panel")->activeSelf());
  tutorial->TutorialFinished();
  EXPECT_TRUE(tutorial->WasAlreadyShown());
}

}  // namespace
