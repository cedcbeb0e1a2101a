// Bullets of the game's pool in the small player-side scene, fired by hand
// from (0, 30, -10) towards -z; the player (and its locator) at (0, 30, 0).
#include "game/pool/Bullet.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/behaviours/MoveForward.h"
#include "game/flight/PlayerLocator.h"
#include "game/pool/CrashParticle.h"
#include "game/pool/GameIndependents.h"
#include "tests/support/PlayerSideFixture.h"

namespace game {
namespace {

// What entered a volume, in order.
class HitLog : public engine::Component {
 public:
  std::vector<std::string> entered;
  void OnTriggerEnter(engine::Collider& other) override { entered.push_back(other.entity().name); }
};

class BulletTest : public testsupport::PlayerSideTest {
 protected:
  void SetUp() override { Start(); }
  // The two zeros are the extra speed and the distance ahead of the muzzle, so the bullet starts
  // at the given place with its owner's default speed. Yaw 0 flies towards -z, 180 towards +z.
  // Until() counts from the firedAt set here, so a second Fire() restarts its clock.
  Bullet* Fire(Bullet::BulletOwner owner, glm::vec3 at = {0, 30, -10}, float yaw = 0) {
    Bullet* b = pool->PullOutBullet();
    EXPECT_NE(b, nullptr);
    b->EnterGameplay(at, engine::Transform::QuatFromEuler({0, yaw, 0}), 0, 0, owner);
    firedAt = engine->time().time;
    return b;
  }
  // Frames until `seconds` of game time have passed since the last Fire.
  void Until(double seconds) {
    while (engine->time().time < firedAt + seconds - 1e-6) engine->Frame();
  }
  // The box is centred on the given place, so a bullet flying towards -z meets its front face at z
  // + size.z / 2. The tag decides whether the bullet stops there; the default one stops it.
  HitLog* Volume(const std::string& name, glm::vec3 at, glm::vec3 size, const std::string& tag = "Untagged") {
    engine::Entity* e = engine->CreateEntity(name);
    e->tag = tag;
    e->transform().SetPosition(at);
    auto* box = e->AddComponent<engine::BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    return e->AddComponent<HitLog>();
  }
  // False as soon as either part is off. A stopped bullet is no longer Flying() but stays InPlay()
  // until the pool has it back.
  static bool Flying(const Bullet& b) { return b.col->enabled() && b.moveFwd->enabled(); }
  bool InPlay(const Bullet& b) const { return pool->pooledBullet[static_cast<size_t>(b.indexInPoolArray)].inGame; }
  int CrashBurstsInPlay() const {
    int n = 0;
    for (const auto& r : pool->pooledCrashParticle) n += r.inGame ? 1 : 0;
    return n;
  }
  // Sounds of earlier bullets may still be in the list, so the tests compare with a count taken
  // before.
  int AirBursts() const {
    int n = 0;
    for (const auto& s : OneShots()) n += s == "bulletAirExplo";
    return n;
  }
  double firedAt = 0;
};

// Each event is checked 0.03 s before and after its time, which leaves room for the frame it falls
// on. Both owners fly in the same scene, so the second pass also relies on the first bullet's
// smoke being gone.
TEST_F(BulletTest, ANothingHitStopsAtOneSecondAndGoesHomeAtTwo) {
  for (Bullet::BulletOwner owner : {Bullet::BulletOwner::Player, Bullet::BulletOwner::AI}) {
    const bool ai = owner == Bullet::BulletOwner::AI;
    SCOPED_TRACE(ai ? "AI" : "Player");
    const int bursts = AirBursts();
    Bullet* b = Fire(owner);
    EXPECT_EQ(b->entity().tag, ai ? "BulletAI" : "BulletPlayer");
    EXPECT_FLOAT_EQ(b->moveFwd->speed, ai ? 130.0f : 100.0f);
    Until(0.97);
    EXPECT_TRUE(Flying(*b));
    EXPECT_TRUE(b->mesh->enabled());
    EXPECT_EQ(AirBursts(), bursts);
    Until(1.03);
    EXPECT_FALSE(Flying(*b));
    EXPECT_FALSE(b->mesh->enabled());
    EXPECT_EQ(b->entity().tag, ai ? "BulletAI" : "BulletPlayer");
    EXPECT_EQ(SmokeInPlay(), 1);                         // the stop smoke
    EXPECT_EQ(AirBursts(), bursts + (ai ? 1 : 0));       // the player's bursts silently
    EXPECT_EQ(CrashBurstsInPlay(), 0);                   // a crash burst only where it hit something
    const glm::vec3 stoppedAt = b->transform().position();
    Until(1.15);
    EXPECT_EQ(SmokeInPlay(), 0);
    EXPECT_EQ(b->transform().position(), stoppedAt);  // stands still
    Until(1.97);
    EXPECT_TRUE(InPlay(*b));
    Until(2.03);
    EXPECT_FALSE(InPlay(*b));
    EXPECT_EQ(b->entity().tag, "Bullet - unset");
    EXPECT_FALSE(b->trail->enabled());
  }
}

TEST_F(BulletTest, AHitAtFourTenthsStopsItThereAndItGoesHomeASecondLater) {
  HitLog* target = Volume("Target", {0, 30, -52}, {8, 4, 4});  // front face at z -50: 40 units, 0.4 s at 100
  Bullet* b = Fire(Bullet::BulletOwner::AI, {0, 30, -10});
  // The AI's own 130 would cover the 40 units in about 0.31 s; at 100 it takes 0.4 s.
  b->moveFwd->speed = 100;
  const float trailTime = b->trail->time;
  while (Flying(*b) && engine->time().time < firedAt + 1) engine->Frame();
  EXPECT_NEAR(engine->time().time - firedAt, 0.4, 0.04);
  EXPECT_EQ(target->entered, std::vector<std::string>{b->entity().name});  // the volume heard it too
  // One 0.02 s physics step at this speed covers 2 units, hence the room of 2.5.
  EXPECT_NEAR(b->transform().position().z, -50, 2.5);
  // Its crash burst shows where it stopped.
  ASSERT_EQ(CrashBurstsInPlay(), 1);
  const CrashParticle* burst = gm->gameIndependents->invokedCrashParticle.Get();
  ASSERT_NE(burst, nullptr);
  EXPECT_LT(glm::distance(burst->transform().position(), b->transform().position()), 1e-3f);
  EXPECT_FALSE(b->mesh->enabled());
  EXPECT_FLOAT_EQ(b->trail->time, trailTime * b->trailTimeImpactMultiplier);  // the trail fades out faster
  EXPECT_EQ(b->entity().tag, "BulletAI");  // kept until it goes home
  const int bursts = AirBursts();
  // Goes past the one-second mark, where an AI bullet that hit nothing would burst.
  Until(1.1);
  EXPECT_EQ(AirBursts(), bursts);  // no air burst after a hit
  // The way home counts from the hit, 0.4 + 1 = 1.4 s, and not from the shot, which would give 2
  // s.
  Until(1.37);
  EXPECT_TRUE(InPlay(*b));
  Until(1.45);
  EXPECT_FALSE(InPlay(*b));
}

TEST_F(BulletTest, ItFliesThroughPickupsLookAheadVolumesAndParkedBullets) {
  // The tags are what spares these three; the wall behind them has the default tag.
  Volume("Gem", {0, 30, -20}, {4, 4, 2}, "Item");
  Volume("Look-ahead", {0, 30, -30}, {4, 4, 2}, "CollisionPredict");
  Volume("Parked", {0, 30, -40}, {4, 4, 2}, "Bullet - unset");
  HitLog* wall = Volume("Wall", {0, 30, -61}, {8, 4, 2});
  Bullet* b = Fire(Bullet::BulletOwner::Player);
  while (Flying(*b) && engine->time().time < firedAt + 1) engine->Frame();
  EXPECT_EQ(wall->entered.size(), 1u);
  // The wall's front is at z -60 and the last volume before it ends at -41, so a stop beyond -58
  // means that all three were passed.
  EXPECT_LT(b->transform().position().z, -58);
}

TEST_F(BulletTest, FarFromThePlayerItLosesItsColliderForTheRestOfItsFlight) {
  HitLog* wall = Volume("Wall", {0, 30, -80}, {8, 4, 2});
  Bullet* b = Fire(Bullet::BulletOwner::AI);
  engine::Transform& locator = gm->player->playerLocator->transform();
  Until(0.1);
  // The distance is measured to the locator, so moving that 600 units off puts the bullet out of
  // range without touching its flight.
  locator.SetPosition({0, 30, 600});
  engine->Frame();
  EXPECT_FALSE(b->col->enabled());
  EXPECT_TRUE(b->moveFwd->enabled());  // still flying, visibly
  EXPECT_GT(b->distanceFromPlayer, b->maxCollisionPlayerDistance);
  locator.SetPosition({0, 30, 0});  // back within range: the collider stays off
  // At 130 units a second the bullet is near z -133 by then, far behind the wall's span of -79 to
  // -81; a collider switched on again would have entered it.
  Until(0.95);
  EXPECT_TRUE(wall->entered.empty());
  EXPECT_LT(b->transform().position().z, -85);  // passed the wall
  Until(1.03);
  EXPECT_FALSE(b->moveFwd->enabled());  // and still bursts at the end of its flight
}

TEST_F(BulletTest, OfTwoVolumesMetInOneStepItStopsOnceAtTheNearer) {
  // Within one step the bullet crosses the thin near volume into the far one.
  for (int order = 0; order < 4; ++order) {
    // The low bit picks who gets the first serial, the next bit which volume is made first, so 0
    // to 3 covers the four combinations. The outcome must not depend on either.
    const bool bulletFirst = order & 1, farFirst = order & 2;
    SCOPED_TRACE(std::string(bulletFirst ? "bullet's volume first" : "volumes first") +
                 (farFirst ? ", far first" : ", near first"));
    Start();
    Bullet* b = pool->PullOutBullet();
    if (bulletFirst) b->col->SetEnabled(true), b->col->SetEnabled(false);  // its volume's serial comes first
    HitLog* near = nullptr;
    HitLog* far = nullptr;
    if (farFirst) far = Volume("Far", {0, 30, -33.4f}, {8, 4, 6});
    // Near spans z -29.8 to -30.2 and far begins at -30.4. From -27 one step of 3.5 takes the
    // bullet's centre to -30.5, behind near and already inside far.
    near = Volume("Near", {0, 30, -30}, {8, 4, 0.4f});
    if (!farFirst) far = Volume("Far", {0, 30, -33.4f}, {8, 4, 6});
    b->EnterGameplay({0, 30, -27}, glm::quat(1, 0, 0, 0), 0, 0, Bullet::BulletOwner::Player);
    b->moveFwd->speed = 175;  // 3.5 units a step
    for (int n = 0; n < 30 && Flying(*b); ++n) engine->Frame();
    EXPECT_FALSE(Flying(*b));
    EXPECT_EQ(near->entered.size(), 1u);
    EXPECT_TRUE(far->entered.empty());
  }
}

TEST_F(BulletTest, TwoBulletsThatMeetStopEachOther) {
  Bullet* a = Fire(Bullet::BulletOwner::Player, {0, 30, -10}, 0);
  // Starting 80 units apart and closing at 100 + 130 = 230 a second, they meet after about 0.35 s,
  // well before either would stop by itself at 1 s.
  Bullet* b = Fire(Bullet::BulletOwner::AI, {0, 30, -90}, 180);
  Until(0.6);
  EXPECT_FALSE(Flying(*a));
  EXPECT_FALSE(Flying(*b));
  // Together they close 4.6 units in one 0.02 s step, so they need not stop at the same spot.
  EXPECT_NEAR(a->transform().position().z, b->transform().position().z, 8);
}

TEST_F(BulletTest, ItEntersPlayAheadOfTheMuzzleAtItsOwnersSpeedPlusTheExtra) {
  Bullet* b = pool->PullOutBullet();
  // The extra 20 on the player's 100 gives 120, and 3 units ahead along -x takes x from 10 to 7
  // while z stays 5.
  b->EnterGameplay({10, 30, 5}, engine::Transform::QuatFromEuler({0, 90, 0}), 20, 3, Bullet::BulletOwner::Player);
  const glm::vec3 p = b->transform().position();  // yaw 90 travels towards -x
  EXPECT_NEAR(p.x, 7, 1e-4f);
  EXPECT_NEAR(p.z, 5, 1e-4f);
  EXPECT_FLOAT_EQ(b->moveFwd->speed, 120);
  EXPECT_TRUE(b->col->enabled() && b->mesh->enabled() && b->trail->enabled());
  EXPECT_EQ(b->trail->pointCount(), 0);  // no streak from the parking place
}

TEST_F(BulletTest, BadSpeedsOrTrailFactorFailAtLoad) {
  struct Case {
    const char* fields;
    const char* expected;
  };
  // Each case breaks one field and keeps the other two valid, so the message has to name that one.
  // Zero is refused as well as a negative value.
  const Case cases[] = {
      {R"("defaultSpeedPlayer": 0, "defaultSpeedAI": 90, "trailTimeImpactMultiplier": 0.5)", "defaultSpeedPlayer"},
      {R"("defaultSpeedPlayer": 100, "defaultSpeedAI": -1, "trailTimeImpactMultiplier": 0.5)", "defaultSpeedAI"},
      {R"("defaultSpeedPlayer": 100, "defaultSpeedAI": 90, "trailTimeImpactMultiplier": 0)", "trailTimeImpactMultiplier"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    const std::string m = testsupport::SceneLoadError(
        *engine, std::string(R"({ "entities": [ { "components": [ { "type": "Bullet", )") + c.fields + " } ] } ] }",
        "bullet.json");
    EXPECT_NE(m.find("bullet.json: /entities/0/components/0: Bullet: "), std::string::npos) << m;
    EXPECT_NE(m.find(std::string(c.expected) + " must be greater than 0"), std::string::npos) << m;
  }
}

}  // namespace
}  // namespace game
