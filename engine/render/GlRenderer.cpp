#include "engine/render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <dlfcn.h>
#include <link.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRendererImpl.h"

namespace engine {

using namespace gldetail;
using shaders::Program;

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

namespace {

// Keeps every loaded library mapped for good. Unloading the GL library ends
// the driver (its display, its screen and the rasteriser's threads, which
// would otherwise still run while the leak checker stops the process at
// exit); the driver's code must stay mapped, so that what it leaks is still
// reported with its name, and so that the next renderer starts it quickly.
void PinLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

}  // namespace

GlRenderer::~GlRenderer() {
  Impl& m = *impl_;
  if (m.context) SDL_GL_DeleteContext(m.context);
  if (m.window) SDL_DestroyWindow(m.window);
  // Our holds on the GL library and the video subsystem (see Create): SDL
  // counts them, so the last renderer to go ends the driver.
  PinLoadedLibraries();
  SDL_GL_UnloadLibrary();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

float GlRenderer::DefaultRenderScale() {
#if defined(__ANDROID__) || defined(__IPHONEOS__)
  return kPhoneRenderScale;
#else
  return 1.0f;
#endif
}

std::unique_ptr<GlRenderer> GlRenderer::Create(const GlOptions& options, std::string* error) {
  std::unique_ptr<GlRenderer> r(new GlRenderer());
  Impl& m = *r->impl_;
  m.options = options;
  bool videoUp = false, libraryHeld = false;
  // Undoes what got made, so a later attempt (another driver) starts clean.
  auto fail = [&](const std::string& what) -> std::unique_ptr<GlRenderer> {
    if (error) *error = what;
    if (m.context) SDL_GL_DeleteContext(m.context);
    if (m.window) SDL_DestroyWindow(m.window);
    m.context = nullptr;
    m.window = nullptr;
    if (libraryHeld) SDL_GL_UnloadLibrary();
    if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("no video: ") + SDL_GetError());
  videoUp = true;
  // One hold on the GL library for as long as this renderer lives, beside the
  // window's own: the driver stays up across a window remade.
  if (SDL_GL_LoadLibrary(nullptr) != 0) return fail(std::string("no GL library: ") + SDL_GetError());
  libraryHeld = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      options.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, flags);
  if (!m.window) return fail(std::string("no window: ") + SDL_GetError());
  m.context = SDL_GL_CreateContext(m.window);
  if (!m.context)
    return fail(std::string("no OpenGL ") + (options.es ? "ES 3.0" : "3.3 core") + " context: " + SDL_GetError());
  SDL_GL_MakeCurrent(m.window, m.context);
  // Whether it took is the driver's to say (swapInterval()); pacing measures it.
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  const char* missing = nullptr;
  if (!m.gl.Load(&SDL_GL_GetProcAddress, &missing))
    return fail(std::string("the GL context lacks ") + (missing ? missing : "an entry point"));
  // The lit mesh program, which every scene draws with, tells whether this
  // driver takes our GLSL at all; the others are built when first used.
  m.BuildProgram(Program::World, m.shaderErrors);
  if (!m.shaderErrors.empty()) return fail("our shaders do not build here:\n" + m.shaderErrors);

  m.white = std::make_shared<const Texture>(Texture::Solid("white", glm::vec4(1)));
  m.spot = std::make_shared<const Texture>(Texture::Spot("spot", 32));
  m.defaultWorld = Material::BuiltIn("World");
  m.defaultSprite = Material::BuiltIn("Sprite");
  m.defaultParticle = Material::BuiltIn("Particle");
  m.defaultParticle->SetTexture("_MainTex", m.spot);
  m.defaultBlit = Material::BuiltIn("ImageBlit");
  m.copy.depth = false;
  r->SetRenderScale(options.renderScale > 0 ? options.renderScale : DefaultRenderScale());
  m.MakeBuffers();
  r->BeginFrame();  // sizes the targets
  return r;
}

void GlRenderer::SetRenderScale(float scale) {
  impl_->renderScale = std::isfinite(scale) ? std::clamp(scale, kMinRenderScale, 1.0f) : 1.0f;
}
float GlRenderer::renderScale() const { return impl_->renderScale; }
void GlRenderer::SetPumpEvents(bool pump) { impl_->options.pumpEvents = pump; }

bool GlRenderer::offscreen() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "offscreen") == 0;
}

SDL_Window* GlRenderer::window() const { return impl_->window; }
int GlRenderer::width() const { return impl_->width; }
int GlRenderer::height() const { return impl_->height; }
int GlRenderer::swapInterval() const { return SDL_GL_GetSwapInterval(); }
double GlRenderer::lastSwapSeconds() const { return impl_->lastSwapSeconds; }

double GlRenderer::refreshHz() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(impl_->window);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

std::string GlRenderer::description() const {
  const auto* v = reinterpret_cast<const char*>(impl_->gl.GetString(GL_VERSION));
  const auto* n = reinterpret_cast<const char*>(impl_->gl.GetString(GL_RENDERER));
  return std::string(v ? v : "?") + " / " + (n ? n : "?");
}

std::string GlRenderer::CheckShaders() { return impl_->BuildPrograms(); }

void GlRenderer::WarmUpShaders(const std::vector<std::string>& names) {
  std::string log;
  for (int i = 0; i < static_cast<int>(shaders::Program::Count); ++i) {
    const auto p = static_cast<shaders::Program>(i);
    if (impl_->programs[i].tried) continue;
    for (const std::string& n : names)
      if (shaders::IsVariantOf(p, n)) {
        impl_->BuildProgram(p, log);
        break;
      }
  }
  if (!log.empty()) LogError("our shaders do not build here (drawn without them):\n" + log);
}

bool GlRenderer::ShadersWarmedUp(const std::vector<std::string>& names) const {
  for (int i = 0; i < static_cast<int>(shaders::Program::Count); ++i)
    for (const std::string& n : names)
      if (!impl_->programs[i].tried && shaders::IsVariantOf(static_cast<shaders::Program>(i), n)) return false;
  return true;
}

void GlRenderer::Finish() { impl_->gl.Finish(); }

unsigned GlRenderer::TakeGlError() {
  GLenum first = impl_->gl.GetError();
  for (int i = 0; i < 32 && impl_->gl.GetError() != GL_NO_ERROR; ++i) {
  }
  return first;
}

void GlRenderer::RecreateGpuResources() {
  Impl& m = *impl_;
  // The old names died with the context: forget them without deleting.
  m.meshes.clear();
  m.materialOrder.clear();
  m.textures.clear();
  m.uiTextures.clear();
  for (GpuProgram& p : m.programs) p = {};
  m.ForgetTargets();
  m.width = m.height = 0;
  m.instanceCapacity = m.transparentCapacity = m.dynCapacity = m.uiCapacity = 0;
  m.MakeBuffers();
  BeginFrame();
}

void GlRenderer::OnPollInput(Engine& engine) {
  if (!impl_->options.pumpEvents) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) engine.RequestQuit();
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.SetApplicationFocus(true);
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine.SetApplicationFocus(false);
  }
}

void GlRenderer::BeginFrame() {
  Impl& m = *impl_;
  ++m.frame;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(m.window, &w, &h);
  m.width = std::max(w, 1);
  m.height = std::max(h, 1);
  m.screen.width = m.width;
  m.screen.height = m.height;
  // A frame with image effects is drawn offscreen, for the effects to read it;
  // a frame without (or with tints only, applied in place) goes straight to
  // the screen. Which passes run is known only once they have: the last frame
  // tells (and Blit copies the screen's picture on the odd frame that guessed
  // wrong).
  const float scale = m.options.keepFrames ? 1.0f : m.renderScale;
  const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(m.width) * scale)));
  const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(m.height) * scale)));
  m.offscreenPassesLastFrame = m.offscreenPassesThisFrame;
  m.offscreenPassesThisFrame = 0;
  m.onScreen = nullptr;
  const bool direct =
      !m.options.keepFrames && sw == m.width && sh == m.height && m.offscreenPassesLastFrame == 0;
  for (Offscreen& o : m.offscreen) {
    o.target.width = sw;
    o.target.height = sh;
  }
  m.frameTargets[0] = direct ? &m.screen : &m.Prepare(m.offscreen[0], sw, sh);
  m.frameTargets[1] = &m.offscreen[1].target;  // made when an effect first writes it
  m.frameCleared = false;
  m.lastFinal = nullptr;
}

RenderTarget& GlRenderer::Target(int index) { return *impl_->frameTargets[index & 1]; }

RenderTarget& GlRenderer::Drawn(RenderTarget& target) { return &target == impl_->onScreen ? impl_->screen : target; }

RenderTarget& GlRenderer::Resolve(RenderTarget& pictureTarget) {
  Impl& m = *impl_;
  RenderTarget& picture = Drawn(pictureTarget);
  if (!m.frameCleared) m.ClearFrame(picture);  // no camera drew
  m.frameCleared = true;
  // The last image pass of the frame writes straight into the screen when
  // the picture has the screen's size: no copy of its result.
  if (m.pending.destination == &picture && !m.options.keepFrames && picture.width == m.width &&
      picture.height == m.height) {
    const Impl::PendingPass p = m.pending;
    m.pending = {};
    RunPass(p.sourceTexture, p.sourceSize, m.screen, *p.material);
    return m.screen;
  }
  FlushPasses();
  if (&picture == &m.screen || m.options.keepFrames) return picture;
  // Scaled up with filtering when the picture has fewer pixels than the screen.
  m.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, picture.framebuffer);
  m.gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  const bool same = picture.width == m.width && picture.height == m.height;
  m.gl.BlitFramebuffer(0, 0, picture.width, picture.height, 0, 0, m.width, m.height, GL_COLOR_BUFFER_BIT,
                       same ? GL_NEAREST : GL_LINEAR);
  return m.screen;
}

void GlRenderer::Blit(RenderTarget& source, RenderTarget& destination, const Material* material) {
  Impl& m = *impl_;
  gl::Api& gl = m.gl;
  if (&source == &destination) return;
  FlushPasses();  // the source may be what it wrote
  if (!material) material = m.defaultBlit.get();
  const bool sourceOnScreen = &Drawn(source) == &m.screen;
  if (&destination == m.onScreen) m.onScreen = nullptr;  // overwritten below
  if (material->shader == ShaderKind::Blit && sourceOnScreen && &destination != &m.screen &&
      !m.options.keepFrames) {
    // A tint (the blit pass only multiplies by "_Color") of a picture in the
    // screen: multiplied there in place; the destination's picture is the screen's.
    const GpuProgram& gp = m.ProgramFor(Program::Tint);
    m.BeginFlatPass(m.screen);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_ZERO, GL_SRC_COLOR);
    gl.UseProgram(gp.id);
    m.ApplyMaterial(gp, *material, *this, 0);
    gl.BindVertexArray(m.emptyVao);
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    gl.Disable(GL_BLEND);
    ++stats_.drawCalls;
    m.onScreen = &destination;
    return;
  }
  if (material->shader != ShaderKind::Blit) ++m.offscreenPassesThisFrame;
  // Offscreen targets are made when first written.
  for (Offscreen* o : {&m.offscreen[0], &m.offscreen[1]})
    if (&destination == &o->target || (&source == &o->target && !source.framebuffer))
      m.Prepare(*o, o->target.width, o->target.height);
  GLuint sourceTexture = source.colorTexture;
  if (sourceOnScreen) {
    // This frame went to the screen: its picture is copied out to be read.
    RenderTarget& c = m.Prepare(m.copy, m.width, m.height);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, c.framebuffer);
    gl.BlitFramebuffer(0, 0, m.width, m.height, 0, 0, m.width, m.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    sourceTexture = c.colorTexture;
  }
  if (!sourceTexture) return;
  m.pending = {sourceTexture, glm::vec2(source.width, source.height), &destination, material};
}

void GlRenderer::FlushPasses() {
  Impl& m = *impl_;
  if (!m.pending.destination) return;
  const Impl::PendingPass p = m.pending;
  m.pending = {};
  RunPass(p.sourceTexture, p.sourceSize, *p.destination, *p.material);
}

void GlRenderer::RunPass(unsigned sourceTexture, glm::vec2 sourceSize, const RenderTarget& destination,
                         const Material& material) {
  Impl& m = *impl_;
  gl::Api& gl = m.gl;
  Program p = material.shader == ShaderKind::Dim     ? Program::Dim
              : material.shader == ShaderKind::Grade ? Program::Grade
                                                     : Program::Blit;
  const GpuProgram& gp = m.ProgramFor(p);
  m.BeginFlatPass(destination);
  gl.Disable(GL_BLEND);
  gl.UseProgram(gp.id);
  m.ApplyMaterial(gp, material, *this, sourceTexture);
  gl.Uniform2f(gp.sourceScale, sourceSize.x / static_cast<float>(destination.width),
               sourceSize.y / static_cast<float>(destination.height));
  gl.BindVertexArray(m.emptyVao);
  gl.DrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
}

void GlRenderer::Present(RenderTarget& finalTarget) {
  Impl& m = *impl_;
  FlushPasses();
  if (!m.frameCleared) m.ClearFrame(finalTarget);  // nothing drew: no camera, no interface
  m.frameCleared = true;
  m.lastFinal = &finalTarget;
  if (&finalTarget != &m.screen) {
    m.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, finalTarget.framebuffer);
    m.gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    m.gl.BlitFramebuffer(0, 0, finalTarget.width, finalTarget.height, 0, 0, m.width, m.height, GL_COLOR_BUFFER_BIT,
                         GL_NEAREST);
  }
  m.gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::OnEndOfFrame(Engine&) {
  Impl& m = *impl_;
  const Uint64 before = SDL_GetPerformanceCounter();
  SDL_GL_SwapWindow(m.window);
  m.lastSwapSeconds =
      static_cast<double>(SDL_GetPerformanceCounter() - before) / static_cast<double>(SDL_GetPerformanceFrequency());
  // A window's back buffer is undefined after the swap; offscreen nothing swaps.
  if (m.lastFinal == &m.screen && !offscreen()) m.lastFinal = nullptr;
}

bool GlRenderer::ReadFrame(RgbImage& out) {
  Impl& m = *impl_;
  FlushPasses();
  if (!m.lastFinal) return false;
  const RenderTarget& t = *m.lastFinal;
  m.readback.resize(static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4);
  m.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer);
  m.gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  m.gl.ReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, m.readback.data());
  m.gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  out.width = t.width;
  out.height = t.height;
  out.pixels.resize(static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 3);
  for (int y = 0; y < t.height; ++y) {
    const uint8_t* src = &m.readback[static_cast<size_t>(t.height - 1 - y) * static_cast<size_t>(t.width) * 4];
    uint8_t* dst = &out.pixels[static_cast<size_t>(y) * static_cast<size_t>(t.width) * 3];
    for (int x = 0; x < t.width; ++x) {
      dst[x * 3] = src[x * 4];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  return true;
}

}  // namespace engine
