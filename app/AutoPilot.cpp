#include "app/AutoPilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/app/App.h"
#include "game/app/AppManager.h"
#include "game/gui/game/GUIGame.h"
#include "game/gui/game/TutorialPanel.h"

namespace app {

namespace {

constexpr double kTap = 0.08;  // first press of a quick turn
constexpr double kGap = 0.1;   // release before the second press; under the 0.25 s window
constexpr float kLevelBand = 12;  // units above or below the flight level that count as at it

// Where something flying heads, on the ground plane: against its forward axis.
glm::vec2 Heading(const engine::Transform& t) {
  const glm::vec3 f = -t.forward();
  const glm::vec2 h(f.x, f.z);
  const float l = glm::length(h);
  return l > 1e-5f ? h / l : glm::vec2(0, 1);
}

// Degrees from `from` to `to` on the ground plane; positive when `to` lies to
// the right, where the Right key turns.
float SignedAngle(const glm::vec2& from, const glm::vec2& to) {
  const float cross = from.y * to.x - from.x * to.y;
  const float dot = glm::dot(from, to);
  return glm::degrees(std::atan2(cross, dot));
}

glm::vec2 Flat(const glm::vec3& v) { return glm::vec2(v.x, v.z); }

// The nearer the better; a free plane (its own look, and its model's name
// says so) counts as farther: it does not move the level on.
float Priority(const AutoPilot::Seen& s) {
  return s.entity->name.rfind("ai_free", 0) == 0 ? s.distance * 3 + 200 : s.distance;
}

}  // namespace

AutoPilot::AutoPilot(engine::Input& input, uint64_t seed) : input_(input), random_(seed ^ 0x5EEDA11u) {
  for (auto* list : {&planes_, &indicated_, &items_, &missiles_, &obstacles_}) list->reserve(256);
}

void AutoPilot::Hold(engine::Key k, bool down) {
  bool& state = k == engine::Key::Left ? left_ : k == engine::Key::Right ? right_ : space_;
  if (state == down) return;
  state = down;
  input_.FeedKey(k, down);
}

bool AutoPilot::InView(const engine::Camera* camera, const glm::vec3& p, const glm::vec3& from) const {
  if (!camera) return glm::distance(p, from) < kFightRange;
  const glm::vec3 v = camera->WorldToViewportPoint(p);
  return v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}

void AutoPilot::Look(engine::Engine& engine, const glm::vec3& from) {
  for (auto* list : {&planes_, &indicated_, &items_, &missiles_, &obstacles_}) list->clear();
  const engine::Entity* cameraEntity = engine.FindWithTag(cameraTag_);
  const engine::Camera* camera = cameraEntity ? cameraEntity->GetComponent<engine::Camera>() : nullptr;
  const int debrisLayer = engine.layers().NameToLayer(debrisLayer_);
  for (const auto& owned : engine.entities()) {
    engine::Entity* e = owned.get();
    if (!e || !e->activeInHierarchy()) continue;
    const std::string& tag = e->tag;
    std::vector<Seen>* list = nullptr;
    if (debrisLayer >= 0 && e->layer == debrisLayer) {
      // Flying wreckage breaks a plane as a mast does.
      list = &obstacles_;
    } else if (tag == planeTag_) {
      list = &planes_;
    } else if (tag == itemTag_) {
      // A pickup is its root; its model and sparkle carry the tag too.
      const engine::Entity* parent = e->parent();
      if (parent && parent->tag == itemTag_) continue;
      list = &items_;
    } else if (tag == missileTag_) {
      // An exploded missile is only its fading trail.
      const engine::MeshRenderer* mesh = e->GetComponentInChildren<engine::MeshRenderer>();
      if (!mesh || !mesh->enabled()) continue;
      list = &missiles_;
    } else if (tag == obstacleTag_) {
      // A structure is in the way only if it stands as tall as the flight level.
      if (const auto* box = e->GetComponent<engine::BoxCollider>())
        if (box->worldCenter().y + box->size.y * e->transform().lossyScale().y / 2 < from.y - kLevelBand) continue;
      list = &obstacles_;
    } else {
      continue;
    }
    const glm::vec3 p = e->transform().position();
    // Falling wrecks and sinking pickups are below the flight level: not in the way, not to be had.
    if ((list != &obstacles_ || tag != obstacleTag_) && std::abs(p.y - from.y) > kLevelBand) continue;
    const float distance = glm::distance(Flat(p), Flat(from));
    if (!InView(camera, p, from)) {
      // Out of view, an opponent still shows as its direction indicator at the screen's edge.
      if (list == &planes_) indicated_.push_back({e, p, distance});
      continue;
    }
    list->push_back({e, p, distance});
  }
}

void AutoPilot::Turn(int side, bool quick, double now) {
  Hold(engine::Key::Space, false);
  if (side == 0) {
    Hold(engine::Key::Left, false);
    Hold(engine::Key::Right, false);
    quickSide_ = 0;
    tapStage_ = 0;
    return;
  }
  const engine::Key key = side < 0 ? engine::Key::Left : engine::Key::Right;
  const engine::Key other = side < 0 ? engine::Key::Right : engine::Key::Left;
  Hold(other, false);
  if (quick && quickSide_ != side) {
    // A quick turn: a short press, a short release, then held.
    quickSide_ = side;
    tapStage_ = 1;
    tapUntil_ = now + kTap;
    Hold(key, true);
    return;
  }
  if (!quick && quickSide_ != side) quickSide_ = 0;
  if (tapStage_ == 1 && now >= tapUntil_) {
    tapStage_ = 2;
    tapUntil_ = now + kGap;
    Hold(key, false);
    return;
  }
  if (tapStage_ == 2) {
    if (now < tapUntil_) return;
    tapStage_ = 0;
  }
  if (tapStage_ == 0) Hold(key, true);
}

void AutoPilot::Steer(const glm::vec3& from, const glm::vec2& heading, const glm::vec3& aim, bool quickAllowed,
                      double now) {
  const glm::vec2 to = Flat(aim) - Flat(from);
  if (!(glm::length(to) > 1e-3f)) {
    Turn(0, false, now);
    return;
  }
  const float error = SignedAngle(heading, glm::normalize(to));
  // The bank takes a moment to come off: stop turning a little early.
  const float predicted = error - turnRate_ * 0.3f;
  if (std::abs(predicted) < 5) {
    Turn(0, false, now);
    return;
  }
  Turn(predicted > 0 ? 1 : -1, quickAllowed && std::abs(error) > 100, now);
}

void AutoPilot::InMenu(double now) {
  if (menuSince_ < 0) {
    menuSince_ = now;
    returnPressed_ = false;
    Turn(0, false, now);
  }
  if (returnHeld_) {
    input_.FeedKey(engine::Key::Return, false);
    returnHeld_ = false;
  } else if (!returnPressed_ && now >= menuSince_ + kMenuWait) {
    input_.FeedKey(engine::Key::Return, true);
    returnHeld_ = returnPressed_ = true;
  }
}

bool AutoPilot::InGameOver(engine::Engine& engine, double now) {
  // Looked for once a second while there is none (a new game scene brings a new one).
  if (!guiGame_ && now >= guiGameLookedFor_ + 1) {
    guiGameLookedFor_ = now;
    guiGame_ = engine.FindComponent<game::GUIGame>();
  }
  const game::GUIGame* gui = guiGame_.Get();
  if (!gui || gui->guiState != game::GUIGame::GUIState::gameover) {
    gameOverSince_ = -1;
    return false;
  }
  if (gameOverSince_ < 0) {
    gameOverSince_ = now;
    Turn(0, false, now);
  }
  intent_ = Intent::Waiting;
  if (!returnHeld_ && now >= gameOverSince_ + kGameOverWait) {
    input_.FeedKey(engine::Key::Return, true);  // let go next frame, as in the menu
    returnHeld_ = true;
    gameOverSince_ = now;  // should the press not take, another in a while
  }
  return true;
}

bool AutoPilot::InTutorial(engine::Engine& engine, double now) {
  if (tapHeld_) {  // a tap lasts one frame
    input_.FeedTouch(kTapFinger, engine::TouchPhase::Ended, tapAt_);
    tapHeld_ = false;
  }
  // The panel waits inactive until the tutorial opens: looked for once a second while there is none.
  if (!tutorialPanel_ && now >= tutorialLookedFor_ + 1) {
    tutorialLookedFor_ = now;
    for (const auto& e : engine.entities())
      if (e && e->live())
        if (game::TutorialPanel* p = e->GetComponent<game::TutorialPanel>()) tutorialPanel_ = p;
  }
  const game::TutorialPanel* panel = tutorialPanel_.Get();
  if (!panel || !panel->entity().activeInHierarchy()) {
    pageSince_ = -1;
    return false;
  }
  Turn(0, false, now);
  intent_ = Intent::Waiting;
  if (pageSince_ < 0 || panel->activePage != pageSeen_) {
    pageSince_ = now;
    pageSeen_ = panel->activePage;
  }
  if (now < pageSince_ + kPageRead) return true;
  // Whichever of the two buttons the page shows, where the screen shows it.
  const engine::Entity* button = panel->buttons.next.Get();
  if (!button || !button->activeInHierarchy()) button = panel->buttons.finish.Get();
  const engine::RectTransform* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
  const engine::Canvas* canvas = button ? button->GetComponentInParent<engine::Canvas>() : nullptr;
  if (!rect || !canvas || !button->activeInHierarchy()) return true;
  const glm::vec4 r = rect->ScreenRect(canvas->worldToScreen());
  tapAt_ = {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
  input_.FeedTouch(kTapFinger, engine::TouchPhase::Began, tapAt_);
  tapHeld_ = true;
  pageSince_ = now;  // the next page, or the same one if the tap missed, is read again
  return true;
}

void AutoPilot::OnPollInput(engine::Engine& engine) {
  const double now = engine.time().realTime;
  const std::string& scene = engine.sceneName();
  if (scene == game::AppManager::menuSceneName) {
    InMenu(now);
    return;
  }
  menuSince_ = -1;
  if (returnHeld_) {
    input_.FeedKey(engine::Key::Return, false);
    returnHeld_ = false;
  }
  if (scene == game::App::initSceneName) return;
  if (InGameOver(engine, now)) return;
  if (InTutorial(engine, now)) return;
  const engine::Entity* player = engine.FindWithTag(playerTag_);
  if (!player) {
    intent_ = Intent::Waiting;
    Turn(0, false, now);
    return;
  }
  const engine::Transform& pt = player->transform();
  const glm::vec3 from = pt.position();
  const glm::vec2 heading = Heading(pt);
  const float headingDegrees = glm::degrees(std::atan2(heading.x, heading.y));
  if (lastTime_ >= 0 && now > lastTime_) {
    float d = headingDegrees - lastHeading_;  // positive while turning right, as SignedAngle counts
    d = std::remainder(d, 360.0f);
    turnRate_ = d / static_cast<float>(now - lastTime_);
  }
  if (lastTime_ >= 0 && now > lastTime_)
    ownVelocity_ = (Flat(from) - Flat(lastPosition_)) / static_cast<float>(now - lastTime_);
  lastHeading_ = headingDegrees;
  lastPosition_ = from;
  lastTime_ = now;

  Look(engine, from);

  // 1. A missile closing in: a hard turn across its path, held a moment.
  const Seen* threat = nullptr;
  for (const Seen& m : missiles_) {
    if (m.distance > kThreatRange) continue;
    const glm::vec2 toUs = Flat(from) - Flat(m.position);
    if (!(glm::length(toUs) > 1e-3f)) continue;
    if (std::abs(SignedAngle(Heading(m.entity->transform()), glm::normalize(toUs))) > kThreatCone) continue;
    if (!threat || m.distance < threat->distance) threat = &m;
  }
  if (threat && now >= breakUntil_) {
    // Into the side it comes from: the angle it must turn through grows fastest.
    const float side = SignedAngle(heading, glm::normalize(Flat(threat->position) - Flat(from)));
    breakSide_ = side >= 0 ? 1 : -1;
    breakUntil_ = now + kBreakHold;
  }
  if (now < breakUntil_) {
    intent_ = Intent::Breaking;
    Turn(breakSide_, true, now);
    return;
  }

  // 2. Something it would fly into within a moment: turn away from it.
  const Seen* ahead = nullptr;
  float soonest = kLookAhead;
  for (const auto* list : {&obstacles_, &planes_})
    for (const Seen& o : *list) {
      if (o.distance > kClearance * 3) continue;
      // Planes fly on along their heading; masts and wreckage hardly move.
      const glm::vec2 theirs = list == &planes_ ? Heading(o.entity->transform()) * kTypicalSpeed : glm::vec2(0.0f);
      const glm::vec2 r = Flat(o.position) - Flat(from);
      const glm::vec2 v = theirs - ownVelocity_;
      const float vv = glm::dot(v, v);
      const float t = vv > 1e-3f ? std::clamp(-glm::dot(r, v) / vv, 0.0f, kLookAhead) : 0.0f;
      if (glm::length(r + v * t) > kClearance * 0.5f && glm::length(r) > kClearance * 0.4f) continue;
      if (!ahead || t < soonest) {
        ahead = &o;
        soonest = t;
      }
    }
  if (ahead) {
    intent_ = Intent::Avoiding;
    const float side = SignedAngle(heading, Flat(ahead->position) - Flat(from));
    Turn(side >= 0 ? -1 : 1, std::abs(side) < 30, now);
    return;
  }

  // 3. The nearest opponent in range: lead it into the gun's angle.
  const Seen* opponent = nullptr;
  for (const Seen& p : planes_)
    if (p.distance < kFightRange && (!opponent || Priority(p) < Priority(*opponent))) opponent = &p;
  if (opponent) {
    intent_ = Intent::Fighting;
    if (target_.Get() != opponent->entity) {
      target_ = opponent->entity;
      targetVelocity_ = glm::vec3(0.0f);
    } else if (now > targetSeen_) {
      targetVelocity_ = (opponent->position - targetLast_) / static_cast<float>(now - targetSeen_);
    }
    targetLast_ = opponent->position;
    targetSeen_ = now;
    const glm::vec3 aim = opponent->position + targetVelocity_ * (opponent->distance / kBulletSpeed);
    Steer(from, heading, aim, true, now);
    // Lined up but out of the gun's reach: close in faster.
    if (!left_ && !right_ && opponent->distance > kGunReach) Hold(engine::Key::Space, true);
    return;
  }
  target_.Reset();

  // 4. No fight near: the nearest pickup in view.
  const Seen* item = nullptr;
  for (const Seen& p : items_)
    if (p.distance < kPickupRange && (!item || p.distance < item->distance)) item = &p;
  if (item) {
    intent_ = Intent::Collecting;
    Steer(from, heading, item->position, true, now);
    return;
  }

  // 5. An opponent out of view: after its indicator, at full speed once lined
  // up; the level's own planes first, as they are the way on.
  const Seen* hunted = nullptr;
  for (const Seen& p : indicated_)
    if (!hunted || Priority(p) < Priority(*hunted)) hunted = &p;
  if (hunted) {
    intent_ = Intent::Hunting;
    Steer(from, heading, hunted->position, true, now);
    if (!left_ && !right_) Hold(engine::Key::Space, true);
    return;
  }

  // 6. Roam: a new point near the middle now and then.
  intent_ = Intent::Roaming;
  if (now >= roamUntil_ || glm::distance(Flat(from), Flat(roamAim_)) < 40) {
    const float a = random_.Range(0.0f, 6.2831853f);
    const float r = random_.Range(0.0f, kRoamRadius * 0.6f);
    roamAim_ = glm::vec3(std::sin(a) * r, from.y, std::cos(a) * r);
    roamUntil_ = now + random_.Range(4.0f, 9.0f);
  }
  if (glm::length(Flat(from)) > kRoamRadius) roamAim_ = glm::vec3(0, from.y, 0);
  Steer(from, heading, roamAim_, false, now);
}

}  // namespace app
