#include "game/camera/CameraBaseFOV.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraTrace.h"

namespace game {

namespace {

// Shortest text that reads back as the same float.
std::string Text(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

void CameraBaseFOV::Register(engine::Registry& r) {
  r.Register<CameraBaseFOV>("CameraBaseFOV")
      .Field("cam", &CameraBaseFOV::cam)
      .Field("srMin", &CameraBaseFOV::srMin)
      .Field("srMax", &CameraBaseFOV::srMax)
      .Field("fovMin", &CameraBaseFOV::fovMin)
      .Field("fovMax", &CameraBaseFOV::fovMax)
      .Operation("SetCameraBaseFOV", &CameraBaseFOV::SetCameraBaseFOV)
      .Validate([](CameraBaseFOV& c) -> std::string {
        if (!(c.srMin > 0 && c.srMin <= c.srMax && std::isfinite(c.srMax))) return "need 0 < srMin <= srMax";
        if (c.fovMin < 1 || c.fovMin > 179 || c.fovMax < 1 || c.fovMax > 179) return "fovMin and fovMax must be 1..179";
        return "";
      });
}

void CameraBaseFOV::OnCreate() {
  InstallCameraTrace(*this);
  SetCameraBaseFOV();
}

void CameraBaseFOV::SetCameraBaseFOV() {
  const float fov = CalculateBaseFOV();
  if (engine::Camera* c = cam.Get()) c->fieldOfView = fov;
}

float CameraBaseFOV::CalculateBaseFOV() {
  const engine::Camera* c = cam.Get();
  const int width = c ? c->pixelWidth() : 0;
  const int height = c ? c->pixelHeight() : 0;
  // The engine never reports less than a pixel, so a side of one pixel is a
  // collapsed window: its shape says nothing, take the narrow end.
  float ratio = width > 1 && height > 1 ? static_cast<float>(width) / static_cast<float>(height) : srMin;
  ratio = std::clamp(ratio, srMin, srMax);
  const float t = srMax > srMin ? std::clamp((ratio - srMin) / (srMax - srMin), 0.0f, 1.0f) : 0.0f;
  log = std::to_string(width) + ":" + std::to_string(height) + " = " + Text(ratio) + " (LerpT = " + Text(t) + ")";
  return static_cast<float>(fovMin) + static_cast<float>(fovMax - fovMin) * t;
}

}  // namespace game
