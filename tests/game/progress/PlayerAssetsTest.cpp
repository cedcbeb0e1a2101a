/*
 * Checks how owned planes and credits are kept in the preference store, with planes held as one
 * comma-separated string and credits as an integer. Each test gets its own store, installed before
 * the body runs and uninstalled afterwards because it dies with the fixture. Tests write or read
 * the store directly to see what the asset calls make of it.
 */
#include "game/progress/PlayerAssets.h"

#include <gtest/gtest.h>

#include "engine/platform/PreferenceStore.h"
#include "game/RegisterGame.h"

namespace game {
namespace {

class PlayerAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetPreferenceStore(&store); }
  void TearDown() override { SetPreferenceStore(nullptr); }
  engine::PreferenceStore store;
  PlayerAssets assets;
};

TEST_F(PlayerAssetsTest, OwnershipIsExactMatchOfARecordElement) {
  struct Case {
    const char* record;
    const char* id;
    bool owned;
  };
  const Case cases[] = {
      {"plane_01_kestrel", "plane_01_kestrel", true},
      {"plane_01_kestrel,plane_02_swift", "plane_02_swift", true},
      {"plane_01_kestrel,plane_02_swift", "plane_02", false},          // a prefix is not owned
      {"plane_01_kestrel,plane_02_swift", "plane_01", false},
      {"plane_01_kestrel,plane_02_swift", "Plane_02_swift", false},    // case matters
      {"plane_01_kestrel,plane_02_swift", "plane_02_swift,", false},
      {"plane_01_kestrel,plane_02_swift", "", false},
  };
  for (const Case& c : cases) {
    // The record changes under the same object without a Load, so ownership has to follow the
    // store's current text.
    store.SetString("playerassets_purchasedplanes", c.record);
    EXPECT_EQ(assets.IsPlanePurchased(c.id), c.owned) << c.record << " / " << c.id;
  }
}

TEST_F(PlayerAssetsTest, PurchasesAppendInOrderAndNeverRepeat) {
  // With nothing stored the count is already 1, because plane_01_kestrel is owned from the start.
  EXPECT_EQ(assets.PurchasedPlanesCount(), 1);
  assets.PurchasePlane("plane_03_gannet");
  EXPECT_EQ(store.GetString("playerassets_purchasedplanes"), "plane_01_kestrel,plane_03_gannet");
  assets.PurchasePlane("plane_02_swift");
  assets.PurchasePlane("plane_03_gannet");
  assets.PurchasePlane("plane_01_kestrel");
  EXPECT_EQ(store.GetString("playerassets_purchasedplanes"), "plane_01_kestrel,plane_03_gannet,plane_02_swift");
  EXPECT_EQ(assets.PurchasedPlanesCount(), 3);
  EXPECT_EQ(assets.credits, 0);  // buying is the panel's business
}

TEST_F(PlayerAssetsTest, CreditsCapAtMaximumAndAreWrittenOnEveryChange) {
  assets.AddCredits(998);
  EXPECT_FALSE(assets.MaxCreditsReached());
  // 998 + 5 would be 1003 and is cut to 999, so the later reduction by 300 leaves 699.
  assets.AddCredits(5);
  EXPECT_EQ(assets.credits, 999);
  EXPECT_TRUE(assets.MaxCreditsReached());
  assets.ReduceCredits(300);
  EXPECT_EQ(store.GetInt("playerassets_credits", -1), 699);
  PlayerAssets fresh;
  fresh.Load();
  EXPECT_EQ(fresh.credits, 699);
}

}  // namespace
}  // namespace game
