#include "engine/render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GlApi.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Shaders.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

namespace {

using shaders::Program;

struct PropUniform {
  std::string name;
  GLint location = -1;
  GLenum type = 0;
  bool st = false;         // "<texture>_ST": scale and offset of that texture
  std::string texture;     // for st
};

struct GpuProgram {
  GLuint id = 0;
  GLint viewProj = -1, cameraPos = -1, lightDir = -1, lightColor = -1, ambient = -1, fogColor = -1, fogRange = -1,
        fogOn = -1, pointCount = -1, pointPos = -1, pointColor = -1, screen = -1, texture = -1;
  std::vector<PropUniform> props;
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0;
  int vertexCount = 0;
  int order = 0;  // first-use order: a stable sort key
  std::shared_ptr<const Mesh> keep;  // so the address is never reused while cached
};

struct GpuTexture {
  GLuint id = 0;
  uint32_t version = 0;
  int width = 0, height = 0, channels = 0;
  const void* data = nullptr;  // with the image's address, tells a new image from an old one
  uint64_t lastUsed = 0;
};

struct MeshItem {
  int materialOrder;
  int meshOrder;
  const Material* material;
  GpuMesh* mesh;
  glm::mat4 model;
  glm::vec4 tint;
};

struct TransparentItem {
  int layer, order;
  float distance;
  int kind;  // 0 sprite, 1 particles, 2 trail
  void* object;
};

struct DynVertex {
  glm::vec3 position;
  glm::vec2 uv;
  glm::vec4 color;
};

struct UiVertex {
  glm::vec2 position;
  glm::vec2 uv;
  glm::vec4 color;
  glm::vec4 clip;
  float mode;  // 0 solid, 1 RGBA image, 2 alpha-only image
};

struct Batch {
  const Material* material;
  const void* texture;  // Texture* or UiImage*
  glm::vec4 clip;
  int first, count;
};

constexpr int kInstanceFloats = 20;

}  // namespace

struct GlRenderer::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  gl::Api gl;
  GlOptions options;
  int width = 0, height = 0;
  RenderTarget targets[2];
  RenderTarget* lastFinal = nullptr;
  GpuProgram programs[static_cast<int>(Program::Count)];
  std::string shaderErrors;

  std::map<const Mesh*, GpuMesh> meshes;
  std::map<const Material*, int> materialOrder;
  std::map<const Texture*, GpuTexture> textures;
  std::map<const UiImage*, GpuTexture> uiTextures;
  std::shared_ptr<Material> defaultWorld, defaultSprite, defaultParticle, defaultBlit;
  std::shared_ptr<const Texture> white, spot;

  GLuint instanceVbo = 0;
  size_t instanceCapacity = 0;  // bytes
  GLuint dynVao = 0, dynVbo = 0;
  size_t dynCapacity = 0;
  GLuint uiVao = 0, uiVbo = 0;
  size_t uiCapacity = 0;
  GLuint emptyVao = 0;
  uint64_t frame = 0;

  // Reused every frame (capacity kept, no allocation in steady play).
  std::vector<MeshItem> items;
  std::vector<float> instanceData;
  std::vector<TransparentItem> transparent;
  std::vector<DynVertex> dynVertices;
  std::vector<UiVertex> uiVertices;
  std::vector<Batch> batches;
  std::vector<uint8_t> readback;

  GLuint Compile(GLenum stage, const std::string& src, const char* name, std::string& log) {
    GLuint s = gl.CreateShader(stage);
    const char* text = src.c_str();
    gl.ShaderSource(s, 1, &text, nullptr);
    gl.CompileShader(s);
    GLint ok = 0;
    gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char buf[2048] = {};
      gl.GetShaderInfoLog(s, sizeof buf, nullptr, buf);
      log += std::string("shader '") + name + "' (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
             "): " + buf + "\n";
      gl.DeleteShader(s);
      return 0;
    }
    return s;
  }

  bool BuildProgram(Program p, std::string& log) {
    GpuProgram& gp = programs[static_cast<int>(p)];
    if (gp.id) gl.DeleteProgram(gp.id);
    gp = {};
    GLuint vs = Compile(GL_VERTEX_SHADER, shaders::Source(p, true, options.es), shaders::Name(p), log);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, shaders::Source(p, false, options.es), shaders::Name(p), log);
    if (!vs || !fs) return false;
    GLuint prog = gl.CreateProgram();
    gl.AttachShader(prog, vs);
    gl.AttachShader(prog, fs);
    gl.LinkProgram(prog);
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
      char buf[2048] = {};
      gl.GetProgramInfoLog(prog, sizeof buf, nullptr, buf);
      log += std::string("program '") + shaders::Name(p) + "': " + buf + "\n";
      gl.DeleteProgram(prog);
      return false;
    }
    gp.id = prog;
    auto loc = [&](const char* n) { return gl.GetUniformLocation(prog, n); };
    gp.viewProj = loc("uViewProj");
    gp.cameraPos = loc("uCameraPos");
    gp.lightDir = loc("uLightDir");
    gp.lightColor = loc("uLightColor");
    gp.ambient = loc("uAmbient");
    gp.fogColor = loc("uFogColor");
    gp.fogRange = loc("uFogRange");
    gp.fogOn = loc("uFogOn");
    gp.pointCount = loc("uPointCount");
    gp.pointPos = loc("uPointPos");
    gp.pointColor = loc("uPointColor");
    gp.screen = loc("uScreen");
    gp.texture = loc("uTexture");
    GLint count = 0;
    gl.GetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
      char name[128] = {};
      GLint size = 0;
      GLenum type = 0;
      gl.GetActiveUniform(prog, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
      if (name[0] != '_') continue;  // material properties start with an underscore
      PropUniform u;
      u.name = name;
      u.location = gl.GetUniformLocation(prog, name);
      u.type = type;
      if (u.name.size() > 3 && u.name.compare(u.name.size() - 3, 3, "_ST") == 0) {
        u.st = true;
        u.texture = u.name.substr(0, u.name.size() - 3);
      }
      gp.props.push_back(u);
    }
    return true;
  }

  std::string BuildPrograms() {
    std::string log;
    for (int i = 0; i < static_cast<int>(Program::Count); ++i) BuildProgram(static_cast<Program>(i), log);
    return log;
  }

  void MakeTarget(RenderTarget& t, int w, int h) {
    if (t.framebuffer) {
      gl.DeleteFramebuffers(1, &t.framebuffer);
      gl.DeleteTextures(1, &t.colorTexture);
      gl.DeleteRenderbuffers(1, &t.depthBuffer);
    }
    t.width = w;
    t.height = h;
    gl.GenTextures(1, &t.colorTexture);
    gl.BindTexture(GL_TEXTURE_2D, t.colorTexture);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.GenRenderbuffers(1, &t.depthBuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, t.depthBuffer);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    gl.GenFramebuffers(1, &t.framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colorTexture, 0);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depthBuffer);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      LogError("render target " + std::to_string(w) + "x" + std::to_string(h) + " is incomplete");
  }

  GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh) {
    auto it = meshes.find(mesh.get());
    if (it != meshes.end()) return &it->second;
    GpuMesh m;
    m.keep = mesh;
    m.order = static_cast<int>(meshes.size());
    m.vertexCount = static_cast<int>(mesh->vertices.size());
    gl.GenVertexArrays(1, &m.vao);
    gl.GenBuffers(1, &m.vbo);
    gl.BindVertexArray(m.vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
                  mesh->vertices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    for (GLuint a = 3; a <= 7; ++a) {
      gl.EnableVertexAttribArray(a);
      gl.VertexAttribDivisor(a, 1);
    }
    gl.BindVertexArray(0);
    return &meshes.emplace(mesh.get(), std::move(m)).first->second;
  }

  GLuint TextureFor(const Texture* t) {
    if (!t) t = white.get();
    GpuTexture& g = textures[t];
    if (!g.id || g.version != t->version) {
      if (!g.id) gl.GenTextures(1, &g.id);
      gl.BindTexture(GL_TEXTURE_2D, g.id);
      gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
      bool alpha = t->channels == 1;
      gl.TexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, t->width, t->height, 0, alpha ? GL_RED : GL_RGBA,
                    GL_UNSIGNED_BYTE, t->pixels.data());
      GLint filter = t->smooth ? GL_LINEAR : GL_NEAREST;
      GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
      gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
      gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
      g.version = t->version;
    }
    return g.id;
  }

  GLuint UiTextureFor(const UiImage* img, bool& alphaOnly) {
    alphaOnly = false;
    if (!img || img->width <= 0 || img->height <= 0 ||
        img->pixels.size() < static_cast<size_t>(img->width * img->height * img->channels))
      return TextureFor(nullptr);
    GpuTexture& g = uiTextures[img];
    g.lastUsed = frame;
    alphaOnly = img->channels == 1;
    if (!g.id || g.version != img->version || g.width != img->width || g.height != img->height ||
        g.channels != img->channels || g.data != img->pixels.data()) {
      if (!g.id) gl.GenTextures(1, &g.id);
      gl.BindTexture(GL_TEXTURE_2D, g.id);
      gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
      gl.TexImage2D(GL_TEXTURE_2D, 0, alphaOnly ? GL_R8 : GL_RGBA8, img->width, img->height, 0,
                    alphaOnly ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, img->pixels.data());
      gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      g.version = img->version;
      g.width = img->width;
      g.height = img->height;
      g.channels = img->channels;
      g.data = img->pixels.data();
    }
    return g.id;
  }

  void StreamBuffer(GLuint vbo, size_t& capacity, const void* data, size_t bytes) {
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
    if (bytes > capacity) {
      capacity = std::max(bytes, capacity * 2);
      gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
  }

  // Material properties: the material's own value, else the global one, else
  // white for colours and 0 for numbers. `source` replaces "_MainTex" (blits).
  void ApplyMaterial(const GpuProgram& p, const Material& m, const Renderer& r, GLuint source) {
    int unit = 0;
    for (const PropUniform& u : p.props) {
      if (u.type == GL_FLOAT) {
        const float* f = m.FindFloat(u.name);
        if (!f) f = r.FindGlobalFloat(u.name);
        gl.Uniform1f(u.location, f ? *f : 0.0f);
      } else if (u.type == GL_FLOAT_VEC4 && u.st) {
        glm::vec2 s = m.GetTextureScale(u.texture), o = m.GetTextureOffset(u.texture);
        gl.Uniform4f(u.location, s.x, s.y, o.x, o.y);
      } else if (u.type == GL_FLOAT_VEC4) {
        const glm::vec4* c = m.FindColor(u.name);
        if (!c) c = r.FindGlobalColor(u.name);
        glm::vec4 v = c ? *c : glm::vec4(1);
        gl.Uniform4f(u.location, v.x, v.y, v.z, v.w);
      } else if (u.type == GL_SAMPLER_2D) {
        GLuint tex = (source && u.name == "_MainTex") ? source : TextureFor(m.GetTexture(u.name));
        gl.ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        gl.BindTexture(GL_TEXTURE_2D, tex);
        gl.Uniform1i(u.location, unit);
        ++unit;
      }
    }
    gl.ActiveTexture(GL_TEXTURE0);
  }

  void MakeBuffers() {
    gl.GenBuffers(1, &instanceVbo);
    gl.GenVertexArrays(1, &emptyVao);
    auto makeStream = [this](GLuint& vao, GLuint& vbo, bool ui) {
      gl.GenVertexArrays(1, &vao);
      gl.GenBuffers(1, &vbo);
      gl.BindVertexArray(vao);
      gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
      if (ui) {
        const GLsizei s = sizeof(UiVertex);
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(UiVertex, position)));
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(UiVertex, color)));
        gl.EnableVertexAttribArray(3);
        gl.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(UiVertex, clip)));
        gl.EnableVertexAttribArray(4);
        gl.VertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(UiVertex, mode)));
      } else {
        const GLsizei s = sizeof(DynVertex);
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(DynVertex, position)));
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(DynVertex, uv)));
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(DynVertex, color)));
      }
      gl.BindVertexArray(0);
    };
    makeStream(dynVao, dynVbo, false);
    makeStream(uiVao, uiVbo, true);
  }

  void SetBlend(BlendMode b) {
    if (b == BlendMode::Opaque) {
      gl.Disable(GL_BLEND);
      gl.DepthMask(GL_TRUE);
    } else {
      gl.Enable(GL_BLEND);
      gl.DepthMask(GL_FALSE);
      if (b == BlendMode::Alpha) gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      else gl.BlendFunc(GL_SRC_ALPHA, GL_ONE);
    }
  }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
  Impl& m = *impl_;
  if (m.context) SDL_GL_DeleteContext(m.context);
  if (m.window) SDL_DestroyWindow(m.window);
  // The video subsystem and the GL library stay up (see Create).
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
  // One extra hold on the GL library, never released: SDL would unload the
  // driver with the last window, and a driver unloaded before exit hides its
  // allocations from the leak checker (and costs a reload per window).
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
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  const char* missing = nullptr;
  if (!m.gl.Load(&SDL_GL_GetProcAddress, &missing))
    return fail(std::string("the GL context lacks ") + (missing ? missing : "an entry point"));
  m.shaderErrors = m.BuildPrograms();
  if (!m.shaderErrors.empty()) return fail("our shaders do not build here:\n" + m.shaderErrors);

  m.white = std::make_shared<const Texture>(Texture::Solid("white", glm::vec4(1)));
  m.spot = std::make_shared<const Texture>(Texture::Spot("spot", 32));
  m.defaultWorld = Material::BuiltIn("World");
  m.defaultSprite = Material::BuiltIn("Sprite");
  m.defaultParticle = Material::BuiltIn("Particle");
  m.defaultParticle->SetTexture("_MainTex", m.spot);
  m.defaultBlit = Material::BuiltIn("ImageBlit");
  m.MakeBuffers();
  r->BeginFrame();  // sizes the targets
  return r;
}

void GlRenderer::SetPumpEvents(bool pump) { impl_->options.pumpEvents = pump; }

bool GlRenderer::offscreen() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "offscreen") == 0;
}

SDL_Window* GlRenderer::window() const { return impl_->window; }
int GlRenderer::width() const { return impl_->width; }
int GlRenderer::height() const { return impl_->height; }

std::string GlRenderer::description() const {
  const auto* v = reinterpret_cast<const char*>(impl_->gl.GetString(GL_VERSION));
  const auto* n = reinterpret_cast<const char*>(impl_->gl.GetString(GL_RENDERER));
  return std::string(v ? v : "?") + " / " + (n ? n : "?");
}

std::string GlRenderer::CheckShaders() { return impl_->BuildPrograms(); }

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
  for (RenderTarget& t : m.targets) t = {};
  m.lastFinal = nullptr;
  m.width = m.height = 0;
  m.instanceCapacity = m.dynCapacity = m.uiCapacity = 0;
  m.MakeBuffers();
  std::string log = m.BuildPrograms();
  if (!log.empty()) LogError("our shaders do not build after the context came back:\n" + log);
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
  w = std::max(w, 1);
  h = std::max(h, 1);
  if (w != m.width || h != m.height) {
    m.width = w;
    m.height = h;
    m.MakeTarget(m.targets[0], w, h);
    m.MakeTarget(m.targets[1], w, h);
    m.lastFinal = nullptr;
  }
  m.gl.BindFramebuffer(GL_FRAMEBUFFER, m.targets[0].framebuffer);
  m.gl.Disable(GL_SCISSOR_TEST);
  m.gl.ClearColor(0, 0, 0, 1);
  m.gl.DepthMask(GL_TRUE);
  m.gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

RenderTarget& GlRenderer::Target(int index) { return impl_->targets[index & 1]; }

void GlRenderer::DrawCamera(Camera& camera, const Frustum& cull, RenderTarget& target) {
  Impl& m = *impl_;
  gl::Api& gl = m.gl;
  gl.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  const int vx = static_cast<int>(std::lround(camera.rect.x * static_cast<float>(target.width)));
  const int vy = static_cast<int>(std::lround(camera.rect.y * static_cast<float>(target.height)));
  const int vw = camera.pixelWidth(), vh = camera.pixelHeight();
  gl.Viewport(vx, vy, vw, vh);
  gl.Enable(GL_SCISSOR_TEST);
  gl.Scissor(vx, vy, vw, vh);
  gl.DepthMask(GL_TRUE);
  if (camera.clearFlags == Camera::ClearFlags::SolidColor) {
    const glm::vec4& c = camera.backgroundColor;
    gl.ClearColor(c.r, c.g, c.b, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (camera.clearFlags == Camera::ClearFlags::Depth) {
    gl.Clear(GL_DEPTH_BUFFER_BIT);
  }
  gl.Disable(GL_SCISSOR_TEST);
  gl.Enable(GL_DEPTH_TEST);
  gl.DepthFunc(GL_LEQUAL);
  gl.Enable(GL_CULL_FACE);
  gl.CullFace(GL_BACK);
  // Our view flips z, which turns the meshes' outward winding clockwise on screen.
  gl.FrontFace(GL_CW);

  const glm::mat4 viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
  const glm::vec3 eye = camera.transform().position();

  // Lights of this frame: a directional Light overrides the scene's sun.
  glm::vec3 lightDir = settings.lightDirection;
  glm::vec3 lightColor = glm::vec3(settings.lightColor);
  float pointPos[kMaxPointLights * 4] = {};
  float pointColor[kMaxPointLights * 4] = {};
  float pointDist[kMaxPointLights] = {};
  int pointCount = 0;
  bool haveSun = false;
  for (Light* l : lights_) {
    if (l->type == Light::Type::Directional) {
      if (haveSun) continue;
      haveSun = true;
      lightDir = l->transform().forward();
      lightColor = glm::vec3(l->color) * l->intensity;
      continue;
    }
    glm::vec3 p = l->transform().position();
    float d = glm::distance(p, eye);
    int slot = pointCount;
    if (pointCount == kMaxPointLights) {  // keep the nearest ones
      slot = -1;
      for (int i = 0; i < kMaxPointLights; ++i)
        if (pointDist[i] > d && (slot < 0 || pointDist[i] > pointDist[slot])) slot = i;
      if (slot < 0) continue;
    } else {
      ++pointCount;
    }
    pointDist[slot] = d;
    glm::vec3 c = glm::vec3(l->color) * l->intensity;
    float* pp = &pointPos[slot * 4];
    float* pc = &pointColor[slot * 4];
    pp[0] = p.x, pp[1] = p.y, pp[2] = p.z, pp[3] = l->range;
    pc[0] = c.x, pc[1] = c.y, pc[2] = c.z, pc[3] = 1;
  }
  if (glm::dot(lightDir, lightDir) > 0) lightDir = glm::normalize(lightDir);

  auto useProgram = [&](Program p) -> const GpuProgram& {
    const GpuProgram& gp = m.programs[static_cast<int>(p)];
    gl.UseProgram(gp.id);
    gl.UniformMatrix4fv(gp.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    gl.Uniform3f(gp.cameraPos, eye.x, eye.y, eye.z);
    gl.Uniform3f(gp.lightDir, lightDir.x, lightDir.y, lightDir.z);
    gl.Uniform3f(gp.lightColor, lightColor.x, lightColor.y, lightColor.z);
    gl.Uniform3f(gp.ambient, settings.ambient.r, settings.ambient.g, settings.ambient.b);
    gl.Uniform4f(gp.fogColor, settings.fogColor.r, settings.fogColor.g, settings.fogColor.b, 1);
    gl.Uniform2f(gp.fogRange, settings.fogStart, settings.fogEnd);
    gl.Uniform1f(gp.fogOn, settings.fog ? 1.0f : 0.0f);
    gl.Uniform1i(gp.pointCount, pointCount);
    if (gp.pointPos >= 0) gl.Uniform4fv(gp.pointPos, kMaxPointLights, pointPos);
    if (gp.pointColor >= 0) gl.Uniform4fv(gp.pointColor, kMaxPointLights, pointColor);
    return gp;
  };

  // Opaque meshes: visible items sorted by material and mesh, one instanced
  // draw per run.
  m.items.clear();
  for (MeshRenderer* r : meshes_) {
    if (!r->mesh || r->mesh->vertices.empty()) continue;
    if (!(camera.cullingMask & (1 << (r->entity().layer & 31)))) continue;
    const Transform& t = r->transform();
    const glm::mat4& model = t.localToWorldMatrix();
    glm::vec3 s = t.lossyScale();
    float scale = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    glm::vec3 center = glm::vec3(model * glm::vec4(r->mesh->boundsCenter(), 1));
    if (!cull.Contains(center, r->mesh->boundsRadius() * scale)) {
      ++stats_.culled;
      continue;
    }
    const Material* mat = r->material ? r->material.get() : m.defaultWorld.get();
    if (mat->blend != BlendMode::Opaque) mat = m.defaultWorld.get();  // meshes draw opaque
    auto [mo, inserted] = m.materialOrder.try_emplace(mat, static_cast<int>(m.materialOrder.size()));
    (void)inserted;
    GpuMesh* gm = m.Upload(r->mesh.ptr);
    m.items.push_back({mo->second, gm->order, mat, gm, model, r->color});
  }
  std::sort(m.items.begin(), m.items.end(), [](const MeshItem& a, const MeshItem& b) {
    return a.materialOrder != b.materialOrder ? a.materialOrder < b.materialOrder : a.meshOrder < b.meshOrder;
  });
  m.instanceData.resize(m.items.size() * kInstanceFloats);
  for (size_t i = 0; i < m.items.size(); ++i) {
    float* d = &m.instanceData[i * kInstanceFloats];
    std::memcpy(d, &m.items[i].model[0][0], 16 * sizeof(float));
    std::memcpy(d + 16, &m.items[i].tint[0], 4 * sizeof(float));
  }
  m.SetBlend(BlendMode::Opaque);
  if (!m.items.empty()) {
    m.StreamBuffer(m.instanceVbo, m.instanceCapacity, m.instanceData.data(), m.instanceData.size() * sizeof(float));
    const Material* currentMat = nullptr;
    const GpuProgram* gp = nullptr;
    for (size_t i = 0; i < m.items.size();) {
      size_t j = i + 1;
      while (j < m.items.size() && m.items[j].material == m.items[i].material && m.items[j].mesh == m.items[i].mesh) ++j;
      const MeshItem& it = m.items[i];
      if (it.material != currentMat) {
        currentMat = it.material;
        gp = &useProgram(currentMat->shader == ShaderKind::Unlit ? Program::Unlit : Program::World);
        m.ApplyMaterial(*gp, *currentMat, *this, 0);
      }
      gl.BindVertexArray(it.mesh->vao);
      gl.BindBuffer(GL_ARRAY_BUFFER, m.instanceVbo);
      const size_t base = i * kInstanceFloats * sizeof(float);
      const GLsizei stride = kInstanceFloats * sizeof(float);
      for (GLuint a = 0; a < 5; ++a)
        gl.VertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + a * 4 * sizeof(float)));
      gl.DrawArraysInstanced(GL_TRIANGLES, 0, it.mesh->vertexCount, static_cast<GLsizei>(j - i));
      ++stats_.drawCalls;
      stats_.instances += static_cast<int>(j - i);
      stats_.triangles += it.mesh->vertexCount / 3 * static_cast<int>(j - i);
      i = j;
    }
  }

  // Transparent things, back to front within layer and order, streamed as quads.
  m.transparent.clear();
  const glm::mat4 view = camera.worldToCameraMatrix();
  auto depthOf = [&](const glm::vec3& p) { return -(view * glm::vec4(p, 1)).z; };
  for (SpriteRenderer* s : sprites_)
    if (camera.cullingMask & (1 << (s->entity().layer & 31)))
      m.transparent.push_back({0, s->sortingOrder, depthOf(s->transform().position()), 0, s});
  for (ParticleEmitter* p : particles_)
    if (p->particleCount() > 0 && (camera.cullingMask & (1 << (p->entity().layer & 31))))
      m.transparent.push_back({0, p->sortingOrder, depthOf(p->GetParticle(0).position), 1, p});
  for (TrailRenderer* t : trails_)
    if (t->pointCount() > 0 && (camera.cullingMask & (1 << (t->entity().layer & 31))))
      m.transparent.push_back({t->sortingLayer, t->sortingOrder, depthOf(t->transform().position()), 2, t});
  if (m.transparent.empty()) return;
  std::sort(m.transparent.begin(), m.transparent.end(), [](const TransparentItem& a, const TransparentItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.distance > b.distance;
  });
  const glm::mat4 camWorld = glm::inverse(view);
  const glm::vec3 camRight = glm::vec3(camWorld[0]);
  const glm::vec3 camUp = glm::vec3(camWorld[1]);
  m.dynVertices.clear();
  m.batches.clear();
  auto quad = [&](glm::vec3 c, glm::vec3 r, glm::vec3 u, glm::vec4 col) {
    DynVertex v[4] = {{c - r - u, {0, 0}, col}, {c + r - u, {1, 0}, col}, {c + r + u, {1, 1}, col}, {c - r + u, {0, 1}, col}};
    for (int k : {0, 1, 2, 0, 2, 3}) m.dynVertices.push_back(v[k]);
  };
  auto batchFor = [&](const Material* mat, const Texture* tex) {
    if (m.batches.empty() || m.batches.back().material != mat || m.batches.back().texture != tex)
      m.batches.push_back({mat, tex, glm::vec4(0), static_cast<int>(m.dynVertices.size()), 0});
  };
  for (const TransparentItem& item : m.transparent) {
    if (item.kind == 0) {
      auto* s = static_cast<SpriteRenderer*>(item.object);
      const Material* mat = s->material ? s->material.get() : m.defaultSprite.get();
      const Texture* tex = s->texture ? s->texture.get() : mat->GetTexture("_MainTex");
      batchFor(mat, tex);
      const Transform& t = s->transform();
      glm::vec3 sc = t.lossyScale();
      glm::vec3 r, u;
      if (s->billboard) {
        r = camRight * (s->size.x * sc.x * 0.5f);
        u = camUp * (s->size.y * sc.y * 0.5f);
      } else {
        r = t.right() * (s->size.x * sc.x * 0.5f);
        u = t.up() * (s->size.y * sc.y * 0.5f);
      }
      quad(t.position(), r, u, s->color);
    } else if (item.kind == 1) {
      auto* p = static_cast<ParticleEmitter*>(item.object);
      const Material* mat = p->material ? p->material.get() : m.defaultParticle.get();
      const Texture* tex = p->texture ? p->texture.get() : mat->GetTexture("_MainTex");
      batchFor(mat, tex);
      for (int i = 0; i < p->particleCount(); ++i) {
        const ParticleEmitter::Particle& q = p->GetParticle(i);
        float f = std::clamp(q.age / q.lifetime, 0.0f, 1.0f);
        float size = (p->startSize + (p->endSize - p->startSize) * f) * 0.5f;
        quad(q.position, camRight * size, camUp * size, p->startColor + (p->endColor - p->startColor) * f);
      }
    } else {
      auto* t = static_cast<TrailRenderer*>(item.object);
      const Material* mat = t->material ? t->material.get() : m.defaultSprite.get();
      batchFor(mat, mat->GetTexture("_MainTex"));
      const double now = camera.engine().time().time;
      const int n = t->pointCount();
      // Oldest to newest, then the entity itself as the live head.
      auto pointAt = [&](int i, glm::vec3& pos, float& age) {
        if (i < n) {
          pos = t->GetPoint(i).position;
          age = static_cast<float>(now - t->GetPoint(i).time);
        } else {
          pos = t->transform().position();
          age = 0;
        }
      };
      glm::vec3 prevPos;
      float prevAge = 0;
      pointAt(0, prevPos, prevAge);
      for (int i = 1; i <= n; ++i) {
        glm::vec3 pos;
        float age;
        pointAt(i, pos, age);
        glm::vec3 dir = pos - prevPos;
        if (glm::dot(dir, dir) < 1e-8f) continue;
        glm::vec3 side = glm::cross(dir, eye - pos);
        if (glm::dot(side, side) < 1e-10f) continue;
        side = glm::normalize(side);
        auto width = [&](float a) {
          float f = std::clamp(a / t->time, 0.0f, 1.0f);
          return (t->startWidth + (t->endWidth - t->startWidth) * f) * 0.5f;
        };
        auto color = [&](float a) {
          float f = std::clamp(a / t->time, 0.0f, 1.0f);
          return t->startColor + (t->endColor - t->startColor) * f;
        };
        glm::vec3 s0 = side * width(prevAge), s1 = side * width(age);
        glm::vec4 c0 = color(prevAge), c1 = color(age);
        DynVertex v[4] = {{prevPos - s0, {0, 0}, c0}, {prevPos + s0, {0, 1}, c0}, {pos + s1, {1, 1}, c1}, {pos - s1, {1, 0}, c1}};
        for (int k : {0, 1, 2, 0, 2, 3}) m.dynVertices.push_back(v[k]);
        prevPos = pos;
        prevAge = age;
      }
    }
    m.batches.back().count = static_cast<int>(m.dynVertices.size()) - m.batches.back().first;
  }
  if (m.dynVertices.empty()) return;
  m.StreamBuffer(m.dynVbo, m.dynCapacity, m.dynVertices.data(), m.dynVertices.size() * sizeof(DynVertex));
  gl.Disable(GL_CULL_FACE);
  gl.BindVertexArray(m.dynVao);
  const GpuProgram& gp = useProgram(Program::Sprite);
  for (const Batch& b : m.batches) {
    if (b.count == 0) continue;
    m.SetBlend(b.material->blend == BlendMode::Opaque ? BlendMode::Alpha : b.material->blend);
    m.ApplyMaterial(gp, *b.material, *this, m.TextureFor(static_cast<const Texture*>(b.texture)));
    gl.DrawArrays(GL_TRIANGLES, b.first, b.count);
    ++stats_.drawCalls;
  }
  m.SetBlend(BlendMode::Opaque);
}

void GlRenderer::Blit(RenderTarget& source, RenderTarget& destination, const Material* material) {
  Impl& m = *impl_;
  gl::Api& gl = m.gl;
  if (!source.colorTexture || !destination.framebuffer || &source == &destination) return;
  if (!material) material = m.defaultBlit.get();
  Program p = material->shader == ShaderKind::Dim ? Program::Dim : Program::Blit;
  const GpuProgram& gp = m.programs[static_cast<int>(p)];
  gl.BindFramebuffer(GL_FRAMEBUFFER, destination.framebuffer);
  gl.Viewport(0, 0, destination.width, destination.height);
  gl.Disable(GL_DEPTH_TEST);
  gl.Disable(GL_CULL_FACE);
  gl.Disable(GL_BLEND);
  gl.Disable(GL_SCISSOR_TEST);
  gl.UseProgram(gp.id);
  m.ApplyMaterial(gp, *material, *this, source.colorTexture);
  gl.BindVertexArray(m.emptyVao);
  gl.DrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
}

void GlRenderer::DrawUi(const UiDrawList& list, RenderTarget& target) {
  Impl& m = *impl_;
  gl::Api& gl = m.gl;
  // Forget textures of images that went away a while ago.
  for (auto it = m.uiTextures.begin(); it != m.uiTextures.end();) {
    if (m.frame - it->second.lastUsed > 600) {
      gl.DeleteTextures(1, &it->second.id);
      it = m.uiTextures.erase(it);
    } else {
      ++it;
    }
  }
  if (list.quads().empty()) return;
  m.uiVertices.clear();
  m.batches.clear();
  const float tw = static_cast<float>(target.width), th = static_cast<float>(target.height);
  for (const UiQuad& q : list.quads()) {
    // Visible part: the quad within its clip and the screen.
    const float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.x + q.rect.z, y1 = q.rect.y + q.rect.w;
    if (std::max({x0, q.clip.x, 0.0f}) >= std::min({x1, q.clip.x + q.clip.z, tw}) ||
        std::max({y0, q.clip.y, 0.0f}) >= std::min({y1, q.clip.y + q.clip.w, th}) || q.color.a <= 0)
      continue;
    bool alphaOnly = false;
    const bool textured = q.image != nullptr;
    // Solid quads join any batch; an image starts a new one unless it is the batch's.
    if (m.batches.empty() || (textured && m.batches.back().texture && m.batches.back().texture != q.image))
      m.batches.push_back({nullptr, nullptr, glm::vec4(0), static_cast<int>(m.uiVertices.size()), 0});
    if (textured) {
      m.batches.back().texture = q.image;
      alphaOnly = q.image->channels == 1;
    }
    const float mode = !textured ? 0.0f : (alphaOnly ? 2.0f : 1.0f);
    UiVertex v[4] = {{{x0, y0}, {q.uv.x, q.uv.y}, q.color, q.clip, mode},
                     {{x1, y0}, {q.uv.z, q.uv.y}, q.color, q.clip, mode},
                     {{x1, y1}, {q.uv.z, q.uv.w}, q.color, q.clip, mode},
                     {{x0, y1}, {q.uv.x, q.uv.w}, q.color, q.clip, mode}};
    for (int k : {0, 1, 2, 0, 2, 3}) m.uiVertices.push_back(v[k]);
    m.batches.back().count += 6;
  }
  if (m.uiVertices.empty()) return;
  m.StreamBuffer(m.uiVbo, m.uiCapacity, m.uiVertices.data(), m.uiVertices.size() * sizeof(UiVertex));
  gl.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  gl.Viewport(0, 0, target.width, target.height);
  gl.Disable(GL_DEPTH_TEST);
  gl.Disable(GL_CULL_FACE);
  gl.Disable(GL_SCISSOR_TEST);
  gl.Enable(GL_BLEND);
  gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const GpuProgram& gp = m.programs[static_cast<int>(Program::Ui)];
  gl.UseProgram(gp.id);
  gl.Uniform2f(gp.screen, tw, th);
  gl.Uniform1i(gp.texture, 0);
  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindVertexArray(m.uiVao);
  for (const Batch& b : m.batches) {
    bool alphaOnly = false;
    const auto* image = static_cast<const UiImage*>(b.texture);
    gl.BindTexture(GL_TEXTURE_2D, image ? m.UiTextureFor(image, alphaOnly) : m.TextureFor(nullptr));
    gl.DrawArrays(GL_TRIANGLES, b.first, b.count);
    ++stats_.drawCalls;
  }
  gl.Disable(GL_BLEND);
}

void GlRenderer::Present(RenderTarget& finalTarget) {
  Impl& m = *impl_;
  m.lastFinal = &finalTarget;
  m.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, finalTarget.framebuffer);
  m.gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  m.gl.BlitFramebuffer(0, 0, finalTarget.width, finalTarget.height, 0, 0, finalTarget.width, finalTarget.height,
                       GL_COLOR_BUFFER_BIT, GL_NEAREST);
  m.gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  SDL_GL_SwapWindow(m.window);
}

bool GlRenderer::ReadFrame(RgbImage& out) {
  Impl& m = *impl_;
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
