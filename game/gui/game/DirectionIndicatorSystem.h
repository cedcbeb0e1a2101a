// The fixed set of direction indicators around the player: an opponent that
// enters play (an enemy or the boss) gets the first free one, which follows
// it until it leaves play; with all of them in use it gets none. Hidden all
// at once while the player is dead.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
}

namespace game {

class AIPlane;
class DirectionIndicator;
class PlayerLocator;
class SceneManagerGame;

class DirectionIndicatorSystem : public engine::Component {
 public:
  engine::Handle<SceneManagerGame> sceneManagerGame;  // the way to the sound manager and the game manager
  std::vector<engine::Handle<DirectionIndicator>> dirIndicator;  // used in this order; at least 1
  engine::Handle<PlayerLocator> playerLocator;
  float hideIfOpponentCloserThan = 0;  // world units; >= 0; nearer opponents are in view
  float maxRangeFinderScale = 0;       // >= 0

  static void Register(engine::Registry& r);

  void NewAIPlaneSignIn(AIPlane& targetAIPlane);
  void DestroyedAIPlaneSignOut(AIPlane& destroyedAIPlane, bool instant, bool playerActionIndependent);
  void HideAll();
  void ShowAll();

  // Indicators assigned and shown, for the trace.
  int ShownCount() const;
};

}  // namespace game
