// The sky and the fog of the game: both fade to the duel colour when a level's
// boss comes, and to the next level's colour when the boss is down, when the
// rain also comes or goes. The first level shows the scene's own look.
// Colours go to the camera and the fog in 8 bits a channel.
#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/type_precision.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/progress/DataTypes.h"

namespace engine {
class Camera;
class Entity;
class Registry;
}  // namespace engine

namespace game {

class GameManager;

class AtmoChange : public engine::Component {
 public:
  engine::Handle<GameManager> gameManager;
  float transitionSpeed = 0;          // progress a game second (1 / the fade's length); > 0
  std::vector<LevelAtmo> levelAtmo;   // index level - 1, one for every level; entry 0 is never read
  glm::vec4 duelColor{1.0f};          // sky and fog during boss duels, 8 bits a channel
  engine::Handle<engine::Entity> rainSystem;
  glm::vec4 initialCameraBgColor{0.0f};  // where the running fade started
  glm::vec4 initialFogColor{0.0f};
  glm::vec4 desiredCameraBgColor{0.0f};  // where the level fade goes
  glm::vec4 desiredFogColor{0.0f};
  float t = 0;                        // progress of the running fade, 0..1

  void EnteredDuel();
  // After the level has risen: Game::level is the new one.
  void FinishedDuel();
  // The current level's look and rain at once, no fade: a run that opens on a
  // later level begins under its sky.
  void ShowLevelLookAtOnce();
  void SetCameraBgColor(const glm::u8vec4& color);
  void SetFogColor(const glm::u8vec4& color);

  // A colour in 8 bits a channel: clamped to 0..1, times 255, truncated.
  static glm::u8vec4 ToColor32(const glm::vec4& color);

  static void Register(engine::Registry& registry);

 private:
  // The game's camera, held by the game scene's manager; null without one.
  engine::Camera* GameCamera() const;
  void RecordInitialColors();
  // Rain and the desired colours from the current level's entry, the running
  // fade stopped; false (reported once) when the scene has no entry for it.
  bool TakeLevelLook();
  engine::Routine FadeCoroutine(glm::vec4 toCameraBg, glm::vec4 toFog);

  bool missingLevelReported_ = false;
};

}  // namespace game
