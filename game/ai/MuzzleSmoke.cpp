/*
 * Lends pooled smoke sources to a weapon and tracks them in live_ by ticket; Make adds an entry,
 * and End and EndAll remove it before handing the source back.
 */
#include "game/ai/MuzzleSmoke.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "game/pool/GameObjectPool.h"
#include "game/pool/PlaneSmokeSource.h"

namespace game {

unsigned MuzzleSmoke::Make(GameObjectPool* pool, engine::Transform& at, engine::Handle<PlaneSmokeSource>& invoked) {
  PlaneSmokeSource* smoke = pool ? pool->PullOutPlaneSmokeSource() : nullptr;
  invoked = smoke;
  if (!smoke) return 0;
  smoke->EnterGameplay(at.position() + at.forward());
  smoke->transform().SetParent(&at, true);
  const unsigned ticket = nextTicket_++;
  // When the counter wraps round it goes on from 1, because 0 tells the caller that there is no
  // puff.
  if (nextTicket_ == 0) nextTicket_ = 1;
  live_.push_back({engine::Handle<PlaneSmokeSource>(smoke), ticket});
  return ticket;
}

void MuzzleSmoke::HandBack(Puff& puff) {
  PlaneSmokeSource* smoke = puff.smoke.Get();
  if (!smoke) return;
  smoke->transform().SetParent(nullptr, true);
  smoke->ExitGameplay();
}

void MuzzleSmoke::End(unsigned ticket) {
  auto it = std::find_if(live_.begin(), live_.end(), [ticket](const Puff& p) { return p.ticket == ticket; });
  if (it == live_.end()) return;
  // Copied and erased first, as hooks run by HandBack may change live_ and leave the iterator
  // invalid.
  Puff puff = *it;
  live_.erase(it);
  HandBack(puff);
}

void MuzzleSmoke::EndAll() {
  // Emptied first: a puff's return may run hooks that reach back here.
  while (!live_.empty()) {
    Puff puff = live_.back();
    live_.pop_back();
    HandBack(puff);
  }
}

}  // namespace game
