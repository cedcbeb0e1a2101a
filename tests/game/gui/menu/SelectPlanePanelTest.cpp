#include "game/gui/menu/SelectPlanePanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIText.h"
#include "game/app/ScreenFader.h"
#include "game/behaviours/Levitate.h"
#include "game/behaviours/Pulse.h"
#include "game/behaviours/Rotate.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlaneBehavioralModel.h"
#include "game/flight/PlanePartBehavioralModel.h"
#include "game/gui/menu/PlaneCarouselKeys.h"
#include "game/gui/menu/PurchaseConfirmationPanel.h"
#include "tests/game/gui/menu/MenuFixture.h"
#include "tests/support/GlmExpect.h"

namespace {

using game::SelectPlanePanel;
using menutest::FakePlane;

// Owned, not public, locked and buyable, in catalogue order: the carousel shows three.
const std::vector<FakePlane> kFakeCatalogue = {
    {"plane_01_kestrel", "Alpha", true, 1, 0},
    {"plane_03_gannet", "Hidden", false, 1, 10},
    {"plane_05_heron", "Bravo", true, 4, 400},
    {"plane_02_swift", "Charlie", true, 1, 50},
};

class SelectPlanePanelTest : public menutest::MenuFixture {
 protected:
  engine::Entity& Model(int k) { return *panel().option[static_cast<size_t>(k)].planeModel.Get(); }
  glm::vec3 ModelPosition(int k) { return Model(k).transform().localPosition(); }
  std::string Text(const char* entity) { return Find(entity)->GetComponent<engine::UIText>()->text(); }
  engine::Entity& PurchaseButton() { return *panel().buttons.purchase.Get(); }
  std::string PlayState() { return gui().buttons.playAnimator.Get()->currentState(); }
  // The menu with these credits, the buyable plane centred and its purchase asked for.
  game::PurchaseConfirmationPanel* AskToBuyTheBuyablePlane(int credits) {
    store.SetInt("playerassets_credits", credits);
    StartMenu(kFakeCatalogue);
    CentreCell(2);
    panel().PurchasePlane();
    engine->RunFrames(30);
    return gui().panels.purchaseConfirmation.Get();
  }
  // Moves the carousel to cell k as the keys do, and waits until it rests there.
  void CentreCell(int k) {
    for (int guard = 0; panel().centeredCellIndex != k && guard < 10; ++guard) {
      keys->Press(k > panel().centeredCellIndex ? engine::Key::Right : engine::Key::Left);
      engine->Frame();
      RunUntil([&] { return engine->FindComponent<game::PlaneCarouselKeys>()->direction == 0; }, 120);
    }
    Settle();
  }
};

}  // namespace

// The fake catalogue built: the public planes in catalogue order with their
// names and prices, cells named after the first, each model simplified for
// the carousel in its look, on the centre marker's layer, the others hidden
// to the sides; the opening centres the stored plane without a selection sound.
TEST_F(SelectPlanePanelTest, TheCarouselIsBuiltFromThePublicPlanesOfTheCatalogue) {
  game::Game::selectedPlayerPlaneID.clear();
  store.SetString("player_selected_plane_id", "plane_01_kestrel");
  StartMenu(kFakeCatalogue);
  SelectPlanePanel& p = panel();
  ASSERT_EQ(p.optionCount, 3);
  struct Expected {
    const char* id;
    const char* name;
    int price, level;
    bool purchased;
    const char* material;
  };
  // An owned plane keeps its own materials ("": the renderers' defaults).
  const Expected expected[] = {{"plane_01_kestrel", "Alpha", 0, 1, true, ""},
                               {"plane_05_heron", "Bravo", 400, 4, false, "menu_plane_locked"},
                               {"plane_02_swift", "Charlie", 50, 1, false, "menu_plane_unpurchased"}};
  const int layer = p.center->entity().layer;
  EXPECT_NE(layer, 0);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const game::SelectPlanePanelOption& o = p.option[static_cast<size_t>(k)];
    EXPECT_EQ(o.planeId, expected[k].id);
    EXPECT_EQ(o.name, expected[k].name);
    EXPECT_EQ(o.purchasePrice, expected[k].price);
    EXPECT_EQ(o.unlockPurchaseOnLevel, expected[k].level);
    EXPECT_EQ(o.purchased, expected[k].purchased);
    EXPECT_EQ(o.cell->name, "Cell (" + std::to_string(k) + ")");
    engine::Entity& m = Model(k);
    EXPECT_EQ(m.name, expected[k].id);
    for (engine::MeshRenderer* r : m.GetComponentsInChildren<engine::MeshRenderer>(true)) {
      EXPECT_EQ(r->sharedMaterial().name, expected[k].material) << r->entity().name;
      EXPECT_EQ(r->entity().layer, layer) << r->entity().name;
    }
    // The flight model stays, switched off: the turntable's spin follows it.
    ASSERT_NE(m.GetComponent<game::FlightModel>(), nullptr);
    EXPECT_FALSE(m.GetComponent<game::FlightModel>()->enabled());
    EXPECT_FALSE(m.GetComponent<game::PlaneBehavioralModel>()->enabled());
    for (auto* c : m.GetComponents<engine::Collider>()) EXPECT_FALSE(c->enabled());
    for (auto* part : m.GetComponentsInChildren<game::PlanePartBehavioralModel>(true)) EXPECT_FALSE(part->enabled());
    EXPECT_TRUE(m.GetComponentsInChildren<engine::TrailRenderer>(true).empty());
    for (auto* r : m.GetComponentsInChildren<game::Rotate>(true)) EXPECT_TRUE(r->inUnscaledTime);
    const auto* turntable = m.GetComponent<game::Rotate>();
    ASSERT_NE(turntable, nullptr);
    EXPECT_EQ(turntable->speedY, 25);
    ASSERT_NE(m.GetComponent<game::Levitate>(), nullptr);
    EXPECT_EQ(m.GetComponent<game::Levitate>()->enabled(), k == 0);
    EXPECT_NE(m.GetComponent<game::Pulse>(), nullptr);
  }
  EXPECT_EQ(Model(0).transform().parent(), &p.center->transform());
  testsupport::ExpectVec(Model(0).transform().localScale(), p.activeModelScale, 1e-4f);
  EXPECT_NE(Model(0).GetComponent<game::Rotate>()->GetCurrentRotation(),
            Model(0).GetComponent<game::Rotate>()->defaultRotation) << "the centred plane spins";
  for (int k = 1; k < 3; ++k) {
    EXPECT_EQ(Model(k).transform().parent(), &p.option[static_cast<size_t>(k)].cell->transform());
    testsupport::ExpectVec(ModelPosition(k), p.defaultModelPosition + glm::vec3(p.hideInactiveHorizShift, 0, 0), 1e-3f);
    testsupport::ExpectVec(Model(k).transform().localScale(), p.defaultModelScale, 1e-4f);
  }
  EXPECT_FALSE(p.otherCellsVisible);
  EXPECT_EQ(Menu()["carouselIndex"], 0);
  EXPECT_EQ(Menu()["centredPlaneID"], "plane_01_kestrel");
  EXPECT_EQ(CountPlayed("planeSelect", 30), 0);
}

// The stored plane is centred wherever it stands; one that names no public
// plane (taken out of the carousel, or never one) centres the first plane,
// which, owned, becomes the stored selection.
TEST_F(SelectPlanePanelTest, TheOpeningCentresTheStoredPlaneOrElseTheFirst) {
  struct Case {
    const char* stored;
    int centred;
    const char* storedAfter;
  };
  const Case cases[] = {
      {"plane_02_swift", 2, "plane_02_swift"},
      {"plane_03_gannet", 0, "plane_01_kestrel"},
      {"no_such_plane", 0, "plane_01_kestrel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    SetUp();
    store.SetString("playerassets_purchasedplanes", "plane_01_kestrel,plane_02_swift,plane_03_gannet");
    store.SetString("player_selected_plane_id", c.stored);
    StartMenu(kFakeCatalogue);
    EXPECT_EQ(panel().centeredCellIndex, c.centred);
    EXPECT_EQ(store.GetString("player_selected_plane_id", ""), c.storedAfter);
    EXPECT_EQ(Menu()["selectedPlayerPlaneID"], c.storedAfter);
    engine->RunFrames(20);
    EXPECT_EQ(panel().centeredCellIndex, c.centred);
    EXPECT_NEAR(panel().content->anchoredPosition().x, -panel().cellWidth * static_cast<float>(c.centred), 0.01f);
    TearDown();
  }
}

// Two cells at one distance from the centre: the lower index is centred.
TEST_F(SelectPlanePanelTest, ACellHalfWayBetweenTwoGoesToTheLowerIndex) {
  store.SetString("player_selected_plane_id", "plane_02_swift");
  store.SetString("playerassets_purchasedplanes", "plane_01_kestrel,plane_02_swift");
  StartMenu(kFakeCatalogue);
  ASSERT_EQ(panel().centeredCellIndex, 2);
  // A canvas scale that binary fractions hold exactly, so the two distances can be equal.
  gui().transform().SetLocalScale(glm::vec3(0.0625f));
  panel().StartDrag();  // held there, so the snap leaves it
  panel().content->SetAnchoredPosition({-1.5f * panel().cellWidth, 0});
  engine->Frame();
  EXPECT_FLOAT_EQ(panel().option[1].cellDistanceFromCenter, panel().option[2].cellDistanceFromCenter);
  EXPECT_EQ(panel().centeredCellIndex, 1);
}

// Each change of the centred cell plays one selection sound and hands the
// turntable's angle to the new model; the old one goes back to its cell, turned
// back, still and unpulsed.
TEST_F(SelectPlanePanelTest, EachNewCentredPlaneTakesOverTheTurntableWithOneSound) {
  StartMenu(kFakeCatalogue);
  engine->RunFrames(30);
  const glm::quat before = Model(0).GetComponent<game::Rotate>()->GetCurrentRotation();
  panel().StartDrag();
  panel().content->SetAnchoredPosition({-0.6f * panel().cellWidth, 0});
  engine->Frame();
  EXPECT_EQ(Played(), std::vector<std::string>{"planeSelect"});
  EXPECT_EQ(panel().centeredCellIndex, 1);
  game::Rotate* now = Model(1).GetComponent<game::Rotate>();
  game::Rotate* old = Model(0).GetComponent<game::Rotate>();
  // It spun on by a frame after taking the angle over.
  EXPECT_LT(std::abs(glm::dot(now->GetCurrentRotation(), before)) - 1, 1e-3f);
  EXPECT_GT(std::abs(glm::dot(now->GetCurrentRotation(), before)), 0.999f);
  EXPECT_TRUE(now->active);
  EXPECT_FALSE(old->active);
  EXPECT_EQ(old->GetCurrentRotation(), old->defaultRotation);
  EXPECT_EQ(Model(0).transform().parent(), &panel().option[0].cell->transform());
  testsupport::ExpectVec(Model(0).transform().localScale(), panel().defaultModelScale, 1e-4f);
  EXPECT_FALSE(Model(0).GetComponent<game::Levitate>()->enabled());
  EXPECT_EQ(CountPlayed("planeSelect", 10), 0) << "one sound per change";
  panel().EndDrag();
  Settle();
  EXPECT_EQ(panel().centeredCellIndex, 1);
  EXPECT_NEAR(panel().content->anchoredPosition().x, -panel().cellWidth, 0.5f);
}

// What the panel shows for the centred plane: a locked one its unlock level
// and the marks still to win; a buyable one its price, red and not pressable
// while the credits fall short; an owned one the play button, and it is stored.
TEST_F(SelectPlanePanelTest, TheTextsAndButtonsFollowTheCentredPlanesCondition) {
  struct Case {
    const char* name;
    int cell, credits;
    const char* title;
    const char* price;
    const char* overtext;
    bool purchaseShown, purchaseInteractable;
    const char* play;
  };
  const Case cases[] = {
      {"owned", 0, 0, "ALPHA", "", "", false, false, "GUIMenuPlayShow"},
      {"locked", 1, 999, "", "", "达到关卡 <color=red>4</color> 解锁", false, false, "GUIMenuPlayHide"},
      {"buyable, credits below", 2, 49, "CHARLIE", "<color=red>50</color>", "", true, false, "GUIMenuPlayHide"},
      {"buyable, credits at the price", 2, 50, "CHARLIE", "50", "", true, true, "GUIMenuPlayHide"},
      {"buyable, credits above", 2, 51, "CHARLIE", "50", "", true, true, "GUIMenuPlayHide"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    store.SetInt("playerassets_credits", c.credits);
    StartMenu(kFakeCatalogue);
    CentreCell(c.cell);
    EXPECT_EQ(Text("Plane Name"), c.title);
    EXPECT_EQ(Text("Price"), c.price);
    EXPECT_EQ(Text("Unlock Hint"), c.overtext);
    EXPECT_EQ(PurchaseButton().activeSelf(), c.purchaseShown);
    if (c.purchaseShown) {
      EXPECT_EQ(PurchaseButton().GetComponent<engine::UIButton>()->interactable, c.purchaseInteractable);
    }
    EXPECT_EQ(PlayState(), c.play);
    EXPECT_EQ(gui().buttons.creditAmount.Get()->text(), std::to_string(c.credits));
    EXPECT_EQ(store.GetString("player_selected_plane_id", ""), "plane_01_kestrel") << "only owned planes are stored";
    TearDown();
  }
}

// A confirmed purchase: the price paid once, the plane owned, stored and
// selected, its own look back with a stronger pulse, the purchase sound and a
// white flash. A confirm that no longer fits changes nothing.
TEST_F(SelectPlanePanelTest, APurchaseIsPaidOnceAndOnlyForThePlaneAskedAbout) {
  game::PurchaseConfirmationPanel* dialog = AskToBuyTheBuyablePlane(120);
  ASSERT_TRUE(dialog->entity().activeInHierarchy());
  EXPECT_EQ(dialog->purchaseName.Get()->text(), "CHARLIE?");
  EXPECT_EQ(Menu()["dialog"], "purchaseConfirmation");
  dialog->PurchaseConfirmed();
  EXPECT_EQ(game::Game::playerAssets.credits, 70);
  EXPECT_EQ(store.GetInt("playerassets_credits", -1), 70);
  EXPECT_EQ(store.GetString("playerassets_purchasedplanes", ""), "plane_01_kestrel,plane_02_swift");
  EXPECT_EQ(store.GetString("player_selected_plane_id", ""), "plane_02_swift");
  EXPECT_TRUE(panel().option[2].purchased);
  for (engine::MeshRenderer* r : Model(2).GetComponentsInChildren<engine::MeshRenderer>(true))
    EXPECT_EQ(r->sharedMaterial().name, "World");
  EXPECT_FLOAT_EQ(Model(2).GetComponent<game::Pulse>()->ratio, 1.25f * 1.2f);
  EXPECT_EQ(PlayState(), "GUIMenuPlayShow");
  EXPECT_FALSE(PurchaseButton().activeSelf());
  game::ScreenFader* fader = manager().screenFader.Get();
  EXPECT_TRUE(fader->fading());
  EXPECT_EQ(glm::vec3(fader->image.Get()->color), glm::vec3(1));
  const std::vector<std::string> played = Played();
  EXPECT_NE(std::find(played.begin(), played.end(), "planePurchase"), played.end());
  engine->Frame();
  EXPECT_FALSE(dialog->entity().activeInHierarchy()) << "hidden at once";
  EXPECT_EQ(Menu()["dialog"], nullptr);

  // The guard: a second confirm, a confirm for a plane no longer centred, one
  // the credits no longer cover, and one for a locked plane change nothing.
  struct Case {
    const char* name;
    int askAt, confirmAt, credits;
  };
  const Case cases[] = {
      {"confirmed twice", 2, 2, 70},
      {"the carousel moved on", 0, 2, 70},
      {"credits spent meanwhile", -1, -1, 10},
      {"a locked plane", 1, 1, 999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.name == std::string("credits spent meanwhile")) {
      // A fresh buyable plane, asked about, then the credits drop.
      store.SetString("playerassets_purchasedplanes", "plane_01_kestrel");
      SetUp();
      store.SetInt("playerassets_credits", 60);
      StartMenu(kFakeCatalogue);
      CentreCell(2);
      panel().PurchasePlane();
      game::Game::playerAssets.credits = c.credits;
    } else {
      game::Game::playerAssets.credits = c.credits;
      CentreCell(c.askAt);
      panel().PurchasePlane();
      CentreCell(c.confirmAt);
    }
    const std::string owned = store.GetString("playerassets_purchasedplanes", "");
    const int credits = game::Game::playerAssets.credits;
    gui().panels.purchaseConfirmation.Get()->PurchaseConfirmed();
    EXPECT_EQ(game::Game::playerAssets.credits, credits);
    EXPECT_EQ(store.GetString("playerassets_purchasedplanes", ""), owned);
    const std::vector<std::string> heard = Played();
    EXPECT_EQ(std::find(heard.begin(), heard.end(), "planePurchase"), heard.end());
  }
}

// Cancelling only clicks and hides the dialog, which then lets touches through again.
TEST_F(SelectPlanePanelTest, CancellingAPurchaseChangesNothing) {
  game::PurchaseConfirmationPanel* dialog = AskToBuyTheBuyablePlane(120);
  dialog->PurchaseCancelled();
  EXPECT_EQ(Played(), std::vector<std::string>{"guiClick"});
  engine->RunFrames(30);
  EXPECT_FALSE(dialog->entity().activeInHierarchy());
  EXPECT_EQ(game::Game::playerAssets.credits, 120);
  EXPECT_FALSE(panel().option[2].purchased);
  Drag({0.5f, carouselY}, {0.03f, 0}, 8);
  EXPECT_TRUE(panel().otherCellsVisible) << "the carousel takes touches again";
}

// Letting go starts a 5 s wait, then the other models slide out with one
// swoosh; a touch within the 5 s keeps them.
TEST_F(SelectPlanePanelTest, TheOtherPlanesHideFiveSecondsAfterTheLastTouch) {
  StartMenu(kFakeCatalogue);
  Tap({0.5f, carouselY});
  EXPECT_TRUE(panel().otherCellsVisible);
  engine->RunFrames(30);
  testsupport::ExpectVec(ModelPosition(1), panel().defaultModelPosition);  // revealed
  EXPECT_EQ(CountPlayed("guiSwoosh", 60 * 4), 0);
  Tap({0.5f, carouselY});  // within the 5 s
  EXPECT_EQ(CountPlayed("guiSwoosh", 60 * 4), 0);
  EXPECT_TRUE(panel().otherCellsVisible);
  testsupport::ExpectVec(ModelPosition(1), panel().defaultModelPosition, 1e-3f);
  EXPECT_EQ(CountPlayed("guiSwoosh", 60 * 2), 1);
  EXPECT_FALSE(panel().otherCellsVisible);
  engine->RunFrames(120);
  const float reach = panel().hideInactiveHorizShift - SelectPlanePanel::hideStopShort;
  EXPECT_NEAR(ModelPosition(1).x - panel().defaultModelPosition.x, reach, 1.5f);
  EXPECT_NEAR(ModelPosition(1).y - panel().defaultModelPosition.y, -10, 1e-3f);
  EXPECT_NEAR(ModelPosition(2).x - panel().defaultModelPosition.x, reach, 1.5f);
}

// Back from the statistics, the selected plane drops in from above onto its place.
TEST_F(SelectPlanePanelTest, TheSelectedPlaneLandsFromAboveWhenTheMenuComesBack) {
  StartMenu(kFakeCatalogue);
  manager().Stats();
  engine->RunFrames(10);
  manager().Back();
  const SelectPlanePanel& p = panel();
  const glm::vec3 high = p.activeModelPosition + glm::vec3(0, p.landingFromUpDistance, 0);
  testsupport::ExpectVec(ModelPosition(0), high, 1e-3f);
  float lastHeight = ModelPosition(0).y;
  int frames = 0;
  while (ModelPosition(0) != p.activeModelPosition && frames < 300) {
    engine->Frame();
    ++frames;
    // The hover adds a little, the landing takes it down.
    EXPECT_LE(ModelPosition(0).y, lastHeight + 0.5f);
    lastHeight = ModelPosition(0).y;
  }
  EXPECT_LE(frames, static_cast<int>(std::ceil(60 / p.landingspeed)) + 2);
  testsupport::ExpectVec(ModelPosition(0), p.activeModelPosition, 1e-4f);
}

// A finger drags the carousel along; a quick flick coasts over more than one
// plane and then snaps to a cell; the keys move one plane at a time.
TEST_F(SelectPlanePanelTest, FingersAndKeysMoveTheCarousel) {
  store.SetString("playerassets_purchasedplanes", "plane_01_kestrel,plane_02_swift,plane_03_gannet,plane_04_hornet");
  StartMenu();
  ASSERT_EQ(panel().optionCount, 7);
  // A slow drag by a little over one cell to the left.
  Drag({0.6f, carouselY}, {-0.02f, 0}, 20);
  Settle();
  EXPECT_EQ(panel().centeredCellIndex, 1);
  // A flick: fast, short, let go while moving.
  Drag({0.6f, carouselY}, {-0.05f, 0}, 6);
  const int afterRelease = panel().centeredCellIndex;
  Settle();
  EXPECT_GT(panel().centeredCellIndex, afterRelease) << "it coasted on";
  EXPECT_GE(panel().centeredCellIndex, 3);
  const int flung = panel().centeredCellIndex;
  keys->Press(engine::Key::Left);
  engine->RunFrames(60);
  EXPECT_EQ(panel().centeredCellIndex, flung - 1);
  keys->Press(engine::Key::Right);
  engine->RunFrames(60);
  EXPECT_EQ(panel().centeredCellIndex, flung);
  // Only owned planes within the levels reached are stored: of those passed,
  // Swift was the last (Gannet and Hornet need levels not reached yet).
  EXPECT_EQ(store.GetString("player_selected_plane_id", ""), "plane_02_swift");
}

// Problems of the panel's data are load errors that name the place.
TEST_F(SelectPlanePanelTest, BadPanelDataFailsTheLoad) {
  const std::string menu = testsupport::ReadFile(std::string(WINGOVER_ASSETS_DIR) + "/scenes/menu.json");
  auto with = [&](const std::string& from, const std::string& to) {
    std::string s = menu;
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
  };
  engine::Entity* app = engine->Instantiate(game::AppManager::templateName);
  app->name = game::AppManager::entityName;
  struct Case {
    const char* name;
    std::string text;
    const char* expected;
  };
  const Case cases[] = {
      {"snap speed 0", with("\"snapLerpSpeed\": 4", "\"snapLerpSpeed\": 0"), "snapLerpSpeed must be > 0"},
      {"landing speed negative", with("\"landingspeed\": 1.6", "\"landingspeed\": -1"), "landingspeed must be > 0"},
      {"no first cell", with("\"firstCell\": \"#first_cell\"", "\"firstCell\": null"), "firstCell must be an entity"},
      {"first cell without width", with("\"sizeDelta\": [420, 320]", "\"sizeDelta\": [0, 320]"),
       "firstCell must be an entity with a RectTransform of width > 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ExpectLoad(*engine, c.text, "menu.json", "/entities/", std::string("SelectPlanePanel: ") + c.expected);
  }
  // The catalogue the carousel is built from.
  auto& planes = app->GetComponent<game::PlaneDefinitions>()->planes;
  for (auto& p : planes) p.publicInPlaneSelectPanel = p.model.name != "plane_01_kestrel";
  testsupport::ExpectLoad(*engine, menu, "menu.json", "/entities/", "the default plane \"plane_01_kestrel\"");
  for (auto& p : planes) p.publicInPlaneSelectPanel = false;
  testsupport::ExpectLoad(*engine, menu, "menu.json", "/entities/", "needs a plane with publicInPlaneSelectPanel true");
}
