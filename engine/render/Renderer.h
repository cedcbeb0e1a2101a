// What every renderer does each frame (the render step of Engine::Frame): for
// each enabled camera in depth order, the camera hooks (before culling, before
// rendering), the scene, then the image hooks of the camera's components as a
// chain of full-screen passes; then the interface pass over the result, then
// overlay cameras (3D over the interface). Where the first camera's only
// passes are tints, they are folded into the colours its scene is drawn with
// instead (same picture, no full-screen pass), and their image hooks are not
// called. The GL
// renderer draws it; the null renderer runs the same hooks without pixels, so
// headless runs behave alike. Renderer components enlist themselves here while
// they are enabled.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class Camera;
class Light;
class Material;
class MeshRenderer;
class ParticleEmitter;
class SpriteRenderer;
class TrailRenderer;

// The look of a scene: the "render" section of a scene file, changeable at run time.
struct RenderSettings {
  bool fog = true;
  glm::vec4 fogColor{0.72f, 0.82f, 0.92f, 1};
  float fogStart = 60;   // units from the camera where fog begins
  float fogEnd = 450;    // and where it hides everything
  glm::vec4 ambient{0.42f, 0.45f, 0.5f, 1};
  glm::vec3 lightDirection{-0.35f, -0.8f, 0.45f};  // the way the light travels; used without a directional Light
  glm::vec4 lightColor{1.0f, 0.95f, 0.85f, 1};
  float curvature = 0;   // the global "_Curvature"
};

struct RenderStats {
  int drawCalls = 0;
  int instances = 0;   // meshes drawn
  int culled = 0;      // meshes skipped by the frustum
  int triangles = 0;
};

enum class CameraEvent { PreCull, PreRender };

class Renderer : public Subsystem {
 public:
  static constexpr int kMaxPointLights = 8;

  Renderer();
  ~Renderer() override;

  RenderSettings settings;

  // Screen size in pixels (the window's drawable size, or the offscreen size).
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual bool hasGpu() const = 0;

  // Global material properties: used where a material does not set its own.
  void SetGlobalFloat(const std::string& name, float value);
  const float* FindGlobalFloat(const std::string& name) const;
  void SetGlobalColor(const std::string& name, const glm::vec4& value);
  const glm::vec4* FindGlobalColor(const std::string& name) const;

  // Called each frame after the scene and image effects with an emptied list;
  // the quads it adds are drawn on top, in order.
  void SetUiPass(std::function<void(UiDrawList&)> pass) { uiPass_ = std::move(pass); }

  // Copies source to destination through the material's shader ("_MainTex" is
  // the source). For image effects inside OnRenderImage.
  virtual void Blit(RenderTarget& source, RenderTarget& destination, const Material* material) = 0;
  // The pass that Blit makes through this material (null: a plain copy), for
  // DeclareImagePass: the blit shader only multiplies by "_Color", a tint.
  static Component::ImagePass PassThrough(const Material* material);
  // The last finished frame as RGB8; false when there are no pixels (null renderer).
  virtual bool ReadFrame(RgbImage& out) = 0;

  // Notifications to any component, for every camera, before it culls / renders.
  void Subscribe(CameraEvent event, Component* owner, std::function<void(Camera&)> callback);
  void Unsubscribe(Component* owner);

  const RenderStats& stats() const { return stats_; }
  // For start-up code that warms shaders up: builds the named shaders now
  // rather than at their first use, each with its variants ("world" is also
  // "world, point-lit"), skipping those built already; nothing to build
  // without a GPU. Names as shaders::IsShaderName takes them.
  virtual void WarmUpShaders(const std::vector<std::string>& /*names*/) {}
  // Whether every one of them is built (always, without a GPU).
  virtual bool ShadersWarmedUp(const std::vector<std::string>& /*names*/) const { return true; }

  // Enlisting (renderer components call these from OnEnable / OnDisable).
  void Add(Camera* c) { cameras_.push_back(c); }
  void Remove(Camera* c) { Erase(cameras_, c); }
  void Add(MeshRenderer* r) { meshes_.push_back(r); }
  void Remove(MeshRenderer* r) { Erase(meshes_, r); }
  void Add(SpriteRenderer* r) { sprites_.push_back(r); }
  void Remove(SpriteRenderer* r) { Erase(sprites_, r); }
  void Add(TrailRenderer* r) { trails_.push_back(r); }
  void Remove(TrailRenderer* r) { Erase(trails_, r); }
  void Add(ParticleEmitter* r) { particles_.push_back(r); }
  void Remove(ParticleEmitter* r) { Erase(particles_, r); }
  void Add(Light* l) { lights_.push_back(l); }
  void Remove(Light* l) { Erase(lights_, l); }
  const std::vector<Camera*>& cameras() const { return cameras_; }

  // The "render" section of a scene being loaded: applied when that scene
  // replaces the current one. A scene without it gets the defaults.
  void StageSettings(const RenderSettings& s) {
    staged_ = s;
    hasStaged_ = true;
  }

  void OnRender(Engine& engine) final;
  void OnSceneStaging(Engine&) override { hasStaged_ = false; }
  void OnSceneUnloading(Engine& engine) override;

 protected:
  // The frustum a camera culls with: its planes when its pre-cull hooks ran.
  struct Frustum {
    glm::vec4 planes[6];
    bool Contains(const glm::vec3& center, float radius) const;
  };

  virtual void BeginFrame() {}
  // The two targets the cameras and image effects alternate between.
  virtual RenderTarget& Target(int index) = 0;
  // `imageTint` multiplies every colour drawn, the camera's clear included:
  // its tints folded in (white without).
  virtual void DrawCamera(Camera& camera, const Frustum& cull, RenderTarget& target, const glm::vec3& imageTint) = 0;
  // Before any hook that may change a material: a renderer that holds back an
  // image pass (to write it straight to the screen if it is the last) draws it now.
  virtual void FlushPasses() {}
  // The target the interface and overlay cameras draw into, once the cameras
  // and their image effects have finished `picture` (the GL renderer scales a
  // reduced picture up to the screen here).
  virtual RenderTarget& Resolve(RenderTarget& picture) { return picture; }
  virtual void DrawUi(const UiDrawList& list, RenderTarget& target) = 0;
  virtual void Present(RenderTarget& finalTarget) = 0;
  // Culling bounds of a renderer in the world: false when it has no mesh.
  static bool WorldBounds(const MeshRenderer& r, glm::vec3& center, float& radius);

  static Frustum FrustumOf(const glm::mat4& viewProjection);

  std::vector<Camera*> cameras_;
  std::vector<MeshRenderer*> meshes_;
  std::vector<SpriteRenderer*> sprites_;
  std::vector<TrailRenderer*> trails_;
  std::vector<ParticleEmitter*> particles_;
  std::vector<Light*> lights_;
  RenderStats stats_;

 private:
  template <class T>
  static void Erase(std::vector<T*>& v, T* item) {
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] == item) {
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  struct Listener {
    CameraEvent event;
    Handle<Component> owner;
    std::function<void(Camera&)> callback;
    bool removed = false;
  };
  void Notify(CameraEvent event, const Handle<Camera>& camera);
  // The product of the camera's tints when every image pass it declares is one; else false.
  bool FoldableTint(const Camera& camera, glm::vec3& tint) const;

  std::vector<std::pair<std::string, float>> globalFloats_;
  std::vector<std::pair<std::string, glm::vec4>> globalColors_;
  std::vector<std::unique_ptr<Listener>> listeners_;
  std::vector<Handle<Camera>> frameCameras_;  // sorted copy, capacity kept
  std::function<void(UiDrawList&)> uiPass_;
  UiDrawList ui_;
  RenderSettings staged_;
  bool hasStaged_ = false;
};

}  // namespace engine
