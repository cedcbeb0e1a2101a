#include "game/pool/Collectable.h"

#include <gtest/gtest.h>

#include "engine/ui/UIImage.h"
#include "game/app/ScreenFader.h"
#include "game/pool/CollectablePlaceholder.h"
#include "game/pool/ItemPickupEffect.h"
#include "tests/support/DamageFixture.h"

namespace game {
namespace {

// The game's gem template out of the player's side scene's pool, far from
// the player; the player's plane touches through probes tagged "Player".
class CollectableTest : public damagetest::DamageTest {
 protected:
  void SetUp() override {
    Start("damage_plane");
    plane()->AdjustTurnManually(270);  // away from the mast, over nothing for as long as a test runs
    Game::playerAssets.credits = 0;
  }
  Collectable* DropGem(glm::vec3 at = glm::vec3(0, 30, 400)) {
    Collectable* c = pool->PullOutCollectable();
    EXPECT_NE(c, nullptr);
    if (c) c->EnterGameplay(nullptr, at);
    return c;
  }
  CollectablePlaceholder* Placeholder(glm::vec3 at = glm::vec3(50, 30, 400)) {
    engine::Entity* e = engine->CreateEntity("Gem Placeholder");
    e->transform().SetPosition(at);
    auto* p = e->AddComponent<CollectablePlaceholder>();
    p->gameManager = gm;
    engine->Frame();  // its first frame fills it
    return p;
  }
  bool InPlay(const Collectable& c) const { return pool->IsCollectableInGame(c.indexInPoolArray); }
};

// A dropped gem nobody takes plays its shrink-and-rise at 5 s and is home at
// 6.5 s, without a credit.
TEST_F(CollectableTest, ADroppedGemExpiresAfterFiveSecondsWithoutACredit) {
  Collectable* c = DropGem();
  Seconds(4.9);
  EXPECT_FALSE(c->unavailable);
  Seconds(0.2);
  EXPECT_TRUE(c->unavailable);
  EXPECT_TRUE(c->itemPickupEffect->running || c->transform().localScale().x < c->initialScale.x);
  Seconds(1.3);
  EXPECT_TRUE(InPlay(*c));
  Seconds(0.2);
  EXPECT_FALSE(InPlay(*c));
  EXPECT_EQ(Game::playerAssets.credits, 0);
  EXPECT_EQ(SoundsOf("collectableItem"), 0);
  EXPECT_FALSE(gm->SceneScreenFader()->image->enabled()) << "no flash";
}

// Taken at 2 s, by two volumes in one step: one credit, its sound, the
// shrink-and-rise to under 5 % and about 47.5 up, home 1.5 s later; the
// expiry it had pending never comes.
TEST_F(CollectableTest, APickedUpGemCreditsOnceAndGoesHome) {
  Collectable* c = DropGem();
  Seconds(2);
  const float y = c->transform().position().y;
  engine::Entity* a = Probe(&c->entity(), "Player");
  engine::Entity* b = Probe(&c->entity(), "Player", glm::vec3(0.5f, 0, 0));
  Step();
  engine->DestroyImmediate(a);
  engine->DestroyImmediate(b);
  EXPECT_EQ(Game::playerAssets.credits, 1);
  EXPECT_EQ(Game::collectables, 1);
  EXPECT_EQ(SoundsOf("collectableItem"), 1);
  const engine::UIImage& flash = *gm->SceneScreenFader()->image.Get();
  EXPECT_TRUE(flash.enabled()) << "the screen flashes in the gem's colour";
  EXPECT_EQ(glm::vec3(flash.color), glm::vec3(c->pickupFxColor));
  Seconds(0.4);
  EXPECT_FALSE(c->itemPickupEffect->running);
  EXPECT_LT(c->transform().localScale().x, ItemPickupEffect::endRatio * c->initialScale.x);
  EXPECT_NEAR(c->transform().position().y - y, 47.5f, 3.0f);
  Seconds(1.15);
  EXPECT_FALSE(InPlay(*c));
  EXPECT_EQ(c->transform().localScale(), c->initialScale);

  Collectable* again = DropGem();
  ASSERT_EQ(again, c);
  Seconds(3.5);  // past the first appearance's 5 s
  EXPECT_FALSE(c->unavailable);
}

// A placeholder is filled at its first chance; after its gem was taken at 7
// kills it stays empty while the kills are 7 and is filled after the 8th.
TEST_F(CollectableTest, APlaceholderRefillsOnlyAfterOneMoreKill) {
  Game::kills = 7;
  CollectablePlaceholder* p = Placeholder();
  ASSERT_TRUE(p->itemPresent);
  Collectable* gem = p->placedCollectable.Get();
  ASSERT_NE(gem, nullptr);
  EXPECT_EQ(gem->entity().parent(), &p->entity());
  Touch(&gem->entity(), "Player");
  EXPECT_FALSE(p->itemPresent);
  EXPECT_EQ(p->killsWhenLastItemPickedUp, 7);
  Seconds(2);
  p->PopulateWithItem();  // its tile moved
  EXPECT_FALSE(p->itemPresent);
  Game::kills = 8;
  p->PopulateWithItem();
  EXPECT_TRUE(p->itemPresent);
  // At the most credits a player can hold, nothing more is placed.
  CollectablePlaceholder* full = nullptr;
  Game::playerAssets.credits = 999;
  full = Placeholder({80, 30, 400});
  EXPECT_FALSE(full->itemPresent);
}

// A gem taken from a tile's place whose tile hides before the gem's last
// 1.5 s are over still goes home, and the pool can give it out again.
TEST_F(CollectableTest, AGemTakenOnATileThatHidesStillGoesHome) {
  engine::Entity* tile = engine->CreateEntity("Tile Model");
  CollectablePlaceholder* p = Placeholder();
  p->transform().SetParent(&tile->transform());
  ASSERT_TRUE(p->itemPresent);
  Collectable* c = p->placedCollectable.Get();
  ASSERT_NE(c, nullptr);
  engine::Entity* probe = Probe(&c->entity(), "Player");
  Step();
  engine->DestroyImmediate(probe);
  ASSERT_EQ(Game::playerAssets.credits, 1);
  Seconds(0.5);
  tile->SetActive(false);  // the camera has left the tile
  Seconds(1.1);
  EXPECT_FALSE(InPlay(*c));
  EXPECT_EQ(c->transform().localScale(), c->initialScale);
  EXPECT_EQ(DropGem(), c);
}

}  // namespace
}  // namespace game
