/*
 * Registers a trace callback that writes a snapshot of the main camera as JSON. The camera is
 * looked up afresh on each write, so the section describes whichever camera is main then, not the
 * component that installed it.
 */
#include "game/camera/CameraTrace.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffect.h"
#include "game/camera/CameraEffector.h"
#include "game/camera/ImgFxBlit.h"
#include "game/camera/ImgFxPostprocess.h"
#include "game/camera/ImgFxT5Blit.h"

namespace game {

namespace {

// Casts rather than compares exact types, so classes derived from these count too.
bool IsImageEffect(const engine::Component& c) {
  return dynamic_cast<const engine::ImageEffect*>(&c) || dynamic_cast<const ImgFxPostprocess*>(&c) ||
         dynamic_cast<const ImgFxBlit*>(&c) || dynamic_cast<const ImgFxT5Blit*>(&c);
}

void WriteCameraTrace(engine::Engine& engine, nlohmann::json& j) {
  const engine::Camera* cam = engine::Camera::main(engine);
  // Without a main camera the section gets no keys.
  if (!cam) return;
  const glm::vec3 p = cam->transform().position();
  j["position"] = {p.x, p.y, p.z};
  j["fieldOfView"] = cam->fieldOfView;  // after the frame: the value it was drawn with
  const CameraEffector* effector = cam->entity().GetComponent<CameraEffector>();
  j["shake"] = effector ? effector->currentShake : 0.0f;
  nlohmann::json effects = nlohmann::json::array();
  for (const auto& c : cam->entity().components()) {
    if (!c->isActiveAndEnabled() || !IsImageEffect(*c)) continue;
    const engine::Registry::ComponentInfo* info = engine.registry().Find(*c);
    // An effect the registry does not know still takes its place in the list, so the chain order
    // stays readable.
    effects.push_back(info ? info->name : "?");
  }
  j["effects"] = std::move(effects);
}

}  // namespace

void InstallCameraTrace(engine::Component& owner) {
  engine::Engine* engine = &owner.engine();
  // The callback captures the engine, not the owner; the owner is passed only to tie the section
  // to it.
  owner.engine().AddTraceSection(
      "camera", [engine](void* json) { WriteCameraTrace(*engine, *static_cast<nlohmann::json*>(json)); }, &owner);
}

}  // namespace game
