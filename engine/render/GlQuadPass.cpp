// What is drawn as quads: the transparent pass of a camera (sprites,
// particles, trails, and transparent mesh slots between them), back to front
// within sorting layer and order, without depth writes; and the interface.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRendererImpl.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

using namespace gldetail;
using shaders::Program;

// Gathers everything transparent into one list, sorts it, turns it into quads, mesh instances and
// batches, uploads both buffers once, then draws the batches in order. It must follow `DrawMeshes`
// for the same camera, which fills `m.items`. The fourth field of an entry is its kind: 0 sprite,
// 1 particles, 2 trail, 3 mesh slot. It also tells what type the untyped object pointer has.
void GlRenderer::DrawTransparent(Camera& camera, const CameraPass& pass) {
  Impl& m = *impl_;
  gl::Api& gl = m.gl;
  m.transparent.clear();
  const glm::mat4& view = pass.view;
  const glm::vec3& eye = pass.eye;
  auto depthOf = [&](const glm::vec3& p) { return -(view * glm::vec4(p, 1)).z; };
  for (SpriteRenderer* s : sprites_)
    if (camera.cullingMask & (1 << (s->entity().layer & 31)))
      m.transparent.push_back({0, s->sortingOrder, depthOf(s->transform().position()), 0, s});
  // An emitter sorts as a whole, by the depth of its first particle; an empty one is left out, so
  // particle 0 exists.
  for (ParticleEmitter* p : particles_)
    if (p->particleCount() > 0 && (camera.cullingMask & (1 << (p->entity().layer & 31))))
      m.transparent.push_back({0, p->sortingOrder, depthOf(p->GetParticle(0).position), 1, p});
  for (TrailRenderer* t : trails_)
    if (t->pointCount() > 0 && (camera.cullingMask & (1 << (t->entity().layer & 31))))
      m.transparent.push_back({t->sortingLayer, t->sortingOrder, depthOf(t->transform().position()), 2, t});
  // Visibility and layer mask were already checked when `DrawMeshes` made the items. Meshes sort
  // as layer 0, order 0.
  for (const MeshItem& it : m.items)
    if (it.material->blend != BlendMode::Opaque) m.transparent.push_back({0, 0, it.depth, 3, &it});
  if (m.transparent.empty()) return;
  std::sort(m.transparent.begin(), m.transparent.end(), [](const TransparentItem& a, const TransparentItem& b) {
    // Layer outranks order, and order outranks distance: within one layer, a sprite of order 1 at
    // distance 50 still draws over one of order 0 at distance 2.
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.distance > b.distance;
  });
  // The first two columns of the camera's world matrix are its right and up axes, which billboards
  // and particles are spread along.
  const glm::mat4 camWorld = glm::inverse(view);
  const glm::vec3 camRight = glm::vec3(camWorld[0]);
  const glm::vec3 camUp = glm::vec3(camWorld[1]);
  m.dynVertices.clear();
  m.batches.clear();
  // The array is shared with the opaque pass, which has uploaded its contents by now.
  m.instanceData.clear();
  // `r` and `u` are half extents from the centre `c`. The four corners become two triangles, six
  // vertices in all.
  auto quad = [&](glm::vec3 c, glm::vec3 r, glm::vec3 u, glm::vec4 col) {
    DynVertex v[4] = {{c - r - u, {0, 0}, col}, {c + r - u, {1, 0}, col}, {c + r + u, {1, 1}, col}, {c - r + u, {0, 1}, col}};
    for (int k : {0, 1, 2, 0, 2, 3}) m.dynVertices.push_back(v[k]);
  };
  // Compares with the last batch only. Joining an earlier one would draw the quad before things
  // that lie behind it.
  auto batchFor = [&](const Material* mat, const Texture* tex) {
    const Batch* last = m.batches.empty() ? nullptr : &m.batches.back();
    if (!last || last->mesh || last->material != mat || last->texture != tex)
      m.batches.push_back({mat, tex, static_cast<int>(m.dynVertices.size()), 0});
  };
  for (const TransparentItem& item : m.transparent) {
    if (item.kind == 3) {
      // Meshes: consecutive ones of one run share an instanced draw.
      const auto* it = static_cast<const MeshItem*>(item.object);
      const Batch* last = m.batches.empty() ? nullptr : &m.batches.back();
      // For a mesh batch, `first` and `count` are in instances; for a quad batch they are in
      // vertices.
      const int instance = static_cast<int>(m.instanceData.size()) / kInstanceFloats;
      if (last && last->mesh && last->material == it->material && last->mesh->mesh == it->mesh &&
          last->mesh->slotIndex == it->slotIndex && last->mesh->program == it->program)
        ++m.batches.back().count;
      else
        m.batches.push_back({it->material, nullptr, instance, 1, it});
      m.instanceData.resize(m.instanceData.size() + kInstanceFloats);
      WriteInstance(&m.instanceData[static_cast<size_t>(instance) * kInstanceFloats], *it);
      // Skips the count update at the end of the loop, which is in vertices and would spoil a mesh
      // batch.
      continue;
    }
    if (item.kind == 0) {
      auto* s = static_cast<const SpriteRenderer*>(item.object);
      const Material* mat = s->material ? s->material.get() : m.defaultSprite.get();
      // The sprite's own texture wins over the one in its material.
      const Texture* tex = s->texture ? s->texture.get() : mat->GetTexture("_MainTex");
      batchFor(mat, tex);
      const Transform& t = s->transform();
      glm::vec3 sc = t.lossyScale();
      glm::vec3 r, u;
      if (s->billboard) {
        // Half of the scaled size: width 2 at scale 3 gives 3 to each side, 6 across.
        r = camRight * (s->size.x * sc.x * 0.5f);
        u = camUp * (s->size.y * sc.y * 0.5f);
      } else {
        r = t.right() * (s->size.x * sc.x * 0.5f);
        u = t.up() * (s->size.y * sc.y * 0.5f);
      }
      quad(t.position(), r, u, s->color);
    } else if (item.kind == 1) {
      auto* p = static_cast<const ParticleEmitter*>(item.object);
      const Material* mat = p->material ? p->material.get() : m.defaultParticle.get();
      const Texture* tex = p->texture ? p->texture.get() : mat->GetTexture("_MainTex");
      batchFor(mat, tex);
      // Particles are drawn in the emitter's own order, not sorted among themselves.
      for (int i = 0; i < p->particleCount(); ++i) {
        const ParticleEmitter::Particle& q = p->GetParticle(i);
        // The share of life spent drives both size and colour. From size 2 to 0, at age 1 of 4,
        // the share is 0.25, the size 1.5 and the half extent 0.75.
        float f = std::clamp(q.age / q.lifetime, 0.0f, 1.0f);
        float size = (p->startSize + (p->endSize - p->startSize) * f) * 0.5f;
        quad(q.position, camRight * size, camUp * size, p->startColor + (p->endColor - p->startColor) * f);
      }
    } else {
      auto* t = static_cast<const TrailRenderer*>(item.object);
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
      // The live head counts as point `n`, so `n` stored points give up to `n` segments.
      for (int i = 1; i <= n; ++i) {
        glm::vec3 pos;
        float age;
        pointAt(i, pos, age);
        glm::vec3 dir = pos - prevPos;
        // A step shorter than 0.0001 is skipped without moving `prevPos`, so tiny steps add up
        // until one is long enough to draw.
        if (glm::dot(dir, dir) < 1e-8f) continue;
        // Perpendicular to both the segment and the line to the eye, so the ribbon turns its flat
        // side to the camera. A segment pointing straight at the eye has no such direction and is
        // skipped before the normalize.
        glm::vec3 side = glm::cross(dir, eye - pos);
        if (glm::dot(side, side) < 1e-10f) continue;
        side = glm::normalize(side);
        // Head to tail by age; a trail that never fades (a standing smoke
        // column) goes from head to tail along its points instead.
        const bool everlasting = !std::isfinite(t->time);
        // Gives 0 at the head and up to 1 at the tail. Dividing by an endless time would give 0
        // everywhere, so the index is used there: with 4 points, the oldest gets 1, the next 0.75,
        // and the head 0.
        auto share = [&](float a, int index) {
          return everlasting ? 1.0f - static_cast<float>(index) / static_cast<float>(n) : std::clamp(a / t->time, 0.0f, 1.0f);
        };
        auto width = [&](float f) { return (t->startWidth + (t->endWidth - t->startWidth) * f) * 0.5f; };
        auto color = [&](float f) { return t->startColor + (t->endColor - t->startColor) * f; };
        const float f0 = share(prevAge, i - 1), f1 = share(age, i);
        glm::vec3 s0 = side * width(f0), s1 = side * width(f1);
        glm::vec4 c0 = color(f0), c1 = color(f1);
        // The texture spans each segment anew, from 0 at the older end to 1 at the newer, with the
        // second coordinate running across the width.
        DynVertex v[4] = {{prevPos - s0, {0, 0}, c0}, {prevPos + s0, {0, 1}, c0}, {pos + s1, {1, 1}, c1}, {pos - s1, {1, 0}, c1}};
        for (int k : {0, 1, 2, 0, 2, 3}) m.dynVertices.push_back(v[k]);
        prevPos = pos;
        prevAge = age;
      }
    }
    // Counted from the batch's start, so it also covers earlier items that share the batch.
    m.batches.back().count = static_cast<int>(m.dynVertices.size()) - m.batches.back().first;
  }
  if (!m.dynVertices.empty())
    m.StreamBuffer(m.dynVbo, m.dynCapacity, m.dynVertices.data(), m.dynVertices.size() * sizeof(DynVertex));
  if (!m.instanceData.empty())
    m.StreamBuffer(m.transparentVbo, m.transparentCapacity, m.instanceData.data(),
                   m.instanceData.size() * sizeof(float));
  for (const Batch& b : m.batches) {
    // Happens when a trail opened a batch but all its segments were too short or pointed at the
    // eye.
    if (b.count == 0) continue;
    if (b.mesh) {
      m.SetBlend(b.material->blend);
      gl.Enable(GL_CULL_FACE);
      const GpuProgram& gp = pass.Use(m, settings, b.mesh->program);
      m.ApplyMaterial(gp, *b.material, *this, 0);
      const MeshSlot& slot = b.mesh->mesh->slots[static_cast<size_t>(b.mesh->slotIndex)];
      m.PointInstances(*b.mesh->mesh, m.transparentVbo, static_cast<uint32_t>(b.first));
      gl.DrawArraysInstanced(GL_TRIANGLES, slot.first, slot.count, b.count);
      stats_.triangles += slot.count / 3 * b.count;
    } else {
      // An opaque material on a sprite, emitter or trail is blended by alpha here instead.
      m.SetBlend(b.material->blend == BlendMode::Opaque ? BlendMode::Alpha : b.material->blend);
      // Ribbons and unturned sprites can show either side to the camera, so culling would make
      // some vanish. Mesh batches turn it back on.
      gl.Disable(GL_CULL_FACE);
      const GpuProgram& gp = pass.Use(m, settings, Program::Sprite);
      // `Batch::texture` is untyped: this pass stores a `Texture` in it, `DrawUi` a `UiImage`, and
      // each casts back to its own.
      m.ApplyMaterial(gp, *b.material, *this, m.TextureFor(static_cast<const Texture*>(b.texture)));
      gl.BindVertexArray(m.dynVao);
      gl.DrawArrays(GL_TRIANGLES, b.first, b.count);
    }
    ++stats_.drawCalls;
  }
  // Puts back the state that the next pass starts from.
  m.SetBlend(BlendMode::Opaque);
  gl.Enable(GL_CULL_FACE);
}

// Draws the interface in list order, so later quads cover earlier ones, with neighbours joined
// into batches by image. Stale textures are dropped before the early return, so frames with an
// empty list clean up too.
void GlRenderer::DrawUi(const UiDrawList& list, RenderTarget& target) {
  Impl& m = *impl_;
  gl::Api& gl = m.gl;
  // Forget textures of images that went away a while ago.
  for (auto it = m.uiTextures.begin(); it != m.uiTextures.end();) {
    // 600 frames are about ten seconds at 60 frames per second.
    if (m.frame - it->second.lastUsed > 600) {
      gl.DeleteTextures(1, &it->second.id);
      it = m.uiTextures.erase(it);
    } else {
      ++it;
    }
  }
  if (list.quads().empty()) return;
  // With no camera drawn this frame, the interface is the first to touch the target and has to
  // clear it.
  if (!m.frameCleared) m.ClearFrame(target);
  m.frameCleared = true;
  m.uiVertices.clear();
  m.batches.clear();
  const float tw = static_cast<float>(target.width), th = static_cast<float>(target.height);
  for (const UiQuad& q : list.quads()) {
    // Visible part: the quad within its clip and the screen.
    const float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.x + q.rect.z, y1 = q.rect.y + q.rect.w;
    // The overlap is empty when the greatest left edge reaches the smallest right edge. A quad
    // from 90 to 130 with a clip from 0 to 100 leaves 90 to 100, so it stays. The quad is not
    // trimmed here: its vertices keep the full rectangle and carry the clip along.
    if (std::max({x0, q.clip.x, 0.0f}) >= std::min({x1, q.clip.x + q.clip.z, tw}) ||
        std::max({y0, q.clip.y, 0.0f}) >= std::min({y1, q.clip.y + q.clip.w, th}) || q.color.a <= 0)
      continue;
    bool alphaOnly = false;
    const bool textured = q.image != nullptr;
    // Solid quads join any batch; an image starts a new one unless it is the batch's.
    if (m.batches.empty() || (textured && m.batches.back().texture && m.batches.back().texture != q.image))
      m.batches.push_back({nullptr, nullptr, static_cast<int>(m.uiVertices.size()), 0});
    // A batch begun by solid quads takes on the first image that joins it. Panel, icon A, panel,
    // icon A, icon B make two batches, of 24 and 6 vertices.
    if (textured) {
      m.batches.back().texture = q.image;
      alphaOnly = q.image->channels == 1;
    }
    // The mode travels with each vertex, 0 for solid, 1 for an image and 2 for a single-channel
    // image, which lets different kinds share one draw.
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
  m.BeginFlatPass(target);
  gl.Enable(GL_BLEND);
  gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const GpuProgram& gp = m.ProgramFor(Program::Ui);
  gl.UseProgram(gp.id);
  // Vertex positions are in target pixels, so the program is given the target's size.
  gl.Uniform2f(gp.screen, tw, th);
  gl.Uniform1i(gp.texture, 0);
  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindVertexArray(m.uiVao);
  for (const Batch& b : m.batches) {
    // Filled in by the call below but not needed here, as the vertices already carry their mode.
    bool alphaOnly = false;
    const auto* image = static_cast<const UiImage*>(b.texture);
    gl.BindTexture(GL_TEXTURE_2D, image ? m.UiTextureFor(image, alphaOnly) : m.TextureFor(nullptr));
    gl.DrawArrays(GL_TRIANGLES, b.first, b.count);
    ++stats_.drawCalls;
  }
  gl.Disable(GL_BLEND);
}

}  // namespace engine
