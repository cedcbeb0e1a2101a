// What the player owns: credits (kept in memory, written on every change) and
// the purchased planes (kept only in the preference store, read afresh by every
// query). One instance lives in Game::playerAssets.
#pragma once

#include <string>
#include <vector>

namespace game {

class PlayerAssets {
 public:
  static constexpr const char* creditsKey = "playerassets_credits";
  static constexpr const char* purchasedPlanesKey = "playerassets_purchasedplanes";

  int credits = 0;                     // 0..maxCredits
  static constexpr int maxCredits = 999;
  int i = 0;
  std::string purchasedPlanesRecord;   // ids joined by ",", always starting with the default plane
  std::vector<std::string> purchasedPlanesIdArray;

  void Load();
  void AddCredits(int amountToAdd);
  // No floor here: the purchase panel only offers what the credits cover.
  void ReduceCredits(int amountToReduce);
  bool MaxCreditsReached() const;
  // Appends to the record; the credits are the caller's business.
  void PurchasePlane(const std::string& planeId);
  bool IsPlanePurchased(const std::string& planeId);
  int PurchasedPlanesCount();

 private:
  void ReadRecord();
};

}  // namespace game
