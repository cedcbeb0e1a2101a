// The GL renderer's private state, shared by its source files (GlRenderer.cpp:
// start-up, targets, frames, image passes; GlResources.cpp: programs, uploads,
// material properties; GlMeshPass.cpp: the cameras' meshes and lights;
// GlQuadPass.cpp: sprites, particles, trails and the interface). Nothing
// outside engine/render includes it.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/render/GlApi.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shaders.h"

namespace engine {

namespace gldetail {

struct PropUniform {
  std::string name;
  GLint location = -1;
  GLenum type = 0;
  bool st = false;      // "<texture>_ST": scale and offset of that texture
  std::string texture;  // for st
};

struct GpuProgram {
  GLuint id = 0;
  GLint viewProj = -1, cameraPos = -1, lightDir = -1, lightColor = -1, ambient = -1, fogColor = -1, fogParams = -1,
        pointCount = -1, pointPos = -1, pointColor = -1, screen = -1, texture = -1, sourceScale = -1, imageTint = -1;
  std::vector<PropUniform> props;
  uint64_t cameraStamp = 0;  // the camera pass whose uniforms it holds
  bool tried = false;        // built (or failed, said once) since the context came up
};

// A mesh as uploaded, as it is or with its large faces cut up.
struct GpuMesh {
  GLuint vao = 0, vbo = 0;
  int order = 0;  // first-use order: a stable sort key
  glm::vec3 maxEdge{0};  // the longest triangle edge along each axis, in the mesh's own units
  std::vector<MeshSlot> slots;       // never empty: a mesh without slots is one slot 0
  std::shared_ptr<const Mesh> keep;  // so the address is never reused while cached
};

struct GpuTexture {
  GLuint id = 0;
  uint32_t version = 0;
  int width = 0, height = 0, channels = 0;
  const void* data = nullptr;  // with the image's address, tells a new image from an old one
  uint64_t lastUsed = 0;
};

// One slot of one visible mesh renderer.
struct MeshItem {
  const Material* material;
  const GpuMesh* mesh;
  int slotIndex;  // into mesh->slots
  shaders::Program program;
  float depth;    // distance to the far side of its bounds: the ground sorts behind what stands on it
  glm::mat4 model;
  glm::mat3 normal;
  glm::vec4 tint;
};

// Opaque items sort by run (program, material, mesh, slot), then front to back.
struct SortKey {
  uint64_t run;
  float depth;
  uint32_t item;
};

// Consecutive sorted items of one run: one instanced draw.
struct MeshRun {
  uint32_t first, count;  // in instance order
  float depth;            // of its nearest item
};

struct TransparentItem {
  int layer, order;
  float distance;
  int kind;  // 0 sprite, 1 particles, 2 trail, 3 mesh item
  const void* object;  // the component, or the MeshItem for kind 3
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

// A draw of the transparent pass or of the interface: a range of streamed
// quad vertices, or (mesh set) a range of mesh instances.
struct Batch {
  const Material* material;
  const void* texture;  // Texture* or UiImage*
  int first, count;
  const MeshItem* mesh = nullptr;
};

// Fog is worked out per vertex, so with fog on, faces larger than a square of
// this share of the fog's depth are cut up: the fog then follows the distance
// within a few levels of 255 (a ground of 3000 units in the game's fog: 512
// triangles a face).
constexpr float kFogCellShare = 0.25f;
constexpr int kMaxCutLevels = 5;

// Instance data: model matrix (16 floats), tint (4), normal matrix (9).
constexpr int kInstanceFloats = 29;
constexpr int kInstanceAttributes = 8;  // locations 3 to 10

inline void WriteInstance(float* d, const MeshItem& it) {
  std::memcpy(d, &it.model[0][0], 16 * sizeof(float));
  std::memcpy(d + 16, &it.tint[0], 4 * sizeof(float));
  std::memcpy(d + 20, &it.normal[0][0], 9 * sizeof(float));
}

// An offscreen picture; its GL objects are made when first drawn into.
struct Offscreen {
  RenderTarget target;
  int madeWidth = 0, madeHeight = 0;
  bool depth = true;
};

}  // namespace gldetail

// What every program drawing one camera's scene needs.
struct GlRenderer::CameraPass {
  glm::mat4 viewProj, view;
  glm::vec3 eye;
  glm::vec3 lightDir, lightColor;
  float pointPos[kMaxPointLights * 4] = {};
  float pointColor[kMaxPointLights * 4] = {};
  int pointCount = 0;
  glm::vec2 fogParams{0, 1};
  glm::vec3 imageTint{1};  // the camera's folded tints
  // Binds the program with this camera's uniforms (set once per camera pass).
  const gldetail::GpuProgram& Use(Impl& m, const RenderSettings& s, shaders::Program p) const;
};

struct GlRenderer::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  gl::Api gl;
  GlOptions options;
  int width = 0, height = 0;  // the screen (drawable)
  float renderScale = 1;
  RenderTarget screen;        // framebuffer 0
  gldetail::Offscreen offscreen[2];
  gldetail::Offscreen copy;   // the screen's picture when an image effect reads a frame drawn there
  RenderTarget* frameTargets[2] = {nullptr, nullptr};
  RenderTarget* lastFinal = nullptr;
  bool frameCleared = false;
  // Passes that need the picture offscreen (all but tints), this frame and the last.
  int offscreenPassesThisFrame = 0, offscreenPassesLastFrame = 0;
  // An offscreen target whose picture is, this frame, in the screen: a tint
  // was applied to the screen in place instead of copying into it.
  RenderTarget* onScreen = nullptr;
  // The image pass held back until the next hook: the frame's last one is
  // drawn straight into the screen, which saves copying its result there.
  struct PendingPass {
    GLuint sourceTexture = 0;
    glm::vec2 sourceSize{0};
    RenderTarget* destination = nullptr;
    const Material* material = nullptr;
  } pending;
  gldetail::GpuProgram programs[static_cast<int>(shaders::Program::Count)];
  std::string shaderErrors;
  uint64_t cameraStamp = 0;
  double lastSwapSeconds = 0;

  std::map<std::pair<const Mesh*, int>, gldetail::GpuMesh> meshes;  // by mesh and packed scale steps
  std::map<const Material*, int> materialOrder;
  std::map<const Texture*, gldetail::GpuTexture> textures;
  std::map<const UiImage*, gldetail::GpuTexture> uiTextures;
  std::shared_ptr<Material> defaultWorld, defaultSprite, defaultParticle, defaultBlit;
  std::shared_ptr<const Texture> white, spot;

  GLuint instanceVbo = 0;
  size_t instanceCapacity = 0;  // bytes
  GLuint transparentVbo = 0;    // instances of transparent meshes, in back-to-front order
  size_t transparentCapacity = 0;
  GLuint dynVao = 0, dynVbo = 0;
  size_t dynCapacity = 0;
  GLuint uiVao = 0, uiVbo = 0;
  size_t uiCapacity = 0;
  GLuint emptyVao = 0;
  uint64_t frame = 0;

  // Reused every frame (capacity kept, no allocation in steady play).
  std::vector<gldetail::MeshItem> items;
  std::vector<gldetail::SortKey> keys;
  std::vector<gldetail::MeshRun> runs;
  std::vector<float> instanceData;
  std::vector<gldetail::TransparentItem> transparent;
  std::vector<gldetail::DynVertex> dynVertices;
  std::vector<gldetail::UiVertex> uiVertices;
  std::vector<gldetail::Batch> batches;
  std::vector<uint8_t> readback;

  // GlResources.cpp
  GLuint Compile(GLenum stage, const std::string& src, const char* name, std::string& log);
  bool BuildProgram(shaders::Program p, std::string& log);
  std::string BuildPrograms();
  // The program, built at its first use: most frames need few of them, and
  // each costs its compile at start-up. A failure is reported once.
  gldetail::GpuProgram& ProgramFor(shaders::Program p);
  void MakeTarget(RenderTarget& t, int w, int h, bool depth);
  // Makes or remakes the target's GL objects when its size changed.
  RenderTarget& Prepare(gldetail::Offscreen& o, int w, int h);
  void ForgetTargets();
  // The mesh on the GPU. With steps (quarter octaves: the instance's scale on
  // each axis, and the largest face side wanted, each 1..255) its faces that
  // are larger at that scale are cut into smaller ones.
  gldetail::GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh, const glm::ivec4& steps = glm::ivec4(0));
  GLuint TextureFor(const Texture* t);
  GLuint UiTextureFor(const UiImage* img, bool& alphaOnly);
  void StreamBuffer(GLuint vbo, size_t& capacity, const void* data, size_t bytes);
  void ApplyMaterial(const gldetail::GpuProgram& p, const Material& m, const Renderer& r, GLuint source);
  void MakeBuffers();
  void SetBlend(BlendMode b);
  // Binds the mesh's VAO with its instance attributes at instance `first` of `vbo`.
  void PointInstances(const gldetail::GpuMesh& mesh, GLuint vbo, uint32_t first);
  // Black colour and far depth over all of `t`: the frame's first picture
  // when no camera's own clear covers it.
  void ClearFrame(const RenderTarget& t);
  // All of `t`, without depth test, culling or scissor: image passes and the interface.
  void BeginFlatPass(const RenderTarget& t);
};

}  // namespace engine
