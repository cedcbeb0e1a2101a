/*
 * Takes the game's sound requests and passes them to the audio source, ambience, engine sounds or
 * mixer that serves them. Play maps an id to its clip, sends some ids through a minimum delay, and
 * has Note record what was played in the current frame for WriteTrace. Requests to start ambience
 * or engines depend on the music or sound switch, while requests to pause or fade do not. OnCreate
 * finds the source for the effects and applies the stored sound switch and the default world
 * level. A missing component reference turns the forwarded call into a no-op.
 */
#include "game/sound/SoundManager.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/platform/PreferenceStore.h"
#include "game/RegisterGame.h"
#include "game/ai/AIPlane.h"
#include "game/ai/AIPlaneManager.h"
#include "game/progress/GameManager.h"
#include "game/sound/SoundAlert.h"

namespace game {

namespace {
// Indexed by the numeric value of soundId, so the order must follow the enum. One name too many
// does not compile, but one too few leaves a null pointer in the last place.
constexpr const char* kSoundIdNames[SoundManager::soundIdCount] = {
    "collectableItem", "parachute",     "crash",          "partImpact",     "partImpactWater",
    "reactiveObjBreak", "bulletFire",   "bulletFireTank", "bulletFireOpponent", "bulletAirExplo",
    "missileFire",     "missileImpact", "hit",            "gameBegin",      "indicator",
    "indicatorBoss",   "indicatorDown", "indicatorAlert", "levelUp",        "screenshot",
    "planeSelect",     "planePurchase", "guiClick",       "guiPop",         "guiSwoosh"};
}  // namespace

// The range is checked before the table is read, because a soundId cast from a number can hold a
// value that has no name.
const char* SoundManager::SoundIdName(soundId id) {
  const int i = static_cast<int>(id);
  return i >= 0 && i < soundIdCount ? kSoundIdNames[i] : "";
}

void SoundManager::Register(engine::Registry& r) {
  std::vector<std::pair<std::string, soundId>> ids;
  // Built from the same table as SoundIdName, so the registered names and those in the trace
  // cannot drift apart.
  for (int i = 0; i < soundIdCount; ++i) ids.emplace_back(kSoundIdNames[i], static_cast<soundId>(i));
  r.RegisterEnum<soundId>("SoundManager.soundId", ids);
  // Only the clips are designer data; the delays and times are the code's.
  r.RegisterRecord<soundGroupPlayer>("soundGroupPlayer")
      .Field("collectableItem", &soundGroupPlayer::collectableItem)
      .Field("parachute", &soundGroupPlayer::parachute)
      .Field("crash", &soundGroupPlayer::crash)
      .Field("partImpact", &soundGroupPlayer::partImpact)
      .Field("partImpactWater", &soundGroupPlayer::partImpactWater)
      .Field("reactiveObjBreak", &soundGroupPlayer::reactiveObjBreak)
      .Field("bulletFire", &soundGroupPlayer::bulletFire)
      .Field("bulletFireTank", &soundGroupPlayer::bulletFireTank)
      .Field("bulletFireOpponent", &soundGroupPlayer::bulletFireOpponent)
      .Field("bulletAirExplo", &soundGroupPlayer::bulletAirExplo)
      .Field("missileFire", &soundGroupPlayer::missileFire)
      .Field("missileImpact", &soundGroupPlayer::missileImpact)
      .Field("hit", &soundGroupPlayer::hit);
  r.RegisterRecord<soundGroupGame>("soundGroupGame")
      .Field("gameBegin", &soundGroupGame::gameBegin)
      .Field("indicator", &soundGroupGame::indicator)
      .Field("indicatorBoss", &soundGroupGame::indicatorBoss)
      .Field("indicatorDown", &soundGroupGame::indicatorDown)
      .Field("indicatorAlert", &soundGroupGame::indicatorAlert)
      .Field("levelUp", &soundGroupGame::levelUp);
  r.RegisterRecord<soundGroupSystem>("soundGroupSystem")
      .Field("screenshot", &soundGroupSystem::screenshot)
      .Field("planeSelect", &soundGroupSystem::planeSelect)
      .Field("planePurchase", &soundGroupSystem::planePurchase)
      .Field("guiClick", &soundGroupSystem::guiClick)
      .Field("guiPop", &soundGroupSystem::guiPop)
      .Field("guiSwoosh", &soundGroupSystem::guiSwoosh);
  r.Register<SoundManager>("SoundManager")
      .Field("gameManager", &SoundManager::gameManager)
      .Field("audioMixer", &SoundManager::audioMixer)
      .Field("worldSubmixExposedName", &SoundManager::worldSubmixExposedName)
      .Field("soundAlert", &SoundManager::soundAlert)
      .Field("soundAmbience", &SoundManager::soundAmbience)
      .Field("playerPlaneEngineSound", &SoundManager::playerPlaneEngineSound)
      .Field("playerSounds", &SoundManager::playerSounds)
      .Field("gameSounds", &SoundManager::gameSounds)
      .Field("systemSounds", &SoundManager::systemSounds)
      .Operation("PlayAmbience", &SoundManager::PlayAmbience)
      .Operation("PauseAmbience", &SoundManager::PauseAmbience)
      .Operation("PauseAmbienceWithFade", &SoundManager::PauseAmbienceWithFade)
      .Operation("PlayPlayerPlaneEngineSound", &SoundManager::PlayPlayerPlaneEngineSound)
      .Operation("PausePlayerPlaneEngineSound", &SoundManager::PausePlayerPlaneEngineSound)
      .Operation("PausePlayerPlaneEngineSoundWithFade", &SoundManager::PausePlayerPlaneEngineSoundWithFade)
      .Operation("PauseAllAIPlanesEngineSounds", &SoundManager::PauseAllAIPlanesEngineSounds)
      .Operation("PlayAllAIPlanesEngineSounds", &SoundManager::PlayAllAIPlanesEngineSounds)
      .Operation("PauseWorldSoundSubmix", &SoundManager::PauseWorldSoundSubmix)
      .Operation("PlayWorldSoundSubmix", &SoundManager::PlayWorldSoundSubmix)
      .Validate([](SoundManager& m) -> std::string {
        engine::AudioMixer* mixer = m.audioMixer.Get();
        float db = 0;
        // Only the success of the lookup matters; the value put in db is not used. Without a mixer
        // there is nothing to check and the name is accepted.
        if (mixer && !mixer->GetFloat(m.worldSubmixExposedName, db))
          return "worldSubmixExposedName \"" + m.worldSubmixExposedName + "\" is not a parameter of the mixer";
        return "";
      });
}

void SoundManager::OnCreate() {
  audioSrcGameSound = entity().GetComponent<engine::AudioSource>();
  engine::PreferenceStore* store = GetPreferenceStore();
  // A missing preference counts as on. Going through SetSoundState also writes the value back and
  // sets the listener volume to match, so a game muted earlier starts muted.
  SetSoundState((store ? store->GetInt(prefKey, 1) : 1) == 1);
  // Gives the submix a known level, whatever the mixer held before.
  if (audioMixer) SetWorldSubmixLevel(defaultWorldVolumeLevel);
  // The callback captures this, so it must not run once this component is gone.
  engine().AddTraceSection("audio", [this](void* json) { WriteTrace(json); }, this);
}

void SoundManager::Play(soundId id, float volume) {
  if (!gameSound) return;
  soundGroupPlayer& p = playerSounds;
  // Only the PlayLimited cases can clear this. The others count as played even when there is no
  // audio source, since PlayClip reports nothing back.
  bool played = true;
  switch (id) {
    case soundId::collectableItem: PlayClip(p.collectableItem, volume); break;
    // Each limited sound has its own delay and its own last time, so a burst of crashes does not
    // hold back a parachute.
    case soundId::parachute: played = PlayLimited(p.parachute, p.parachuteMinDelay, p.parachuteLastPlayed, volume); break;
    case soundId::crash: played = PlayLimited(p.crash, p.crashMinDelay, p.crashLastPlayed, volume); break;
    case soundId::partImpact:
      played = PlayLimited(p.partImpact, p.partImpactMinDelay, p.partImpactLastPlayed, volume);
      break;
    case soundId::partImpactWater:
      played = PlayLimited(p.partImpactWater, p.partImpactWaterMinDelay, p.partImpactWaterLastPlayed, volume);
      break;
    case soundId::reactiveObjBreak:
      played = PlayLimited(p.reactiveObjBreak, p.reactiveObjBreakMinDelay, p.reactiveObjBreakLastPlayed, volume);
      break;
    case soundId::bulletFire: PlayClip(p.bulletFire, volume); break;
    case soundId::bulletFireTank:
      played = PlayLimited(p.bulletFireTank, p.bulletFireTankMinDelay, p.bulletFireTankLastPlayed, volume);
      break;
    case soundId::bulletFireOpponent: PlayClip(p.bulletFireOpponent, volume); break;
    case soundId::bulletAirExplo: PlayClip(p.bulletAirExplo, volume); break;
    case soundId::missileFire: PlayClip(p.missileFire, volume); break;
    case soundId::missileImpact: PlayClip(p.missileImpact, volume); break;
    case soundId::hit: PlayClip(p.hit, volume); break;
    case soundId::gameBegin: PlayClip(gameSounds.gameBegin, volume); break;
    case soundId::indicator: PlayClip(gameSounds.indicator, volume); break;
    case soundId::indicatorBoss: PlayClip(gameSounds.indicatorBoss, volume); break;
    case soundId::indicatorDown: PlayClip(gameSounds.indicatorDown, volume); break;
    case soundId::indicatorAlert: PlayClip(gameSounds.indicatorAlert, volume); break;
    case soundId::levelUp: PlayClip(gameSounds.levelUp, volume); break;
    case soundId::screenshot: PlayClip(systemSounds.screenshot, volume); break;
    case soundId::planeSelect: PlayClip(systemSounds.planeSelect, volume); break;
    case soundId::planePurchase: PlayClip(systemSounds.planePurchase, volume); break;
    case soundId::guiClick: PlayClip(systemSounds.guiClick, volume); break;
    case soundId::guiPop: PlayClip(systemSounds.guiPop, volume); break;
    case soundId::guiSwoosh: PlayClip(systemSounds.guiSwoosh, volume); break;
    // Returning here skips Note, so an unknown id does not reach the trace.
    default: return;  // not one of the 25
  }
  if (played) Note(id);
}

// Plays the clip only if minDelay seconds have passed since lastPlayed, which refers to the
// caller's field and is updated here. With a delay of 0.5 and a last play at 10.0, a request at
// 10.25 is dropped and one at 10.5 is played.
bool SoundManager::PlayLimited(const Clip& clip, float minDelay, float& lastPlayed, float volume) {
  // Real time: the limits hold also while the game is paused or slowed.
  const float now = static_cast<float>(engine().time().realTime);
  if (now < lastPlayed + minDelay) return false;  // dropped, not queued
  PlayClip(clip, volume);
  // Set only when the clip was played. If dropped requests moved it too, a steady stream of them
  // could keep the sound silent for good.
  lastPlayed = now;
  return true;
}

// The effects started by Play share the one source found in OnCreate, so the volume is passed with
// each clip and the source's own setting is left alone.
void SoundManager::PlayClip(const Clip& clip, float volume) {
  if (engine::AudioSource* s = audioSrcGameSound.Get()) s->PlayOneShot(clip, volume);
}

// The flag stops new effects and engine starts, but does nothing to sounds already running; the
// listener volume takes care of those. The music switch is separate and stays as it was.
void SoundManager::SetSoundState(bool soundSetState) {
  gameSound = soundSetState;
  if (engine::PreferenceStore* store = GetPreferenceStore()) store->SetInt(prefKey, soundSetState ? 1 : 0);
  if (engine::AudioSystem* audio = engine().GetSubsystem<engine::AudioSystem>())
    audio->SetListenerVolume(soundSetState ? 1.0f : 0.0f);
}

void SoundManager::SetAmbienceTrack(SoundAmbience::ambienceId trackId) {
  if (SoundAmbience* a = soundAmbience.Get()) a->LoadAmbienceTrack(trackId);
}

void SoundManager::PlayAmbience() {
  SoundAmbience* a = soundAmbience.Get();
  // Depends on the music switch and not on gameSound. The test has to be made here because
  // SoundAmbience::Play does not make it.
  if (a && SoundAmbience::gameAmbience) a->Play();
}

void SoundManager::PauseAmbience() {
  if (SoundAmbience* a = soundAmbience.Get()) a->Pause();
}

// The switch is not tested, so music already playing can still be faded after it was turned off.
void SoundManager::PauseAmbienceWithFade() {
  if (SoundAmbience* a = soundAmbience.Get()) a->FadeOut();
}

// Only chooses the clip; starting the engine takes a separate call to PlayPlayerPlaneEngineSound.
void SoundManager::SetPlayerPlaneEngineSoundClip(PlaneEngineSound::planeEngineSoundId clipId) {
  if (PlaneEngineSound* e = playerPlaneEngineSound.Get()) e->LoadPlaneEngineSoundClip(clipId);
}

void SoundManager::PlayPlayerPlaneEngineSound() {
  PlaneEngineSound* e = playerPlaneEngineSound.Get();
  // PlaneEngineSound::Play also cancels a running fade and restores the volume. With sound off
  // neither happens, and the fade runs to its end.
  if (e && gameSound) e->Play();
}

void SoundManager::PausePlayerPlaneEngineSound() {
  if (PlaneEngineSound* e = playerPlaneEngineSound.Get()) e->Pause();
}

void SoundManager::PausePlayerPlaneEngineSoundWithFade() {
  if (PlaneEngineSound* e = playerPlaneEngineSound.Get()) e->FadeOut();
}

// Each AI plane carries its own engine sound, so the plane is passed in and no search through the
// manager is needed.
void SoundManager::SetAIPlaneEngineSoundClip(AIPlane& aiPlaneInstance, PlaneEngineSound::planeEngineSoundId clipId) {
  if (PlaneEngineSound* e = aiPlaneInstance.aiPlaneEngineSound.Get()) e->LoadPlaneEngineSoundClip(clipId);
}

void SoundManager::PlayAIPlaneEngineSound(AIPlane& aiPlaneInstance) {
  PlaneEngineSound* e = aiPlaneInstance.aiPlaneEngineSound.Get();
  // The same gate as for the player's engine; PlaneEngineSound itself does not look at gameSound.
  if (e && gameSound) e->Play();
}

void SoundManager::PauseAIPlaneEngineSoundWithFade(AIPlane& aiPlaneInstance) {
  if (PlaneEngineSound* e = aiPlaneInstance.aiPlaneEngineSound.Get()) e->FadeOut();
}

// Follows the game manager to the AI plane manager and calls f with the engine sound of each plane
// that is present. If either manager is missing, f is not called at all. The template is defined
// in this source file, so it can only be instantiated from here.
template <class F>
void SoundManager::ForEachPresentAIPlaneEngineSound(F&& f) const {
  const GameManager* gm = gameManager.Get();
  const AIPlaneManager* manager = gm ? gm->aiPlaneManager.Get() : nullptr;
  if (!manager) return;
  for (const auto& slot : manager->aiPlanes) {
    const AIPlane* a = slot.Get();
    // Slots without a present plane are skipped; otherwise PlayAllAIPlanesEngineSounds would start
    // engines for planes that are not in play.
    if (!a || !a->IsPresent()) continue;
    if (PlaneEngineSound* e = a->aiPlaneEngineSound.Get()) f(*e);
  }
}

// Pauses at once, without a fade, and works with sound switched off too.
void SoundManager::PauseAllAIPlanesEngineSounds() {
  ForEachPresentAIPlaneEngineSound([](PlaneEngineSound& e) { e.Pause(); });
}

void SoundManager::PlayAllAIPlanesEngineSounds() {
  // Checked here because the walk calls PlaneEngineSound::Play directly and so bypasses the test
  // in PlayAIPlaneEngineSound.
  if (!gameSound) return;
  // Play cancels fades as well, so a plane that is still present but fading out returns to its
  // full volume.
  ForEachPresentAIPlaneEngineSound([](PlaneEngineSound& e) { e.Play(); });
}

// Only a mixer level changes: no source is paused, so sounds in the submix keep running unheard
// and are heard again from wherever they have got to.
void SoundManager::PauseWorldSoundSubmix() { SetWorldSubmixLevel(silentWorldVolumeLevel); }
void SoundManager::PlayWorldSoundSubmix() { SetWorldSubmixLevel(defaultWorldVolumeLevel); }

// The level reaches the mixer unconverted, so both level constants must be in the unit of the
// exposed parameter.
void SoundManager::SetWorldSubmixLevel(float worldSubmixLevel) {
  if (engine::AudioMixer* m = audioMixer.Get()) m->SetFloat(worldSubmixExposedName, worldSubmixLevel);
}

void SoundManager::Note(soundId id) {
  const uint64_t frame = engine().time().frameCount;
  // The first sound of a new frame empties the list, so no separate reset per frame is needed.
  if (frame != startedFrame_) {
    startedFrame_ = frame;
    startedCount_ = 0;
  }
  // The array has a fixed size: once it is full, further ids are left out of the trace, though
  // their sounds still play.
  if (startedCount_ < static_cast<int>(startedThisFrame_.size()))
    startedThisFrame_[static_cast<size_t>(startedCount_++)] = static_cast<uint8_t>(id);
}

// The caller must pass a pointer to an nlohmann::json, as the cast cannot check it. Keys are added
// to that object.
void SoundManager::WriteTrace(void* json) const {
  auto& j = *static_cast<nlohmann::json*>(json);
  nlohmann::json played = nlohmann::json::array();
  // Note clears the list only when another sound plays, so it can be out of date. If the last
  // sound was in frame 100, a trace in frame 101 gets an empty array.
  if (startedFrame_ == engine().time().frameCount)
    for (int i = 0; i < startedCount_; ++i)
      played.push_back(SoundIdName(static_cast<soundId>(startedThisFrame_[static_cast<size_t>(i)])));
  j["played"] = std::move(played);
  const SoundAmbience* a = soundAmbience.Get();
  const SoundAlert* alert = soundAlert.Get();
  // False stands for a missing component as well as for a silent one.
  j["ambience"] = a && a->isPlaying();
  j["alert"] = alert && alert->isPlaying();
  const PlaneEngineSound* engineSound = playerPlaneEngineSound.Get();
  const engine::AudioSource* source = engineSound ? engineSound->audioSource.Get() : nullptr;
  // The "engine" key is written only when the player's engine has a source, so a reader must allow
  // for its absence. Within it, "clip" is null while no clip is set.
  if (source) {
    nlohmann::json e;
    e["clip"] = source->clip() ? nlohmann::json(source->clip().name) : nlohmann::json(nullptr);
    e["pitch"] = source->pitch();
    e["volume"] = source->volume();
    j["engine"] = std::move(e);
  }
}

}  // namespace game
