#include "engine/render/Shaders.h"

namespace engine::shaders {

namespace {

// Flat-shaded art: every face carries its own normal, so light worked out per
// vertex is the light of the whole face, and so is fog, for a fraction of the
// fragment cost: the fragment shader only passes the colour on. (The renderer
// cuts large faces into smaller ones, so fog by the vertex still follows the
// distance.) POINT_LIT, for meshes within a point light's reach (chosen on the
// CPU), lights and fogs per pixel instead. The normal matrix comes with each
// instance. uImageTint is the camera's tint pass folded in: the final colour,
// clamped as the picture would hold it, times the tint.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;
layout(location = 8) in vec3 aNormal0;
layout(location = 9) in vec3 aNormal1;
layout(location = 10) in vec3 aNormal2;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float _Curvature;
uniform vec4 _Color;
#ifndef POINT_LIT
uniform vec3 uImageTint;
#endif
out vec4 vColor;
#ifdef POINT_LIT
out vec3 vEye;
out vec3 vNormal;
out vec3 vWorld;
#endif
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // The world bends down with the square of the ground distance from the eye:
  // _Curvature 0.001 drops the ground 10 units at 200, a gentle horizon at
  // the game's scale.
  vec2 d = world.xz - uCameraPos.xz;
  world.y -= _Curvature * 0.25 * dot(d, d);
  vColor = aColor * aTint * _Color;
#ifdef POINT_LIT
  vNormal = normalize(mat3(aNormal0, aNormal1, aNormal2) * aNormal);
  vWorld = world.xyz;
  vEye = world.xyz - uCameraPos;
#else
#ifndef UNLIT
  vec3 n = normalize(mat3(aNormal0, aNormal1, aNormal2) * aNormal);
  vColor.rgb *= uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0);
#endif
  vColor.rgb = min(ApplyFog(vColor.rgb, world.xyz - uCameraPos), 1.0) * uImageTint;
#endif
  gl_Position = uViewProj * world;
}
)";

// Fog by the distance from the eye. uFogParams turns the distance into the
// share of the surface's own colour: (scale, offset), (0, 1) without fog.
const char* kFog = R"(
uniform vec4 uFogColor;
uniform vec2 uFogParams;
vec3 ApplyFog(vec3 rgb, vec3 eye) {
  return mix(uFogColor.rgb, rgb, clamp(length(eye) * uFogParams.x + uFogParams.y, 0.0, 1.0));
}
)";

const char* kMeshFragment = R"(
in vec4 vColor;
#ifdef POINT_LIT
in vec3 vEye;
in vec3 vNormal;
in vec3 vWorld;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uPointCount;
uniform vec4 uPointPos[8];
uniform vec4 uPointColor[8];
uniform vec3 uImageTint;
#endif
out vec4 fragColor;
void main() {
#ifdef POINT_LIT
  vec3 n = normalize(vNormal);
  vec3 light = uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0);
  for (int i = 0; i < 8; ++i) {
    if (i >= uPointCount) break;
    vec3 l = uPointPos[i].xyz - vWorld;
    float dist = length(l);
    float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
    light += uPointColor[i].rgb * att * att * max(dot(n, l / max(dist, 0.0001)), 0.0);
  }
  fragColor = vec4(min(ApplyFog(vColor.rgb * light, vEye), 1.0) * uImageTint, vColor.a);
#else
  fragColor = vColor;
#endif
}
)";

const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform float _Curvature;
uniform vec4 _Color;
uniform vec4 _MainTex_ST;
out vec2 vUv;
out vec4 vColor;
out vec3 vEye;
void main() {
  vec3 world = aPosition;
  vec2 d = world.xz - uCameraPos.xz;
  world.y -= _Curvature * 0.25 * dot(d, d);
  vEye = world - uCameraPos;
  vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
  vColor = aColor * _Color;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vEye;
uniform sampler2D _MainTex;
uniform vec3 uImageTint;
out vec4 fragColor;
void main() {
  vec4 c = texture(_MainTex, vUv) * vColor;
  fragColor = vec4(min(ApplyFog(c.rgb, vEye), 1.0) * uImageTint, c.a);
}
)";

const char* kFullScreenVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The source pixel under this one. Image passes copy between pictures of one
// size, so a fetch of the texel (no filtering, no coordinate sums) is exact,
// and far cheaper for a software rasteriser than a filtered sample.
// uSourceScale maps the destination's pixels onto a source of another size.
const char* kSource = R"(
uniform sampler2D _MainTex;
uniform vec2 uSourceScale;
vec3 Source() {
  return texelFetch(_MainTex, ivec2(gl_FragCoord.xy * uSourceScale), 0).rgb;
}
)";

const char* kBlitFragment = R"(
in vec2 vUv;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
  fragColor = vec4(Source() * _Color.rgb, 1.0);
}
)";

// A tint applied in place: the picture is multiplied by this colour through
// blending, with no texture read at all.
const char* kTintFragment = R"(
uniform vec4 _Color;
out vec4 fragColor;
void main() {
  fragColor = vec4(_Color.rgb, 1.0);
}
)";

const char* kDimFragment = R"(
in vec2 vUv;
uniform float _EffectAmount;
out vec4 fragColor;
void main() {
  vec3 c = Source();
  float a = clamp(_EffectAmount, 0.0, 1.0);
  float grey = dot(c, vec3(0.299, 0.587, 0.114));
  fragColor = vec4(mix(c, vec3(grey), a) * (1.0 - 0.6 * a), 1.0);
}
)";

// A colour grade, each property 0 for "as it is": "_Contrast" (0.2: a fifth
// more), "_Saturation" (-1: grey, 0.5: half as colourful again), "_Vignette"
// (0..1: how dark the corners get).
const char* kGradeFragment = R"(
in vec2 vUv;
uniform float _Contrast;
uniform float _Saturation;
uniform float _Vignette;
out vec4 fragColor;
void main() {
  vec3 c = Source();
  c = (c - 0.5) * (1.0 + _Contrast) + 0.5;
  float grey = dot(c, vec3(0.299, 0.587, 0.114));
  c = mix(vec3(grey), c, 1.0 + _Saturation);
  vec2 p = vUv * 2.0 - 1.0;
  c *= 1.0 - clamp(_Vignette, 0.0, 1.0) * clamp(dot(p, p) * 0.5, 0.0, 1.0);
  fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// Clipping is done per fragment from a per-quad rectangle, and solid quads
// ignore the texture, so only a change of image starts a new draw call.
const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aClip;
layout(location = 4) in float aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vClip;
flat out float vMode;
void main() {
  vUv = aUv;
  vColor = aColor;
  vClip = vec4(aClip.xy, aClip.xy + aClip.zw);
  vMode = aMode;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
flat in vec4 vClip;
flat in float vMode;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  if (gl_FragCoord.x < vClip.x || gl_FragCoord.y < vClip.y || gl_FragCoord.x >= vClip.z || gl_FragCoord.y >= vClip.w)
    discard;
  vec4 t = vec4(1.0);
  if (vMode > 0.5) t = texture(uTexture, vUv);  // 1: RGBA image
  if (vMode > 1.5) t = vec4(1.0, 1.0, 1.0, t.r);  // 2: alpha-only image (glyphs)
  fragColor = t * vColor;
}
)";

}  // namespace

const char* Name(Program p) {
  switch (p) {
    case Program::World: return "world";
    case Program::WorldPointLit: return "world, point-lit";
    case Program::Unlit: return "unlit";
    case Program::Sprite: return "sprite";
    case Program::Blit: return "blit";
    case Program::Tint: return "tint";
    case Program::Dim: return "dim";
    case Program::Grade: return "grade";
    case Program::Ui: return "ui";
    case Program::Count: break;
  }
  return "?";
}

bool IsVariantOf(Program p, const std::string& name) {
  const std::string full = Name(p);
  return full == name || (full.size() > name.size() + 2 && full.compare(0, name.size(), name) == 0 &&
                          full.compare(name.size(), 2, ", ") == 0);
}

bool IsShaderName(const std::string& name) {
  for (int i = 0; i < static_cast<int>(Program::Count); ++i)
    if (IsVariantOf(static_cast<Program>(i), name)) return true;
  return false;
}

std::string Source(Program p, bool vertex, bool es) {
  std::string s = es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
  switch (p) {
    case Program::World:
    case Program::WorldPointLit:
    case Program::Unlit:
      if (p == Program::Unlit) s += "#define UNLIT\n";
      if (p == Program::WorldPointLit) s += "#define POINT_LIT\n";
      if (vertex) return s + kFog + kMeshVertex;
      return p == Program::WorldPointLit ? s + kFog + kMeshFragment : s + kMeshFragment;
    case Program::Sprite:
      return vertex ? s + kSpriteVertex : s + kFog + kSpriteFragment;
    case Program::Blit:
      return vertex ? s + kFullScreenVertex : s + kSource + kBlitFragment;
    case Program::Tint:
      return s + (vertex ? kFullScreenVertex : kTintFragment);
    case Program::Dim:
      return vertex ? s + kFullScreenVertex : s + kSource + kDimFragment;
    case Program::Grade:
      return vertex ? s + kFullScreenVertex : s + kSource + kGradeFragment;
    case Program::Ui:
      return s + (vertex ? kUiVertex : kUiFragment);
    case Program::Count: break;
  }
  return s;
}

}  // namespace engine::shaders
