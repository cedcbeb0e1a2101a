/*
 * Runs the frame that all renderers share: OnRender sorts the cameras, calls their hooks and
 * leaves the drawing itself to virtual methods. Image passes alternate between two targets, the
 * one written becoming the source of the next. Hooks may destroy cameras, so the frame holds
 * handles and tests them again after hooks have run. Listeners are likewise only marked during a
 * walk and erased after it. Settings of a scene being loaded wait in staged_ until the old scene
 * unloads.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/HookGuard.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

void Renderer::SetGlobalFloat(const std::string& name, float value) {
  // Curvature lives in the settings, so a scene file and this call change the same value, the one
  // FindGlobalFloat returns.
  if (name == "_Curvature") {
    settings.curvature = value;
    return;
  }
  for (auto& [n, v] : globalFloats_)
    if (n == name) {
      v = value;
      return;
    }
  globalFloats_.emplace_back(name, value);
}

const float* Renderer::FindGlobalFloat(const std::string& name) const {
  if (name == "_Curvature") return &settings.curvature;
  // The pointer leads into the vector, so adding another global may invalidate it: read it at once
  // and do not keep it.
  for (const auto& [n, v] : globalFloats_)
    if (n == name) return &v;
  return nullptr;
}

void Renderer::SetGlobalColor(const std::string& name, const glm::vec4& value) {
  for (auto& [n, v] : globalColors_)
    if (n == name) {
      v = value;
      return;
    }
  globalColors_.emplace_back(name, value);
}

const glm::vec4* Renderer::FindGlobalColor(const std::string& name) const {
  for (const auto& [n, v] : globalColors_)
    if (n == name) return &v;
  return nullptr;
}

void Renderer::Subscribe(CameraEvent event, Component* owner, std::function<void(Camera&)> callback) {
  listeners_.push_back(std::make_unique<Listener>(Listener{event, Handle<Component>(owner), std::move(callback)}));
}

void Renderer::Unsubscribe(Component* owner) {
  // Marked only: a callback may unsubscribe (itself too) while Notify walks the list.
  for (auto& l : listeners_)
    if (l->owner == owner) l->removed = true;
}

void Renderer::Notify(CameraEvent event, const Handle<Camera>& camera) {
  // Listeners sit behind pointers, so one subscribing during a call moves no
  // callback that is running, and none is copied.
  for (size_t i = 0; i < listeners_.size() && camera; ++i) {
    // The size is read again each round, so a listener added by a callback is reached in this same
    // walk. The walk ends early if the camera is destroyed.
    Listener& l = *listeners_[i];
    if (l.event != event || l.removed || !l.owner) continue;
    CallGuarded(*l.owner.Get(), "a camera notification", [&] { l.callback(*camera); });
  }
  // Erasing during the walk would shift the indexes and could destroy a callback while it runs.
  std::erase_if(listeners_, [](const std::unique_ptr<Listener>& l) { return l->removed || !l->owner; });
}

void Renderer::OnSceneUnloading(Engine&) {
  settings = hasStaged_ ? staged_ : RenderSettings{};
  // Staged settings serve once; otherwise a later scene without the section would get these
  // instead of the defaults.
  hasStaged_ = false;
}

// The planes face inwards with unit normals, so each dot product plus w is a signed distance. With
// radius 2, a centre 1.5 outside a plane is kept and one 3 outside is culled. A sphere near a
// corner may pass although it is outside, which costs a draw but loses nothing visible.
bool Renderer::Frustum::Contains(const glm::vec3& c, float radius) const {
  for (const glm::vec4& p : planes)
    if (glm::dot(glm::vec3(p), c) + p.w < -radius) return false;
  return true;
}

Renderer::Frustum Renderer::FrustumOf(const glm::mat4& m) {
  Frustum f;
  // GLM stores columns, so after the transpose t[i] is row i. The clip test x >= -w then becomes
  // row 3 plus row 0, and x <= w row 3 minus row 0.
  glm::mat4 t = glm::transpose(m);
  f.planes[0] = t[3] + t[0];
  f.planes[1] = t[3] - t[0];
  f.planes[2] = t[3] + t[1];
  f.planes[3] = t[3] - t[1];
  f.planes[4] = t[3] + t[2];
  f.planes[5] = t[3] - t[2];
  // Contains compares against a radius in world units, which holds only for normals of length 1.
  for (glm::vec4& p : f.planes) p /= glm::length(glm::vec3(p));
  return f;
}

namespace {
// A hook may destroy the camera (or its entity) while we walk: re-read the
// handle before every call.
template <class Hook>
void ForCameraComponents(const Handle<Camera>& camera, Hook hook) {
  // The count is checked each round too, as a hook may add or remove components.
  for (size_t i = 0;; ++i) {
    Camera* cam = camera.Get();
    if (!cam || i >= cam->entity().components().size()) return;
    Component* c = cam->entity().components()[i].get();
    if (c->isActiveAndEnabled()) hook(*c);
  }
}
}  // namespace

void Renderer::OnRender(Engine&) {
  stats_ = {};
  BeginFrame();
  // Works on a copy because hooks may enlist or remove cameras; one added during the frame waits
  // for the next.
  frameCameras_.assign(cameras_.begin(), cameras_.end());
  // Insertion sort: stable, and unlike std::stable_sort it needs no buffer.
  for (size_t i = 1; i < frameCameras_.size(); ++i)
    for (size_t j = i; j > 0 && frameCameras_[j]->depth < frameCameras_[j - 1]->depth; --j)
      std::swap(frameCameras_[j], frameCameras_[j - 1]);
  // Index of the target holding the picture so far; the other is free to be written.
  int current = 0;
  bool drewAny = false;  // a tint over an earlier camera's picture cannot be folded into this one's
  bool folded = false;   // the camera just drawn took its tints in its colours
  // Any hook may switch off or destroy any camera, this one included.
  auto drawCamera = [&](const Handle<Camera>& camera, RenderTarget& target, bool mayFold) {
    FlushPasses();
    Notify(CameraEvent::PreCull, camera);
    ForCameraComponents(camera, [](Component& c) { CallGuarded(c, "OnPreCull", [&] { c.OnPreCull(); }); });
    if (!camera || !camera->isActiveAndEnabled()) return false;
    // Fixed before the pre-render hooks, so a camera moved by those is still culled with these
    // planes.
    Frustum cull = FrustumOf(camera->projectionMatrix() * camera->worldToCameraMatrix());
    Notify(CameraEvent::PreRender, camera);
    ForCameraComponents(camera, [](Component& c) { CallGuarded(c, "OnPreRender", [&] { c.OnPreRender(); }); });
    if (!camera || !camera->isActiveAndEnabled()) return false;
    glm::vec3 tint(1);
    folded = mayFold && !drewAny && FoldableTint(*camera, tint);
    // FoldableTint may have multiplied some colours in before it met another kind of pass, so a
    // refused fold must pass plain white.
    DrawCamera(*camera, cull, target, folded ? tint : glm::vec3(1));
    drewAny = true;
    return true;
  };
  for (const Handle<Camera>& camera : frameCameras_) {
    // Skipped when switched off or destroyed by an earlier camera's hooks.
    if (!camera || !camera->isActiveAndEnabled() || camera->overlay) continue;
    if (!drawCamera(camera, Target(current), true)) continue;
    ForCameraComponents(camera, [&](Component& c) {
      const Material* tint = nullptr;
      const Component::ImagePass pass = c.DeclareImagePass(tint);
      // A folded tint is already in the scene's colours; running its pass as well would apply it
      // twice.
      if (pass == Component::ImagePass::None || (folded && pass == Component::ImagePass::Tint)) return;
      FlushPasses();
      bool wrote = false;
      CallGuarded(c, "OnRenderImage", [&] { wrote = c.OnRenderImage(Target(current), Target(1 - current)); });
      // A hook that wrote nothing leaves the picture where it was. Two that write go from target 0
      // to 1 and back to 0.
      if (wrote) current = 1 - current;
    });
  }
  RenderTarget& final = Resolve(Target(current));
  ui_.Clear();
  if (uiPass_) uiPass_(ui_);
  DrawUi(ui_, final);
  // Overlay cameras get the cull and render hooks but no image passes, so their tints are not
  // folded either.
  for (const Handle<Camera>& camera : frameCameras_)
    if (camera && camera->isActiveAndEnabled() && camera->overlay) drawCamera(camera, final, false);
  Present(final);
}

Component::ImagePass Renderer::PassThrough(const Material* material) {
  return !material || material->shader == ShaderKind::Blit ? Component::ImagePass::Tint : Component::ImagePass::Other;
}

// Tints multiply: two of 0.5 give 0.25. A camera that declares no pass gives false, as there is
// nothing to fold.
bool Renderer::FoldableTint(const Camera& camera, glm::vec3& tint) const {
  bool any = false;
  for (const auto& c : camera.entity().components()) {
    if (!c->isActiveAndEnabled()) continue;
    const Material* m = nullptr;
    const Component::ImagePass pass = c->DeclareImagePass(m);
    // One pass of another kind rules out folding, because it needs the finished picture at its
    // turn in the chain.
    if (pass == Component::ImagePass::Other) return false;
    if (pass != Component::ImagePass::Tint) continue;
    any = true;
    // Without a material the pass is a plain copy: it counts as foldable but leaves the colour
    // alone.
    if (!m) continue;
    // As the blit shader takes it: the material's own, else the global one, else white.
    const glm::vec4* color = m->FindColor("_Color");
    if (!color) color = FindGlobalColor("_Color");
    if (color) tint *= glm::vec3(*color);
  }
  return any;
}

bool Renderer::WorldBounds(const MeshRenderer& r, glm::vec3& center, float& radius) {
  if (!r.mesh) return false;
  const Transform& t = r.transform();
  const glm::vec3 s = t.lossyScale();
  // The largest axis keeps the sphere around an unevenly scaled mesh: a scale of (1, 3, -4)
  // multiplies the radius by 4, mirrored axes counting by their size.
  const float scale = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
  center = glm::vec3(t.localToWorldMatrix() * glm::vec4(r.boundsCenter(), 1));
  radius = r.boundsRadius() * scale;
  return true;
}

}  // namespace engine
