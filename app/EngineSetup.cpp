/*
 * Picks the render backend from the setup, then registers the engine's layers one after another.
 * The renderer comes first, because whether it turned out to be a GlRenderer decides how platform
 * and input are set up.
 */
#include "app/EngineSetup.h"

#include "engine/anim/RegisterAnim.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/platform/Platform.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RegisterRender.h"
#include "engine/ui/RegisterUi.h"

namespace app {

engine::Renderer* InstallEngineLayers(engine::Engine& engine, const EngineSetup& setup) {
  engine::RenderConfig rc;
  rc.backend = (!setup.headless || setup.offscreenGl) ? engine::RenderBackend::Gl : engine::RenderBackend::Null;
  if (setup.headless) rc.gl.vsync = false;
  rc.gl.renderScale = setup.renderScale;
  rc.gl.keepFrames = setup.keepFrames;
  engine::Renderer* renderer = engine::RegisterRender(engine, rc);
  auto* gl = dynamic_cast<engine::GlRenderer*>(renderer);

  // The screen follows the renderer's surface, input reads the screen, and the
  // input layer owns SDL's event pump once it is there.
  engine::PlatformConfig platform;
  // Without a GlRenderer, even a run that asked for a window gets a headless platform and input;
  // audio goes by setup.headless alone.
  platform.headless = setup.headless || !gl;
  platform.safeArea = setup.safeArea;
  if (gl)
    platform.screenSize = [renderer](int& w, int& h) {
      // Returns false while either side is 0, so an empty surface is not reported as a size.
      w = renderer->width();
      h = renderer->height();
      return w > 0 && h > 0;
    };
  engine::RegisterPlatform(engine, platform);
  engine::RegisterInput(engine, setup.headless || !gl);
  engine::RegisterAudio(engine, setup.headless);
  engine::RegisterPhysics(engine);
  engine::RegisterUi(engine);
  engine::RegisterAnim(engine);
  if (gl) gl->SetPumpEvents(false);
  return renderer;
}

}  // namespace app
