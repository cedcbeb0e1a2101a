// Ground weapons on the AI's side of a game scene (AIFixture.h): the player
// still at (0, 30, 0), guns and sites added to the scene's JSON before it
// loads, their shots read from the trace's "ground" section frame by frame.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/pool/GameObjectPool.h"
#include "game/pool/PlaneSmokeSource.h"
#include "tests/support/AIFixture.h"

namespace testsupport {

class GroundTest : public AISideTest {
 protected:
  // A scene entity at `position` turned `yaw` degrees, with these components.
  static nlohmann::json Entity(const std::string& id, const glm::vec3& position, float yaw,
                               nlohmann::json components) {
    return {{"id", id},
            {"name", id},
            {"position", {position.x, position.y, position.z}},
            {"rotation", {0, yaw, 0}},
            {"components", std::move(components)}};
  }
  static nlohmann::json Gun(nlohmann::json fields) {
    nlohmann::json c = {{"type", "AICannonOperator"}, {"gameManager", "#gm/GameManager"}};
    c.update(fields);
    return c;
  }
  static nlohmann::json Site(nlohmann::json fields) {
    nlohmann::json c = {{"type", "AIMissileLauncherOperator"}, {"gameManager", "#gm/GameManager"}};
    c.update(fields);
    return c;
  }
  static void Add(nlohmann::json& scene, nlohmann::json entity) { scene["entities"].push_back(std::move(entity)); }
  static void Pool(nlohmann::json& scene, const std::string& field, int count) {
    for (auto& c : Entry(scene, "pool")["components"])
      if (c["type"] == "GameObjectPool") c[field] = count;
  }

  template <class T>
  T& Component(const std::string& name) const {
    return *engine->Find(name)->GetComponent<T>();
  }
  // Runs `seconds`; the scene times of the shots that left, as the trace saw them.
  std::vector<double> ShotTimes(double seconds) {
    std::vector<double> out;
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int f = 0; f < frames; ++f) {
      engine->Frame();
      const int firing = Trace()["ground"]["firing"].get<int>();
      for (int k = 0; k < firing; ++k) out.push_back(engine->time().sceneTime);
    }
    return out;
  }
  int SmokeInPlay() const { return InPlay(gm->gameObjectPool->pooledPlaneSmokeSource); }
  // Every smoke instance of the pool is still alive.
  bool SmokePoolWhole() const {
    for (const auto& r : gm->gameObjectPool->pooledPlaneSmokeSource)
      if (!r.instance || !r.planeSmokeSource) return false;
    return true;
  }
};

}  // namespace testsupport
