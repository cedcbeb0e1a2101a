/*
 * Keeps the credit balance and the purchased plane ids in step with the preference store. Load
 * reads the credits, which then change in memory and are written through on each change. The plane
 * record works the other way round: each query reads it again and overwrites purchasedPlanesRecord
 * and purchasedPlanesIdArray. Without a store the credits load as 0 and the record falls back to
 * the default plane.
 */
#include "game/progress/PlayerAssets.h"

#include <string>

#include "engine/platform/PreferenceStore.h"
#include "game/RegisterGame.h"
#include "game/progress/Game.h"

namespace game {

namespace {
// Made once: a gem collected in play must not allocate a key to save the credits under.
const std::string& CreditsKey() {
  static const std::string key = PlayerAssets::creditsKey;
  return key;
}
}  // namespace

void PlayerAssets::Load() {
  engine::PreferenceStore* store = GetPreferenceStore();
  credits = store ? store->GetInt(creditsKey, 0) : 0;
}

void PlayerAssets::AddCredits(int amountToAdd) {
  // The sum is capped: 990 credits plus 20 would be 1010 and become 999.
  credits = credits + amountToAdd >= maxCredits ? maxCredits : credits + amountToAdd;
  if (engine::PreferenceStore* store = GetPreferenceStore()) store->SetInt(CreditsKey(), credits);
}

void PlayerAssets::ReduceCredits(int amountToReduce) {
  credits -= amountToReduce;
  if (engine::PreferenceStore* store = GetPreferenceStore()) store->SetInt(creditsKey, credits);
}

bool PlayerAssets::MaxCreditsReached() const { return credits > maxCredits - 1; }

void PlayerAssets::ReadRecord() {
  engine::PreferenceStore* store = GetPreferenceStore();
  purchasedPlanesRecord = store ? store->GetString(purchasedPlanesKey, Game::defaultPlaneID) : Game::defaultPlaneID;
  // Split at every ",", keeping empty pieces, so the count matches the record exactly.
  purchasedPlanesIdArray.clear();
  size_t start = 0;
  for (;;) {
    size_t comma = purchasedPlanesRecord.find(',', start);
    // At the last piece comma is npos, so the length runs past the end and substr returns the
    // rest. "a,b" gives "a" and "b".
    purchasedPlanesIdArray.push_back(purchasedPlanesRecord.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

void PlayerAssets::PurchasePlane(const std::string& planeId) {
  // This query also refreshes purchasedPlanesRecord from the store, so the append below extends
  // the current record.
  if (IsPlanePurchased(planeId)) return;
  purchasedPlanesRecord += ",";
  purchasedPlanesRecord += planeId;
  if (engine::PreferenceStore* store = GetPreferenceStore()) store->SetString(purchasedPlanesKey, purchasedPlanesRecord);
}

bool PlayerAssets::IsPlanePurchased(const std::string& planeId) {
  ReadRecord();
  for (i = 0; i < static_cast<int>(purchasedPlanesIdArray.size()); ++i)
    if (purchasedPlanesIdArray[static_cast<size_t>(i)] == planeId) return true;
  return false;
}

int PlayerAssets::PurchasedPlanesCount() {
  ReadRecord();
  return static_cast<int>(purchasedPlanesIdArray.size());
}

}  // namespace game
