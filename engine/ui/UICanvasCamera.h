// Lets 3D models parented under a canvas's rectangles (the menu's plane
// carousel) be drawn with depth: put it on an entity with a Camera (clearFlags
// "Depth", a depth above the main camera, cullingMask = the models' layer, which
// the main camera leaves out) and it keeps that camera framing the canvas, so a
// point on the canvas plane lands on the pixel its rectangle is drawn at. The
// interface quads are drawn after every camera, over the models. Give the canvas
// entity a small scale (0.01) so the camera stands close and the scene's fog
// leaves the models alone.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Canvas;
class Registry;

class UICanvasCamera : public Component {
 public:
  static void Register(Registry& r);

  Handle<Canvas> canvas;
  float depthRange = 1000;  // canvas units kept in front of and behind the canvas plane; > 0

  // Places the camera now (it does so before every culling).
  void Frame();
  void OnPreCull() override { Frame(); }
};

}  // namespace engine
