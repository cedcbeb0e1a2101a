#include "game/gui/game/HUD.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "game/gui/game/LevelProgressIndicator.h"
#include "game/gui/game/LifeIndicator.h"
#include "game/gui/game/LifeIndicatorGhost.h"
#include "tests/game/gui/game/GuiFixture.h"

namespace {

using guitest::GuiFixture;

class HUDTest : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    SpawnInterface();
    hud = &Find<game::HUD>("HUD");
    lives = &Find<game::LifeIndicator>("Lives");
    engine->Frame();
  }
  // Each ghost: '.' hidden, 'W' a won life's animation, 'L' a lost life's.
  std::string Ghosts() {
    std::string out;
    for (const auto& h : lives->lifeIndicatorGhost) {
      const game::LifeIndicatorGhost& g = *h.Get();
      const engine::UIImage& image = *g.image.Get();
      out += !image.enabled() ? '.' : image.color.a > 0.6f ? 'L' : 'W';
    }
    return out;
  }
  // Refreshes now, the interval since the last refresh having passed.
  void Refresh(int gameLives) {
    game::Game::lives = gameLives;
    Seconds(0.6);
    hud->UpdateHUD();
    engine->Frame();
  }
  game::HUD* hud = nullptr;
  game::LifeIndicator* lives = nullptr;
};

TEST_F(HUDTest, RequestsWithinTheIntervalMakeOneRefreshAfterIt) {
  Seconds(1);
  EXPECT_TRUE(Trace()["hud"]["lives"].is_null());  // nothing refreshed yet
  hud->UpdateHUD();
  engine->Frame();
  EXPECT_EQ(lives->lastUpdatedLifeAmount, 3);
  EXPECT_EQ(Trace()["hud"]["lives"], 3);
  game::Game::lives = 2;
  hud->UpdateHUD();
  Seconds(0.2);
  game::Game::lives = 1;
  hud->UpdateHUD();
  Seconds(0.2);
  EXPECT_EQ(lives->lastUpdatedLifeAmount, 3);  // still within the half second
  Seconds(0.15);
  EXPECT_EQ(lives->lastUpdatedLifeAmount, 1);
  EXPECT_EQ(Trace()["hud"]["lives"], 1);
  EXPECT_EQ(Ghosts(), "..L..");  // one ghost, the last mark's, however many lives went
}

TEST_F(HUDTest, AChangeOfLivesAnimatesTheMarkWonOrLost) {
  struct Case {
    int from, to;
    const char* ghosts;
  };
  const Case cases[] = {
      {3, 2, "..L.."}, {2, 3, "..W.."}, {0, 1, "W...."},  // a continue
      {4, 5, "....W"}, {5, 6, "....."},                    // no sixth mark: nothing to animate
      {6, 5, "....."}, {5, 4, "....L"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    TearDown();
    SetUp();
    Refresh(c.from);  // the first refresh animates nothing
    EXPECT_EQ(Ghosts(), ".....");
    engine->SetTimeScale(0);  // the ghosts run on real time
    Refresh(c.to);
    EXPECT_EQ(Ghosts(), c.ghosts);
    Seconds(2.1);
    EXPECT_EQ(Ghosts(), ".....");
  }
}

TEST_F(HUDTest, AWonLifeShrinksOntoItsMarkAndALostOneFadesToTheOverlayColour) {
  Refresh(2);
  Refresh(3);
  const game::LifeIndicatorGhost& won = *lives->lifeIndicatorGhost[2].Get();
  EXPECT_GT(won.transform().localScale().x, 2.9f);  // from the designer's 3
  EXPECT_EQ(won.image->color, glm::vec4(1, 1, 1, 0x80 / 255.f));
  Seconds(1);
  EXPECT_LT(won.transform().localScale().x, 1.1f);
  Refresh(2);  // lost again at once: the won animation stops
  EXPECT_EQ(won.transform().localScale(), glm::vec3(1));
  EXPECT_EQ(won.image->color, glm::vec4(1, 1, 1, 1));
  Seconds(1);
  EXPECT_NEAR(won.image->color.a, 0.5f, 0.05f);
  EXPECT_NEAR(won.image->color.g, 0.5f, 0.05f);  // towards the designer's red, transparent
  EXPECT_EQ(won.image->color.r, 1);
}

TEST_F(HUDTest, TheBossBarFollowsTheShareLeftAndSlidesOutOtherwise) {
  auto& bar = Find<game::LevelProgressIndicator>("Boss Bar");
  auto& slide = Find<engine::Animator>("Boss Bar");
  auto& fill = Find<engine::RectTransform>("Boss Fill");
  Refresh(3);  // no boss duel: the game manager says -1
  EXPECT_EQ(slide.currentState(), "LevelProgressSlideOut");
  EXPECT_TRUE(Trace()["hud"]["bossBar"].is_null());
  bar.UpdateLevelProgress(0.75f);
  EXPECT_EQ(slide.currentState(), "LevelProgressSlideIn");
  EXPECT_EQ(fill.sizeDelta(), glm::vec2(300, 0));
  EXPECT_EQ(Trace()["hud"]["bossBar"], 0.75f);
  Seconds(0.3);
  const float into = slide.stateTime();
  bar.UpdateLevelProgress(0.25f);
  EXPECT_EQ(slide.stateTime(), into);  // the slide-in goes on, not again
  EXPECT_EQ(fill.sizeDelta(), glm::vec2(100, 0));
  bar.UpdateLevelProgress(-1);
  EXPECT_EQ(slide.currentState(), "LevelProgressSlideOut");
}

TEST_F(HUDTest, SlidesAndCutsPlayTheirStates) {
  auto& animator = Find<engine::Animator>("HUD");
  hud->SlideIn();
  EXPECT_EQ(animator.currentState(), "HUDSlideIn");
  hud->SlideOut();
  EXPECT_EQ(animator.currentState(), "HUDSlideOut");
  hud->ShowImmediate();
  EXPECT_EQ(animator.currentState(), "HUDShowImmediate");
  hud->HideImmediate();
  EXPECT_EQ(animator.currentState(), "HUDHideImmediate");
}

}  // namespace
