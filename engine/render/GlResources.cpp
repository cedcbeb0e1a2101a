/*
 * Turns the renderer's CPU-side data into GL objects: shader text into programs, meshes into
 * vertex buffers, images into textures, and material values into uniforms. Programs, meshes and
 * textures are made when first asked for and then served from the tables in Impl; programs are
 * found by their enum value, meshes by address and scale steps, textures by address plus a
 * version. The functions leave GL state bound behind them, so a caller must bind what it needs
 * itself. They all need the context to be current, and the streamed buffers must exist before data
 * is sent to them.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/GlRendererImpl.h"

namespace engine {

using namespace gldetail;
using shaders::Program;

// Returns 0 on failure, a name GL does not give to a real shader, and appends to `log` rather than
// replacing it, so several failures can be gathered in one string. A driver message longer than
// the buffer is cut at 2047 characters.
GLuint GlRenderer::Impl::Compile(GLenum stage, const std::string& src, const char* name, std::string& log) {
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

bool GlRenderer::Impl::BuildProgram(Program p, std::string& log) {
  GpuProgram& gp = programs[static_cast<int>(p)];
  // Makes a rebuild possible at any time. Resetting the whole struct also clears cameraStamp,
  // since a new program holds none of the camera uniforms set on the old one.
  if (gp.id) gl.DeleteProgram(gp.id);
  gp = {};
  // Set before anything can fail, so that ProgramFor does not compile a broken program again at
  // each draw.
  gp.tried = true;
  // Both stages are compiled before either result is looked at, so one log has the errors of both.
  GLuint vs = Compile(GL_VERTEX_SHADER, shaders::Source(p, true, options.es), shaders::Name(p), log);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, shaders::Source(p, false, options.es), shaders::Name(p), log);
  if (!vs || !fs) return false;
  GLuint prog = gl.CreateProgram();
  gl.AttachShader(prog, vs);
  gl.AttachShader(prog, fs);
  gl.LinkProgram(prog);
  // GL only marks an attached shader for deletion; it goes away together with the program, so
  // nothing has to remember the two names.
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
  // A uniform that the program lacks, or that the GLSL compiler dropped as unused, gives -1. GL
  // silently ignores writes to location -1, so callers can set the whole list for any program.
  auto loc = [&](const char* n) { return gl.GetUniformLocation(prog, n); };
  gp.viewProj = loc("uViewProj");
  gp.cameraPos = loc("uCameraPos");
  gp.lightDir = loc("uLightDir");
  gp.lightColor = loc("uLightColor");
  gp.ambient = loc("uAmbient");
  gp.fogColor = loc("uFogColor");
  gp.fogParams = loc("uFogParams");
  gp.pointCount = loc("uPointCount");
  gp.pointPos = loc("uPointPos");
  gp.pointColor = loc("uPointColor");
  gp.screen = loc("uScreen");
  gp.texture = loc("uTexture");
  gp.sourceScale = loc("uSourceScale");
  gp.imageTint = loc("uImageTint");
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
    // "_MainTex_ST", for example, yields the texture "_MainTex". The size test keeps a uniform
    // called just "_ST" from naming an empty texture.
    if (u.name.size() > 3 && u.name.compare(u.name.size() - 3, 3, "_ST") == 0) {
      u.st = true;
      u.texture = u.name.substr(0, u.name.size() - 3);
    }
    gp.props.push_back(u);
  }
  return true;
}

// After a failed build this still returns the entry, with id 0. The error is logged here only when
// this call did the building; after BuildPrograms the entry counts as tried and stays silent.
GpuProgram& GlRenderer::Impl::ProgramFor(Program p) {
  GpuProgram& gp = programs[static_cast<int>(p)];
  if (!gp.tried) {
    std::string log;
    if (!BuildProgram(p, log)) LogError("our shaders do not build here (drawn without them):\n" + log);
  }
  return gp;
}

// Rebuilds even programs that already work, and hands the errors to the caller instead of logging
// them.
std::string GlRenderer::Impl::BuildPrograms() {
  std::string log;
  for (int i = 0; i < static_cast<int>(Program::Count); ++i) BuildProgram(static_cast<Program>(i), log);
  return log;
}

void GlRenderer::Impl::MakeTarget(RenderTarget& t, int w, int h, bool depth) {
  // The three names are made together, so a framebuffer of 0 means there is nothing to free. The
  // depth buffer is tested separately because targets without depth never have one.
  if (t.framebuffer) {
    gl.DeleteFramebuffers(1, &t.framebuffer);
    gl.DeleteTextures(1, &t.colorTexture);
    if (t.depthBuffer) gl.DeleteRenderbuffers(1, &t.depthBuffer);
    t.framebuffer = t.colorTexture = t.depthBuffer = 0;
  }
  t.width = w;
  t.height = h;
  gl.GenTextures(1, &t.colorTexture);
  gl.BindTexture(GL_TEXTURE_2D, t.colorTexture);
  // Only storage is reserved: the picture is undefined until something clears it or draws over all
  // of it.
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps. With only level 0 present, the texture would
  // count as incomplete and could not be sampled.
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl.GenFramebuffers(1, &t.framebuffer);
  gl.BindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colorTexture, 0);
  if (depth) {
    gl.GenRenderbuffers(1, &t.depthBuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, t.depthBuffer);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depthBuffer);
  }
  if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    LogError("render target " + std::to_string(w) + "x" + std::to_string(h) + " is incomplete");
}

// An incomplete target is recorded as made too, so its error is logged once per size and not each
// frame. The framebuffer is left bound only when it was remade; callers should bind it either way.
RenderTarget& GlRenderer::Impl::Prepare(Offscreen& o, int w, int h) {
  if (o.madeWidth != w || o.madeHeight != h || !o.target.framebuffer) {
    MakeTarget(o.target, w, h, o.depth);
    o.madeWidth = w;
    o.madeHeight = h;
  }
  return o.target;
}

void GlRenderer::Impl::ClearFrame(const RenderTarget& t) {
  gl.BindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  // glClear obeys both the scissor box and the depth mask. A leftover clip rectangle would limit
  // the clear to a part of the picture, and the mask that SetBlend turns off for blended draws
  // would keep the old depth.
  gl.Disable(GL_SCISSOR_TEST);
  gl.ClearColor(0, 0, 0, 1);
  gl.DepthMask(GL_TRUE);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Blending is left as it was, so the caller chooses it with SetBlend. With the depth test off, GL
// writes no depth either, whatever the mask says.
void GlRenderer::Impl::BeginFlatPass(const RenderTarget& t) {
  gl.BindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  gl.Viewport(0, 0, t.width, t.height);
  gl.Disable(GL_DEPTH_TEST);
  gl.Disable(GL_CULL_FACE);
  gl.Disable(GL_SCISSOR_TEST);
}

// Drops the GL names without deleting them, which fits only when the context that owned them is
// gone: in a new context the same numbers may belong to other objects. The zeroed sizes make
// Prepare build each target afresh.
void GlRenderer::Impl::ForgetTargets() {
  for (Offscreen* o : {&offscreen[0], &offscreen[1], &copy}) {
    o->target = {};
    o->madeWidth = o->madeHeight = 0;
  }
  lastFinal = nullptr;
}

namespace {

// Cuts each triangle that is large at `scale` into 4^L, on a grid of 2^L steps
// per edge, L by its area. A grid point is a weighted sum of the corners whose
// order does not depend on which triangle computes it, so equally cut
// neighbours share their edge points exactly.
void Subdivide(const std::vector<MeshVertex>& in, int first, int count, const glm::vec3& scale, float span,
               std::vector<MeshVertex>& out) {
  // Steps through whole triangles; one or two leftover vertices at the end of the range are
  // ignored.
  for (int t = first; t + 2 < first + count; t += 3) {
    const MeshVertex& a = in[static_cast<size_t>(t)];
    const glm::vec3 pa = a.position, pb = in[static_cast<size_t>(t) + 1].position,
                    pc = in[static_cast<size_t>(t) + 2].position;
    // The side of a square of twice its area, in world units.
    const float size = std::sqrt(glm::length(glm::cross((pb - pa) * scale, (pc - pa) * scale)));
    // Each level halves the side. A right triangle with legs of 3000 has size 3000; with a span of
    // 200 the sides go 1500, 750, 375, 187.5, so it stops at 4 levels and gives 256 triangles. A
    // size within the span stays at level 0 and is copied as one triangle.
    int levels = 0;
    while (levels < kMaxCutLevels && size / static_cast<float>(1 << levels) > span) ++levels;
    const int n = 1 << levels;
    const float inv = 1.0f / static_cast<float>(n);
    // Grid point (i, j) lies i steps towards b and j steps towards c; the weights add up to n.
    // Only the position is blended: normal and colour are those of corner a across the whole face.
    auto at = [&](int i, int j) {
      const float wa = static_cast<float>(n - i - j), wb = static_cast<float>(i), wc = static_cast<float>(j);
      MeshVertex v = a;
      v.position = (pa * wa + pb * wb + pc * wc) * inv;
      return v;
    };
    // Each cell gives an upright triangle and, unless it touches the edge opposite a, the inverted
    // one beside it. For n = 2 that is 3 upright and 1 inverted. Both keep the winding of the
    // original face, which back-face culling depends on.
    for (int i = 0; i < n; ++i)
      for (int j = 0; i + j < n; ++j) {
        for (const MeshVertex& v : {at(i, j), at(i + 1, j), at(i, j + 1)}) out.push_back(v);
        if (i + j + 1 < n)
          for (const MeshVertex& v : {at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}) out.push_back(v);
      }
  }
}

}  // namespace

GpuMesh* GlRenderer::Impl::Upload(const std::shared_ptr<const Mesh>& mesh, const glm::ivec4& steps) {
  // One byte per step, so (4, 4, 4, 8) becomes 0x08040404. Steps outside 0..255 would spill into
  // their neighbours and mix up cache entries. Key 0 stands for the mesh uncut.
  const int key = steps.x | steps.y << 8 | steps.z << 16 | steps.w << 24;
  auto it = meshes.find({mesh.get(), key});
  // Vertices are not compared on a hit, so a mesh must not change once uploaded. The pointer stays
  // good while other meshes are added, because std::map does not move its nodes.
  if (it != meshes.end()) return &it->second;
  GpuMesh m;
  m.keep = mesh;
  m.order = static_cast<int>(meshes.size());
  std::vector<MeshSlot> slots = mesh->slots;
  if (slots.empty()) slots.push_back({0, 0, static_cast<int>(mesh->vertices.size())});
  // Measured on the uncut mesh, also for a cut copy. The three axes are maximised separately and
  // may come from different edges: edges (3, 0, 1) and (1, 0, 4) give (3, 0, 4).
  for (size_t t = 0; t + 2 < mesh->vertices.size(); t += 3)
    for (int k = 0; k < 3; ++k)
      m.maxEdge = glm::max(m.maxEdge, glm::abs(mesh->vertices[t + static_cast<size_t>(k)].position -
                                               mesh->vertices[t + static_cast<size_t>((k + 1) % 3)].position));
  const std::vector<MeshVertex>* vertices = &mesh->vertices;
  std::vector<MeshVertex> cut;
  if (key != 0) {
    // Quarter octaves back to factors: step 4 is 2, step 8 is 4. Subdivide compares scaled size
    // with span, so an offset common to all four steps cancels out.
    const glm::vec4 values = glm::exp2(glm::vec4(steps) * 0.25f);
    for (MeshSlot& slot : slots) {
      const int start = static_cast<int>(cut.size());
      // Reads the slot's range in the original mesh, which is why the slot is rewritten only
      // afterwards. If a first slot of 6 vertices is cut into 24, the second one starts at 24.
      Subdivide(mesh->vertices, slot.first, slot.count, glm::vec3(values), values.w, cut);
      slot.first = start;
      slot.count = static_cast<int>(cut.size()) - start;
    }
    vertices = &cut;
  }
  m.slots = std::move(slots);
  gl.GenVertexArrays(1, &m.vao);
  gl.GenBuffers(1, &m.vbo);
  gl.BindVertexArray(m.vao);
  gl.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices->size() * sizeof(MeshVertex)), vertices->data(),
                GL_STATIC_DRAW);
  const GLsizei stride = sizeof(MeshVertex);
  gl.EnableVertexAttribArray(0);
  gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  gl.EnableVertexAttribArray(1);
  gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  gl.EnableVertexAttribArray(2);
  gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  // Per-instance inputs are only switched on here; their pointers come from PointInstances, which
  // must run before the mesh is drawn.
  for (GLuint a = 3; a < 3 + kInstanceAttributes; ++a) {
    gl.EnableVertexAttribArray(a);
    gl.VertexAttribDivisor(a, 1);
  }
  gl.BindVertexArray(0);
  return &meshes.emplace(std::make_pair(mesh.get(), key), std::move(m)).first->second;
}

// GL 3.3 and GLES 3.0 have no base-instance draw, so the start is moved by re-pointing the
// attributes. An instance takes 29 floats or 116 bytes; for `first` = 10 the base is byte 1160,
// with the tint 64 and the normal matrix 80 bytes further on. The offsets must match
// WriteInstance. The VAO stays bound for the draw.
void GlRenderer::Impl::PointInstances(const GpuMesh& mesh, GLuint vbo, uint32_t first) {
  gl.BindVertexArray(mesh.vao);
  gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
  const size_t base = first * kInstanceFloats * sizeof(float);
  const GLsizei stride = kInstanceFloats * sizeof(float);
  auto at = [&](size_t floats) { return reinterpret_cast<void*>(base + floats * sizeof(float)); };
  for (GLuint a = 0; a < 4; ++a) gl.VertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, stride, at(a * 4));
  gl.VertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, at(16));
  for (GLuint a = 0; a < 3; ++a) gl.VertexAttribPointer(8 + a, 3, GL_FLOAT, GL_FALSE, stride, at(20 + a * 3));
}

GLuint GlRenderer::Impl::TextureFor(const Texture* t) {
  if (!t) t = white.get();
  GpuTexture& g = textures[t];
  // Only a new version causes an upload, so changed pixels, filter or wrap settings show up once
  // the version has changed too.
  if (!g.id || g.version != t->version) {
    if (!g.id) gl.GenTextures(1, &g.id);
    gl.BindTexture(GL_TEXTURE_2D, g.id);
    // Rows are tightly packed. By default GL expects each to start on a multiple of 4 bytes, which
    // would skew a one-channel image 3 pixels wide.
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

GLuint GlRenderer::Impl::UiTextureFor(const UiImage* img, bool& alphaOnly) {
  alphaOnly = false;
  // A missing, empty or short image is drawn as plain white. Testing before the table lookup keeps
  // such images out of the cache and stops GL from reading past the pixels; alphaOnly stays false
  // because white is then used as a colour image.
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

// Writes from the buffer's start, so everything the following draws need must come in one call.
// `capacity` must be the one kept for this `vbo`. Growth at least doubles: from 1000 bytes, a need
// of 1200 makes 2000 and a need of 5000 makes 5000, so a slowly growing scene seldom reallocates.
void GlRenderer::Impl::StreamBuffer(GLuint vbo, size_t& capacity, const void* data, size_t bytes) {
  gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
  if (bytes > capacity) {
    capacity = std::max(bytes, capacity * 2);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  }
  if (bytes) gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Material properties: the material's own value, else the global one, else
// white for colours and 0 for numbers. `source` replaces "_MainTex" (blits).
void GlRenderer::Impl::ApplyMaterial(const GpuProgram& p, const Material& m, const Renderer& r, GLuint source) {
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
  // Code elsewhere here binds textures without choosing a unit and counts on unit 0 being active.
  gl.ActiveTexture(GL_TEXTURE0);
}

// Makes names and vertex layouts but no storage; StreamBuffer allocates that at first use. The
// capacities must therefore be 0 at this point, or it would write into buffers without memory. The
// layouts survive later growth, since a VAO refers to the buffer by name.
void GlRenderer::Impl::MakeBuffers() {
  gl.GenBuffers(1, &instanceVbo);
  gl.GenBuffers(1, &transparentVbo);
  // A core profile context refuses to draw without a bound VAO, even when the shader reads no
  // vertex attributes.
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

void GlRenderer::Impl::SetBlend(BlendMode b) {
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

}  // namespace engine
