// One camera's scene: its clears, the frame's lights, and the meshes. Visible
// mesh slots are gathered into instanced runs (program, material, mesh, slot);
// opaque runs draw front to back, so the depth test rejects hidden pixels
// before they are shaded, and transparent slots wait for the back-to-front
// pass (GlQuadPass.cpp).
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/Entity.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRendererImpl.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

using namespace gldetail;
using shaders::Program;

// Binds the program for `p` and uploads this camera's uniforms if the program has not had them
// yet. GL keeps uniform values per program, so the stamp alone tells whether they are current:
// `DrawCamera` raises `m.cameraStamp`, and each program catches up on its first use afterwards.
// `UseProgram` has to come before the uploads, since they go to the bound program.
const GpuProgram& GlRenderer::CameraPass::Use(Impl& m, const RenderSettings& s, Program p) const {
  GpuProgram& gp = m.ProgramFor(p);
  gl::Api& gl = m.gl;
  gl.UseProgram(gp.id);
  if (gp.cameraStamp == m.cameraStamp) return gp;
  gp.cameraStamp = m.cameraStamp;
  gl.UniformMatrix4fv(gp.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  gl.Uniform3f(gp.cameraPos, eye.x, eye.y, eye.z);
  gl.Uniform3f(gp.lightDir, lightDir.x, lightDir.y, lightDir.z);
  gl.Uniform3f(gp.lightColor, lightColor.x, lightColor.y, lightColor.z);
  gl.Uniform3f(gp.ambient, s.ambient.r, s.ambient.g, s.ambient.b);
  gl.Uniform4f(gp.fogColor, s.fogColor.r, s.fogColor.g, s.fogColor.b, 1);
  gl.Uniform2f(gp.fogParams, fogParams.x, fogParams.y);
  gl.Uniform3f(gp.imageTint, imageTint.r, imageTint.g, imageTint.b);
  // A negative location means this program has no point light uniforms, so the two arrays are not
  // sent.
  if (gp.pointCount >= 0) {
    gl.Uniform1i(gp.pointCount, pointCount);
    gl.Uniform4fv(gp.pointPos, kMaxPointLights, pointPos);
    gl.Uniform4fv(gp.pointColor, kMaxPointLights, pointColor);
  }
  return gp;
}

void GlRenderer::DrawCamera(Camera& camera, const Frustum& cull, RenderTarget& requested, const glm::vec3& imageTint) {
  Impl& m = *impl_;
  RenderTarget& target = Drawn(requested);
  gl::Api& gl = m.gl;
  // Makes the uniforms held by every program stale, so `Use` uploads this camera's values again.
  ++m.cameraStamp;
  gl.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  const float tw = static_cast<float>(target.width), th = static_cast<float>(target.height);
  // `rect` holds x, y, width and height as shares of the target: (0.5, 0, 0.5, 1) on 1280 x 720
  // gives x 640, y 0, width 640, height 720. Width and height stay at least one pixel.
  const int vx = static_cast<int>(std::lround(camera.rect.x * tw));
  const int vy = static_cast<int>(std::lround(camera.rect.y * th));
  const int vw = std::max(1, static_cast<int>(std::lround(camera.rect.z * tw)));
  const int vh = std::max(1, static_cast<int>(std::lround(camera.rect.w * th)));
  // The first picture of the frame starts from black, unless this camera's
  // own clear covers all of it anyway.
  const bool coversAll = vx <= 0 && vy <= 0 && vx + vw >= target.width && vy + vh >= target.height;
  if (!m.frameCleared && !(coversAll && camera.clearFlags == Camera::ClearFlags::SolidColor)) m.ClearFrame(target);
  m.frameCleared = true;
  gl.Viewport(vx, vy, vw, vh);
  // A depth clear obeys the depth mask, so writes must be on before the clears below.
  gl.DepthMask(GL_TRUE);
  if (camera.clearFlags != Camera::ClearFlags::Nothing) {
    // `glClear` ignores the viewport; only the scissor keeps it from wiping the pictures of other
    // cameras on this target.
    gl.Enable(GL_SCISSOR_TEST);
    gl.Scissor(vx, vy, vw, vh);
    if (camera.clearFlags == Camera::ClearFlags::SolidColor) {
      // A clear runs no shader, so the tint that the programs get as a uniform is multiplied in
      // here.
      const glm::vec3 c = glm::clamp(glm::vec3(camera.backgroundColor), 0.0f, 1.0f) * imageTint;
      gl.ClearColor(c.r, c.g, c.b, 1);
      gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
      // The colour stays, so this camera draws over the picture already there, with fresh depth.
      gl.Clear(GL_DEPTH_BUFFER_BIT);
    }
    gl.Disable(GL_SCISSOR_TEST);
  }
  gl.Enable(GL_DEPTH_TEST);
  gl.DepthFunc(GL_LEQUAL);
  gl.Enable(GL_CULL_FACE);
  gl.CullFace(GL_BACK);
  // Our view flips z, which turns the meshes' outward winding clockwise on screen.
  gl.FrontFace(GL_CW);

  CameraPass pass;
  pass.imageTint = imageTint;
  pass.view = camera.worldToCameraMatrix();
  pass.viewProj = camera.projectionMatrix() * pass.view;
  pass.eye = camera.transform().position();
  if (settings.fog) {
    // The two parameters form a line, x * distance + y, that falls from 1 at `fogStart` to 0 at
    // `fogEnd`. Start 20 and end 100 give a range of 80 and (-0.0125, 1.25). The lower limit
    // avoids a division by zero when start and end meet.
    const float range = std::max(settings.fogEnd - settings.fogStart, 0.001f);
    pass.fogParams = {-1.0f / range, settings.fogEnd / range};
  }
  // Lights of this frame: a directional Light overrides the scene's sun; the
  // point lights nearest the eye, at most kMaxPointLights.
  pass.lightDir = settings.lightDirection;
  pass.lightColor = glm::vec3(settings.lightColor);
  float pointDist[kMaxPointLights] = {};
  bool haveSun = false;
  for (Light* l : lights_) {
    if (l->type == Light::Type::Directional) {
      // Only the first directional light in the list counts; later ones are ignored.
      if (haveSun) continue;
      haveSun = true;
      pass.lightDir = l->transform().forward();
      pass.lightColor = glm::vec3(l->color) * l->intensity;
      continue;
    }
    const glm::vec3 c = glm::vec3(l->color) * l->intensity;
    // The comparisons are negated so that a NaN colour or range is dropped too.
    if (!(c.r > 0 || c.g > 0 || c.b > 0) || !(l->range > 0)) continue;  // lights nothing
    const glm::vec3 p = l->transform().position();
    const float d = glm::distance(p, pass.eye);
    int slot = pass.pointCount;
    if (pass.pointCount == kMaxPointLights) {  // keep the nearest ones
      slot = -1;
      // Finds the farthest kept light that is farther than the new one. With kept distances 3, 9
      // and 5, a light at 4 replaces the 9, while one at 10 finds no slot and is skipped.
      for (int i = 0; i < kMaxPointLights; ++i)
        if (pointDist[i] > d && (slot < 0 || pointDist[i] > pointDist[slot])) slot = i;
      if (slot < 0) continue;
    } else {
      ++pass.pointCount;
    }
    pointDist[slot] = d;
    float* pp = &pass.pointPos[slot * 4];
    float* pc = &pass.pointColor[slot * 4];
    // The fourth component carries the range, which `PointLit` reads back.
    pp[0] = p.x, pp[1] = p.y, pp[2] = p.z, pp[3] = l->range;
    pc[0] = c.x, pc[1] = c.y, pc[2] = c.z, pc[3] = 1;
  }
  // A zero direction is left as it is, because normalizing it would give NaN.
  if (glm::dot(pass.lightDir, pass.lightDir) > 0) pass.lightDir = glm::normalize(pass.lightDir);

  // Opaque meshes go first, so their depth can hide transparent things behind them. This call also
  // fills `m.items`, which `DrawTransparent` reads.
  DrawMeshes(camera, cull, pass);
  DrawTransparent(camera, pass);
}

namespace {

// Within reach of one of the pass's point lights: lit per pixel.
bool PointLit(const float* pointPos, int count, const glm::vec3& center, float radius) {
  for (int i = 0; i < count; ++i) {
    const glm::vec3 p(pointPos[i * 4], pointPos[i * 4 + 1], pointPos[i * 4 + 2]);
    // The two spheres overlap when their centres are closer than range plus radius. Both sides are
    // squared to spare the root: range 5 and radius 2 at distance 6 compare 36 with 49, so the
    // mesh is lit.
    const float reach = pointPos[i * 4 + 3] + radius;
    const glm::vec3 d = p - center;
    if (glm::dot(d, d) < reach * reach) return true;
  }
  return false;
}

}  // namespace

// Collects an item per visible mesh slot, and a sort key for the opaque ones alone. The keys are
// sorted into runs, written to one instance buffer and drawn run by run. `m.items` must stay
// untouched afterwards until `DrawTransparent` is done, since that pass keeps pointers into it.
void GlRenderer::DrawMeshes(Camera& camera, const Frustum& cull, const CameraPass& pass) {
  Impl& m = *impl_;
  gl::Api& gl = m.gl;
  m.items.clear();
  m.keys.clear();
  // The largest face side the fog allows, in quarter octaves (0: no fog, no cuts).
  int spanStep = 0;
  if (settings.fog) {
    // Rounding down to a quarter octave lets similar fog ranges share a step. A wanted size of 10
    // gives floor(13.29) = 13, hence a span of 2^3.25, about 9.5. The lower clamp keeps 0 free to
    // mean no fog.
    const float wanted = std::max(settings.fogEnd - settings.fogStart, 4.0f) * kFogCellShare;
    spanStep = std::clamp(static_cast<int>(std::floor(std::log2(wanted) * 4)), 1, 255);
  }
  const float span = std::exp2(static_cast<float>(spanStep) * 0.25f);
  for (MeshRenderer* r : meshes_) {
    if (!r->mesh || r->mesh->vertices.empty()) continue;
    // The mask keeps the shift within 0 to 31, so layer 33 tests bit 1.
    if (!(camera.cullingMask & (1 << (r->entity().layer & 31)))) continue;
    glm::vec3 center;
    float radius = 0;
    WorldBounds(*r, center, radius);
    if (!cull.Contains(center, radius)) {
      ++stats_.culled;
      continue;
    }
    ++stats_.instances;
    const glm::mat4& model = r->transform().localToWorldMatrix();
    // Normals go through the inverse transpose; a flat (zero-scale) mesh keeps its own.
    const glm::mat3 upper(model);
    const glm::mat3 normal = std::abs(glm::determinant(upper)) > 1e-12f ? glm::inverseTranspose(upper) : glm::mat3(1);
    // The view looks down negative z, so the sign is turned to make depth grow away from the
    // camera.
    const float centerDepth = -(pass.view * glm::vec4(center, 1)).z;
    const bool pointLit = PointLit(pass.pointPos, pass.pointCount, center, radius);
    const GpuMesh* gm = m.Upload(r->mesh.ptr);
    // Large faces (a ground) are drawn from a copy cut into smaller ones.
    const glm::vec3 scale = glm::abs(r->transform().lossyScale());
    // The uncut mesh is uploaded first because its `maxEdge`, scaled to world size, decides
    // whether a cut copy is needed.
    if (spanStep > 0 && glm::length(scale * gm->maxEdge) > span) {
      glm::ivec4 steps(0, 0, 0, spanStep);
      for (int k = 0; k < 3; ++k)
        steps[k] = std::clamp(static_cast<int>(std::lround(std::log2(std::max(scale[k], 1.0f)) * 4)), 1, 255);
      gm = m.Upload(r->mesh.ptr, steps);
    }
    for (size_t s = 0; s < gm->slots.size(); ++s) {
      // `s` is the index within the mesh's slot list, while `.slot` selects the renderer's
      // material; the two need not be equal.
      const MaterialRef& ref = r->MaterialFor(gm->slots[s].slot);
      const Material* mat = ref ? ref.get() : m.defaultWorld.get();
      const Program program = mat->shader == ShaderKind::Unlit ? Program::Unlit
                              : pointLit                       ? Program::WorldPointLit
                                                               : Program::World;
      const bool opaque = mat->blend == BlendMode::Opaque;
      // Opaque slots sort by the far side of their bounds, so big things come late: a ground with
      // centre depth 20 and radius 50 sorts at 70, after a crate at 30 with radius 1, which sorts
      // at 31. Transparent slots sort by their centre.
      m.items.push_back({mat, gm, static_cast<int>(s), program, opaque ? centerDepth + radius : centerDepth, model,
                         normal, r->color});
      if (!opaque) continue;  // the back-to-front pass takes it
      // A material seen for the first time gets the map's current size as its number, so the first
      // gets 0 and the next 1. Known materials keep theirs.
      const uint64_t materialOrder =
          static_cast<uint64_t>(m.materialOrder.try_emplace(mat, static_cast<int>(m.materialOrder.size())).first->second);
      // From the top: program, 20 bits of material, 24 bits of mesh, 14 bits of slot. Equal keys
      // then mean slots that can share one instanced draw. The slot index is not masked and must
      // stay below 16384.
      const uint64_t run = static_cast<uint64_t>(program) << 58 | (materialOrder & 0xFFFFF) << 38 |
                           (static_cast<uint64_t>(gm->order) & 0xFFFFFF) << 14 | static_cast<uint64_t>(s);
      // The key holds an index, not a pointer, because `m.items` may move while it grows.
      m.keys.push_back({run, m.items.back().depth, static_cast<uint32_t>(m.items.size() - 1)});
    }
  }
  if (m.keys.empty()) return;
  // Groups equal runs, nearest first within each, so a run's first key also gives its nearest
  // depth.
  std::sort(m.keys.begin(), m.keys.end(), [](const SortKey& a, const SortKey& b) {
    return a.run != b.run ? a.run < b.run : a.depth < b.depth;
  });
  m.instanceData.resize(m.keys.size() * kInstanceFloats);
  m.runs.clear();
  for (size_t i = 0; i < m.keys.size(); ++i) {
    // Instances are written in key order, so `run.first` is valid both in `m.keys` and in the
    // instance buffer.
    WriteInstance(&m.instanceData[i * kInstanceFloats], m.items[m.keys[i].item]);
    if (i == 0 || m.keys[i].run != m.keys[i - 1].run)
      m.runs.push_back({static_cast<uint32_t>(i), 0, m.keys[i].depth});
    ++m.runs.back().count;
  }
  // Orders whole runs front to back. The instance data need not move, as each run carries its own
  // start.
  std::sort(m.runs.begin(), m.runs.end(), [](const MeshRun& a, const MeshRun& b) { return a.depth < b.depth; });
  m.StreamBuffer(m.instanceVbo, m.instanceCapacity, m.instanceData.data(), m.instanceData.size() * sizeof(float));
  m.SetBlend(BlendMode::Opaque);
  const Material* currentMat = nullptr;
  Program currentProgram = Program::Count;
  const GpuProgram* gp = nullptr;
  for (const MeshRun& run : m.runs) {
    const MeshItem& it = m.items[m.keys[run.first].item];
    // Neighbouring runs may differ only in mesh or slot; then the bound program and material are
    // kept.
    if (it.program != currentProgram || it.material != currentMat) {
      currentProgram = it.program;
      currentMat = it.material;
      gp = &pass.Use(m, settings, currentProgram);
      m.ApplyMaterial(*gp, *currentMat, *this, 0);
    }
    const MeshSlot& slot = it.mesh->slots[static_cast<size_t>(it.slotIndex)];
    // The instance attributes are pointed at the run's first instance, since GL 3.3 and ES 3.0
    // have no draw call that takes a base instance.
    m.PointInstances(*it.mesh, m.instanceVbo, run.first);
    gl.DrawArraysInstanced(GL_TRIANGLES, slot.first, slot.count, static_cast<GLsizei>(run.count));
    ++stats_.drawCalls;
    stats_.triangles += slot.count / 3 * static_cast<int>(run.count);
  }
}

}  // namespace engine
