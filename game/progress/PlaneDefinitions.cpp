/*
 * Looks planes up by the name of their template and checks the catalogue's entries when the
 * component is validated. Both lookups scan in catalogue order, but a miss gives index 0 in one
 * and null in the other, so only GetPlaneModelByID tells an unknown id from the first plane. The
 * queries use the members i and numPlaneModels as working storage, which is why they are not const
 * and why each call overwrites what the last one left there.
 */
#include "game/progress/PlaneDefinitions.h"

#include "engine/core/Entity.h"
#include "engine/core/Template.h"
#include "game/flight/FlightModel.h"
#include "game/flight/PlaneSpecifics.h"
#include "game/progress/Game.h"

namespace game {

// The counter is the member i: a hit leaves it at the returned index, a miss at planes.size()
// although 0 is returned.
int PlaneDefinitions::GetPlaneArrayIndexByID(const std::string& id) {
  for (i = 0; i < static_cast<int>(planes.size()); ++i)
    if (planes[static_cast<size_t>(i)].model.name == id) return i;
  return 0;
}

const engine::Template* PlaneDefinitions::GetPlaneModelByID(const std::string& id) {
  for (i = 0; i < static_cast<int>(planes.size()); ++i)
    if (planes[static_cast<size_t>(i)].model.name == id) return planes[static_cast<size_t>(i)].model.get();
  return nullptr;
}

int PlaneDefinitions::GetNumberOfPublicPlaneModels() {
  numPlaneModels = 0;
  for (const Plane& p : planes)
    if (p.publicInPlaneSelectPanel) ++numPlaneModels;
  return numPlaneModels;
}

namespace {

// The identifiers end up joined by "," in the store, so a comma, an empty id or
// a repeated one would corrupt ownership.
std::string CheckPlanes(PlaneDefinitions& d) {
  for (size_t n = 0; n < d.planes.size(); ++n) {
    const Plane& p = d.planes[n];
    std::string at = "planes/" + std::to_string(n);
    // This test must stay first, as the id and the root entity below are both read through the
    // model.
    if (!p.model) return at + "/model must name a plane template";
    const std::string& id = p.model.name;
    if (id.empty()) return at + "/model: the plane identifier is empty";
    if (id.find(',') != std::string::npos) return at + "/model: the plane identifier \"" + id + "\" contains \",\"";
    // Comparing with earlier entries only reports each repeat once: for the ids A, B, A the
    // message is given at planes/2 and names planes/0.
    for (size_t m = 0; m < n; ++m)
      if (d.planes[m].model.name == id) return at + "/model: the plane identifier \"" + id + "\" repeats planes/" + std::to_string(m);
    // The player plane flies the copy and reads its tuning from these two.
    const engine::Entity& root = p.model.get()->root();
    if (!root.GetComponent<FlightModel>())
      return at + "/model: the plane template \"" + id + "\" needs a FlightModel on its root entity";
    if (!root.GetComponent<PlaneSpecifics>())
      return at + "/model: the plane template \"" + id + "\" needs a PlaneSpecifics on its root entity";
    if (p.unlockPurchaseOnLevel < 1 || p.unlockPurchaseOnLevel > Game::highestLevelAvailable)
      return at + "/unlockPurchaseOnLevel must be 1..6, is " + std::to_string(p.unlockPurchaseOnLevel);
    if (p.purchasePrice < 0 || p.purchasePrice > PlayerAssets::maxCredits)
      return at + "/purchasePrice must be 0..999, is " + std::to_string(p.purchasePrice);
  }
  return "";
}

}  // namespace

void PlaneDefinitions::Register(engine::Registry& r) {
  r.RegisterRecord<Plane>("Plane")
      .Field("readableName", &Plane::readableName)
      .Field("model", &Plane::model)
      .Field("publicInPlaneSelectPanel", &Plane::publicInPlaneSelectPanel)
      .Field("unlockPurchaseOnLevel", &Plane::unlockPurchaseOnLevel)
      .Field("purchasePrice", &Plane::purchasePrice);
  r.Register<PlaneDefinitions>("PlaneDefinitions").Field("planes", &PlaneDefinitions::planes).Validate(CheckPlanes);
}

}  // namespace game
