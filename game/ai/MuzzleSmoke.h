// The short puffs at a ground weapon's muzzle. Each puff is a pooled smoke
// source lent for 0.15 s and parented to the weapon; it is kept by its own
// ticket, so two shots close together each give back their own puff, and a
// puff already handed back (and perhaps lent on) is never returned twice.
#pragma once

#include <vector>

#include "engine/core/Object.h"

namespace engine {
class Transform;
}

namespace game {

class GameObjectPool;
class PlaneSmokeSource;

class MuzzleSmoke {
 public:
  // A puff one unit along `at`'s forward axis, its child; 0 (and no smoke)
  // when the pool has none free, else the puff's ticket.
  unsigned Make(GameObjectPool* pool, engine::Transform& at, engine::Handle<PlaneSmokeSource>& invoked);
  // Hands the puff back if it is still out.
  void End(unsigned ticket);
  // Hands every live puff back, out of the weapon's hierarchy first, so
  // hiding or destroying the weapon never takes a pooled instance with it.
  void EndAll();
  int Live() const { return static_cast<int>(live_.size()); }

 private:
  struct Puff {
    engine::Handle<PlaneSmokeSource> smoke;
    unsigned ticket = 0;
  };
  void HandBack(Puff& puff);

  std::vector<Puff> live_;
  unsigned nextTicket_ = 1;
};

}  // namespace game
