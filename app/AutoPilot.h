// The headless demo's pilot. It plays as a person would: it presses the
// player's keys only, and it knows only what the screen shows, the planes,
// pickups, missiles and masts in the main camera's view with their positions
// and headings, and the direction indicators of opponents out of view. It
// breaks away from missiles closing in, keeps clear of what it could fly into,
// leads the nearest opponent into the gun's angle, collects pickups when no
// fight is near, goes after an opponent it sees only by its indicator, and
// otherwise roams near the middle of the world. Its few random choices come
// from its own source seeded by --seed, so the game's random numbers stay as
// they are and a run stays reproducible. In the menu it waits for the screen
// to clear and presses Return to play; it leaves the start-up alone. An open
// tutorial it reads page by page, tapping its next and finish buttons. At
// game over it reads the screen a moment and presses Return to play again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Subsystem.h"

namespace engine {
class Camera;
class Entity;
class Input;
enum class Key;
}  // namespace engine

namespace game {
class GUIGame;
class TutorialPanel;
}

namespace app {

class AutoPilot : public engine::Subsystem {
 public:
  AutoPilot(engine::Input& input, uint64_t seed);
  void OnPollInput(engine::Engine& engine) override;

  // What it is doing, for tests and the curious.
  enum class Intent { Waiting, Roaming, Hunting, Collecting, Fighting, Avoiding, Breaking };
  Intent intent() const { return intent_; }

  static constexpr float kFightRange = 320;    // an opponent this near (and in view) is a fight
  static constexpr float kPickupRange = 400;   // a pickup this near (and in view) is worth a detour
  static constexpr float kThreatRange = 150;   // a missile this near and closing is broken away from
  static constexpr float kThreatCone = 40;     // degrees off the missile's travel that count as closing
  static constexpr float kClearance = 45;      // units kept from what it could fly into
  static constexpr float kLookAhead = 1.5f;    // seconds ahead it looks for what it would fly into
  static constexpr float kTypicalSpeed = 25;   // how fast it takes an opponent to fly, units per second
  static constexpr float kBulletSpeed = 100;   // for the lead: the gun's bullets, units per second
  static constexpr float kGunReach = 90;       // nearer than this it stops boosting (the gun reaches 130)
  static constexpr float kRoamRadius = 450;    // beyond this from the middle it heads back
  static constexpr float kBreakHold = 0.7f;    // seconds a break is held once begun
  // Real seconds in the menu before Return: the menu's fade-in is over.
  static constexpr double kMenuWait = 0.6;
  // Real seconds it reads a tutorial page before tapping on.
  static constexpr double kPageRead = 0.8;
  // Real seconds it looks at the game-over screen before playing again.
  static constexpr double kGameOverWait = 3.0;
  static constexpr int kTapFinger = 9;  // the finger its taps on the interface use

 public:
  struct Seen {
    engine::Entity* entity = nullptr;
    glm::vec3 position{0.0f};
    float distance = 0;  // on the ground plane
  };

 private:

  void Look(engine::Engine& engine, const glm::vec3& from);
  bool InView(const engine::Camera* camera, const glm::vec3& p, const glm::vec3& from) const;
  void Steer(const glm::vec3& from, const glm::vec2& heading, const glm::vec3& aim, bool quickAllowed, double now);
  void Turn(int side, bool quick, double now);  // -1 left, 0 none, +1 right
  void Hold(engine::Key k, bool down);
  void InMenu(double now);
  // True while a tutorial is open: it taps through it and flies not.
  bool InTutorial(engine::Engine& engine, double now);
  // True at game over: it waits, then presses Return once.
  bool InGameOver(engine::Engine& engine, double now);

  engine::Input& input_;
  engine::Random random_;
  Intent intent_ = Intent::Waiting;
  // What is in view this frame; sized once, so looking allocates nothing.
  std::vector<Seen> planes_, indicated_, items_, missiles_, obstacles_;
  const std::string playerTag_ = "Player", planeTag_ = "AIPlane", itemTag_ = "Item", missileTag_ = "Missile",
                    obstacleTag_ = "CollisionObject", cameraTag_ = "MainCamera", debrisLayer_ = "Debris";
  // The opponent it aims at, to measure its velocity between frames.
  engine::Handle<engine::Entity> target_;
  glm::vec3 targetLast_{0.0f};
  glm::vec3 targetVelocity_{0.0f};
  double targetSeen_ = -1;
  float lastHeading_ = 0;  // degrees, for the turn rate
  glm::vec3 lastPosition_{0.0f};
  glm::vec2 ownVelocity_{0.0f};  // on the ground plane, units per second
  double lastTime_ = -1;
  float turnRate_ = 0;  // degrees per second, signed like the heading error
  double breakUntil_ = -1;
  int breakSide_ = 0;
  glm::vec3 roamAim_{0.0f};
  double roamUntil_ = 0;
  // The keys as held, and the quick turn's tap: press, let go, press again.
  bool left_ = false, right_ = false, space_ = false;
  int quickSide_ = 0;
  double tapUntil_ = -1;
  int tapStage_ = 0;  // 0 none, 1 first press, 2 the gap
  double menuSince_ = -1;      // real time the menu was first seen; -1 outside it
  bool returnHeld_ = false;
  bool returnPressed_ = false;  // once per visit of the menu
  engine::Handle<game::GUIGame> guiGame_;
  double guiGameLookedFor_ = -10;  // real time of the last look for the interface
  double gameOverSince_ = -1;      // real time game over was first seen; -1 outside it
  engine::Handle<game::TutorialPanel> tutorialPanel_;
  double tutorialLookedFor_ = -10;  // real time of the last look for a tutorial panel
  double pageSince_ = -1;       // real time the tutorial page was first seen; -1 with none open
  int pageSeen_ = -1;
  bool tapHeld_ = false;
  glm::vec2 tapAt_{0.0f};       // pixels, origin bottom left
};

}  // namespace app
