// The plane catalogue, in display order. A plane's identifier everywhere (the
// selection, the purchased-planes record, AI comparisons) is its template's name.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace game {

struct Plane {
  std::string readableName;
  engine::TemplateRef model;  // its name is the plane's identifier: non-empty, no ",", unique
  bool publicInPlaneSelectPanel = false;
  int unlockPurchaseOnLevel = 1;  // 1..6, against Game::GetHighestLevelReached
  int purchasePrice = 0;          // credits, 0..PlayerAssets::maxCredits
};

class PlaneDefinitions : public engine::Component {
 public:
  std::vector<Plane> planes;
  int i = 0;
  int numPlaneModels = 0;  // result of the last GetNumberOfPublicPlaneModels

  // 0 (the first plane) when the id is not in the catalogue.
  int GetPlaneArrayIndexByID(const std::string& id);
  // None when the id is not in the catalogue.
  const engine::Template* GetPlaneModelByID(const std::string& id);
  int GetNumberOfPublicPlaneModels();

  static void Register(engine::Registry& registry);
};

}  // namespace game
