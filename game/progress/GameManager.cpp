/*
 * Runs the player's lives and turns events from other components into changes of Game's static
 * state, sounds, screen effects and HUD updates. GameBegin opens a life and PlayerDead closes it;
 * with lives left, a coroutine waits and calls GameBegin(false), otherwise the game stays over
 * until DelayedGameBegin starts the same wait. respawning_ and gameOver_ mark those two gaps, and
 * GameBegin clears both. Scene objects are reached through handles that are fetched and
 * null-checked where they are used, so an absent one skips its step. The trace writers report the
 * state and change none of it.
 */
#include "game/progress/GameManager.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "game/ai/AIPlane.h"
#include "game/ai/AIPlaneManager.h"
#include "game/camera/FollowPlayer.h"
#include "game/flight/Cannon.h"
#include "game/flight/MissileLauncher.h"
#include "game/flight/PlaneBehavioralModel.h"
#include "game/flight/PlaneSpecifics.h"
#include "game/flight/Player.h"
#include "game/flight/PlayerInput.h"
#include "game/flight/PlayerLocator.h"
#include "game/flight/PlayerPlane.h"
#include "game/ai/AICannonOperator.h"
#include "game/ai/AIMissileLauncherOperator.h"
#include "game/app/SceneManagerGame.h"
#include "game/app/ScreenFader.h"
#include "game/camera/GameFader.h"
#include "game/gui/game/DirectionIndicatorSystem.h"
#include "game/gui/game/GUIGame.h"
#include "game/gui/game/HUD.h"
#include "game/gui/game/LifeIndicator.h"
#include "game/gui/game/RespawnCountdown.h"
#include "game/pool/GameIndependents.h"
#include "game/pool/GameObjectPool.h"
#include "game/pool/Missile.h"
#include "game/RegisterGame.h"
#include "game/progress/Game.h"
#include "game/progress/LevelDefinitions.h"
#include "game/sound/SoundAlert.h"
#include "game/sound/SoundManager.h"
#include "game/world/AtmoChange.h"
#include "game/world/WorldTileManager.h"

namespace game {

void GameManager::OnCreate() {
  // The writers cast the void pointer back to nlohmann::json, so the tracer must pass that type.
  // The lambdas capture this and must not run after the component is gone.
  engine().AddTraceSection("game", [this](void* json) { WriteGameTrace(json); }, this);
  engine().AddTraceSection("parts", [this](void* json) { WritePartsTrace(json); }, this);
  engine().AddTraceSection("missiles", [this](void* json) { WriteMissilesTrace(json); }, this);
  engine().AddTraceSection("pickups", [this](void* json) { WritePickupsTrace(json); }, this);
  engine().AddTraceSection("ground", [this](void* json) { WriteGroundTrace(json); }, this);
}

// Both ways into a life share the second half; the first half either resets the run or clears away
// the lost plane. The order matters: state, then the new model, then what looks that model up.
void GameManager::GameBegin(bool completelyNewCampaign) {
  respawning_ = false;
  gameOver_ = false;
  if (completelyNewCampaign) {
    // Comes before the starting level is applied, because it sets level to 1.
    Game::InitNewGameValues();
    AIPlaneManager* ai = aiPlaneManager.Get();
    // A run told to start further on opens that level as a new game opens the
    // first: its enemies, or its boss when it sends none. No level counts as reached.
    if (const int first = NewGameLevel(); first != 1) {
      Game::level = first;
      // The phase call takes a zero-based index: a start on level 4 passes 3.
      if (ai) ai->SetLevelInitialPhase(first - 1);
      if (AtmoChange* atmo = atmoChange.Get()) atmo->ShowLevelLookAtOnce();
    }
    Game::StatsAddGame();
    if (ai) ai->NewGameAIPlaneSetup();
  } else {
    if (GUIGame* gui = Gui()) gui->SetState(GUIGame::GUIState::game);
    Flash(ScreenFader::white);
    PlayerInput* input = playerInput.Get();
    if (const PlaneBehavioralModel* lost = input ? input->planeBehavioralModel.Get() : nullptr) {
      // Read from the old model before DestroyModel below; InstantiateModel receives them for the
      // new plane. If no model is found, the values of the previous death stay.
      lastPlayerAlivePosition = lost->GetLastPlanePositionBeforeCrash();
      lastPlayerAliveTurn = lost->GetLastPlaneTurnBeforeCrash();
    }
    // Before the new model, so that the searches below find only the new plane.
    if (PlayerPlane* pp = playerPlane.Get()) pp->DestroyModel();
    // Undoes the HideAll in PlayerDead.
    if (DirectionIndicatorSystem* d = dirIndicatorSys.Get()) d->ShowAll();
  }

  Game::playerAlive = true;
  // PlayerDead ends this measurement, so the wait between two lives does not count as play: a
  // death at 100 s and a respawn at 102 s leave those 2 s out.
  Game::StatsGameplayTimeStartMeasuring(engine().time().realTime);
  if (HUD* h = hud.Get()) h->UpdateHUD();
  if (GameFader* f = DimFader()) f->SetTransparent();
  if (PlayerPlane* pp = playerPlane.Get())
    pp->InstantiateModel(completelyNewCampaign, lastPlayerAlivePosition, lastPlayerAliveTurn);
  // After the new model, not before it: the locator finds the new plane now
  // and is on it at the end of this frame, for everything that aims at the player.
  if (!completelyNewCampaign) {
    const Player* p = player.Get();
    const PlayerLocator* locator = p ? p->playerLocator.Get() : nullptr;
    if (FollowPlayer* follow = locator ? locator->followPlayer.Get() : nullptr) follow->Init();
  }
  PlayerInput* input = playerInput.Get();
  if (input) input->Init();
  if (Player* p = player.Get()) p->Init();
  SoundManager* sound = soundManager.Get();
  // Fetched after the new model was made and input->Init() ran, so the clip comes from the
  // reference as those steps left it.
  const PlaneSpecifics* specifics = input ? input->planeSpecifics.Get() : nullptr;
  if (sound && specifics) {
    sound->SetPlayerPlaneEngineSoundClip(specifics->engineSound);
    sound->PlayPlayerPlaneEngineSound();
  }
}

void GameManager::DelayedGameBegin() {
  // A continue: the game is on again, the next plane 2 s away.
  gameOver_ = false;
  respawning_ = true;
  StartRoutine(DelayedGameBeginCoroutine());
}

engine::Routine GameManager::DelayedGameBeginCoroutine() {
  co_await engine::WaitForSeconds(delayedGameBeginTimeout);
  // False keeps level, kills and lives and takes the respawn path. respawning_ stays true until
  // this call clears it.
  GameBegin(false);
}

// Closes the life: time, effects and sounds first, then the life is taken, and last comes either
// game over or the wait for the next plane.
void GameManager::PlayerDead(bool planeShotDown) {
  Game::playerAlive = false;
  Game::StatsGameplayTimeEndMeasuring(engine().time().realTime);
  Flash(ScreenFader::red);
  if (planeShotDown) {
    PlayerInput* input = playerInput.Get();
    const PlaneBehavioralModel* lost = input ? input->planeBehavioralModel.Get() : nullptr;
    GameIndependents* fx = gameIndependents.Get();
    if (lost && fx) {
      const glm::vec3 p = lost->GetLastPlanePositionBeforeCrash();
      fx->DebrisExplosion(p, 10);
      fx->ExplosionParticleSys(p);
    }
    // Outside the check above, so the death is counted even when no explosion can be shown.
    Game::StatsAddDeathByShotdown();
  } else {
    Game::StatsAddDeathByCrash();
  }
  if (SoundManager* sound = soundManager.Get()) {
    if (SoundAlert* alert = sound->soundAlert.Get()) alert->Stop();
    sound->Play(SoundManager::soundId::crash, 1);
    sound->PausePlayerPlaneEngineSoundWithFade();
  }
  if (DirectionIndicatorSystem* d = dirIndicatorSys.Get()) d->HideAll();
  if (GameObjectPool* pool = gameObjectPool.Get()) pool->CallBackAllParachutes();
  // Taken before the decrement: 1 life gives true and then 0, 2 lives give false and then 1.
  // Tested afterwards, the same comparison would end the game with one life left.
  const bool lastLife = Game::lives < 2;
  Game::DecrementLives();
  if (lastLife) {
    gameOver_ = true;
    if (HUD* h = hud.Get()) h->UpdateHUD();
    if (GameFader* f = DimFader()) {
      f->SetColor(GameFader::GameFaderColor::gameOver);
      f->LerpToSemiTransparent(false);
    }
    // Through the capture, which enters game over at the end of this frame:
    // the game-over screen then has the last frame of play to preview.
    if (SceneManagerGame* scene = sceneManagerGame.Get()) scene->GameOverWithScreenshot();
    // No coroutine is started on this path, so nothing here brings back a plane until
    // DelayedGameBegin is called.
    return;
  }
  if (GUIGame* gui = Gui())
    if (RespawnCountdown* countdown = gui->respawnCountdown.Get()) countdown->BeginCountdownAnimation();
  respawning_ = true;
  StartRoutine(DelayedGameBeginCoroutine());
  if (HUD* h = hud.Get()) h->UpdateHUD();
  if (SceneManagerGame* scene = sceneManagerGame.Get()) scene->WaitingForRespawn();
}

// Also true at 0 lives. PlayerDead uses the same limit before it takes the life.
bool GameManager::HasLastLive() const { return Game::lives < 2; }

void GameManager::AIPlaneHit() {
  Game::StatsAddHit();
  if (SoundManager* sound = soundManager.Get()) sound->Play(SoundManager::soundId::hit, 1);
  if (HUD* h = hud.Get()) h->UpdateHUD();
}

void GameManager::IncrementLives() {
  // The life row's length is the most lives a player can hold.
  HUD* h = hud.Get();
  const LifeIndicator* row = h ? h->lifeIndicator.Get() : nullptr;
  if (!row) return;
  // With 5 marks and 5 lives the count stays at 5.
  Game::IncrementLives(static_cast<int>(row->lifeIndicatorItem.size()));
  h->UpdateHUD();
}

void GameManager::IncrementKills() { Game::IncrementKills(); }

void GameManager::ParachutePickUp() {
  Game::StatsAddParachute();
  // At the full row this adds no life, but the parachute has been counted already.
  IncrementLives();
  if (SoundManager* sound = soundManager.Get()) sound->Play(SoundManager::soundId::parachute, 1);
}

void GameManager::CollectablePickUp() {
  Game::StatsAddCollectable();
  // Credits are kept apart from the collectables counts, so a new game, which zeroes
  // Game::collectables, leaves them.
  Game::playerAssets.AddCredits(1);
  if (SoundManager* sound = soundManager.Get()) sound->Play(SoundManager::soundId::collectableItem, 1);
}

void GameManager::AIPlaneShotDown(AIPlane& aiPlaneDown) {
  // The level rises (a boss) before the kill counts, so a boss's kill counts towards the new level.
  if (AIPlaneManager* ai = aiPlaneManager.Get()) ai->AIPlaneShotDown(aiPlaneDown);
  IncrementKills();
  Flash(ScreenFader::white);
}

void GameManager::AIPlaneCrashed(AIPlane& aiPlaneDown) { aiPlaneDown.CreateAfterTimeout(); }

void GameManager::DangerAlertTrigger() {
  // Every tenth request, whichever missiles make them.
  ++alertOpt;
  if (alertOpt % 10 != 0) return;
  SoundManager* sound = soundManager.Get();
  if (SoundAlert* alert = sound ? sound->soundAlert.Get() : nullptr) alert->Trigger();
}

float GameManager::GetCurrentLevelProgress() const {
  // -1 means there is nothing to measure, as opposed to 0, a boss with no hit points left.
  if (Game::levelPhase != Game::LevelPhase::bossAIFight) return -1;
  const AIPlaneManager* ai = aiPlaneManager.Get();
  const AIPlane* boss = ai ? ai->GetCurrentBossAIPlane() : nullptr;
  if (!boss || !boss->IsPresent()) return -1;
  const PlaneBehavioralModel* model = boss->planeBehavioralModel.Get();
  const PlaneSpecifics* specifics = boss->planeSpecifics.Get();
  // A share, not a whole-number quotient (3 of 4 is 0.75); no share of nothing.
  if (!model || !specifics || specifics->hitpoints <= 0) return -1;
  return static_cast<float>(model->GetHitpoints()) / static_cast<float>(specifics->hitpoints);
}

void GameManager::WriteGameTrace(void* json) const {
  nlohmann::json& j = *static_cast<nlohmann::json*>(json);
  j["level"] = Game::level;
  j["levelPhase"] = LevelPhaseName(Game::levelPhase);
  j["lives"] = Game::lives;
  j["kills"] = Game::kills;
  j["killsInLastLevel"] = Game::killsInLastLevel;
  j["continues"] = Game::continues;
  j["playerAlive"] = Game::playerAlive;
  j["credits"] = Game::playerAssets.credits;
  // Read directly: GetSelectedPlayerPlaneID would load a missing ID and so change the state being
  // traced.
  j["selectedPlayerPlaneID"] = Game::selectedPlayerPlaneID;
  j["respawning"] = respawning_;
  j["gameOver"] = gameOver_;
}

void GameManager::WriteMissilesTrace(void* json) const {
  nlohmann::json& j = *static_cast<nlohmann::json*>(json);
  int inFlight = 0;
  bool alert = false;
  if (const GameObjectPool* pool = gameObjectPool.Get())
    for (const PooledMissile& r : pool->pooledMissile)
      if (const Missile* m = r.missile.Get()) {
        inFlight += m->InFlight() ? 1 : 0;
        // One missile is enough to set it; without a pool the section still reports 0 and false.
        alert = alert || m->FedAlertThisFrame();
      }
  j["inFlight"] = inFlight;
  j["alert"] = alert;
}

void GameManager::WritePickupsTrace(void* json) const {
  nlohmann::json& j = *static_cast<nlohmann::json*>(json);
  // The counts of the current game, not the lifetime ones in Game::stats.
  j["gemsCollected"] = Game::collectables;
  j["parachutesCollected"] = Game::parachutes;
}

// The interface and both faders are looked up through the scene manager at each call; the result
// may be null, which callers check.
GUIGame* GameManager::Gui() const {
  const SceneManagerGame* scene = sceneManagerGame.Get();
  return scene ? scene->guiGame.Get() : nullptr;
}

ScreenFader* GameManager::SceneScreenFader() const {
  const SceneManagerGame* scene = sceneManagerGame.Get();
  return scene ? scene->screenFader.Get() : nullptr;
}

GameFader* GameManager::DimFader() const {
  const SceneManagerGame* scene = sceneManagerGame.Get();
  return scene ? scene->gameFader.Get() : nullptr;
}

void GameManager::Flash(const glm::vec4& color) const {
  if (ScreenFader* f = SceneScreenFader()) f->FadeScreenIn(color, false, false);
}

void GameManager::WritePartsTrace(void* json) const {
  nlohmann::json& j = *static_cast<nlohmann::json*>(json);
  // With 7 parts off and 4 settled, 3 are falling. This holds as long as a part that settles was
  // counted as coming off first.
  j["falling"] = PartsFalling();
  j["sunk"] = PartsSettled();
}

void GameManager::Register(engine::Registry& r) {
  r.Register<GameManager>("GameManager")
      .Field("gameIndependents", &GameManager::gameIndependents)
      .Field("cannon", &GameManager::cannon)
      .Field("missileLauncher", &GameManager::missileLauncher)
      .Field("atmoChange", &GameManager::atmoChange)
      .Field("gameObjectPool", &GameManager::gameObjectPool)
      .Field("levelDefinitions", &GameManager::levelDefinitions)
      .Field("aiPlaneManager", &GameManager::aiPlaneManager)
      .Field("sceneManagerGame", &GameManager::sceneManagerGame)
      .Field("worldTileManager", &GameManager::worldTileManager)
      .Field("soundManager", &GameManager::soundManager)
      .Field("player", &GameManager::player)
      .Field("playerPlane", &GameManager::playerPlane)
      .Field("playerInput", &GameManager::playerInput)
      .Field("dirIndicatorSys", &GameManager::dirIndicatorSys)
      .Field("hud", &GameManager::hud)
      .Operation("DelayedGameBegin", &GameManager::DelayedGameBegin);
}

void GameManager::WriteGroundTrace(void* json) const {
  nlohmann::json& j = *static_cast<nlohmann::json*>(json);
  int operators = 0;
  int firing = 0;
  engine().ForEachActiveComponent([&](engine::Component& c) {
    if (const auto* gun = dynamic_cast<const AICannonOperator*>(&c)) {
      operators += gun->active ? 1 : 0;
      // Adds shots, not guns: an operator with two shots this frame adds 2, so firing can exceed
      // operators.
      firing += gun->ShotsThisFrame();
    } else if (const auto* site = dynamic_cast<const AIMissileLauncherOperator*>(&c)) {
      operators += site->active ? 1 : 0;
      firing += site->ShotsThisFrame();
    }
  });
  j["operators"] = operators;
  j["firing"] = firing;
}

}  // namespace game
