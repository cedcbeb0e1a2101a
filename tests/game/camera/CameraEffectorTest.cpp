/*
 * Drives one entity's camera effects frame by frame: a fly-in that shrinks an offset, a shake that
 * loses amplitude with each move, and a slow random sway. The fly-in and the shake must give back
 * the designed position exactly, since any remainder would add up over repeated effects. The tests
 * read the component's public state beside the transform to tie each pose to the value that
 * produced it.
 */
#include "game/camera/CameraEffector.h"

#include <vector>

#include "engine/core/Transform.h"
#include "tests/game/camera/CameraFixture.h"

namespace {

using namespace cameratest;
using engine::Transform;


// Make must run first in each test: it fills the two pointers that Pos and the test bodies use.
class Effector : public CameraFixture {
 protected:
  engine::Entity* Make(const std::string& fields) {
    e = Spawn(R"({ "position": [3, 10, -4], "rotation": [20, 45, 0], "components": [
        { "type": "CameraEffector", )" + fields + " } ] }");
    fx = e->GetComponent<game::CameraEffector>();
    return e;
  }
  glm::vec3 Pos() const { return e->transform().position(); }
  engine::Entity* e = nullptr;
  game::CameraEffector* fx = nullptr;
};

// Both constants repeat the pose written in Make's JSON and must change with it.
const glm::vec3 kHome{3, 10, -4};
const glm::quat kTurn = Transform::QuatFromEuler({20, 45, 0});

TEST_F(Effector, FlyInShrinksTheOffsetByTheProgressAndLandsExactlyHome) {
  Make(R"("flyInEnabled": true, "flyInSpeed": 2, "flyInDistance": [0, 0, -30])");
  EXPECT_TRUE(fx->flyIn);
  // Holds the offset of the frame before, because each frame scales what is left and not the full
  // distance. At 2 per second the progress is 1/30 after one frame, so -30 becomes -29; then 2/30
  // takes it to about -27.07.
  glm::vec3 offset = fx->flyInDistance;
  int frames = 0;
  while (fx->flyIn && frames < 100) {
    engine->Frame();
    ++frames;
    const float k = std::min(fx->flyInProgress, 1.0f);
    ExpectVec(fx->currentFlyInPosition, offset * (1 - k), 1e-4f);
    ExpectVec(Pos(), kHome + fx->currentFlyInPosition, 1e-4f);
    EXPECT_LE(glm::length(fx->currentFlyInPosition), glm::length(offset));
    offset = fx->currentFlyInPosition;
  }
  EXPECT_NEAR(frames / 60.0, 0.5, 1.5 / 60) << "progress 2 per second";
  // Exact equality is possible because a progress capped at 1 multiplies the offset by zero.
  EXPECT_EQ(Pos(), kHome);
  EXPECT_EQ(fx->currentFlyInPosition, glm::vec3(0));
  engine->Frame();
  EXPECT_EQ(Pos(), kHome);

  fx->FlyIn();  // again from a designer-bound event
  engine->Frame();
  // The second run starts again from the full distance: one frame leaves -29, so z is -33.
  EXPECT_NEAR(Pos().z, kHome.z - 30 * (1 - 1 / 30.0f), 1e-3f);
}

TEST_F(Effector, AShakeDecaysMoveByMoveThenRestoresThePoseExactly) {
  Make(R"("shakeEnabled": true, "shakeIntensity": 2, "shakeFrequency": 0.1, "shakeDecay": 0.5,
          "shakeRotationMultiplier": 0.05)");
  engine->Frame();
  fx->Shake();
  std::vector<float> amplitudes;  // of each move, as it was made
  glm::vec3 last = Pos();
  for (int f = 0; f < 120; ++f) {
    // Read before the frame, since a move uses the current amplitude and then lowers it.
    const float before = fx->currentShake;
    engine->Frame();
    if (Pos() != last) {
      // The last change of position is the return home, with the shake already over, so it is not
      // counted as a move.
      if (fx->shake) {
        amplitudes.push_back(before);
        EXPECT_LE(glm::distance(Pos(), kHome), before + 1e-4f);
      }
      last = Pos();
    }
  }
  // Each move takes off 0.5, so 2 allows four moves before the amplitude reaches 0.
  EXPECT_EQ(amplitudes, (std::vector<float>{2, 1.5f, 1, 0.5f}));
  EXPECT_FALSE(fx->shake);
  EXPECT_EQ(Pos(), kHome);
  ExpectRotation(e->transform().rotation(), fx->originalRot, 1e-6f);  // renormalised, to the last bit
}

TEST_F(Effector, NoShakeMoveWhilePausedAndAZeroShakeOnlyRestores) {
  Make(R"("shakeEnabled": true, "shakeIntensity": 1, "shakeFrequency": 0.05, "shakeDecay": 0.1,
          "shakeRotationMultiplier": 0.1)");
  engine->Frame();
  fx->Shake();
  engine->SetTimeScale(0);
  // Frames still run at time scale 0, but the amplitude must not decay in them.
  Seconds(2);
  EXPECT_EQ(Pos(), kHome);
  EXPECT_EQ(fx->currentShake, 1);
  engine->SetTimeScale(1);
  Seconds(0.2);
  EXPECT_NE(Pos(), kHome);

  fx->shakeIntensity = 0;
  fx->Shake();  // restarts at full amplitude: none, so the pose comes back on the next frame
  engine->Frame();
  EXPECT_FALSE(fx->shake);
  EXPECT_EQ(Pos(), kHome);
  ExpectRotation(e->transform().rotation(), kTurn);
}

TEST_F(Effector, AJitterThatCancelsTheRotationOutKeepsTheDesignedOne) {
  Make(R"("shakeEnabled": true)");
  const glm::quat q = fx->originalRot;
  // The jitter is added to the rotation, so its negative gives a zero sum that has no direction to
  // normalise. The next case leaves a sum too short to use.
  EXPECT_EQ(fx->JitteredRotation(glm::vec4(-q.x, -q.y, -q.z, -q.w)), q);
  EXPECT_EQ(fx->JitteredRotation(glm::vec4(-q.x, -q.y, -q.z, -q.w + 1e-6f)), q);
  EXPECT_EQ(fx->JitteredRotation(glm::vec4(3e38f, 3e38f, 0, 0)), q);  // overflows to infinity
  ExpectRotation(fx->JitteredRotation(glm::vec4(q.x, q.y, q.z, q.w)), q);  // doubled, normalised back
}

TEST_F(Effector, SwayWaitsForItsFirstTargetAndAZeroRangeEasesToIdentity) {
  Make(R"("variablePositionEnabled": true, "variablePositionRange": 0, "variablePositionChangeFrequency": 0.5,
          "variablePositionChangeSpeed": 4)");
  Seconds(0.5);  // game time has not passed the first change yet
  ExpectRotation(e->transform().localRotation(), kTurn, 1e-6f);
  Seconds(3);
  // A range of 0 makes identity the target, so the sway eases the designed rotation away instead
  // of keeping it.
  ExpectRotation(e->transform().localRotation(), glm::quat(1, 0, 0, 0), 1e-5f);
  EXPECT_EQ(Pos(), kHome);  // the sway turns, never moves
}

TEST_F(Effector, SwayStaysWithinItsRange) {
  Make(R"("variablePositionEnabled": true, "variablePositionRange": 10, "variablePositionChangeFrequency": 0.2,
          "variablePositionChangeSpeed": 2)");
  float widest = 0;
  for (int f = 0; f < 600; ++f) {
    engine->Frame();
    const glm::quat q = e->transform().localRotation();
    // The first four seconds are left out because the designed turn of 20 and 45 degrees is still
    // easing out. The min keeps acos in its domain when rounding lifts w above 1.
    if (f > 240) widest = std::max(widest, glm::degrees(2 * std::acos(std::min(1.0f, std::abs(q.w)))));
  }
  EXPECT_GT(widest, 2);
  EXPECT_LT(widest, 10 * 1.74f);  // three axes of at most 10 degrees each
}

}  // namespace
